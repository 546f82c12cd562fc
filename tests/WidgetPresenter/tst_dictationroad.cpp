// One dictation from the mouse's voice button to the typed text and the
// uploaded record, through the real device link, recorder, recognition
// engines, typing and application-server client, each against its fake.
#include "PresenterRig.h"

#include "BaiduSpeech/BaiduSpeech.h"
#include "FakeAudioSource.h"
#include "FakeSpeechServer.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputPresenter.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

// The rig and the speech servers are set up once and serve both rows, while the presenter belongs
// to one row: mainRoad makes it and cleanup drops it.
class TestDictationRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void mainRoad_data();
    void mainRoad();

private:
    PresenterRig mRig;
    FakeSpeechServer mSpeechServers;
    quint16 mRecognitionPort = 0;
};

void TestDictationRoad::initTestCase()
{
    // Two seconds of a tone: every chunk is a voice.
    QVERIFY(mRig.setUp(toneSamples(16000, 2000, 300.0, 6000.0)));
    // The servers must listen before the settings below are written, because those carry the
    // control port.
    QVERIFY(mSpeechServers.listen());
    mRecognitionPort = mSpeechServers.addRecognitionServer(FakeSpeechServer::Accept, 0);
    Sandbox::writeServices(
        {{QStringLiteral("speechServerHost"), QStringLiteral("127.0.0.1")},
         {QStringLiteral("speechControlPort"), QString::number(mSpeechServers.controlPort())}});
    // Typing at its own pace.
    WinUtils::setTypingPauseForTest(10);
}

// Runs after each row, also when a failed check left mainRoad early, so the next row never meets
// the presenter of the last one.
void TestDictationRoad::cleanup()
{
    mRig.dropPresenter();
}

void TestDictationRoad::mainRoad_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<QString>("label");

    // The repeated "hello" adds nothing to the screen. The final differs from the last running
    // result in its capital letter and full stop, so text already typed has to be changed, not
    // just added to.
    QTest::newRow("streaming service, English (United States)")
        << 31 << QStringList{"hello", "hello", "hello wor", "hello world"}
        << QStringLiteral("Hello world.") << QStringLiteral("en");
    // The final puts a comma after the second character, so only the first two characters of the
    // typed running text can stay where they are.
    QTest::newRow("speech servers, Chinese 1")
        << 17
        << QStringList{QStringLiteral("你好"), QStringLiteral("你好世"), QStringLiteral("你好世界")}
        << QStringLiteral("你好，世界。") << QStringLiteral("zh");
}

void TestDictationRoad::mainRoad()
{
    QFETCH(int, language);
    QFETCH(QStringList, running);
    QFETCH(QString, finalText);
    QFETCH(QString, label);
    const bool streaming = language == 31;

    mRig.newPresenter([language](UserPreferences &p) { p.recognitionLanguage = language; });
    mRig.presenter->onLocalIpId(42);
    // Requests made while the presenter started are dropped, so the upload found later belongs to
    // this dictation.
    mRig.http.clearRequests();

    // The mouse reports itself active: the streaming service connects.
    ZevazovivWSSpeech *ws = ZevazovivWSSpeech::getInstance();
    mRig.setMouseActive(true);
    QTRY_COMPARE(ws->socketState(), QAbstractSocket::ConnectedState);
    // Both fakes get their script before the key goes down. The streaming one is given the running
    // results here too; the speech server gets only the final, and its running results are sent by
    // hand below.
    mRig.ws->setTranscript(running, finalText);
    mSpeechServers.setFinishOnEnd(true, finalText);

    QSignalSpy wsBegin(ws, &ZevazovivWSSpeech::signalBegin);
    QSignalSpy serversBegin(BaiduSpeech::getInstance(), &BaiduSpeech::signalBegin);
    QElapsedTimer held;
    held.start();
    mRig.pushKey(6, 1);
    // A spy's wait() counts only a signal that arrives while it runs, so the begin has to come
    // through the event loop after pushKey returns.
    QVERIFY((streaming ? wsBegin : serversBegin).wait(5000));
    if (!streaming) {
        for (const QString &text : running) {
            mSpeechServers.sendLine(
                mRecognitionPort,
                FakeSpeechServer::event('3', 0, FakeSpeechServer::resultData(text)));
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(mRig.screen(), running.last(), 5000);

    // A long press: the release ends the dictation.
    QTest::qWait(qMax<qint64>(0, 1000 - held.elapsed()));
    // The wait above tops the hold up to 1000 ms since the press: after 300 ms it waits 700 more,
    // after 1400 ms qMax makes it zero instead of negative.
    mRig.pushKey(6, 0);

    QTRY_VERIFY_WITH_TIMEOUT(
        !mRig.http.requestsTo(QStringLiteral("/DravelVoxmiraV2EN/textrecord/upload")).isEmpty(),
        5000);
    const RecordedRequest upload =
        mRig.http.requestsTo(QStringLiteral("/DravelVoxmiraV2EN/textrecord/upload")).first();
    QCOMPARE(upload.method, QByteArray("POST"));
    const QJsonObject record{{"ip", 42},         {"from", ""}, {"to", ""},
                             {"src", finalText}, {"dst", ""},  {"type", 3}};
    // Whole objects are compared, so an extra or a lost member fails as well as a wrong value. The
    // ip is the 42 given to onLocalIpId.
    QCOMPARE(QJsonDocument::fromJson(upload.body).object(), record);

    // Typing is paced, so the screen may hold only part of the final until the typing is done.
    QVERIFY(mRig.waitTyped());
    QCOMPARE(mRig.screen(), finalText);
    QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("toHideNoFocusView")));

    const QStringList expected{QStringLiteral("setLanguageText(") + label + ")",
                               "setMicImage(true)",
                               "initNoFoDictationView",
                               "startNoFoDictationAnimation",
                               "setMicImage(false)",
                               "updateVolume(0)",
                               "setMicImage(false)",
                               "resetMicImage",
                               "toHideNoFocusView"};
    // Order and repeats both count: setMicImage(false) is expected twice. Hiding is the last
    // entry, which is why it is waited for first.
    QCOMPARE(mRig.view->actions(), expected);
}

VOXMIRA_TEST_MAIN(TestDictationRoad)
#include "tst_dictationroad.moc"
