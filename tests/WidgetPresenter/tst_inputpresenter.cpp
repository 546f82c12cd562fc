#include "PresenterRig.h"
#include "RunningTimers.h"

#include "BaiduSpeech/BaiduSpeech.h"
#include "FakeAudioSource.h"
#include "FakeScreens.h"
#include "FastIntervals.h"
#include "Hid/DeviceManager.h"
#include "Hid/KeyReportRate.h"
#include "HidWrites.h"
#include "LogCapture.h"
#include "LoopWait.h"
#include "RecorderFixture.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/TypingQueue.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

#include <QTimer>

#include <atomic>
#include <memory>

using Settings = std::function<void(UserPreferences &)>;
Q_DECLARE_METATYPE(Settings)

namespace {

const QString kPreparing = QStringLiteral("The mouse device is being prepared, please wait...");
// The first check of a press runs 90 ms after it, the judgement 710 ms
// later. A click lets go in between: waiting for that check instead of a
// fixed hold keeps it a click however late a loaded machine runs the timers.
const QString kFirstCheck = QStringLiteral("mTimerCheckWrongClick::timeout");
// The hide step of a recognition's end has run (whether it hid or not).
const QString kHideStep = QStringLiteral("InputPresenter::delayHide()");

// The presenter's timers run faster: ten times where only they are timed,
// and less where a report from the receiver must land inside one of them.
constexpr double kQuick = 0.1;
constexpr double kKeyed = 0.3;
// A press released at once must still land inside the 90 ms first check.
constexpr double kQuickRelease = 0.5;
// After the release only the presenter's waits and the fake service's delay
// are timed, and the release lands inside the box's closing second.
constexpr double kAfterRelease = 0.15;

// An edited box: what it inserts goes into the journal, so the journal's
// screen is the box's text, Backspaces and insertions in the order they came.
class EditedBoxView : public RecordingInputView
{
public:
    explicit EditedBoxView(JournalInputSynth *journal) : mJournal(journal) {}
    void insertVoiceTranslateOnEditingSourceText(const QString &text) override
    {
        RecordingInputView::insertVoiceTranslateOnEditingSourceText(text);
        for (const QChar unit : text)
            mJournal->sendUnicode(unit.unicode());
    }

private:
    JournalInputSynth *mJournal;
};

// The box's source pane as a whole: what it is shown stands in the journal
// as its text, so Backspaces and insertions while it is edited act on it.
class SourcePaneView : public EditedBoxView
{
public:
    explicit SourcePaneView(JournalInputSynth *journal) : EditedBoxView(journal), mPane(journal) {}
    void setVoiceTranslateSourceText(const QString &text) override
    {
        RecordingInputView::setVoiceTranslateSourceText(text);
        mPane->clear();
        for (const QChar unit : text)
            mPane->sendUnicode(unit.unicode());
    }

private:
    JournalInputSynth *mPane;
};

}  // namespace

class TestInputPresenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedOutput_data();
    void typedOutput();
    void newerResultCorrectsWhatWasTyped();
    void voiceTranslateText_data();
    void voiceTranslateText();
    void editedBoxCorrectionsFollowOneAnother();
    void editWhileSpeaking_data();
    void editWhileSpeaking();
    void voiceCommandText();

    void keyTiming_data();
    void keyTiming();
    void keyTypeOneGestures_data();
    void keyTypeOneGestures();
    void commandReleasedBeforeTheBarShows();
    void floodingReceiver_data();
    void floodingReceiver();
    void clickModeEnds_data();
    void clickModeEnds();
    void gates_data();
    void gates();
    void releaseWhileTheHandshakeRuns_data();
    void releaseWhileTheHandshakeRuns();
    void noServiceBoxHidesAfterTheRelease_data();
    void noServiceBoxHidesAfterTheRelease();

    void boxChoice_data();
    void boxChoice();
    void delayedHide_data();
    void delayedHide();
    void autoSendWaitsForTheFinalResult_data();
    void autoSendWaitsForTheFinalResult();
    void heldDictationOutlastsAQuietSecond();

    void volume_data();
    void volume();
    void microphoneSwitch_data();
    void microphoneSwitch();
    void noMicrophone_data();
    void noMicrophone();

    void construction_data();
    void construction();
    void rowsOutsideTheTables();
    void settingsRoundTrip();

    void gain_data();
    void gain();

private:
    void start(int mode);
    void emitRunning(const QString &text);
    void emitFinal(const QString &text);
    bool clickKey(int key, const LogCapture &log);
    bool failHandshake();

    PresenterRig mRig;
    ZevazovivWSSpeech *mEngine = nullptr;
};

void TestInputPresenter::initTestCase()
{
    QVERIFY(mRig.setUp());
    mEngine = ZevazovivWSSpeech::getInstance();
    mEngine->onMouseActiveState(true);
    QCOMPARE_IN_LOOP(mEngine->socketState(), QAbstractSocket::ConnectedState);
}

void TestInputPresenter::init()
{
    mRig.ws->setTranscript({}, QString());
    mRig.desktop.foreground.handle = 1;
    mRig.desktop.hasGuiCaret = false;
    mRig.desktop.hasFocusCaret = false;
    WinUtils::setTypingPauseForTest(0);
}

void TestInputPresenter::cleanup()
{
    mRig.ws->setFinalDelay(0);
    mRig.dropPresenter();
    // The receiver tells clicks from long and double presses on its own
    // clock: a row that ended sooner leaves it a gesture open, which would
    // take the next row's press as a second one. Its checks still due run at
    // once, as its timer would run them.
    DeviceManager *keys = DeviceManager::getInstance();
    for (int i = 0; i < 1000 && runningTimers(keys, 10) > 0; ++i)
        keys->onKeyCheck();
    QCOMPARE_IN_LOOP_WITH_TIMEOUT(runningTimers(keys, 10), 0, TestTiming::ms(5000));
    WinUtils::setTypingPauseForTest(0);
    // A row that broke the handshake gives it back even when it failed, so
    // the rows after it do not all wait out their timeouts.
    ReceiverProfile profile = mRig.receiver.profile();
    DeviceManager *device = DeviceManager::getInstance();
    if (!profile.goodHandshake || !device->isAuth()) {
        profile.goodHandshake = true;
        mRig.receiver.setProfile(profile);
        device->deviceAuth();
        QVERIFY_IN_LOOP(device->isAuth());
    }
}

// Starts a recognition of the given mode and waits until the service took it.
void TestInputPresenter::start(int mode)
{
    QSignalSpy begin(mEngine, &ZevazovivWSSpeech::signalBegin);
    if (mode == 0)
        mRig.presenter->startVoiceCommand();
    else if (mode == 1)
        mRig.presenter->startDictation();
    else
        mRig.presenter->startTranslate();
    QVERIFY(begin.wait(3000));
}

void TestInputPresenter::emitRunning(const QString &text)
{
    emit mEngine->signalFlushResult(text);
}

void TestInputPresenter::emitFinal(const QString &text)
{
    emit mEngine->signalResult(text);
}

// The receiver's next handshake fails; the cleanup gives it back.
bool TestInputPresenter::failHandshake()
{
    DeviceManager *device = DeviceManager::getInstance();
    ReceiverProfile profile = mRig.receiver.profile();
    profile.goodHandshake = false;
    mRig.receiver.setProfile(profile);
    // The answer comes on the reader thread, possibly before a spy's wait()
    // would start; counted here on the test's thread instead.
    QList<bool> results;
    QObject context;
    connect(device, &DeviceManager::signalAuthResult, &context,
            [&results](bool ok) { results << ok; });
    device->deviceAuth();
    return waitInLoop([&results] { return !results.isEmpty(); }, 5000)
           && results == QList<bool>{false} && !device->isAuth();
}

bool TestInputPresenter::clickKey(int key, const LogCapture &log)
{
    mRig.pushKey(key, 1);
    const bool checked = waitInLoop([&log] { return log.lines().contains(kFirstCheck); }, 5000);
    mRig.pushKey(key, 0);
    return checked;
}

// ---------------------------------------------------------------------------
// Typed output

void TestInputPresenter::typedOutput_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("steps");  // "p:" running, "f:" final, "focus" another window
    QTest::addColumn<QString>("stream");     // "\b" one Backspace
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dropped");  // sentences not typed: the focus had moved

    const Settings none;
    const QString bs = QStringLiteral("\b");
    QTest::newRow("running results and a final")
        << none << QStringList{"p:hello",       "p:hello",        "p:hello wor",
                               "p:hello world", "f:Hello world.", "p: Next"}
        << QStringLiteral("hello wor") + QStringLiteral("ld") + bs.repeated(11)
               + QStringLiteral("Hello world. Next")
        << QStringLiteral("Hello world. Next") << 0;
    QTest::newRow("recognise to recognition")
        << none << QStringList{"p:recognise", "p:recognition"}
        << QStringLiteral("recognise") + bs.repeated(2) + QStringLiteral("tion")
        << QStringLiteral("recognition") << 0;
    QTest::newRow("signs removed") << Settings([](UserPreferences &p) { p.isDelAllSign = 1; })
                                   << QStringList{QStringLiteral("p:你好，世界。")}
                                   << QStringLiteral("你好世界") << QStringLiteral("你好世界") << 0;
    // U+1F600 and U+1F601 share their high surrogate: a unit-wise prefix
    // would keep half a character.
    QTest::newRow("correction across an emoji")
        << none << QStringList{QStringLiteral("p:a\U0001F600b"), QStringLiteral("p:a\U0001F601")}
        << QStringLiteral("a\U0001F600b") + bs.repeated(2) + QStringLiteral("\U0001F601")
        << QStringLiteral("a\U0001F601") << 0;
    QTest::newRow("one backspace per character")
        << none
        << QStringList{QStringLiteral("p:\U0001F44D\U0001F44Dx"), QStringLiteral("p:\U0001F44D")}
        << QStringLiteral("\U0001F44D\U0001F44Dx") + bs.repeated(2) << QStringLiteral("\U0001F44D")
        << 0;
    QTest::newRow("Taiwan row in Traditional characters")
        << Settings([](UserPreferences &p) { p.recognitionLanguage = 18; })
        << QStringList{QStringLiteral("p:简体中文"), QStringLiteral("f:简体中文。")}
        << QStringLiteral("簡體中文") + QStringLiteral("。") << QStringLiteral("簡體中文。") << 0;
    // Nothing more of the dictation reaches the other window, its next
    // sentence neither.
    QTest::newRow("focus moves to another window")
        << none << QStringList{"p:hello", "focus", "p:hello world", "f:Hello world.", "p:Next"}
        << QStringLiteral("hello") << QStringLiteral("hello") << 2;
}

void TestInputPresenter::typedOutput()
{
    QFETCH(Settings, settings);
    QFETCH(QStringList, steps);
    QFETCH(QString, stream);
    QFETCH(QString, screen);
    QFETCH(int, dropped);

    mRig.newPresenter(settings);
    start(1);
    LogCapture log;
    for (const QString &step : steps) {
        if (step == QLatin1String("focus")) {
            mRig.desktop.foreground.handle = 2;
            continue;
        }
        if (step.startsWith(QLatin1String("p:")))
            emitRunning(step.mid(2));
        else
            emitFinal(step.mid(2));
        QVERIFY(mRig.waitTyped());
    }
    QCOMPARE(mRig.typedStream(), stream);
    QCOMPARE(mRig.screen(), screen);
    QCOMPARE(log.lines().filter(QStringLiteral("another window has the focus")).size(), dropped);
}

void TestInputPresenter::newerResultCorrectsWhatWasTyped()
{
    mRig.newPresenter();
    start(1);
    WinUtils::setTypingPauseForTest(200);
    const QString longText = QStringLiteral("hello world ").repeated(20);
    QElapsedTimer clock;
    clock.start();
    emitRunning(longText);
    // Typing runs behind the event loop: the handler is back at once. Typed
    // in the handler, the text would hold it for 239 pauses (48 s); the bound
    // leaves room for a loaded machine that takes the test off the CPU.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE_IN_LOOP(mRig.typedStream(), QStringLiteral("h"));
    // What is still waiting is dropped; the correction starts from "h".
    emitRunning(QStringLiteral("help"));
    QVERIFY(mRig.waitTyped());
    QCOMPARE(mRig.typedStream(), QStringLiteral("help"));
}

void TestInputPresenter::voiceTranslateText_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("stream");

    QTest::newRow("box not edited")
        << false << QStringList{"p:Go", "f:Good", "f: morning"}
        << QStringList{"setVoiceTranslateSourceText(Go)", "setVoiceTranslateSourceText(Good)",
                       "setVoiceTranslateSourceText(Good morning)"}
        << QString();
    // The words go in at the box's cursor; Backspaces take back the part
    // inserted before.
    QTest::newRow("box being edited")
        << true << QStringList{"p:mor", "p:more", "p:mode", "f:model", "p:x"}
        << QStringList{"insertVoiceTranslateOnEditingSourceText(mor)",
                       "insertVoiceTranslateOnEditingSourceText(e)",
                       "insertVoiceTranslateOnEditingSourceText(de)",
                       "insertVoiceTranslateOnEditingSourceText(l)",
                       "insertVoiceTranslateOnEditingSourceText(x)"}
        << QStringLiteral("\b\b");
}

void TestInputPresenter::voiceTranslateText()
{
    QFETCH(bool, editing);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QString, stream);

    mRig.newPresenter();
    start(2);
    mRig.view->setAnswer(QStringLiteral("isNoFoEditView"), editing);
    mRig.view->clear();
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("p:")))
            emitRunning(step.mid(2));
        else
            emitFinal(step.mid(2));
    }
    // The insertions follow their Backspaces, which go on the clock.
    QTRY_COMPARE(mRig.view->actions(), calls);
    QCOMPARE(mRig.typedStream(), stream);
}

// A newer result arrives while the Backspaces of the one before are still
// going out: each insertion waits for its own Backspaces, and the box ends
// with the newest text.
void TestInputPresenter::editedBoxCorrectionsFollowOneAnother()
{
    mRig.newPresenter({}, new EditedBoxView(&mRig.journal));
    start(2);
    mRig.view->setAnswer(QStringLiteral("isNoFoEditView"), true);
    mRig.view->clear();
    // More Backspaces than go out in one burst.
    const QString first(40, QLatin1Char('a'));
    const QString second(40, QLatin1Char('b'));
    emitRunning(first);
    emitRunning(second);
    emitRunning(QStringLiteral("bc"));
    QVERIFY(mRig.waitTyped());
    QCOMPARE(mRig.screen(), QStringLiteral("bc"));
    QCOMPARE(mRig.view->actions(),
             (QStringList{"insertVoiceTranslateOnEditingSourceText(" + first + ")",
                          "insertVoiceTranslateOnEditingSourceText(" + second + ")",
                          "insertVoiceTranslateOnEditingSourceText(c)"}));
}

// Edit pressed while the running text shows: the pane holds that text, and
// the final text corrects it there instead of following it.
void TestInputPresenter::editWhileSpeaking_data()
{
    QTest::addColumn<QStringList>("shown");  // before Edit: "p:" running, "f:" final
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("pane");
    QTest::newRow("running text") << QStringList{"p:hello wor"} << "hello world"
                                  << "hello world";
    QTest::newRow("running text the final changes") << QStringList{"p:hello word"} << "hello world"
                                                    << "hello world";
    QTest::newRow("a sentence, then running text")
        << QStringList{"f:one ", "p:two thr"} << "two three"
        << "one two three";
}

void TestInputPresenter::editWhileSpeaking()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, final);
    QFETCH(QString, pane);
    mRig.newPresenter({}, new SourcePaneView(&mRig.journal));
    start(2);
    for (const QString &step : shown) {
        if (step.startsWith(QLatin1String("p:")))
            emitRunning(step.mid(2));
        else
            emitFinal(step.mid(2));
    }
    mRig.view->setAnswer(QStringLiteral("isNoFoEditView"), true);
    emitFinal(final);
    QVERIFY(mRig.waitTyped());
    QCOMPARE(mRig.screen(), pane);
}

void TestInputPresenter::voiceCommandText()
{
    // The bar shows the joined text; the end hands it on and hides the bar
    // 2000 ms later.
    FastIntervals fast(kQuick);
    mRig.newPresenter();
    start(0);
    mRig.view->clear();
    emitFinal(QStringLiteral("open "));
    emitRunning(QStringLiteral("dri"));
    emitFinal(QStringLiteral("drive C"));
    QCOMPARE(mRig.view->actions(), (QStringList{"setInputText(open )", "setInputText(open dri)",
                                                "setInputText(open drive C)"}));
    QVERIFY(mRig.typedStream().isEmpty());
    mRig.view->clear();
    QElapsedTimer clock;
    clock.start();
    mRig.presenter->stopVoiceCommand();
    QVERIFY_IN_LOOP_WITH_TIMEOUT(mRig.view->actions().contains(QStringLiteral("toHide")), 4000);
    QVERIFY2(clock.elapsed() >= Intervals::ms(2000) * 0.94,
             qPrintable(QString::number(clock.elapsed())));
}

// ---------------------------------------------------------------------------
// Key handling

void TestInputPresenter::keyTiming_data()
{
    QTest::addColumn<QString>(
        "releaseAfter");  // the log line awaited before the release; empty: at once
    QTest::addColumn<bool>("clickMode");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("judged");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<double>("scale");

    const QString longClick = QStringLiteral("a Long click");
    QTest::newRow("press under 90 ms")
        << QString() << false << false << QStringLiteral("a Wrong click") << false << kQuickRelease;
    // Released once the first check is logged: the release only has to land
    // inside the 710 ms that follow it.
    QTest::newRow("click") << kFirstCheck << false << true << QStringLiteral("a single click")
                           << true << kKeyed;
    QTest::newRow("click, click mode")
        << kFirstCheck << true << true << QStringLiteral("a single click") << false << kKeyed;
    QTest::newRow("long press") << longClick << false << true << longClick << true << kKeyed;
}

void TestInputPresenter::keyTiming()
{
    QFETCH(QString, releaseAfter);
    QFETCH(bool, clickMode);
    QFETCH(bool, starts);
    QFETCH(QString, judged);
    QFETCH(bool, stops);
    QFETCH(double, scale);

    FastIntervals fast(scale);
    mRig.newPresenter([clickMode](UserPreferences &p) { p.isClickMode = clickMode ? 1 : 0; });
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    // When the receiver's report leaves the reader thread; the presenter
    // gets it a little later.
    std::atomic<qint64> pressed{-1};
    QObject context;
    connect(
        DeviceManager::getInstance(), &DeviceManager::signalKeyEvent, &context,
        [&](int, int status) {
            if (status == 1)
                pressed = clock.elapsed();
        },
        Qt::DirectConnection);
    mRig.pushKey(6, 1);
    if (!releaseAfter.isEmpty())
        QVERIFY_IN_LOOP(log.lines().contains(releaseAfter));
    // Released once judged a long press: the start guard runs a little past
    // that check, and a release inside it ends nothing.
    if (releaseAfter == judged)
        QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
    mRig.pushKey(6, 0);
    const QString started = QStringLiteral("initNoFoDictationView");

    if (starts) {
        QVERIFY_IN_LOOP(mRig.view->actions().contains(started));
        QVERIFY(log.lines().indexOf(kFirstCheck) >= 0);
    }
    QVERIFY_IN_LOOP_WITH_TIMEOUT(log.lines().contains(judged), 2000);
    if (!starts) {
        // No start follows the judgement: it would come at once.
        QTest::qWait(TestTiming::ms(100));
        QCOMPARE(mRig.view->actions(), QStringList{"setLanguageText(en)"});
        return;
    }
    // Judged 90 + 710 ms after the press (coarse timers: within 5 %).
    const qint64 judgedAt = clock.elapsed();
    QVERIFY2(judgedAt - pressed >= (Intervals::ms(90) + Intervals::ms(710)) * 0.94,
             qPrintable(QString::number(judgedAt - pressed)));
    const QString hidden = QStringLiteral("toHideNoFocusView");
    if (stops) {
        QVERIFY_IN_LOOP(mRig.view->actions().contains(hidden));
        QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 1);
    } else {
        // The bar stays: a hide would follow the judgement at once.
        QTest::qWait(TestTiming::ms(300));
        QVERIFY(!mRig.view->actions().contains(hidden));
        QCOMPARE(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 0);
    }
}

void TestInputPresenter::keyTypeOneGestures_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("started");
    QTest::newRow("long press dictates")
        << QList<int>{1} << QStringLiteral("initNoFoDictationView");
    QTest::newRow("double press commands") << QList<int>{1, 0, 1} << QStringLiteral("showPlsSpeak");
}

void TestInputPresenter::keyTypeOneGestures()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QString, started);
    FastIntervals fast(kQuick);
    mRig.newPresenter([](UserPreferences &p) { p.keyType = 1; });
    LogCapture log;
    for (int status : statuses) {
        mRig.pushKey(6, status);
        // A user's pace between the notices (a gesture is judged on time).
        QTest::qWait(60);
    }
    QVERIFY_IN_LOOP(mRig.view->actions().contains(started));
    // Held past a press's checks and the recognition's start guard.
    QTest::qWait(Intervals::ms(900));
    QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
    mRig.pushKey(6, 0);
    // The raw reports start nothing themselves.
    QVERIFY_IN_LOOP(!mRig.presenter->isKeyPress());
    QVERIFY(!log.lines().contains(kFirstCheck));
    QVERIFY(log.lines().filter(QStringLiteral("InputPresenter::onKeyEvent")).isEmpty());
    QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 1);
}

// The hub shows the bar 30 ms after the command starts (later while the GUI
// thread is busy); a release before that still ends the command and hides it.
void TestInputPresenter::commandReleasedBeforeTheBarShows()
{
    mRig.newPresenter([](UserPreferences &p) { p.keyType = 1; });
    mRig.view->setAnswer(QStringLiteral("isViewHidden"), true);
    for (int status : {1, 0, 1}) {
        mRig.pushKey(6, status);
        // A user's pace between the notices (a gesture is judged on time).
        QTest::qWait(60);
    }
    QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("showPlsSpeak")));
    mRig.view->clear();
    mRig.pushKey(6, 0);
    QVERIFY_IN_LOOP(!mRig.presenter->isKeyPress());
    QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("toHide")));
    QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 1);
}

void TestInputPresenter::floodingReceiver_data()
{
    QTest::addColumn<int>("keyType");
    QTest::newRow("raw reports") << 0;
    QTest::newRow("long and double presses") << 1;
}

// A receiver that floods presses and releases of keys 5, 6, 3 and 4 in
// turn: what comes beyond a hand's rate goes no further than the device
// layer, so the GUI thread keeps answering and only the first few presses of
// each burst start anything; once the receiver calms, its keys work again.
void TestInputPresenter::floodingReceiver()
{
    QFETCH(int, keyType);
    mRig.newPresenter([keyType](UserPreferences &p) { p.keyType = keyType; });
    auto log = std::make_unique<LogCapture>();
    constexpr qint64 kReportsPerSecond = 700;
    constexpr qint64 kFloodMs = 3000;
    const QVector<int> keys{5, 6, 3, 4};
    QElapsedTimer clock;
    clock.start();
    // The device layer judges the rate on the test's clock: it runs ten
    // times the real one while the flood lasts, so three seconds of flood
    // take a tenth of that (ten times the reports a real second), then
    // stands; the calm below is a step of it, not a wait.
    constexpr qint64 kSpeed = 10;
    std::atomic<qint64> step{0};
    const auto testNow = [&] { return qMin(clock.elapsed() * kSpeed, kFloodMs); };
    DeviceManager *device = DeviceManager::getInstance();
    device->setKeyClockForTest([&testNow, &step] { return testNow() + step.load(); });
    const auto realClock = qScopeGuard([device] { device->setKeyClockForTest({}); });
    qint64 sent = 0;
    qint64 lastTick = -1;  // the gaps are counted from the first run
    qint64 longestGap = 0;
    // Sends what is due by now, so the rate holds however late it runs; the
    // gaps between its runs are the GUI thread's answer time.
    QTimer pump;
    pump.setInterval(10);
    connect(&pump, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0)
            longestGap = qMax(longestGap, now - lastTick);
        lastTick = now;
        const qint64 due = testNow() * kReportsPerSecond / 1000;
        for (; sent < due; ++sent)
            mRig.pushKey(keys[int(sent / 2 % keys.size())], sent % 2 == 0 ? 1 : 0);
    });
    pump.start();
    QVERIFY_IN_LOOP_WITH_TIMEOUT(sent == kFloodMs * kReportsPerSecond / 1000,
                                 TestTiming::ms(kFloodMs / kSpeed + 20000));
    // What the reader took last has reached the presenter.
    QSignalSpy keysSeen(device, &DeviceManager::signalKeyEvent);
    keysSeen.wait(200);
    pump.stop();
    const QString told = QStringLiteral(" comes faster than %1 a second, dropped until it calms")
                             .arg(KeyReportRate::kMaxReports);
    const QStringList lines = log->lines();
    log.reset();
    const int starts = lines.filter(QStringLiteral("InputPresenter:start")).size();
    qInfo().noquote() << sent << "key reports in" << kFloodMs << "ms: longest GUI answer"
                      << longestGap << "ms," << starts << "recognitions started";
    QVERIFY2(longestGap < 200, qPrintable(QString::number(longestGap)));
    // Ten presses of each key pass before the burst: five double presses.
    QVERIFY2(starts <= KeyReportRate::kMaxReports / 4, qPrintable(QString::number(starts)));
    for (int key : keys)
        QCOMPARE(lines.filter(QStringLiteral("key reports: key %1").arg(key) + told).size(), 1);

    // Calm is a quiet span of the rate's window; after it a press and its
    // release come through.
    step += KeyReportRate::kWindowMs + 100;
    keysSeen.clear();
    mRig.pushKey(3, 1);
    mRig.pushKey(3, 0);
    QCOMPARE_IN_LOOP(keysSeen.size(), 2);
    QCOMPARE(keysSeen[0], (QVariantList{3, 1}));
    QCOMPARE(keysSeen[1], (QVariantList{3, 0}));
}

void TestInputPresenter::clickModeEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("1500 silent reports") << QStringLiteral("silence 1500") << true;
    QTest::newRow("1499 silent reports") << QStringLiteral("silence 1499") << false;
    QTest::newRow("a click elsewhere") << QStringLiteral("hook") << true;
    QTest::newRow("a mouse button through the receiver") << QStringLiteral("receiver") << true;
}

void TestInputPresenter::clickModeEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);
    FastIntervals fast(kKeyed);
    mRig.newPresenter([](UserPreferences &p) { p.isClickMode = 1; });
    LogCapture log;
    QVERIFY(clickKey(6, log));
    QVERIFY_IN_LOOP_WITH_TIMEOUT(log.lines().contains(QStringLiteral("a single click")), 2000);
    QVERIFY(mRig.view->actions().contains(QStringLiteral("initNoFoDictationView")));
    mRig.view->clear();

    if (how.startsWith(QLatin1String("silence"))) {
        QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
        const int count = how.mid(8).toInt();
        for (int i = 0; i < count; ++i)
            emit mEngine->signalVolume(i % 2);
        QCOMPARE(log.lines().contains(QStringLiteral("静音60s退出语音转字窗口...")), ends);
        QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(),
                         ends ? 1 : 0);
        if (ends)
            QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("toHideNoFocusView")));
        return;
    }
    if (how == QLatin1String("hook"))
        mRig.hook.mouse(InputHook::WM_LBUTTONDOWN, 700, 500);
    else
        mRig.pushKey(1, 1);
    QCOMPARE_IN_LOOP(mRig.view->actions(), QStringList{"forceFinish"});
}

void TestInputPresenter::gates_data()
{
    QTest::addColumn<bool>("authorised");
    QTest::addColumn<bool>("chainFinished");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("handshake not passed") << false << true << QStringList();
    // Press and release are both dropped, each with the message.
    QTest::newRow("device chain unfinished")
        << true << false
        << QStringList(
               QVector<QString>(2, QStringLiteral("showMessage(") + kPreparing + ")").toList());
}

void TestInputPresenter::gates()
{
    QFETCH(bool, authorised);
    QFETCH(bool, chainFinished);
    QFETCH(QStringList, calls);
    FastIntervals fast(kQuick);
    mRig.newPresenter();
    if (!authorised)
        QVERIFY(failHandshake());
    mRig.view->setAnswer(QStringLiteral("isDeviceInfoReady"), chainFinished);
    mRig.view->clear();
    LogCapture log;
    mRig.pushKey(6, 1);
    QVERIFY_IN_LOOP(
        log.lines().contains(QStringLiteral("InputPresenter::onKeyEvent key:6, status:1")));
    // Held past the 90 ms first check, had the press started one.
    QTest::qWait(Intervals::ms(200));
    mRig.pushKey(6, 0);
    QVERIFY_IN_LOOP(
        log.lines().contains(QStringLiteral("InputPresenter::onKeyEvent key:6, status:0")));
    QCOMPARE(mRig.view->actions(), calls);
    QVERIFY(!log.lines().contains(kFirstCheck));
}

void TestInputPresenter::releaseWhileTheHandshakeRuns_data()
{
    QTest::addColumn<int>("keyType");
    QTest::newRow("raw reports, long press") << 0;
    QTest::newRow("long-press reports") << 1;
}

// Press, unplug, plug back in, release before the handshake's answer: the
// release still ends the dictation its press started.
void TestInputPresenter::releaseWhileTheHandshakeRuns()
{
    QFETCH(int, keyType);
    FastIntervals fast(kKeyed);
    mRig.newPresenter([keyType](UserPreferences &p) { p.keyType = keyType; });
    LogCapture log;
    // The receiver's own long press, on its own clock.
    std::atomic<bool> deviceLongPress{false};
    QObject context;
    connect(
        DeviceManager::getInstance(), &DeviceManager::signalLongClickListener, &context,
        [&](int key, int status) {
            if (key == 6 && status == 1)
                deviceLongPress = true;
        },
        Qt::DirectConnection);
    mRig.pushKey(6, 1);
    QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("initNoFoDictationView")));
    if (keyType == 0) {
        QVERIFY_IN_LOOP_WITH_TIMEOUT(log.lines().contains(QStringLiteral("a Long click")), 3000);
        // Held past the receiver's long press as well: released earlier, its
        // gesture would still be open and turn the next row's press into a
        // double press.
        QVERIFY_IN_LOOP(deviceLongPress);
    }

    QVERIFY(failHandshake());
    mRig.pushKey(6, 0);
    QVERIFY_IN_LOOP(!mRig.presenter->isKeyPress());
    QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 1);
    QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("toHideNoFocusView")));
}

// ---------------------------------------------------------------------------
// Starting and hiding

// No recognition service: the engine ends the dictation or the voice command
// (key type 0: keys 6 and 5) at once, inside its start guard, and the box or
// the bar goes by itself, the button still held or not (as the README tells
// of tools/run.sh --sim).
void TestInputPresenter::noServiceBoxHidesAfterTheRelease_data()
{
    QTest::addColumn<int>("key");
    // the release: in the "guard", "after guard", or after the hide ("held")
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("hide");
    const QString box = QStringLiteral("toHideNoFocusView");
    const QString bar = QStringLiteral("toHide");
    QTest::newRow("dictation, released in the guard") << 6 << "guard" << box;
    QTest::newRow("dictation, released after the guard") << 6 << "after guard" << box;
    QTest::newRow("dictation, held") << 6 << "held" << box;
    QTest::newRow("voice command, released in the guard") << 5 << "guard" << bar;
    QTest::newRow("voice command, released after the guard") << 5 << "after guard" << bar;
    QTest::newRow("voice command, held") << 5 << "held" << bar;
}

void TestInputPresenter::noServiceBoxHidesAfterTheRelease()
{
    QFETCH(int, key);
    QFETCH(QString, when);
    QFETCH(QString, hide);
    FastIntervals fast(kKeyed);
    mRig.newPresenter([](UserPreferences &p) { p.keyType = 0; });
    mEngine->onMouseActiveState(false);
    QCOMPARE_IN_LOOP(mEngine->socketState(), QAbstractSocket::UnconnectedState);
    LogCapture log;
    mRig.pushKey(key, 1);
    QVERIFY_IN_LOOP(!log.lines().filter(QStringLiteral("onRecError:-1001")).isEmpty());
    if (when == QLatin1String("after guard"))
        QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
    if (when != QLatin1String("held"))
        mRig.pushKey(key, 0);
    QVERIFY_IN_LOOP_WITH_TIMEOUT(mRig.view->actions().contains(hide), TestTiming::ms(5000));
    if (when == QLatin1String("held"))
        mRig.pushKey(key, 0);
    mEngine->onMouseActiveState(true);
    QCOMPARE_IN_LOOP(mEngine->socketState(), QAbstractSocket::ConnectedState);
    // The user was told why nothing is typed.
    QVERIFY(mRig.view->actions().contains(QStringLiteral("showMessage(")
                                          + InputPresenter::unreachableText() + ")"));
}

void TestInputPresenter::boxChoice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("edit");  // -1: no DirectUI entry for the class
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QString>("desktop");  // empty: the screen of the test's display
    QTest::addColumn<QString>("opened");

    const int bottom = QGuiApplication::primaryScreen()->geometry().height();
    QTest::newRow("caret known") << 1 << "Editor" << -1 << QPoint(100, 100) << QString()
                                 << "initFoDictationView";
    QTest::newRow("no caret") << 1 << "Editor" << -1 << QPoint(0, 0) << QString()
                              << "initNoFoDictationView";
    QTest::newRow("caret x not above 0")
        << 1 << "Editor" << -1 << QPoint(0, 250) << QString() << "initNoFoDictationView";
    QTest::newRow("entry with edit 0")
        << 1 << "Editor" << 0 << QPoint(100, 100) << QString() << "initNoFoDictationView";
    QTest::newRow("entry with edit 1")
        << 1 << "Editor" << 1 << QPoint(0, 0) << QString() << "initFoDictationView";
    QTest::newRow("entry of another class")
        << 1 << "Other" << 0 << QPoint(100, 100) << QString() << "initFoDictationView";
    QTest::newRow("translation, room below")
        << 2 << "Editor" << -1 << QPoint(100, 100) << QString() << "initFoTranslateView";
    QTest::newRow("translation, 100 px above the bottom")
        << 2 << "Editor" << -1 << QPoint(100, bottom - 100) << QString() << "initNoFoTranslateView";
    // The room down to the bottom of the work area of the caret's screen.
    QTest::newRow("translation, task bar at the top, 200 px above the bottom")
        << 2 << "Editor" << -1 << QPoint(1000, 880) << "task bar at the top"
        << "initFoTranslateView";
    QTest::newRow("translation, task bar at the top, 178 px above the bottom")
        << 2 << "Editor" << -1 << QPoint(1000, 902) << "task bar at the top"
        << "initNoFoTranslateView";
    QTest::newRow("translation, second screen, 134 px above its bottom")
        << 2 << "Editor" << -1 << QPoint(2900, 850) << "two screens"
        << "initNoFoTranslateView";
    QTest::newRow("translation, second screen, room below")
        << 2 << "Editor" << -1 << QPoint(2900, 500) << "two screens"
        << "initFoTranslateView";
}

void TestInputPresenter::boxChoice()
{
    QFETCH(int, mode);
    QFETCH(QString, className);
    QFETCH(int, edit);
    QFETCH(QPoint, caret);
    QFETCH(QString, desktop);
    QFETCH(QString, opened);
    mRig.newPresenter();
    mRig.desktop.hasGuiCaret = !caret.isNull();
    mRig.desktop.guiCaret = caret;
    if (!desktop.isEmpty())
        WinUtils::setScreensForTest(FakeScreens::named(desktop));
    if (edit >= 0) {
        DirectUI entry;
        entry.uiName = className;
        entry.edit = edit;
        mRig.presenter->onGetDirectUIs({entry});
    }
    mRig.view->clear();
    start(mode);
    WinUtils::setScreensForTest({});
    QStringList inits = mRig.view->actions().filter(QStringLiteral("init"));
    QCOMPARE(inits, QStringList{opened});
}

void TestInputPresenter::delayedHide_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("pinned");  // a query answering true
    QTest::addColumn<QString>("hide");    // empty: nothing hides
    QTest::addColumn<int>("afterMs");

    const Settings none;
    QTest::newRow("dictation") << 1 << none << QString() << QStringLiteral("toHideNoFocusView")
                               << 200;
    QTest::newRow("dictation, pointer on the box")
        << 1 << none << QStringLiteral("isNoFoOnMouseEnter") << QString() << 0;
    QTest::newRow("translation") << 2 << none << QString() << QStringLiteral("toHideNoFocusView")
                                 << 200;
    QTest::newRow("translation, no auto send")
        << 2 << Settings([](UserPreferences &p) { p.isAutoSendMode = 0; }) << QString() << QString()
        << 0;
    QTest::newRow("voice command") << 0 << none << QString() << QStringLiteral("toHide") << 2000;
    QTest::newRow("voice command, pointer on the bar")
        << 0 << none << QStringLiteral("isOnMouseEnter") << QString() << 0;
}

void TestInputPresenter::delayedHide()
{
    QFETCH(int, mode);
    QFETCH(Settings, settings);
    QFETCH(QString, pinned);
    QFETCH(QString, hide);
    QFETCH(int, afterMs);
    FastIntervals fast(kQuick);
    mRig.newPresenter(settings);
    mRig.ws->setTranscript({}, QStringLiteral("done"));
    start(mode);
    if (mode == 2)
        mRig.view->setAnswer(QStringLiteral("currentNoFocusView"), 1);
    if (!pinned.isEmpty())
        mRig.view->setAnswer(pinned, true);
    mRig.view->clear();
    LogCapture log;
    QSignalSpy end(mEngine, &ZevazovivWSSpeech::signalEnd);
    QElapsedTimer clock;
    clock.start();
    mRig.presenter->stopLongTranslate();
    QVERIFY(end.wait(3000));
    const int linesAtEnd = log.lines().size();
    if (hide.isEmpty()) {
        // Until the end's hide step has run.
        QVERIFY_IN_LOOP_WITH_TIMEOUT(log.lines().mid(linesAtEnd).contains(kHideStep),
                                     TestTiming::ms(4000));
        QVERIFY(mRig.view->actions().filter(QStringLiteral("toHide")).isEmpty());
        return;
    }
    QVERIFY_IN_LOOP_WITH_TIMEOUT(mRig.view->actions().contains(hide), 4000);
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= Intervals::ms(afterMs) * 0.94,
             qPrintable(QString::number(clock.elapsed())));
}

void TestInputPresenter::autoSendWaitsForTheFinalResult_data()
{
    QTest::addColumn<int>("keyType");
    QTest::addColumn<int>("finalDelayMs");  // from the release to the final text
    QTest::addColumn<bool>("hidesFirst");   // the box goes before the final text comes
    QTest::newRow("long press") << 1 << 1500 << false;
    // The box's own second of closing after the last voice runs out first.
    QTest::newRow("key reports") << 0 << 1500 << false;
    QTest::newRow("long press, final too late") << 1 << 4500 << true;
}

// With automatic sending the box closing types its translation: after a
// voice translation's release it waits for the final text (a bounded wait).
void TestInputPresenter::autoSendWaitsForTheFinalResult()
{
    QFETCH(int, keyType);
    QFETCH(int, finalDelayMs);
    QFETCH(bool, hidesFirst);
    FastIntervals fast(kAfterRelease);
    mRig.newPresenter([keyType](UserPreferences &p) {
        p.keyType = keyType;
        p.voiceTranslateMode = 1;
        p.voiceTranslateTargetLanguage = 6;
    });
    QVERIFY(mRig.presenter->isNeedTranslate());
    mRig.ws->setTranscript({}, QStringLiteral("Hello world."));
    // The fake service's delay runs on the same clock as the presenter's wait.
    mRig.ws->setFinalDelay(Intervals::ms(finalDelayMs));
    QSignalSpy begin(mEngine, &ZevazovivWSSpeech::signalBegin);
    QSignalSpy end(mEngine, &ZevazovivWSSpeech::signalEnd);
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("initNoFoTranslateView")));
    mRig.view->setAnswer(QStringLiteral("currentNoFocusView"), 1);
    emitRunning(QStringLiteral("hello wor"));
    QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
    emit mEngine->signalVolume(6);  // a voice: the box's closing second starts again
    mRig.view->clear();
    LogCapture log;
    int linesAtEnd = -1;
    QObject context;
    connect(mEngine, &ZevazovivWSSpeech::signalEnd, &context, [&] {
        if (linesAtEnd < 0)
            linesAtEnd = log.lines().size();
    });
    QElapsedTimer clock;
    clock.start();
    mRig.pushKey(6, 0);

    const QString hide = QStringLiteral("toHideNoFocusView");
    const QString final = QStringLiteral("setVoiceTranslateSourceText(Hello world.)");
    QVERIFY_IN_LOOP_WITH_TIMEOUT(mRig.view->actions().contains(hide), TestTiming::ms(8000));
    const qint64 hiddenAfter = clock.elapsed();
    QVERIFY_IN_LOOP_WITH_TIMEOUT(end.count() > 0, TestTiming::ms(8000));
    // The end's own hide step, were it to hide again.
    QVERIFY_IN_LOOP_WITH_TIMEOUT(log.lines().mid(linesAtEnd).contains(kHideStep),
                                 TestTiming::ms(4000));
    const QStringList seen = mRig.view->actions();
    QVERIFY2(seen.contains(final), qPrintable(seen.join(QLatin1Char(' '))));
    QCOMPARE(seen.indexOf(hide) < seen.indexOf(final), hidesFirst);
    QCOMPARE(seen.count(hide), 1);
    if (hidesFirst)
        QVERIFY2(hiddenAfter >= Intervals::ms(3000) * 0.94,
                 qPrintable(QString::number(hiddenAfter)));
}

// The audio may pause for longer than the closing second (a busy machine, a
// stalling microphone): the box closes only once the recording is over, not
// under a voice key that is still held.
void TestInputPresenter::heldDictationOutlastsAQuietSecond()
{
    FastIntervals fast(kKeyed);
    mRig.newPresenter([](UserPreferences &p) { p.keyType = 1; });
    QSignalSpy begin(mEngine, &ZevazovivWSSpeech::signalBegin);
    mRig.pushKey(6, 1);
    QVERIFY(begin.wait(5000));
    QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("initNoFoDictationView")));
    QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
    LogCapture log;
    emit mEngine->signalVolume(6);  // a voice, then nothing for a while
    mRig.view->clear();
    QVERIFY_IN_LOOP_WITH_TIMEOUT(
        log.lines().contains(QStringLiteral("mTimerCloseTranslateView:timeout")),
        TestTiming::ms(5000));
    QVERIFY2(!mRig.view->actions().contains(QStringLiteral("toHideNoFocusView")),
             qPrintable(mRig.view->actions().join(QLatin1Char(' '))));
    QCOMPARE(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 0);
    // The release ends it as ever.
    mRig.pushKey(6, 0);
    QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 1);
}

// ---------------------------------------------------------------------------
// Volume, silence, gain

void TestInputPresenter::volume_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("calls");

    QList<int> silence50;
    for (int i = 0; i < 50; ++i)
        silence50 << i % 2;
    QList<int> broken = silence50.mid(0, 30);
    broken << 2;
    broken << silence50.mid(0, 30);

    QTest::newRow("clicked command, 50 silent reports")
        << 0 << false << silence50 << true << QStringList();
    QTest::newRow("level 2 starts the count again")
        << 0 << false << broken << false << QStringList();
    QTest::newRow("held command, silence") << 0 << true << silence50 << false << QStringList();
    QTest::newRow("level above 12")
        << 0 << true << QList<int>{20} << false << QStringList{"updateVolume(12)", "hidePlsSpeak"};
    QTest::newRow("first voice animates once") << 1 << true << QList<int>{5, 7, 1, 9} << false
                                               << QStringList{"startNoFoDictationAnimation"};
}

void TestInputPresenter::volume()
{
    QFETCH(int, mode);
    QFETCH(bool, held);
    QFETCH(QList<int>, levels);
    QFETCH(bool, ends);
    QFETCH(QStringList, calls);
    FastIntervals fast(kKeyed);
    mRig.newPresenter();
    LogCapture log;
    // The judgement of the press decides whether silence ends a recognition.
    const int key = mode == 0 ? 5 : 6;
    mRig.view->setAnswer(QStringLiteral("isOnMouseEnter"),
                         true);  // a click over the bar keeps the command
    if (held)
        mRig.pushKey(key, 1);
    else
        QVERIFY(clickKey(key, log));
    QVERIFY_IN_LOOP(log.lines().contains(held ? QStringLiteral("a Long click")
                                              : QStringLiteral("a single click")));
    mRig.view->clearAnswer(QStringLiteral("isOnMouseEnter"));
    mRig.view->clear();
    QVERIFY_IN_LOOP_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
    for (int level : levels)
        emit mEngine->signalVolume(level);
    QStringList seen = mRig.view->actions();
    QCOMPARE(log.lines().contains(QStringLiteral("静音2S退出语音搜索窗口...")), ends);
    QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), ends ? 1 : 0);
    seen.removeAll(QStringLiteral("updateVolume(0)"));
    seen.removeAll(QStringLiteral("updateVolume(1)"));
    seen.removeAll(QStringLiteral("updateVolume(2)"));
    seen.removeAll(QStringLiteral("setMicImage(false)"));
    QCOMPARE(seen, calls);
    if (held) {
        mRig.pushKey(key, 0);
        QCOMPARE_IN_LOOP(mRig.ws->log().filter(QStringLiteral("prepare state=1")).size(), 1);
    }
}

void TestInputPresenter::microphoneSwitch_data()
{
    QTest::addColumn<int>("audioOnOff");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("sent");
    QTest::newRow("on") << 0 << true << true;
    QTest::newRow("off") << 0 << false << true;
    QTest::newRow("off, kept on by the setting") << 1 << false << false;
    QTest::newRow("on, kept on by the setting") << 1 << true << true;
}

void TestInputPresenter::microphoneSwitch()
{
    QFETCH(int, audioOnOff);
    QFETCH(bool, enable);
    QFETCH(bool, sent);
    mRig.newPresenter([audioOnOff](UserPreferences &p) { p.audioOnOff = audioOnOff; });
    LogCapture log;
    mRig.hid.clearWrites();
    mRig.presenter->setAudioEnable(enable);
    QCOMPARE(HidWrites::count(mRig.hid, DeviceCommand::SetAudioEnable, enable ? 1 : 0),
             sent ? 1 : 0);
    QCOMPARE(log.lines().contains(QStringLiteral("InputPresenter::setAudioEnable:")
                                  + (enable ? QStringLiteral("true") : QStringLiteral("false"))),
             sent);
    DeviceManager::getInstance()->setAudioEnableKeepAlive(false);
}

// A dictation whose microphone cannot be opened tells so, and one that
// heard nothing leaves no empty text record at the server.
void TestInputPresenter::noMicrophone_data()
{
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<bool>("told");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("no microphone to open") << false << QString() << true << false;
    QTest::newRow("a microphone, nothing heard") << true << QString() << false << false;
    QTest::newRow("a microphone, a text") << true << QStringLiteral("Hello.") << false << true;
}

void TestInputPresenter::noMicrophone()
{
    QFETCH(bool, microphone);
    QFETCH(QString, finalText);
    QFETCH(bool, told);
    QFETCH(bool, uploaded);

    FakeAudioSource none(QStringList(), -1, QString());
    // The rig's microphone comes back however the row ends.
    struct Restore
    {
        AudioSource *source;
        ~Restore()
        {
            if (source)
                RecorderFixture::useSource(source);
        }
    } restore{microphone ? nullptr : mRig.audio.data()};
    if (!microphone)
        RecorderFixture::useSource(&none);
    mRig.newPresenter();
    mRig.ws->setTranscript({}, finalText);
    mRig.http.clearRequests();
    const QString message = QStringLiteral("showMessage(No audio device)");
    LogCapture log;
    start(1);
    QVERIFY(waitInLoop([&log] { return log.lines().contains(QStringLiteral("startRecorder...")); },
                       3000));
    if (told)
        QVERIFY_IN_LOOP(mRig.view->actions().contains(message));
    QSignalSpy end(mEngine, &ZevazovivWSSpeech::signalEnd);
    mRig.presenter->stopLongTranslate();
    QVERIFY(end.wait(3000));
    QVERIFY_IN_LOOP_WITH_TIMEOUT(log.lines().contains(kHideStep), TestTiming::ms(5000));
    QCOMPARE(mRig.view->actions().contains(message), told);
    const auto records = [this] {
        return mRig.http.requestsTo(QStringLiteral("/DravelVoxmiraV2EN/textrecord/upload"));
    };
    if (uploaded) {
        QVERIFY_IN_LOOP(records().size() == 1);
        QCOMPARE(QJsonDocument::fromJson(records().first().body)
                     .object()
                     .value(QStringLiteral("src"))
                     .toString(),
                 finalText);
    } else {
        // The upload would be posted at the end just seen; a loopback post
        // arrives well within this.
        QVERIFY(!waitInLoop([&] { return !records().isEmpty(); }, TestTiming::ms(500)));
    }
}

void TestInputPresenter::gain_data()
{
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("written");  // 0: no gain written
    QTest::newRow("reported 30, step +15, bounded at 40") << true << 15 << 40;
    QTest::newRow("reported 30, step -15, bounded at 28") << true << -15 << 28;
    // Last: the receiver stops answering the gain request.
    QTest::newRow("nothing reported, step +5") << false << 5 << 0;
}

void TestInputPresenter::gain()
{
    QFETCH(bool, reported);
    QFETCH(int, step);
    QFETCH(int, written);
    FastIntervals fast(kQuick);
    ReceiverProfile profile = mRig.receiver.profile();
    profile.audioVolume = 30;
    mRig.receiver.setProfile(profile);
    if (!reported)
        mRig.receiver.setReply(DeviceCommand::GetAudioVolume, FakeReceiver::Reply());
    mRig.hid.clearWrites();
    LogCapture log;
    mRig.newPresenter();
    // The upkeep asks the receiver every 200 ms until it knows the gain.
    QVERIFY_IN_LOOP(HidWrites::count(mRig.hid, DeviceCommand::GetAudioVolume, 0) >= 1);
    if (reported) {
        QCOMPARE_IN_LOOP(mRig.presenter->getAudioVolume(), 30);
        QVERIFY(log.lines().contains(QStringLiteral("初始化音量: 30")));
    } else {
        QVERIFY_IN_LOOP(HidWrites::count(mRig.hid, DeviceCommand::GetAudioVolume, 0) >= 3);
    }
    emit BaiduSpeech::getInstance()->signalChangeVolume(step);
    if (written) {
        QCOMPARE(HidWrites::count(mRig.hid, DeviceCommand::SetAudioVolume, written), 1);
        QVERIFY(log.lines().contains(QStringLiteral("当前音量:") + QString::number(written)));
    } else {
        QVERIFY(log.lines().contains(QStringLiteral("当前音量:0")));
        for (int value = 1; value < 64; ++value)
            QCOMPARE(HidWrites::count(mRig.hid, DeviceCommand::SetAudioVolume, value), 0);
        QVERIFY(!log.lines().filter(QStringLiteral("初始化音量")).size());
    }
}

// ---------------------------------------------------------------------------
// Construction and settings

void TestInputPresenter::construction_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("searchUrl");
    QTest::addColumn<bool>("needTranslate");

    QTest::newRow("defaults") << Settings() << "en"
                              << "https://bing.invalid/"
                              << "https://bing.invalid/search?q=*" << false;
    QTest::newRow("Baidu search") << Settings([](UserPreferences &p) { p.searchEngines = 2; })
                                  << "en"
                                  << "https://baidu.invalid/"
                                  << "https://baidu.invalid/s?wd=*" << false;
    QTest::newRow("Google search")
        << Settings([](UserPreferences &p) { p.searchEngines = 1; }) << "en"
        << "http://google.invalid/"
        << "http://google.invalid/ncr#newwindow=1&q=*" << false;
    QTest::newRow("Taiwan row") << Settings([](UserPreferences &p) { p.recognitionLanguage = 18; })
                                << "zhT"
                                << "https://bing.invalid/"
                                << "https://bing.invalid/search?q=*" << false;
    QTest::newRow("translation target differs") << Settings([](UserPreferences &p) {
        p.voiceTranslateMode = 1;
        p.voiceTranslateTargetLanguage = 6;
    }) << "en"
                                                << "https://bing.invalid/"
                                                << "https://bing.invalid/search?q=*" << true;
    QTest::newRow("translation target the same") << Settings([](UserPreferences &p) {
        p.voiceTranslateMode = 1;
        p.voiceTranslateTargetLanguage = 12;
    }) << "en"
                                                 << "https://bing.invalid/"
                                                 << "https://bing.invalid/search?q=*" << false;
}

void TestInputPresenter::construction()
{
    QFETCH(Settings, settings);
    QFETCH(QString, label);
    QFETCH(QString, website);
    QFETCH(QString, searchUrl);
    QFETCH(bool, needTranslate);
    QFile::remove(PreferencesUtils::habitFilePath());
    mRig.newPresenter(settings);
    QCOMPARE(mRig.view->actions(), QStringList{QStringLiteral("setLanguageText(") + label + ")"});
    QSettings habits(PreferencesUtils::habitFilePath(), QSettings::IniFormat);
    QCOMPARE(habits.value(QStringLiteral("habit_website/18")).toString(), website);
    QCOMPARE(habits.value(QStringLiteral("habit_search_url/18")).toString(), searchUrl);
    QCOMPARE(mRig.presenter->isNeedTranslate(), needTranslate);
    QCOMPARE(mRig.presenter->recognitionRow().shortCode, label);
}

// A record handed over by the broadcast is not range-checked by the file:
// rows outside the tables count as the fields' defaults (en-US, Arabic).
void TestInputPresenter::rowsOutsideTheTables()
{
    mRig.newPresenter();
    mRig.setPreferences([](UserPreferences &p) {
        p.recognitionLanguage = 999;
        p.voiceTranslateMode = 1;
        p.voiceTranslateTargetLanguage = -3;
    });
    QCOMPARE(mRig.view->actions(), (QStringList{"setLanguageText(en)", "setLanguageText(en)"}));
    QCOMPARE(mRig.presenter->recognitionRow().id, QStringLiteral("en-US"));
    QVERIFY(mRig.presenter->isNeedTranslate());
    start(2);
    QCOMPARE(mRig.ws->log().filter(QStringLiteral("prepare state=0")),
             QStringList{"prepare state=0 lang=en-US"});
}

void TestInputPresenter::settingsRoundTrip()
{
    mRig.newPresenter();
    mRig.view->clear();
    QVERIFY(!mRig.presenter->isClickMode());
    mRig.presenter->setClickMode(true);
    QVERIFY(mRig.presenter->isClickMode());
    QSettings file(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("config/isClickMode")).toInt(), 1);
    mRig.setPreferences([](UserPreferences &p) { p.recognitionLanguage = 18; });
    QCOMPARE(mRig.view->actions(), (QStringList{"setLanguageText(en)", "setLanguageText(zhT)"}));
}

VOXMIRA_TEST_MAIN(TestInputPresenter)
#include "tst_inputpresenter.moc"
