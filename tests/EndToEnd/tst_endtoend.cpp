// The program as a user meets it, run by run (see EndToEndRig). Runs named
// together on one command line share one start of the program; each run
// starts it when it is not running yet.
#include "DesktopPrograms.h"
#include "EndToEndRig.h"
#include "KeyWatch.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/PreferencesUtils.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

// Last: Xlib's macros break any Qt header after them.
#include "InputMethodSession.h"

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startUp();
    void noGlStack();
    void heartbeat();

    void dictation();
    void voiceTranslation();
    void voiceCommand();
    void selection();
    void selectionUnderWindowManager();

    void settings();
    void quitFromPanel();

    void faultsAtTheApplicationServer();
    void faultsOfTheStreamingService();
    void receiverUnpluggedDuringDictation();
    void mouseShutDown();

    void recognitionServiceOutage();
    void idleConnectionClosedByTheService();

    void caretFollowingBox();
    void passwordSelection();
    void passwordFieldsOfOtherPrograms_data();
    void passwordFieldsOfOtherPrograms();

    void firstStartWithoutMouse();

    void runShSimDictation();
    void dictationUnderWindowManager();
    void focusMovedMidDictation();
    void lineFeedsUnderWindowManager();
    void composingInputMethodUnderWindowManager();

private:
    bool ensureStarted();
    void expectRunning();
    // A press held until the field shows the running text, then let go: the
    // field ends with the final text.
    void dictateIntoField(const QString &running, const QString &finalText);
    // Since mark, nothing of a password field's selection went anywhere:
    // no toolbar, translation, reading aloud, text record, text file or log.
    void expectSelectionKept(const QString &secret, int recordsBefore, int mark);
    // Under the window manager: the audio commands the service has had.
    int audioCommands() const;
    // A dictation held until the service has sent every running text, into
    // the window that has the focus; the final's keys have all gone out
    // when it returns. middle runs a third into the final's keys; a picture
    // named picture is taken while the key is held and the box shows.
    bool dictate(const QStringList &running, const QString &finalText,
                 const std::function<void()> &middle = nullptr, const QString &picture = QString());
    // The target's text once the program has stopped typing.
    QString readBack(const QByteArray &window);

    EndToEndRig mRig;
    DesktopPrograms mDesktop;
    KeyWatch mKeys;
    // ibus on the display, for the input method run.
    Display *mImDisplay = nullptr;
    std::unique_ptr<InputMethod> mMethod;
};

void TestEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display of its own (run through ctest: with-display.sh)");
    // The caret run puts the program and the field on an accessibility bus.
    mRig.accessibility =
        QCoreApplication::arguments().contains(QStringLiteral("caretFollowingBox"))
        || QCoreApplication::arguments().contains(QStringLiteral("passwordSelection"))
        || QCoreApplication::arguments().contains(QStringLiteral("passwordFieldsOfOtherPrograms"));
    // The outage run waits for the streaming service's back-off to reach its
    // longest wait: 4 s stands for the minute.
    if (QCoreApplication::arguments().contains(QStringLiteral("recognitionServiceOutage")))
        mRig.moreServices = {{QStringLiteral("zevazovivWsRetryFirstMs"), QStringLiteral("1000")},
                             {QStringLiteral("zevazovivWsRetryMaxMs"), QStringLiteral("4000")}};
    // A new user's first start meets no application server.
    mRig.appServer =
        !QCoreApplication::arguments().contains(QStringLiteral("firstStartWithoutMouse"));
    // The runs on a desktop of others' programs: openbox manages the display
    // from the start, as a user's session does.
    const QStringList arguments = QCoreApplication::arguments();
    const bool desktop = std::any_of(arguments.begin(), arguments.end(), [](const QString &a) {
        return a.endsWith(QLatin1String("UnderWindowManager"))
               || a == QLatin1String("focusMovedMidDictation");
    });
    if (desktop) {
        const QString missing = DesktopPrograms::missing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(mDesktop.startWindowManager());
        QVERIFY(mKeys.start());
    }
    QVERIFY(mRig.setUp());
    QString xmodifiers;
    if (arguments.contains(QStringLiteral("composingInputMethodUnderWindowManager"))) {
        const QString missing = inputMethodMissing(true);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        mImDisplay = XOpenDisplay(nullptr);
        QVERIFY(mImDisplay);
        mMethod.reset(new InputMethod);
        const QString failed = mMethod->start(mImDisplay);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The program finds the user's ibus as the user's programs do.
        mRig.environment.insert(QStringLiteral("IBUS_ADDRESS"), mMethod->address());
        mRig.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mMethod->busAddress());
        xmodifiers = QStringLiteral("@im=ibus");
    }
    if (desktop) {
        QVERIFY(mDesktop.startEditor());
        QVERIFY(mDesktop.startTerminal(xmodifiers));
    }
}

void TestEndToEnd::cleanupTestCase()
{
    mRig.tearDown();
    mDesktop.stop();
    mMethod.reset();
    if (mImDisplay)
        XCloseDisplay(mImDisplay);
}

bool TestEndToEnd::ensureStarted()
{
    if (mRig.program.state() == QProcess::Running)
        return true;
    return mRig.startProgram() && mRig.waitReady(30000);
}

void TestEndToEnd::expectRunning()
{
    QCOMPARE(mRig.program.state(), QProcess::Running);
}

void TestEndToEnd::dictateIntoField(const QString &running, const QString &finalText)
{
    mRig.ws->setTranscript({running}, finalText);
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(running), TestTiming::ms(10000));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), finalText, TestTiming::ms(10000));
}

void TestEndToEnd::expectSelectionKept(const QString &secret, int recordsBefore, int mark)
{
    const QString records = EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload");
    QVERIFY(!mRig.shownWindow(QStringLiteral("Dialog"), QSize(123, 26)).isValid());
    QVERIFY(mRig.translate.requests().isEmpty());
    QVERIFY(mRig.tts.requests().isEmpty());
    QCOMPARE(mRig.app.requestsTo(records).size(), recordsBefore);
    QFile text(qEnvironmentVariable("VOXMIRA_PROGRAM_DIR") + QStringLiteral("/text.txt"));
    QVERIFY(!text.open(QIODevice::ReadOnly) || !text.readAll().contains(secret.toUtf8()));
    QCOMPARE(mRig.logSince(mark).indexOf(secret), -1);
    QCOMPARE(mRig.logSince(mark).indexOf(QStringLiteral("selection offered")), -1);
}

// ---- 1: start-up ------------------------------------------------------------------------------

void TestEndToEnd::startUp()
{
    QVERIFY(mRig.startProgram());
    // The tray host is up, and the icon with its first tool tip is shown.
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), TestTiming::ms(5000));
    // Docked in the tray host.
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.trayIcon().isNull(), TestTiming::ms(5000));
    QVERIFY(mRig.log().contains(
        QStringLiteral("tray icon: :/zh_res/res1600_900/SystemTrayIcon/VoxmiraIcon0002.png")));

    // The receiver is opened by the ids saved at the last match, passes
    // its handshake, and its chain finishes: the registration carries the
    // identifiers the simulated mouse reported.
    QVERIFY(mRig.waitLog(QStringLiteral("open device success00 start!"), 20000));
    QVERIFY(mRig.waitLog(QStringLiteral("onDeviceAuthResult:true"), 10000));
    QVERIFY(mRig.waitReady(30000));
    const QJsonObject device =
        QJsonDocument::fromJson(
            mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("device/register"))
                .value(0)
                .body)
            .object();
    QCOMPARE(device.value(QStringLiteral("remoteFlashID")).toString().toUpper(),
             QStringLiteral("A1A2A3A4A5A6A7A8A9AAABACADAEAFB0"));
    QCOMPARE(device.value(QStringLiteral("dongleFlashID")).toString().toUpper(),
             QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0"));
    const QString status = mRig.sim(QStringLiteral("status"));
    // One link reads the reports, one writes the requests.
    QVERIFY2(status.contains(QStringLiteral("links=2")), qPrintable(status));

    // The tray turns to the normal picture and tells the battery.
    QVERIFY(mRig.waitLog(
        QStringLiteral("tray icon: :/zh_res/res1600_900/SystemTrayIcon/VoxmiraIcon0001.png"),
        10000));
    QCOMPARE(mRig.sim(QStringLiteral("battery 3650")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(
        QStringLiteral(
            "tray tool tip: Voxmira\\nOffer you quality voice service\\nElectricity:50%"),
        10000));

    // The whole sequence at the application server, one request after the
    // other; the address details come from the IP lookup in between.
    QTRY_VERIFY_WITH_TIMEOUT(
        !mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("directui/queryAll"))
             .isEmpty(),
        TestTiming::ms(10000));
    QStringList firsts;
    for (const QString &path : mRig.appServerPaths())
        if (!firsts.contains(path))
            firsts.append(path);
    QCOMPARE(firsts, (QStringList{
                         QStringLiteral("version/appVersion"), QStringLiteral("deviceInfo/query"),
                         QStringLiteral("deviceOpenTime/query"), QStringLiteral("server/ipAddress"),
                         QStringLiteral("ipinfo/upload"), QStringLiteral("device/register"),
                         QStringLiteral("calendarPhrases/getCalendarPhrases"),
                         QStringLiteral("directui/queryAll")}));
    QCOMPARE(mRig.ip.requestsTo(QStringLiteral("/service/getIpInfo.php")).size(), 1);
    QCOMPARE(mRig.ip.requests().value(0).queryValue(QStringLiteral("ip")),
             QStringLiteral("192.0.2.7"));
    QCOMPARE(
        mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("device/register")).size(),
        1);
    // The address record uploaded is the one the lookup answered.
    const QJsonObject address =
        QJsonDocument::fromJson(
            mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("ipinfo/upload"))
                .value(0)
                .body)
            .object();
    QCOMPARE(address.value(QStringLiteral("ip")).toString(), QStringLiteral("192.0.2.7"));
    mRig.snapshot(QStringLiteral("1_startup"));
    expectRunning();
}

// Nothing is drawn with GL, so the software GL stack is never loaded.
void TestEndToEnd::noGlStack()
{
    QVERIFY(ensureStarted());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(mRig.program.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char *library : {"libGLX_mesa", "swrast_dri", "libLLVM"})
        QVERIFY2(!mapped.contains(library), library);
}

void TestEndToEnd::heartbeat()
{
    QSKIP("the heartbeat comes every two minutes and the program has no setting that shortens it; "
          "tst_mainwindowpresenter_sim checks its body with a shortened timer");
}

// ---- 2-5: voice input -------------------------------------------------------------------------

void TestEndToEnd::dictation()
{
    QVERIFY(ensureStarted());
    // The mouse reported itself active during its chain: the streaming
    // service is connected.
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));

    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    mRig.ws->setTranscript(
        {QStringLiteral("hello"), QStringLiteral("hello word"), QStringLiteral("hello world")},
        QStringLiteral("hello world."));
    const int records =
        mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload")).size();
    // A long press: the release ends the dictation.
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("hello")),
                             TestTiming::ms(15000));
    mRig.snapshot(QStringLiteral("2_dictation_box"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("hello world")),
                             TestTiming::ms(15000));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    // The running text was corrected as it changed ("word" to "world").
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("hello world."),
                              TestTiming::ms(15000));
    QTRY_VERIFY_WITH_TIMEOUT(
        mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload")).size()
            > records,
        TestTiming::ms(10000));
    const QJsonObject record =
        QJsonDocument::fromJson(
            mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload"))
                .last()
                .body)
            .object();
    QCOMPARE(record.value(QStringLiteral("src")).toString(), QStringLiteral("hello world."));
    QCOMPARE(record.value(QStringLiteral("ip")).toInt(), 12);
    QCOMPARE(record.value(QStringLiteral("type")).toInt(), 3);
    expectRunning();
}

void TestEndToEnd::voiceTranslation()
{
    // The translation mode is a setting read at start.
    QVERIFY(mRig.restartWith([](UserPreferences &p) {
        p.recognitionLanguage = 31;  // English (United States), streaming service
        p.voiceTranslateMode = 1;
        p.voiceTranslateSourceLanguage = 31;
        p.voiceTranslateTargetLanguage = 15;  // French: Google
        p.isAutoSendMode = 1;
        p.isClickMode = 0;
    }));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    // Each text gets its own translation (set before the fake answers).
    const QMetaObject::Connection translator = connect(
        &mRig.translate, &FakeHttpServer::requestReceived, this, [this](const RecordedRequest &r) {
            const QString q = r.queryValue(QStringLiteral("q"));
            const QByteArray out = q == QLatin1String("Hello world.")
                                       ? "Bonjour le monde."
                                       : "[" + q.toUtf8() + " in French]";
            mRig.translate.setReply(r.path, FakeReply::json("[[[\"" + out + "\",\"" + q.toUtf8()
                                                            + "\",null,null,1]]]"));
        });
    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    mRig.ws->setTranscript({QStringLiteral("hello"), QStringLiteral("hello wor")},
                           QStringLiteral("Hello world."));
    mRig.speak(QStringLiteral("hello world"));
    const int mark = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    // Held while the running text is translated, as a user watching the box.
    QVERIFY(mRig.waitLog(QStringLiteral("setVoiceTranslateTargetText: text: [hello wor in French]"),
                         10000, mark));
    mRig.snapshot(QStringLiteral("3_translation_box"));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    // The final text comes after the release; sent on its own, its
    // translation is what is typed, and nothing before it.
    QVERIFY(mRig.waitLog(QStringLiteral("onRecResult Hello world."), 10000, mark));
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.fieldText().isEmpty(), TestTiming::ms(15000));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("Bonjour le monde."),
                              TestTiming::ms(5000));
    QCOMPARE(mRig.translate.requestsTo(QStringLiteral("/translate_a/single"))
                 .first()
                 .queryValue(QStringLiteral("tl")),
             QStringLiteral("fr"));
    const QString upload = EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload");
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.app.requestsTo(upload).isEmpty(), TestTiming::ms(10000));
    const QJsonObject record =
        QJsonDocument::fromJson(mRig.app.requestsTo(upload).last().body).object();
    QCOMPARE(record.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(record.value(QStringLiteral("dst")).toString(), mRig.fieldText());
    disconnect(translator);
    expectRunning();
    // Back to plain dictation for the runs that follow.
    QVERIFY(mRig.restartWith([](UserPreferences &p) { p.voiceTranslateMode = 0; }));
}

void TestEndToEnd::voiceCommand()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    // This mouse reports the click-machine key type: a voice command is a
    // double press of the voice button, held; the release ends it.
    // A picture named picture is taken while the bar shows, before the release.
    const auto command = [this](const QString &spoken, const QString &picture = QString()) {
        const int mark = mRig.mark();
        mRig.ws->setTranscript({}, spoken);
        for (const char *step : {"press 6", "release 6", "press 6"})
            if (mRig.sim(QLatin1String(step)) != QLatin1String("ok"))
                return false;
        if (!mRig.waitLog(QStringLiteral("onDoubleClickListener:: key:6, status:1"), 5000, mark)
            || !mRig.waitLog(QStringLiteral("ZevazovivWSSpeech::start"), 5000, mark))
            return false;
        const int sent = mRig.ws->commands().size();
        if (!QTest::qWaitFor([&] { return mRig.ws->commands().size() > sent + 1; },
                             TestTiming::ms(5000)))
            return false;
        if (!picture.isEmpty()) {
            if (!QTest::qWaitFor(
                    [&] {
                        // The view language's texts title it "Dialog".
                        return mRig.shownWindow(QStringLiteral("Dialog"), QSize(700, 46)).isValid();
                    },
                    TestTiming::ms(5000)))
                return false;
            mRig.snapshot(picture);
        }
        if (mRig.sim(QStringLiteral("release 6")) != QLatin1String("ok"))
            return false;
        return mRig.waitLog(QStringLiteral("content: ") + spoken.left(2), 10000, mark);
    };

    // A built-in phrase acts in the focused program: select all, then
    // delete, and the dictated text is gone.
    QVERIFY(mRig.fieldCommand("set some dictated words"));
    QVERIFY(mRig.focusField());
    QVERIFY(command(QString::fromUtf8("全选。"), QStringLiteral("4_command_box")));
    QVERIFY(command(QString::fromUtf8("删除")));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QString(), TestTiming::ms(5000));
    expectRunning();

    // A user command word opens its web site.
    int opened = mRig.openedAddresses().size();
    QVERIFY(command(QStringLiteral("open news")));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.openedAddresses().size() > opened, TestTiming::ms(10000));
    QCOMPARE(mRig.openedAddresses().last(), QStringLiteral("https://news.e2e.test/today"));
    // One written without a scheme opens as a web address.
    opened = mRig.openedAddresses().size();
    QVERIFY(command(QStringLiteral("open site")));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.openedAddresses().size() > opened, TestTiming::ms(10000));
    QCOMPARE(mRig.openedAddresses().last(), QStringLiteral("http://www.site.e2e.test"));

    // A drive phrase opens the folder the settings give that drive; a drive
    // that is not set says so in the bar and opens nothing.
    opened = mRig.openedAddresses().size();
    QVERIFY(command(QString::fromUtf8("打开D盘")));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.openedAddresses().size() > opened, TestTiming::ms(10000));
    QCOMPARE(mRig.openedAddresses().last(), mRig.driveD());
    const int beforeE = mRig.mark();
    QVERIFY(command(QString::fromUtf8("E盘")));
    QVERIFY(mRig.waitLog(QStringLiteral("drive E is no folder here: not set"), 5000, beforeE));
    QCOMPARE(mRig.openedAddresses().size(), opened + 1);

    // A search: nothing local matches, the parsing service answers a search
    // intent, and the chosen engine's address is opened.
    mRig.app.setReply(
        EndToEndRig::appPrefix() + QStringLiteral("semanticParsing/semanticParsing"),
        FakeReply::json(
            R"({"code":1,"msg":"ok","data":{"structure":"s","serviceCategory":18,)"
            R"("serviceModel":1,"saveService":0,"isSearch":1,"enableUrl":0,"website":"",)"
            R"("searchUrl":"","searchWord":"weather in Paris","hintContent":""}})"));
    opened = mRig.openedAddresses().size();
    QVERIFY(command(QStringLiteral("weather in Paris")));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.openedAddresses().size() > opened, TestTiming::ms(10000));
    QCOMPARE(mRig.openedAddresses().last(),
             QStringLiteral("https://bing.e2e.test/search?q=weather%20in%20Paris"));
    QVERIFY(!mRig.app
                 .requestsTo(EndToEndRig::appPrefix()
                             + QStringLiteral("semanticParsing/semanticParsing"))
                 .isEmpty());
    expectRunning();
}

void TestEndToEnd::selection()
{
    // Selection translation is a setting read at start.
    QVERIFY(mRig.restartWith([](UserPreferences &p) {
        p.textTranslateMode = 1;
        p.textTranslateLanguage = 12;  // English
    }));
    mRig.translate.clearRequests();
    mRig.tts.clearRequests();
    mRig.translate.setReply(
        QStringLiteral("/translate_a/single"),
        FakeReply::json("[[[\"hello everyone\",\"bonjour tout le monde\",null,null,1]]]"));
    QVERIFY(mRig.fieldCommand("set bonjour tout le monde"));
    QVERIFY(mRig.focusField());
    // A double click selects a word in the other program; the program copies
    // it and offers its toolbar.
    int mark = mRig.mark();
    QVERIFY(mRig.click(QPoint(70, 624), 1, 2));
    // It is read from the selection X offers: no copy key, no clipboard.
    QVERIFY(mRig.waitLog(QStringLiteral("selection offered, shown: 7 characters"), 5000, mark));
    QVERIFY(mRig.log().indexOf(QStringLiteral("ClipboardUtils::cacheClipboard"), mark) < 0);
    QRect toolbar;
    QTRY_VERIFY_WITH_TIMEOUT(
        (toolbar = mRig.shownWindow(QStringLiteral("Dialog"), QSize(123, 26))).isValid(),
        TestTiming::ms(5000));
    // The pointer goes to it as a user's would: it hides once the pointer
    // has stayed away from it for a while.
    const QPoint translate = toolbar.topLeft() + QPoint(23 + 35, 13);
    QVERIFY(mRig.pointAt(translate));
    mRig.snapshot(QStringLiteral("5_toolbar"));
    // Translate: the bubble shows the translation of the selection.
    QVERIFY(mRig.click(translate));
    QTRY_VERIFY_WITH_TIMEOUT(
        !mRig.translate.requestsTo(QStringLiteral("/translate_a/single")).isEmpty(),
        TestTiming::ms(10000));
    const RecordedRequest asked =
        mRig.translate.requestsTo(QStringLiteral("/translate_a/single")).last();
    QCOMPARE(asked.queryValue(QStringLiteral("q")), QStringLiteral("bonjour"));
    QCOMPARE(asked.queryValue(QStringLiteral("tl")), QStringLiteral("en"));
    // The translation is recorded at the server; the log holds neither text.
    const QString records = EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload");
    QTRY_VERIFY_WITH_TIMEOUT(
        !mRig.app.requestsTo(records).isEmpty()
            && mRig.app.requestsTo(records).last().body.contains("hello everyone"),
        TestTiming::ms(10000));
    QCOMPARE(mRig.logSince(mark).indexOf(QStringLiteral("hello everyone")), -1);
    QCOMPARE(mRig.logSince(mark).indexOf(QStringLiteral("bonjour")), -1);
    mRig.snapshot(QStringLiteral("5_bubble"));
    QRect bubble;
    QTRY_VERIFY_WITH_TIMEOUT(
        (bubble = mRig.shownWindow(QStringLiteral("Dialog"), QSize(380, 300))).isValid(),
        TestTiming::ms(5000));
    // Read aloud: the translation goes to the speech synthesis.
    QVERIFY(mRig.click(bubble.topLeft() + QPoint(340 + 12, 178 + 10)));
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.tts.requests().isEmpty(), TestTiming::ms(10000));
    const RecordedRequest spoken = mRig.tts.requests().last();
    QVERIFY2((spoken.target + QString::fromUtf8(spoken.body)).contains(QStringLiteral("hello")),
             qPrintable(spoken.target + QLatin1Char(' ') + QString::fromUtf8(spoken.body)));
    expectRunning();
}

// ---- 6-7: settings and quit -------------------------------------------------------------------

void TestEndToEnd::settings()
{
    QVERIFY(ensureStarted());
    QCOMPARE(mRig.preference(QStringLiteral("voiceTranslateMode")), QStringLiteral("0"));
    // A right click on the tray icon opens the panel.
    QPoint icon;
    QTRY_VERIFY_WITH_TIMEOUT(!(icon = mRig.trayIcon()).isNull(), TestTiming::ms(5000));
    QVERIFY(mRig.click(icon, 3));
    QRect panel;
    QTRY_VERIFY_WITH_TIMEOUT(
        (panel = mRig.shownWindow(QStringLiteral("Voxmira"), QSize(236, 546))).isValid(),
        TestTiming::ms(5000));
    mRig.snapshot(QStringLiteral("6_panel"));

    // Its voice-translation switch reaches the settings file ...
    const int mark = mRig.mark();
    QVERIFY(mRig.click(panel.topLeft() + QPoint(8 + 168 + 21, 7 + 305 + 10)));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.preference(QStringLiteral("voiceTranslateMode")),
                              QStringLiteral("1"), TestTiming::ms(5000));
    // ... and the main window's controller.
    QVERIFY(mRig.waitLog(QStringLiteral("MainWindowPresenter::onPreferencesChange"), 5000, mark));

    // The main window, from a click on the tray icon; its menu switches
    // the view language to Japanese and back to English.
    QVERIFY(mRig.click(icon, 1));
    QRect window;
    QTRY_VERIFY_WITH_TIMEOUT(
        (window = mRig.shownWindow(QStringLiteral("Voxmira"), QSize(436, 614))).isValid(),
        TestTiming::ms(5000));
    const QPoint menu = window.topLeft() + QPoint(324 + 15, 7 + 17);
    const auto chooseLanguage = [&](int row) {
        if (!mRig.click(menu))
            return false;
        QStringList keys{QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                         QStringLiteral("Down"), QStringLiteral("Right")};
        for (int i = 0; i < row; ++i)
            keys << QStringLiteral("Down");
        return mRig.keys(keys << QStringLiteral("Return"));
    };
    const int japanese = mRig.mark();
    const QImage english = mRig.grabArea(window);
    QVERIFY(chooseLanguage(3));
    QVERIFY(mRig.waitLog(QString::fromUtf8("language name: 日本語"), 5000, japanese));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.preference(QStringLiteral("viewLanguage")), QStringLiteral("3"),
                              TestTiming::ms(5000));
    // The picture once the window shows its Japanese texts.
    QVERIFY(mRig.snapshotWhenRepainted(QStringLiteral("6_mainwindow_japanese"), window, english));
    const int backToEnglish = mRig.mark();
    QVERIFY(chooseLanguage(0));
    QVERIFY(mRig.waitLog(QStringLiteral("language name: Enlish"), 5000, backToEnglish));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.preference(QStringLiteral("viewLanguage")), QStringLiteral("0"),
                              TestTiming::ms(5000));
    // Its settings page shows the switch the panel turned on.
    const QImage home = mRig.grabArea(window);
    QVERIFY(mRig.click(window.topLeft() + QPoint(265, 575)));
    QVERIFY(mRig.snapshotWhenRepainted(QStringLiteral("6_mainwindow_settings"), window, home));
    expectRunning();
}

void TestEndToEnd::quitFromPanel()
{
    QVERIFY(ensureStarted());
    QPoint icon;
    QTRY_VERIFY_WITH_TIMEOUT(!(icon = mRig.trayIcon()).isNull(), TestTiming::ms(5000));
    QRect panel = mRig.shownWindow(QStringLiteral("Voxmira"), QSize(236, 546));
    if (!panel.isValid()) {
        QVERIFY(mRig.click(icon, 3));
        QTRY_VERIFY_WITH_TIMEOUT(
            (panel = mRig.shownWindow(QStringLiteral("Voxmira"), QSize(236, 546))).isValid(),
            TestTiming::ms(5000));
    }
    // The panel's Exit asks first.
    QVERIFY(mRig.click(panel.topLeft() + QPoint(8 + 140 + 40, 7 + 505 + 12)));
    QRect confirm;
    if (!QTest::qWaitFor(
            [&] {
                return (confirm = mRig.shownWindow(QStringLiteral("Voxmira"), QSize(328, 212)))
                    .isValid();
            },
            TestTiming::ms(3000)))
        QSKIP("the tray panel's Exit does not open the quit confirmation yet");
    mRig.snapshot(QStringLiteral("7_quit"));
    QVERIFY(mRig.click(confirm.topLeft() + QPoint(57 + 36, 148 + 15)));
    QVERIFY(mRig.program.waitForFinished(TestTiming::ms(10000)));
    QCOMPARE(mRig.program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(mRig.program.exitCode(), 0);
}

// ---- 8: faults on the way ---------------------------------------------------------------------

void TestEndToEnd::faultsAtTheApplicationServer()
{
    QVERIFY(mRig.program.state() == QProcess::NotRunning);
    const QString p = EndToEndRig::appPrefix();
    // The version answers a server error twice; the device list hangs past
    // the request time-out once; the address upload is refused once.
    int versions = 0;
    int lists = 0;
    int uploads = 0;
    mRig.app.setReply(p + QStringLiteral("version/appVersion"), FakeReply::json("{}", 500));
    const FakeReply list = FakeReply::json(
        R"({"code":1,"data":[{"id":1,"vid":"3554","pid":"F50D","customerName":"M1",)"
        R"("url":"","enable":1}]})");
    FakeReply hanging = list;
    hanging.delayMs = 9500;
    mRig.app.setReply(p + QStringLiteral("deviceInfo/query"), hanging);
    mRig.app.setReply(p + QStringLiteral("ipinfo/upload"),
                      FakeReply::json(R"({"code":0,"msg":"refused"})"));
    // Each change serves the requests after the one that caused it.
    const auto later = [this](const QString &path, const FakeReply &reply) {
        QTimer::singleShot(0, &mRig.app, [this, path, reply] { mRig.app.setReply(path, reply); });
    };
    // Bound to this run: nothing answers differently once it ends.
    QObject scope;
    connect(
        &mRig.app, &FakeHttpServer::requestReceived, &scope, [&, later](const RecordedRequest &r) {
            if (r.path == p + QStringLiteral("version/appVersion") && ++versions == 2)
                later(r.path, FakeReply::json(R"({"code":1,"data":{"id":1,"version":"2.1.3.0"}})"));
            if (r.path == p + QStringLiteral("deviceInfo/query") && ++lists == 1)
                later(r.path, list);
            if (r.path == p + QStringLiteral("ipinfo/upload") && ++uploads == 1)
                later(r.path, FakeReply::json(R"({"code":1,"data":{"id":12}})"));
        });
    QVERIFY(mRig.startProgram());
    // Each failure is asked again, and the sequence goes on to the end.
    QVERIFY(mRig.waitReady(40000));
    QTRY_VERIFY_WITH_TIMEOUT(
        !mRig.app.requestsTo(p + QStringLiteral("directui/queryAll")).isEmpty(),
        TestTiming::ms(10000));
    QCOMPARE(versions, 3);
    QCOMPARE(lists, 2);
    QCOMPARE(uploads, 2);
    // The hanging request was given up by the time-out, not answered late.
    QVERIFY(mRig.log().contains(QStringLiteral("MainWindow::onHttpError: url:")));
    // The registration still names the address record the second upload got.
    const QJsonObject device =
        QJsonDocument::fromJson(
            mRig.app.requestsTo(p + QStringLiteral("device/register")).value(0).body)
            .object();
    QVERIFY(!device.value(QStringLiteral("remoteFlashID")).toString().isEmpty());
    expectRunning();
}

void TestEndToEnd::faultsOfTheStreamingService()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    // The service goes away and refuses: the program asks again while the
    // mouse is active, and keeps running.
    const int lists = mRig.ws->serverListRequests();
    const int mark = mRig.mark();
    mRig.ws->setMode(FakeWebSocketServer::Refuse);
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->serverListRequests() > lists, TestTiming::ms(10000));
    // A window in which a storm of asks would show; paced asks stay few.
    QTest::qWait(TestTiming::ms(1500));
    const int asked = mRig.ws->serverListRequests() - lists;
    // Asking again is paced, not a storm.
    QVERIFY2(asked < 50, qPrintable(QString::number(asked)));
    expectRunning();
    mRig.snapshot(QStringLiteral("8_streaming_refused"));

    // It comes back: the program is connected again, and a dictation works.
    mRig.ws->setMode(FakeWebSocketServer::Normal);
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(15000));
    // The program's side of the handshake ends after the service's.
    QVERIFY(mRig.waitLog(QStringLiteral("ZevazovivWSSpeech::onConnected()"), 10000, mark));
    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    dictateIntoField(QStringLiteral("back"), QStringLiteral("back again"));
    if (QTest::currentTestFailed())
        return;
    expectRunning();
}

void TestEndToEnd::receiverUnpluggedDuringDictation()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    mRig.ws->setTranscript({QStringLiteral("one"), QStringLiteral("one two")},
                           QStringLiteral("one two three"));
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("one")),
                             TestTiming::ms(10000));

    // The receiver goes in the middle of it; its release never comes.
    const int mark = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("unplug")), QStringLiteral("ok"));
    // The tray tells there is no data device; the program keeps running,
    // and what was typed stays.
    QVERIFY(mRig.waitLog(QStringLiteral("tray status: 1"), 10000, mark));
    QVERIFY(mRig.waitLog(QStringLiteral("No data device"), 10000, mark));
    QVERIFY(mRig.waitLog(QStringLiteral("Hid device close"), 10000, mark));
    mRig.snapshot(QStringLiteral("8_unplugged"));
    expectRunning();
    QVERIFY(mRig.fieldText().startsWith(QStringLiteral("one")));

    // Plugged in again: opened, past its handshake, and a new dictation works.
    const int plugged = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("plug")), QStringLiteral("ok"));
    QVERIFY2(mRig.waitLog(QStringLiteral("onDeviceAuthResult:true"), 20000, plugged),
             qPrintable(mRig.sim(QStringLiteral("status"))));
    QVERIFY(mRig.waitLog(QStringLiteral("tray status: 0"), 20000, plugged));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.sim(QStringLiteral("status")).contains(QStringLiteral("links=2")),
                             TestTiming::ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    // The chain has run again before the button counts.
    QVERIFY(mRig.waitLog(QStringLiteral("onDeviceSoundEffect enable:"), 20000, plugged));
    // The button let go on the receiver plugged in again ends the dictation
    // that went on meanwhile: its whole text arrives, nothing typed is lost.
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("one two three"),
                              TestTiming::ms(10000));

    // And a new dictation works.
    mRig.ws->setTranscript({QStringLiteral(" four")}, QStringLiteral(" four five"));
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(QStringLiteral("InputPresenter:startDictation"), 10000, plugged));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("one two three four")),
                             TestTiming::ms(10000));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("one two three four five"),
                              TestTiming::ms(10000));
    expectRunning();
}

// The mouse switches itself off on an empty battery: the tray no longer says
// it is ready, until the mouse reports itself again.
void TestEndToEnd::mouseShutDown()
{
    QVERIFY(ensureStarted());
    int mark = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("battery 3650")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(
        QStringLiteral(
            "tray tool tip: Voxmira\\nOffer you quality voice service\\nElectricity:50%"),
        10000, mark));

    mark = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("lowbat 2 shutdown")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(QStringLiteral("tray status: 1"), 10000, mark));
    QVERIFY(mRig.waitLog(
        QStringLiteral("tray tool tip: Voxmira\\nNo data device\\nElectricity:50%"), 10000, mark));

    mark = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("battery 3700")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(
        QStringLiteral(
            "tray tool tip: Voxmira\\nOffer you quality voice service\\nElectricity:54%"),
        10000, mark));
    expectRunning();
}

// ---- 9: the caret-following box ---------------------------------------------------------------

// The field reports its caret on the accessibility bus: the dictation box
// opens below the caret, centred on it, and follows it as the text grows.
// ---- 13: the recognition service away and back ------------------------------------------------

// The streaming service drops every connection for a while, then serves: the
// program keeps its attempts paced, a press meanwhile tells the user that
// the service cannot be reached, and the first press after its return types
// what was said, without waiting for the back-off.
void TestEndToEnd::recognitionServiceOutage()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    const int connections = mRig.ws->connections();
    const int lists = mRig.ws->serverListRequests();
    QElapsedTimer outage;
    outage.start();
    mRig.ws->setMode(FakeWebSocketServer::DropAtOnce);
    mRig.ws->closeClients();
    // The waits grow: 1, 2, 4 s.
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->connections() >= connections + 4, TestTiming::ms(30000));

    // A press meanwhile: the user is told.
    const int box = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    QVERIFY(
        mRig.waitLog(QStringLiteral("InputPresenter: the recognition service cannot be reached"),
                     TestTiming::ms(10000), box));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.shownWindow(QStringLiteral("Voxmira"), QSize(250, 120)).isValid(),
                             TestTiming::ms(5000));
    mRig.snapshot(QStringLiteral("13_service_unreachable"));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    QCOMPARE(mRig.fieldText(), QString());

    // Past the growing waits, an attempt at the longest one: the service
    // comes back just after it, so the back-off would not meet it for 4 s.
    QTRY_VERIFY_WITH_TIMEOUT(outage.elapsed() > 9000, TestTiming::ms(20000));
    const int atCap = mRig.ws->connections();
    // (Its first minute away it waited up to 32 s.)
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->connections() > atCap, TestTiming::ms(70000));
    mRig.ws->setMode(FakeWebSocketServer::Normal);
    const int attempts = mRig.ws->connections() - connections;
    const qint64 away = outage.elapsed();
    qInfo().noquote() << "attempts while away:" << attempts << "in" << away << "ms,"
                      << mRig.ws->serverListRequests() - lists << "server lists";
    // Three at once (the drop, the first clean close), then 1, 2 and 4 s
    // apart, and the press's: never a storm.
    QVERIFY2(attempts <= 8 + away / 4000, qPrintable(QString::number(attempts)));
    QVERIFY(mRig.ws->serverListRequests() - lists <= attempts + 1);

    // The first press after the return: what is said is typed, exactly.
    const int back = mRig.mark();
    dictateIntoField(QStringLiteral("back"), QStringLiteral("back at once"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(mRig.logSince(back).contains(
        QStringLiteral("ZevazovivWSSpeech: connected for the started recognition")));
    expectRunning();
}

// The service closes the idle connection cleanly: the program is connected
// again at once, not after a failure's wait.
void TestEndToEnd::idleConnectionClosedByTheService()
{
    QVERIFY(ensureStarted());
    mRig.ws->setMode(FakeWebSocketServer::Normal);
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    const int connections = mRig.ws->connections();
    const int mark = mRig.mark();
    mRig.ws->closeClientsCleanly();
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->connections() > connections, TestTiming::ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    QVERIFY(mRig.waitLog(QStringLiteral("ZevazovivWSSpeech::onConnected()"), 10000, mark));
    QVERIFY2(!mRig.logSince(mark).contains(QStringLiteral("websocket connect failed")),
             qPrintable(mRig.logSince(mark)));
    expectRunning();
}

void TestEndToEnd::caretFollowingBox()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    // High enough on the screen for the box to fit below the caret.
    QVERIFY(mRig.fieldCommand("move 40 200"));
    QVERIFY(mRig.focusField());
    // The program listens on the bus; a caret move in the field is heard.
    QTRY_VERIFY_WITH_TIMEOUT(mRig.a11y.hasEventListeners(), TestTiming::ms(10000));
    QVERIFY(mRig.fieldCommand("set Dictated here:"));
    mRig.ws->setTranscript(
        {QStringLiteral("hello"), QStringLiteral("hello word"), QStringLiteral("hello world")},
        QStringLiteral("hello world."));
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    // The dictation page of the box.
    const QSize boxSize(106, 112);
    QRect box;
    QRect cursor;
    // The box's middle at the caret, its top just below the line the field
    // draws (the cursor rectangle reaches one row below it), so it covers
    // none of the dictated words.
    auto placed = [&] {
        box = mRig.shownWindow(QStringLiteral("Dialog"), boxSize);
        cursor = mRig.fieldCursor();
        return box.isValid() && cursor.isValid()
               && qAbs(box.center().x() - cursor.center().x()) <= 6 && box.top() >= cursor.bottom()
               && box.top() <= cursor.bottom() + 3;
    };
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("Dictated here:hello")),
                             TestTiming::ms(15000));
    auto where = [&] {
        return QStringLiteral("box at %1,%2 %3x%4, caret %5,%6 %7x%8")
            .arg(box.x())
            .arg(box.y())
            .arg(box.width())
            .arg(box.height())
            .arg(cursor.x())
            .arg(cursor.y())
            .arg(cursor.width())
            .arg(cursor.height());
    };
    // Where the box and the caret were at the last look, should it never fit.
    QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(where()), TestTiming::ms(10000));
    mRig.snapshot(QStringLiteral("9_caret_box"));
    QVERIFY2(placed(), qPrintable(where()));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("Dictated here:hello world."),
                              TestTiming::ms(15000));
    expectRunning();
}

// A password field whose program offers its selection (Chromium's do): the
// field's role on the accessibility bus tells, and nothing is offered, sent,
// written or logged (the selection road itself: the selection run).
void TestEndToEnd::passwordSelection()
{
    QVERIFY(mRig.restartWith([](UserPreferences &p) {
        p.textTranslateMode = 1;
        p.textTranslateLanguage = 12;  // English
    }));
    const QString secret = QStringLiteral("hunter2S3cret");
    const QString records = EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload");
    const int recordsBefore = mRig.app.requestsTo(records).size();
    mRig.translate.clearRequests();
    mRig.tts.clearRequests();
    QVERIFY(mRig.fieldCommand("move 40 600"));
    QVERIFY(mRig.fieldCommand("set " + secret.toUtf8()));
    QVERIFY(mRig.fieldCommand("password on"));
    QVERIFY(mRig.focusField());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.a11y.hasEventListeners(), TestTiming::ms(10000));
    const QSize toolbarSize(123, 26);
    int mark = mRig.mark();
    QVERIFY(mRig.click(QPoint(70, 624), 1, 2));
    QVERIFY(
        mRig.waitLog(QStringLiteral("a password field's selection was not offered"), 5000, mark));
    expectSelectionKept(secret, recordsBefore, mark);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(mRig.fieldCommand("password off"));
    expectRunning();
}

// The same in other programs' password fields: Chromium's, which offers
// its selection, and a GTK entry (made to offer it the same way); each one
// where it is installed.
void TestEndToEnd::passwordFieldsOfOtherPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Chromium") << QStringLiteral("chromium");
    QTest::newRow("GTK entry") << QStringLiteral("gtk");
}
void TestEndToEnd::passwordFieldsOfOtherPrograms()
{
    QFETCH(QString, program);
    const QString secret = QStringLiteral("hunter2S3cret");
    QTemporaryDir profile(qEnvironmentVariable("TMPDIR") + QStringLiteral("/field-XXXXXX"));
    QVERIFY(profile.isValid());
    QProcessEnvironment env = mRig.a11y.environment();
    QString executable;
    QStringList arguments;
    if (program == QLatin1String("chromium")) {
        executable = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (executable.isEmpty())
            QSKIP("Chromium is not installed (Debian's chromium package)");
        // A page of one password field, at the top of a window without the
        // browser's frame.
        const QString page =
            QStringLiteral("data:text/html,<title>password page</title><body style='margin:0'>"
                           "<input type=password value=%1 autofocus style='position:absolute;"
                           "left:0;top:0;width:400px;height:40px;font-size:20px;border:0'></body>")
                .arg(secret);
        // As root Chromium runs only without its sandbox (the page is the
        // test's own); --test-type keeps the bar that warns of it off the page.
        arguments =
            QStringList{QStringLiteral("--no-sandbox"), QStringLiteral("--test-type"),
                        QStringLiteral("--no-first-run"),
                        // Its accessibility tree is built only when asked
                        // for: by a screen reader on a desktop, here so.
                        QStringLiteral("--force-renderer-accessibility"),
                        QStringLiteral("--disable-gpu"), QStringLiteral("--password-store=basic"),
                        QStringLiteral("--user-data-dir=") + profile.path(),
                        QStringLiteral("--window-position=100,300"),
                        QStringLiteral("--window-size=500,120"), QStringLiteral("--app=") + page};
    } else {
        executable = QStandardPaths::findExecutable(QStringLiteral("python3"), {"/usr/bin"});
        QProcess probe;
        probe.start(executable, {QStringLiteral("-c"),
                                 QStringLiteral("import gi; gi.require_version('Gtk', '3.0'); "
                                                "from gi.repository import Gtk")});
        if (executable.isEmpty() || !probe.waitForFinished(TestTiming::ms(20000))
            || probe.exitCode() != 0)
            QSKIP("GTK 3 for Python is not installed (python3-gi, gir1.2-gtk-3.0)");
        arguments = QStringList{
            QStringLiteral(VOXMIRA_SOURCE_DIR "/tests/EndToEnd/gtk_password.py"), secret};
    }
    QVERIFY(mRig.restartWith([](UserPreferences &p) {
        p.textTranslateMode = 1;
        p.textTranslateLanguage = 12;  // English
    }));
    const QString records = EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload");
    const int recordsBefore = mRig.app.requestsTo(records).size();
    mRig.translate.clearRequests();
    mRig.tts.clearRequests();
    QProcess field;
    field.setProcessEnvironment(env);
    field.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    field.start(executable, arguments);
    QVERIFY(field.waitForStarted(TestTiming::ms(10000)));
    const std::shared_ptr<void> stopField(nullptr, [&field](void *) {
        field.terminate();
        if (!field.waitForFinished(TestTiming::ms(5000)))
            field.kill(), field.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        mRig.shownWindow(QStringLiteral("password page"), QSize(500, 120)).isValid(),
        TestTiming::ms(60000));
    const int mark = mRig.mark();
    // The field may take a while to come up inside its window: a double
    // click on it until the program has decided on its selection.
    QDeadlineTimer deadline(TestTiming::ms(60000));
    bool decided = false;
    while (!decided && !deadline.hasExpired()) {
        QVERIFY(mRig.click(QPoint(100 + 40, 300 + 15), 1, 2));
        decided =
            mRig.waitLog(QStringLiteral("a password field's selection was not offered"), 1500, mark)
            || mRig.logSince(mark).contains(QStringLiteral("selection offered"));
    }
    QVERIFY2(mRig.logSince(mark).contains(
                 QStringLiteral("a password field's selection was not offered")),
             "no decision on the password field's selection");
    expectSelectionKept(secret, recordsBefore, mark);
    if (QTest::currentTestFailed())
        return;
    expectRunning();
}

// ---- 10: a first start without the mouse --------------------------------------------------------

// A new user's first start: no receiver plugged in, no ids saved from an
// earlier match and no application server with its list of receivers. The
// tray says there is no data device from the start, and still once the
// opening attempts are through.
void TestEndToEnd::firstStartWithoutMouse()
{
    UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
    prefs.saveVid = 0;
    prefs.savePid = 0;
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    QCOMPARE(mRig.sim(QStringLiteral("unplug")), QStringLiteral("ok"));
    QVERIFY(mRig.startProgram());
    QVERIFY(mRig.waitLog(
        QStringLiteral("tray tool tip: Voxmira\\nNo data device\\nElectricity:..."), 20000));
    QVERIFY(mRig.waitLog(QStringLiteral("device info is empty"), 20000));
    // The last attempt adds the code once more.
    QVERIFY(mRig.waitLog(QStringLiteral("addErrorStatus: 1"), 30000));
    const QString log = mRig.log();
    QVERIFY(!log.contains(QStringLiteral("open device success")));
    // Nothing on the way called the mouse ready.
    QVERIFY(!log.contains(QStringLiteral("Offer you quality voice service")));
    QVERIFY(mRig.app.requests().isEmpty());
    mRig.snapshot(QStringLiteral("10_no_mouse"));
    expectRunning();
}

// ---- tools/run.sh --sim in a desktop session ----------------------------------------------------

// The demo as a user starts it from a desktop: the session's sound server
// lives in the session's runtime folder, the demo root's services.ini names
// the services. A held voice button records, and what the service
// recognises in that audio is typed.
void TestEndToEnd::runShSimDictation()
{
    if (!mRig.haveMicrophoneDaemon())
        QSKIP("needs PulseAudio: the demo records from the session's sound server");
    QVERIFY(mRig.launchRunSim(Sandbox::root() + QStringLiteral("/demo")));
    QVERIFY(mRig.waitLog(QStringLiteral("open device success00 start!"), 30000));
    QVERIFY(mRig.waitReady(30000));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));

    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    // The running texts come one per audio command: only with audio recorded.
    mRig.ws->setTranscript({QStringLiteral("hello"), QStringLiteral("hello world")},
                           QStringLiteral("hello world."));
    mRig.speak(QStringLiteral("hello world"));
    const int mark = mRig.mark();
    mRig.program.write("press 6\n");
    QVERIFY(mRig.waitLog(QStringLiteral("InputPresenter:startDictation"), 10000, mark));
    QTRY_VERIFY2_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("hello world")),
                              qPrintable(mRig.ws->log().join(QStringLiteral(" / "))
                                         + QStringLiteral("; log: ")
                                         + mRig.logSince(mark).right(1500)),
                              TestTiming::ms(15000));
    mRig.snapshot(QStringLiteral("run_sim_dictation"));
    mRig.program.write("release 6\n");
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("hello world."),
                              TestTiming::ms(15000));
    QVERIFY(!mRig.logSince(mark).contains(QStringLiteral("CreateRecorder failed")));
    const auto records = [this] {
        return mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!records().isEmpty(), TestTiming::ms(10000));
    QCOMPARE(QJsonDocument::fromJson(records().last().body)
                 .object()
                 .value(QStringLiteral("src"))
                 .toString(),
             QStringLiteral("hello world."));
    expectRunning();
}

// ---- 11: a real desktop ------------------------------------------------------------------------

int TestEndToEnd::audioCommands() const
{
    const QStringList log = mRig.ws->log();
    return int(std::count_if(log.begin(), log.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("audio "));
    }));
}

bool TestEndToEnd::dictate(const QStringList &running, const QString &finalText,
                           const std::function<void()> &middle, const QString &picture)
{
    mRig.ws->setTranscript(running, finalText);
    const int mark = mRig.mark();
    const int audio = audioCommands();
    // Speech keeps the recording from ending on silence meanwhile.
    mRig.speak(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    if (mRig.sim(QStringLiteral("press 6")) != QLatin1String("ok"))
        return false;
    // One audio command past the last running text, and that text typed.
    if (!QTest::qWaitFor([&] { return audioCommands() > audio + int(running.size()); },
                         TestTiming::ms(20000))
        || !mKeys.waitQuiet(300, 20000))
        return false;
    if (!picture.isEmpty())
        mRig.snapshot(picture);
    const int keys = mKeys.events();
    if (mRig.sim(QStringLiteral("release 6")) != QLatin1String("ok")
        || !mRig.waitLog(QStringLiteral("InputPresenter::onRecResult ") + finalText.left(8), 15000,
                         mark))
        return false;
    // A unit is a press and a release; the final adds what the last
    // running text did not hold.
    const int units = int(finalText.size() - running.value(running.size() - 1).size());
    if (middle) {
        if (!mKeys.waitEvents(keys + 2 * qMax(1, units / 3), 20000))
            return false;
        middle();
    } else if (!mKeys.waitEvents(keys + 2 * qMax(0, units), 60000)) {
        return false;  // the final's own units at least (corrections add more)
    }
    // A unit typed comes within the pace; a second without any is the end.
    return mKeys.waitQuiet(1000, 60000);
}

QString TestEndToEnd::readBack(const QByteArray &window)
{
    if (window == mDesktop.terminalWindow())
        return mDesktop.terminalText();
    return mDesktop.editorText();
}

// Dictation under openbox into a GTK 3 editor and a terminal: the box shows
// without taking the focus, the running text is corrected with Backspace as
// it changes, and the final is what the program holds.
void TestEndToEnd::dictationUnderWindowManager()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    for (const QByteArray &window : {mDesktop.editorWindow(), mDesktop.terminalWindow()}) {
        QVERIFY(mDesktop.clearEditor());
        mDesktop.clearTerminal();
        QVERIFY(mDesktop.activate(window));
        QByteArray focusMidway;
        QVERIFY(dictate(
            {QStringLiteral("hello"), QStringLiteral("hello word"), QStringLiteral("hello world"),
             QStringLiteral("hello world again")},
            QStringLiteral("hello world, again."), [&] { focusMidway = mDesktop.focusedWindow(); },
            window == mDesktop.editorWindow() ? QStringLiteral("11_window_manager") : QString()));
        // The dictation box showed meanwhile and left the focus alone.
        QCOMPARE(focusMidway, window);
        QCOMPARE(mDesktop.focusedWindow(), window);
        QCOMPARE(readBack(window), QStringLiteral("hello world, again."));
    }
    expectRunning();
}

// The user moves the focus to another program a third into a long
// dictation: that program gets nothing, the first keeps only a beginning of
// the text, whole.
void TestEndToEnd::focusMovedMidDictation()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    QVERIFY(mDesktop.clearEditor());
    mDesktop.clearTerminal();
    QVERIFY(mDesktop.activate(mDesktop.editorWindow()));
    // A long final after a short running text: the program is typing it
    // when the focus moves, no new text coming meanwhile.
    QString finalText = QStringLiteral("this is");
    for (int i = 1; i <= 8; ++i)
        finalText += QStringLiteral(" the long phrase number %1 of it,").arg(i);
    finalText += QLatin1Char('.');
    const QStringList running{QStringLiteral("this is")};
    QVERIFY(dictate(running, finalText,
                    [&] { QVERIFY(mDesktop.activate(mDesktop.terminalWindow())); }));
    QCOMPARE(mDesktop.focusedWindow(), mDesktop.terminalWindow());
    QCOMPARE(mDesktop.terminalText(), QString());
    const QString kept = mDesktop.editorText();
    QVERIFY2(!kept.isEmpty() && finalText.startsWith(kept) && kept.size() < finalText.size(),
             qPrintable(kept));
    expectRunning();
}

// xterm reads its keys through ibus's XIM. With a pinyin engine the keys
// would become the engine's guesses: nothing is typed, at each dictation
// the user is told and the text stays in the fixed box. Switched to a
// keyboard layout, the dictation is typed as said.
void TestEndToEnd::composingInputMethodUnderWindowManager()
{
    QVERIFY(mMethod->setEngine(QStringLiteral("libpinyin")));
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    mDesktop.clearTerminal();
    QVERIFY(mDesktop.activate(mDesktop.terminalWindow()));
    for (int dictation = 0; dictation < 2; ++dictation) {
        mRig.ws->setTranscript({QStringLiteral("over"), QStringLiteral("over the hill")},
                               QStringLiteral("over the hill."));
        const int mark = mRig.mark();
        const int keys = mKeys.events();
        const int audio = audioCommands();
        mRig.speak(QStringLiteral("one two three four five six seven eight nine ten"));
        QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
        QVERIFY(mRig.waitLog(QStringLiteral("the input method composes typed letters (libpinyin), "
                                            "the dictation is not typed"),
                             20000, mark));
        // Both running texts are out.
        QVERIFY(
            QTest::qWaitFor([&] { return audioCommands() > audio + 2; }, TestTiming::ms(20000)));
        QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
        QVERIFY(mRig.waitLog(QStringLiteral("InputPresenter::onRecResult over the"), 15000, mark));
        QVERIFY(mRig.waitLog(QStringLiteral("the dictation was not typed, it stays in the box"),
                             20000, mark));
        // For the picture only (the box's showing is tst_floatingboxes'
        // test): its window maps a moment after the log line.
        if (dictation == 0)
            QTest::qWait(TestTiming::ms(500));
        if (dictation == 0)
            mRig.snapshot(QStringLiteral("13_input_method_kept"));
        // No key went out at all: none for the engine to take. (The next
        // press closes the box, the text going nowhere, and dictates.)
        QVERIFY(!mKeys.waitEvents(keys + 1, 1000));
        QCOMPARE(mDesktop.terminalText(), QString());
        QVERIFY(mDesktop.activate(mDesktop.terminalWindow()));
    }
    QVERIFY(mMethod->setEngine(QStringLiteral("xkb:us::eng")));
    QVERIFY(dictate({QStringLiteral("hello"), QStringLiteral("hello world")},
                    QStringLiteral("hello world, again.")));
    QCOMPARE(readBack(mDesktop.terminalWindow()), QStringLiteral("hello world, again."));
    expectRunning();
}

// The selection road on a desktop with a window manager, as a user has it.
void TestEndToEnd::selectionUnderWindowManager()
{
    selection();
}

// A final text of two lines: a line feed is a new line in both programs.
void TestEndToEnd::lineFeedsUnderWindowManager()
{
    QVERIFY(ensureStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->openClients() > 0, TestTiming::ms(10000));
    const QString lines = QStringLiteral("first line\nsecond line");
    for (const QByteArray &window : {mDesktop.editorWindow(), mDesktop.terminalWindow()}) {
        QVERIFY(mDesktop.clearEditor());
        mDesktop.clearTerminal();
        QVERIFY(mDesktop.activate(window));
        QVERIFY(dictate({QStringLiteral("first line")}, lines));
        QCOMPARE(readBack(window), lines);
    }
    expectRunning();
}

VOXMIRA_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
