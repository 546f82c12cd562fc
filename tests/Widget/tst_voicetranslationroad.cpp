// A voice translation from the mouse's button to the typed translation:
// the voice-input presenter with its real neighbours on loopback fakes, the
// two floating boxes as windows, and a stand-in for the input hub that
// forwards the presenter's box operations to them.
#include "../WidgetPresenter/PresenterRig.h"

#include "FakeAudioSource.h"
#include "LogCapture.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/TextEdit.h"
#include "WidgetPresenter/FocusFollowPresenter.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/NoFocusFollowPresenter.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// The hub's forwarding of the box operations; everything else is recorded.
class BoxHubView final : public RecordingInputView
{
public:
    // Both boxes are process-wide singletons that the view borrows and does not delete, so
    // whatever state they gather in one test would still be there in the next. dropPresenter hides
    // and resets them for that reason.
    FocusFollowDialog1600 *fo = FocusFollowDialog1600::getInstance();
    NoFocusFollowDialog1600 *nofo = NoFocusFollowDialog1600::getInstance();
    // Filled in by newPresenter once the InputPresenter constructor has returned, because that
    // constructor takes this view as its argument. The overrides that hide a box or open one call
    // back through this pointer, so it has to be set before any of them runs.
    InputPresenter *presenter = nullptr;

    // The voice texts go to both boxes, whichever is on screen, so the caller need not know which
    // one the caret has chosen. A test can therefore find text in a hidden box too, and has to
    // check visibility separately.
    void setVoiceTranslateSourceText(const QString &t) override
    {
        fo->setVoiceTranslateSourceText(t);
        nofo->setVoiceTranslateSourceText(t);
    }
    void setVoiceTranslateTargetText(const QString &t) override
    {
        fo->setVoiceTranslateTargetText(t);
        nofo->setVoiceTranslateTargetText(t);
    }
    void insertVoiceTranslateOnEditingSourceText(const QString &t) override
    {
        fo->insertVoiceTranslateOnEditingSourceText(t);
        nofo->insertVoiceTranslateOnEditingSourceText(t);
    }
    void clearVoiceTranslateText() override
    {
        fo->clearVoiceTranslateText();
        nofo->clearVoiceTranslateText();
    }
    void setMicImage(bool on) override
    {
        fo->setMicImage(on);
        nofo->setMicImage(on);
    }

    int currentFocusView() override { return fo->currentView(); }
    bool isFocusViewHidden() override { return fo->isViewHidden(); }
    // The presenter forgets the detected voice before the box goes. A test that calls toHide() on
    // a box directly, as voiceBeforeBoxShows does, goes round this reset.
    void toHideFocusView() override
    {
        presenter->resetVoiceDetected();
        fo->toHide();
    }
    // Opening one box first hides the other, so a single box is on screen at a time; mainRoad
    // checks this on the box that was not chosen. The three other init operations keep the same
    // order.
    void initFoDictationView() override
    {
        nofo->hide();
        fo->setInitDictationView();
        presenter->restartHook();
    }
    void startFoDictationAnimation() override { fo->startDictationAnimation(); }
    void initFoTranslateView() override
    {
        nofo->hide();
        fo->setInitTranslateView();
        presenter->restartHook();
    }
    void startFoTranslateAnimation() override { fo->startTranslateAnimation(); }
    int getFocusViewHeight() override { return fo->height(); }
    bool isFoEditView() override { return fo->isEditView(); }
    bool isFoOnMouseEnter() override { return fo->isOnMouseEnter(); }
    bool isFoFollowSpeak() override { return fo->isFollowSpeak(); }
    void resetFoStatus() override { fo->resetStatus(); }
    // There is no separate click state here: this answers from the same hover flag as
    // isFoOnMouseEnter, and the fixed box does likewise.
    bool isFoOnMouseEnterClick() override { return fo->isOnMouseEnter(); }
    void setFoKeySend() override { fo->setKeySend(); }

    int currentNoFocusView() override { return nofo->currentView(); }
    bool isNoFocusViewHidden() override { return nofo->isViewHidden(); }
    void toHideNoFocusView() override
    {
        presenter->resetVoiceDetected();
        nofo->toHide();
    }
    void initNoFoDictationView() override
    {
        fo->hide();
        nofo->setInitDictationView();
        presenter->restartHook();
    }
    void startNoFoDictationAnimation() override { nofo->startDictationAnimation(); }
    void initNoFoTranslateView() override
    {
        fo->hide();
        nofo->setInitTranslateView();
        presenter->restartHook();
    }
    void startNoFoTranslateAnimation() override { nofo->startTranslateAnimation(); }
    void changeNoFocusView(int page) override { nofo->changeView(page); }
    bool isNoFoEditView() override { return nofo->isEditView(); }
    bool isNoFoOnMouseEnter() override { return nofo->isOnMouseEnter(); }
    bool isNoFoFollowSpeak() override { return nofo->isFollowSpeak(); }
    void resetNoFoStatus() override { nofo->resetStatus(); }
    bool isNoFoOnMouseEnterClick() override { return nofo->isOnMouseEnter(); }
    void setNoFoKeySend() override { nofo->setKeySend(); }
};

// The path ties the scripted reply to the requests that are counted: setReply and requestsTo must
// use the same one, or the tests would wait for a translation that cannot come.
const QString kGooglePath = QStringLiteral("/translate_a/single");

}  // namespace

// One rig, with its fake servers and microphone, serves the whole class, while each test makes its
// own hub view and presenter with newPresenter. cleanup takes those down after each test, also
// when a check in it has failed.
class TestVoiceTranslationRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void mainRoad_data();
    void mainRoad();
    void voiceBeforeBoxShows();
    void nextPressSendsTheShownTranslation();
    void autoSendWaitsForTheFinalResult_data();
    void autoSendWaitsForTheFinalResult();

private:
    void newPresenter(bool autoSend = true);
    void dropPresenter();

    PresenterRig mRig;
    // Owned here and null between tests, which is how dropPresenter knows that there is nothing to
    // take down.
    BoxHubView *mHub = nullptr;
    // The connections to the two boxes. The boxes outlive the hub view and the connected lambdas
    // reach through mHub, so these must be cut before the presenter is deleted.
    QList<QMetaObject::Connection> mStops;
};

void TestVoiceTranslationRoad::initTestCase()
{
    // Two seconds of a tone: every chunk is a voice.
    QVERIFY(mRig.setUp(toneSamples(16000, 2000, 300.0, 6000.0)));
    // This has to follow setUp, since the fake HTTP server has a port to write down only once it
    // listens.
    Sandbox::writeServices(
        {{QStringLiteral("googleTranslateHost"), mRig.http.host()},
         {QStringLiteral("googleTranslatePort"), QString::number(mRig.http.port())}});
    WinUtils::setTypingPauseForTest(0);
    // A fixed work area keeps the placement of the boxes independent of the screen the tests run
    // on.
    WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
    // The pointer is parked in the corner, well away from the caret at (600, 400), because the
    // presenter asks the boxes whether the mouse is over them.
    QCursor::setPos(5, 5);
}

void TestVoiceTranslationRoad::cleanup()
{
    // The delay goes first: the 4500 ms of the slowest row would otherwise hold back the service's
    // final answer during the teardown and carry over into the next test.
    mRig.ws->setFinalDelay(0);
    dropPresenter();
}

// Builds the hub view and the presenter by hand instead of through the rig's newPresenter, because
// the presenter has to work on this class's view. The preferences are written before the presenter
// exists, so it finds them whenever it reads them.
void TestVoiceTranslationRoad::newPresenter(bool autoSend)
{
    mRig.setPreferences([autoSend](UserPreferences &p) {
        p.recognitionLanguage = 31;  // English (United States), streaming service
        p.voiceTranslateMode = 1;
        p.voiceTranslateSourceLanguage = 31;
        p.voiceTranslateTargetLanguage = 15;  // French
        p.isAutoSendMode = autoSend ? 1 : 0;
        p.isClickMode = 0;
    });
    // screen() replays the whole journal, and the request checks look at the whole list, so both
    // must start empty for each presenter.
    mRig.journal.clear();
    mRig.http.clearRequests();
    mHub = new BoxHubView;
    // The rig's own presenter stays null, so its teardown leaves the one made here to
    // dropPresenter.
    mRig.presenter = nullptr;
    mHub->presenter = new InputPresenter(mHub);
    // The hub's stopStatus: the recognition stops, both microphones idle.
    for (FloatingBoxDialog *box :
         {static_cast<FloatingBoxDialog *>(mHub->fo), static_cast<FloatingBoxDialog *>(mHub->nofo)})
        mStops << QObject::connect(box, &FloatingBoxDialog::signalStopInput, [this] {
            mHub->presenter->stopStatus();
            mHub->setMicImage(false);
        });
    // Both boxes get the number, as either may be the one that shows. mainRoad looks for the same
    // 42 in the uploaded record.
    mHub->fo->setLocalIpId(42);
    mHub->nofo->setLocalIpId(42);
}

void TestVoiceTranslationRoad::dropPresenter()
{
    // Cut first, because stopping or hiding a box further down could emit signalStopInput, and the
    // lambda would then call a presenter that is already deleted.
    for (const auto &c : qAsConst(mStops))
        QObject::disconnect(c);
    mStops.clear();
    if (!mHub)
        return;
    // Counts the ends of recognition in the service's log. newPresenter does not clear that log,
    // so only the growth since endsBefore says anything about this teardown.
    const auto ends = [this] {
        return mRig.ws->log().filter(QStringLiteral("prepare state=1")).size();
    };
    // Taken before the presenter is deleted, since its deletion may already send an end. With 3
    // ends so far and one successful prepare logged below, the wait lasts until the service has
    // seen 4; with none logged it is over at once.
    const int endsBefore = ends();
    LogCapture log;
    delete mHub->presenter;
    ZevazovivWSSpeech::getInstance()->stop();
    // The end the engine's stop sent reaches the fake service before the next test.
    const int sent = log.lines().filter(QStringLiteral("set prepare param succ")).size();
    QTRY_VERIFY_WITH_TIMEOUT(ends() >= endsBefore + sent, TestTiming::ms(5000));
    mHub->fo->hide();
    mHub->nofo->hide();
    mHub->fo->resetStatus();
    mHub->nofo->resetStatus();
    // The view goes after its presenter, which was built on it and may still call it while being
    // destroyed.
    delete mHub;
    mHub = nullptr;
}

void TestVoiceTranslationRoad::mainRoad_data()
{
    QTest::addColumn<bool>("caret");
    QTest::newRow("caret box") << true;
    QTest::newRow("fixed box, no caret") << false;
}

// Runs the whole way from the button to the typed text, once for each box. The caret decides the
// box: with a caret the one that follows it opens, without one the fixed box does.
void TestVoiceTranslationRoad::mainRoad()
{
    QFETCH(bool, caret);
    // The desktop has two sources for a caret, and both follow the row's flag; one left on would
    // still offer a caret in the row that must have none.
    mRig.desktop.hasGuiCaret = caret;
    mRig.desktop.guiCaret = QPoint(600, 400);
    mRig.desktop.hasFocusCaret = caret;
    mRig.desktop.focusCaretPoint = QPoint(590, 380);
    newPresenter();
    FloatingBoxDialog *box = caret ? static_cast<FloatingBoxDialog *>(mHub->fo) : mHub->nofo;
    FloatingBoxDialog *other = caret ? static_cast<FloatingBoxDialog *>(mHub->nofo) : mHub->fo;
    mRig.http.setReply(kGooglePath,
                       FakeReply::json("[[[\"Bonjour le monde.\",\"Hello world.\",null,null,1]]]"));

    ZevazovivWSSpeech *ws = ZevazovivWSSpeech::getInstance();
    // The link notice that the mouse is active makes the speech engine open its socket. Waiting
    // for the connection keeps the connecting time out of the press measured below.
    mRig.setMouseActive(true);
    QTRY_COMPARE(ws->socketState(), QAbstractSocket::ConnectedState);
    // The first list holds the running texts, the last argument the final one. It is set before
    // the press, so the recognition finds it from its start.
    mRig.ws->setTranscript({"hello", "hello wor"}, QStringLiteral("Hello world."));

    // The spy exists before the key is pushed, so a begin that comes quickly is not missed.
    QSignalSpy begin(ws, &ZevazovivWSSpeech::signalBegin);
    // Holds the button for at least a second, whatever the checks in between cost: if they take
    // 700 ms, the wait before the release is 300 ms, and if they take more than 1000 ms, qMax
    // makes it 0.
    QElapsedTimer held;
    held.start();
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    QTRY_VERIFY(box->isVisible());
    QVERIFY(other->isHidden());
    auto *source = box->findChild<TextEdit *>(QStringLiteral("mTextTranslateSourceOut"));
    auto *target = box->findChild<TextEdit *>(QStringLiteral("mTextTranslateTargetOut"));
    // Either running text satisfies this prefix, so it does not matter which one the poll meets.
    // The final text does not, as its capital H differs.
    QTRY_VERIFY_WITH_TIMEOUT(source->toPlainText().startsWith(QStringLiteral("hello")), 5000);
    QCOMPARE(box->findChild<QStackedWidget *>()->currentIndex(), 1);

    // A long press: the release ends the input.
    QTest::qWait(qMax<qint64>(0, 1000 - held.elapsed()));
    mRig.pushKey(6, 0);
    QTRY_COMPARE_WITH_TIMEOUT(source->toPlainText(), QStringLiteral("Hello world."), 5000);

    // The translation of the final text, then automatic sending types it.
    QTRY_COMPARE_WITH_TIMEOUT(mRig.screen(), QStringLiteral("Bonjour le monde."), 8000);
    QTRY_VERIFY(box->isHidden());
    // Running texts may have been translated before the final one, so only the last request has to
    // carry the final text.
    const QList<RecordedRequest> asked = mRig.http.requestsTo(kGooglePath);
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.last().queryValue("q"), QStringLiteral("Hello world."));
    QCOMPARE(asked.last().queryValue("sl"), QStringLiteral("auto"));
    QCOMPARE(asked.last().queryValue("tl"), QStringLiteral("fr"));
    // The request layer records the translation with the hub's address record.
    QTRY_VERIFY(
        !mRig.http.requestsTo(QStringLiteral("/DravelVoxmiraV2EN/textrecord/upload")).isEmpty());
    const QJsonObject record =
        QJsonDocument::fromJson(
            mRig.http.requestsTo(QStringLiteral("/DravelVoxmiraV2EN/textrecord/upload"))
                .last()
                .body)
            .object();
    QCOMPARE(record.value("type").toInt(), 1);
    QCOMPARE(record.value("ip").toInt(), 42);
    QCOMPARE(record.value("dst").toString(), QStringLiteral("Bonjour le monde."));
    Q_UNUSED(target);
}

// The first loud chunk can come before the box shows (20 or 30 ms after its
// start), so the box is never told to switch to its running page: the
// first recognised text must do it, or the translation is never typed.
void TestVoiceTranslationRoad::voiceBeforeBoxShows()
{
    mRig.desktop.hasGuiCaret = false;
    mRig.desktop.hasFocusCaret = false;
    newPresenter();
    mRig.http.setReply(kGooglePath, FakeReply::json("[[[\"salut\",\"hi\",null,null,1]]]"));
    NoFocusFollowDialog1600 *nofo = mHub->nofo;
    InputPresenter *presenter = mHub->presenter;
    // The presenter is driven by direct calls, without mouse or speech service, so that the loud
    // chunk falls for certain into the time before the box shows.
    presenter->startTranslate();
    QVERIFY(nofo->isHidden());
    presenter->onRecVolume(8);
    QTRY_VERIFY(nofo->isVisible());
    QCOMPARE(nofo->currentView(), 2);
    presenter->onRecVolume(8);
    presenter->onRecResult(QStringLiteral("hi"));
    // Compared without waiting: the page has to change within onRecResult itself. It goes from 2,
    // the page the box opened with, to 1.
    QCOMPARE(nofo->currentView(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.http.requestsTo(kGooglePath).isEmpty(), 3000);
    // The box is closed only once the translation is complete, because closing it is what sends
    // the text.
    QTRY_VERIFY_WITH_TIMEOUT(nofo->boxPresenter()->isTranslateFinish(), 3000);
    presenter->stopLongTranslate();
    nofo->toHide();
    QVERIFY(nofo->isHidden());
    QTRY_COMPARE(mRig.screen(), QStringLiteral("salut"));
}

// Without automatic sending the box keeps its translation after the release;
// the next press of the button sends it as the box closes.
void TestVoiceTranslationRoad::nextPressSendsTheShownTranslation()
{
    mRig.desktop.hasGuiCaret = false;
    mRig.desktop.hasFocusCaret = false;
    // The user's editor has the focus; the box borrows it to be sent from.
    mRig.desktop.hasForeground = true;
    mRig.desktop.foreground.handle = 0x51;
    newPresenter(false);
    NoFocusFollowDialog1600 *nofo = mHub->nofo;
    mRig.http.setReply(kGooglePath,
                       FakeReply::json("[[[\"Bonjour le monde.\",\"Hello world.\",null,null,1]]]"));
    ZevazovivWSSpeech *ws = ZevazovivWSSpeech::getInstance();
    mRig.setMouseActive(true);
    QTRY_COMPARE(ws->socketState(), QAbstractSocket::ConnectedState);
    mRig.ws->setTranscript({"hello"}, QStringLiteral("Hello world."));

    QSignalSpy begin(ws, &ZevazovivWSSpeech::signalBegin);
    QElapsedTimer held;
    held.start();
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    QTRY_VERIFY(nofo->isVisible());
    QTest::qWait(qMax<qint64>(0, 1000 - held.elapsed()));
    mRig.pushKey(6, 0);
    auto *target = nofo->findChild<TextEdit *>(QStringLiteral("mTextTranslateTargetOut"));
    QTRY_COMPARE_WITH_TIMEOUT(target->toPlainText(), QStringLiteral("Bonjour le monde."), 8000);
    QTRY_VERIFY(nofo->boxPresenter()->isTranslateFinish());
    QVERIFY(nofo->isVisible());
    // An empty screen with the translation already complete shows that nothing was typed while the
    // box stays open.
    QVERIFY(mRig.screen().isEmpty());

    // The second recognition gets no text, so nothing can replace the translation on show before
    // it is sent.
    mRig.ws->setTranscript({}, QString());
    mRig.pushKey(6, 1);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.screen(), QStringLiteral("Bonjour le monde."), 5000);
    // The release ends the second press, so the key does not stay down into the teardown.
    mRig.pushKey(6, 0);
}

void TestVoiceTranslationRoad::autoSendWaitsForTheFinalResult_data()
{
    QTest::addColumn<int>("finalDelayMs");  // from the release to the final text
    // What must be on the screen in the end. Brackets mark the translation of a running text, as
    // the fake server below puts them around everything but the final text.
    QTest::addColumn<QString>("typed");
    QTest::newRow("final at once") << 0 << QStringLiteral("Bonjour le monde.");
    // Longer than the box's own second of closing after the last voice.
    QTest::newRow("final after 1.5 s") << 1500 << QStringLiteral("Bonjour le monde.");
    // The wait is bounded: the last translation goes.
    QTest::newRow("final too late") << 4500 << QStringLiteral("[hello wor]");
}

// Released once the running text's translation shows: automatic sending
// types the final text's translation, or after a bounded wait the last one.
void TestVoiceTranslationRoad::autoSendWaitsForTheFinalResult()
{
    QFETCH(int, finalDelayMs);
    QFETCH(QString, typed);
    mRig.desktop.hasGuiCaret = false;
    mRig.desktop.hasFocusCaret = false;
    newPresenter();
    NoFocusFollowDialog1600 *nofo = mHub->nofo;
    // Each text gets its own translation.
    QObject scope;
    // The reply is rewritten from the q of each request as it arrives: "hello wor" gives "[hello
    // wor]". Using scope as the context ends the connection when the test returns, even early on a
    // failed check, while the server lives on.
    connect(&mRig.http, &FakeHttpServer::requestReceived, &scope, [this](const RecordedRequest &r) {
        const QString q = r.queryValue(QStringLiteral("q"));
        const QByteArray out =
            q == QLatin1String("Hello world.") ? "Bonjour le monde." : "[" + q.toUtf8() + "]";
        mRig.http.setReply(kGooglePath, FakeReply::json("[[[\"" + out + "\",\"" + q.toUtf8()
                                                        + "\",null,null,1]]]"));
    });
    ZevazovivWSSpeech *ws = ZevazovivWSSpeech::getInstance();
    mRig.setMouseActive(true);
    QTRY_COMPARE(ws->socketState(), QAbstractSocket::ConnectedState);
    mRig.ws->setTranscript({"hello", "hello wor"}, QStringLiteral("Hello world."));
    mRig.ws->setFinalDelay(finalDelayMs);

    QSignalSpy begin(ws, &ZevazovivWSSpeech::signalBegin);
    QSignalSpy end(ws, &ZevazovivWSSpeech::signalEnd);
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    auto *target = nofo->findChild<TextEdit *>(QStringLiteral("mTextTranslateTargetOut"));
    // The release waits for the translation of the longest running text, so this is the last one
    // the box holds if the final text comes too late.
    QTRY_COMPARE_WITH_TIMEOUT(target->toPlainText(), QStringLiteral("[hello wor]"), 8000);
    mRig.pushKey(6, 0);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.screen(), typed, TestTiming::ms(8000));
    QTRY_VERIFY(nofo->isHidden());
    // Nothing more is typed once the recognition has ended.
    QTRY_VERIFY_WITH_TIMEOUT(end.count() > 0, TestTiming::ms(6000));
    QTest::qWait(TestTiming::ms(300));
    // The second look catches a text typed late. In the 4500 ms row the final text arrives after
    // the running one was sent and must not be typed as well.
    QCOMPARE(mRig.screen(), typed);
}

VOXMIRA_TEST_MAIN(TestVoiceTranslationRoad)
#include "tst_voicetranslationroad.moc"
