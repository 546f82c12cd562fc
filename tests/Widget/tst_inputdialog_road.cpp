// The program's own voice input on real windows: the main window creates the
// input hub and its presenter; the receiver behind the fake HID backend, the
// streaming service and the application server on loopback. A press of the
// voice button shows the fixed box and types the dictation into the focused
// application (the typing journal).
#include "../WidgetPresenter/PresenterRig.h"

#include "FakeAudioSource.h"
#include "Hid/DeviceManager.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/TypingQueue.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"
#include "ui_InputDialog1600.h"

#include <QAbstractButton>
#include <QCursor>
#include <QElapsedTimer>
#include <QSignalSpy>

class TestInputDialogRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dictationThroughTheHub();
    void voiceCommandOnTheBar();
    void mainWindowSide_data();
    void mainWindowSide();

private:
    PresenterRig mRig;
};

void TestInputDialogRoad::initTestCase()
{
    QVERIFY(mRig.setUp(toneSamples(16000, 2000, 300.0, 6000.0)));
    // The main controller opens the receiver itself.
    DeviceManager::getInstance()->close();
    const ReceiverProfile receiver = mRig.receiver.profile();
    const QString prefix = QStringLiteral("/DravelVoxmiraV2EN/");
    mRig.http.setReply(prefix + QStringLiteral("deviceOpenTime/query"),
                       FakeReply::json(R"({"code":1,"data":{"id":2,"time":100}})"));
    mRig.http.setReply(
        prefix + QStringLiteral("deviceInfo/query"),
        FakeReply::json(QStringLiteral(R"({"code":1,"data":[{"id":1,"vid":"%1","pid":"%2",)"
                                       R"("customerName":"M1","enable":1}]})")
                            .arg(receiver.vendorId, 4, 16, QLatin1Char('0'))
                            .arg(receiver.productId, 4, 16, QLatin1Char('0'))
                            .toUtf8()));
    mRig.setPreferences([receiver](UserPreferences &p) {
        p.saveVid = receiver.vendorId;
        p.savePid = receiver.productId;
        p.recognitionLanguage = 31;  // English (United States), streaming service
        p.voiceTranslateMode = 0;
        p.isClickMode = 0;
    });
}

void TestInputDialogRoad::dictationThroughTheHub()
{
    MainWindow1600 *window = MainWindow1600::getInstance();
    InputDialog1600 *hub = InputDialog1600::getInstance();
    QVERIFY(hub->presenter());
    QVERIFY(hub->isHidden());
    // The presenter asks the main window, through the hub, whether the
    // mouse's query chain has finished.
    QTRY_VERIFY_WITH_TIMEOUT(window->isDeviceInfoReady(), 30000);
    QVERIFY(hub->isDeviceInfoReady());

    ZevazovivWSSpeech *ws = ZevazovivWSSpeech::getInstance();
    mRig.setMouseActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(ws->socketState(), QAbstractSocket::ConnectedState, 10000);
    mRig.ws->setTranscript({"hello", "hello wor", "hello world"}, QStringLiteral("Hello world."));
    mRig.journal.clear();

    NoFocusFollowDialog1600 *box = NoFocusFollowDialog1600::getInstance();
    QSignalSpy begin(ws, &ZevazovivWSSpeech::signalBegin);
    QElapsedTimer held;
    held.start();
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    // No caret on the scripted desktop: the fixed box, not the caret box or the bar.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->currentView(), 0);
    QVERIFY(FocusFollowDialog1600::getInstance()->isHidden());
    QVERIFY(hub->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(mRig.screen(), QStringLiteral("hello world"), 5000);
    // A press elsewhere while the voice key is held changes nothing.
    const QPoint away(2, 798);
    QCursor::setPos(away);
    QTRY_COMPARE(QCursor::pos(), away);
    QVERIFY(!box->geometry().contains(away));
    hub->forceFinish();
    // The box stays: a hide would come at once.
    QTest::qWait(TestTiming::ms(80));
    QVERIFY(box->isVisible());

    QTest::qWait(qMax<qint64>(0, 1000 - held.elapsed()));
    mRig.pushKey(6, 0);
    QVERIFY(QTest::qWaitFor([hub] { return hub->presenter()->typingQueue()->isIdle(); }, 10000));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.screen(), QStringLiteral("Hello world."), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(box->isHidden(), 5000);
}

void TestInputDialogRoad::voiceCommandOnTheBar()
{
    InputDialog1600 *hub = InputDialog1600::getInstance();
    QVERIFY(hub->isDeviceInfoReady());
    mRig.ws->setTranscript({"hello", "hello world"}, QStringLiteral("Hello world."));
    QSignalSpy begin(ZevazovivWSSpeech::getInstance(), &ZevazovivWSSpeech::signalBegin);
    // The receiver reports ready-made gestures: a double press of the voice
    // key starts a voice command.
    mRig.pushKey(6, 1);
    // A user's pace between the notices (a gesture is judged on time).
    QTest::qWait(60);
    mRig.pushKey(6, 0);
    // The same pace.
    QTest::qWait(60);
    QElapsedTimer held;
    held.start();
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    QTRY_VERIFY(hub->isVisible());
    QVERIFY(NoFocusFollowDialog1600::getInstance()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(hub->form()->mTextInputOut->text().contains(
                                 QStringLiteral("hello world"), Qt::CaseInsensitive),
                             5000);
    QVERIFY(hub->form()->mFramePlsSpeak->isHidden());
    QTest::qWait(qMax<qint64>(0, 1000 - held.elapsed()));
    mRig.pushKey(6, 0);
    // The command runs; the bar hides and is reset.
    QTRY_VERIFY_WITH_TIMEOUT(hub->isHidden(), 10000);
    QVERIFY(hub->form()->mTextInputOut->text().isEmpty());
}

void TestInputDialogRoad::mainWindowSide_data()
{
    QTest::addColumn<bool>("textTranslateOn");
    QTest::newRow("text translation switched off") << false;
    QTest::newRow("text translation switched on") << true;
}

void TestInputDialogRoad::mainWindowSide()
{
    QFETCH(bool, textTranslateOn);
    MainWindow1600 *window = MainWindow1600::getInstance();
    InputDialog1600 *hub = InputDialog1600::getInstance();
    mRig.desktop.foreground.className = QStringLiteral("Editor");
    // The shared display's pointer may rest where an earlier test left it,
    // over the keyboard's place for instance.
    const QPoint away(2, 798);
    QVERIFY(!SoftKeyboardDialog1600::getInstance()->geometry().contains(away));
    QCursor::setPos(away);
    QTRY_COMPARE(QCursor::pos(), away);
    QVERIFY(hub->canShowPaddleWordsView());
    // The pointer over the main window keeps the toolbar away.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window, &enter);
    QVERIFY(!hub->canShowPaddleWordsView());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    QVERIFY(hub->canShowPaddleWordsView());

    // Switching text translation off on the main window hides the toolbar.
    auto *check = window->findChild<QAbstractButton *>(QStringLiteral("mCheckTextTranslateOnOff"));
    QVERIFY(check);
    check->setChecked(!textTranslateOn);
    PaddleWordsDialog1600 *toolbar = PaddleWordsDialog1600::getInstance();
    toolbar->show();
    check->click();
    QCOMPARE(check->isChecked(), textTranslateOn);
    QCOMPARE(toolbar->isVisible(), textTranslateOn);
    toolbar->hide();
    QCOMPARE(window->getAudioVolume(), hub->getAudioVolume());
}

VOXMIRA_TEST_MAIN(TestInputDialogRoad)
#include "tst_inputdialog_road.moc"
