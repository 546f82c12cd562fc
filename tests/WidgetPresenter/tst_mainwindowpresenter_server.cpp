// The main controller's server side against a loopback application server:
// the start-up request sequence and the version checks as the window and the
// tray show them (the sequence's own rules are the server session's, in
// tests/Server), the network proxy and the device pictures. The device tick
// is stopped; the mouse's identifiers and readiness are handed in directly.
#include "AppServerScript.h"
#include "FakeHttpServer.h"
#include "FakeMainWindowView.h"
#include "FakeSpeechEngine.h"
#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "LogCapture.h"
#include "LoopWait.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/NetworkStateFake.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/CommonUtils.h"
#include "Utils/InternetUtils.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>

#include <functional>

using Probe = MainWindowPresenterProbe;
// Makes FakeReply storable in a QVariant, which the test table needs to carry one in a column for
// devicePictureReplies.
Q_DECLARE_METATYPE(FakeReply)

using namespace AppServerScript;

namespace {

// Request timeout in milliseconds that start() hands to the HttpManager singleton.
constexpr int kTimeoutMs = 3000;

}  // namespace

// Fixture with two lifetimes. The loopback server and the fakes for network state and desktop last
// for the whole run, while the view and the presenter are made by start() inside each test and
// deleted by cleanup(). A test scripts its replies and preferences first, then calls start(),
// attaches its spies and only then triggers a request, so that no signal is missed.
class TestMainWindowPresenterServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequence_data();
    void sequence();
    void offlineAndBack();
    void versionChecks_data();
    void versionChecks();
    void versionTimer();
    void proxyStoreAndShow_data();
    void proxyStoreAndShow();
    void proxyApplied_data();
    void proxyApplied();
    void proxyPasswordNeverInTheClear();
    void proxyReachesEveryEngine();
    void storedProxyFollowsPreferences_data();
    void storedProxyFollowsPreferences();
    void devicePictureReplies_data();
    void devicePictureReplies();

private:
    // delayMs holds back the scripted replies; sequence() uses it to tell requests sent one after
    // another from overlapping ones.
    void setGoodReplies(int delayMs = 0);
    void start(UserPreferences prefs = UserPreferences());
    void goOnline();
    QStringList stagePathsSeen() const;

    // Installed as the global instance by address, so it has to outlive each presenter; as a
    // fixture member it does.
    FakeNetworkState mNet;
    ScriptedDesktopWindows mDesktop;
    FakeHttpServer mServer;
    // Null until start() runs. The presenter is built on this pointer, so the view must be deleted
    // after it.
    FakeMainWindowView *mView = nullptr;
    MainWindowPresenter *mP = nullptr;
    // Tells cleanup() that the services file names another host. It is set before the file is
    // written, so the host is put back even when the test fails halfway.
    bool mServerRenamed = false;
};

// Runs once, before the first test. The sandbox is reset first, so that the settings touched
// afterwards are those of the test run.
void TestMainWindowPresenterServer::initTestCase()
{
    Sandbox::reset();
    QVERIFY(mServer.listen());
    AppServerScript::serveAppAndIpLookup(mServer);
    // The poller never reports: each test sets the state itself.
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
    DesktopWindows::setInstanceForTest(&mDesktop);
}

// Undoes what the previous test or table row scripted: versionChecks() replaces the version reply
// and may leave a full-screen window in front.
void TestMainWindowPresenterServer::init()
{
    setGoodReplies();
    mDesktop.hasForeground = false;
}

// Runs after failed tests too, since a failing check only returns from the test function. Both
// pointers may still be null if the test stopped before start(), and deleting null does nothing.
void TestMainWindowPresenterServer::cleanup()
{
    delete mP;
    mP = nullptr;
    delete mView;
    mView = nullptr;
    // Requests the presenter sent just before it went may reach the server
    // only now; they belong to this test, not to the next one. Its going
    // cancels them, so a short quiet tells that none is left.
    QVERIFY(mServer.settle(TestTiming::ms(25)));
    // Tests compare absolute request counts, so the record has to be empty when the next one
    // starts.
    mServer.clearRequests();
    // The HttpRequest singleton and Qt's application proxy outlive the presenter. Without these
    // resets the next test would send its requests to a fake proxy that no longer exists.
    HttpRequest::getInstance()->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));
    HttpRequest::getInstance()->setDownloadIdleTimeout(HttpRequest::DownloadIdleMs);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // The settings file is written only after a test named the server otherwise.
    if (mServerRenamed)
        Sandbox::writeServices({{QStringLiteral("appServerHost"), mServer.host()}});
    mServerRenamed = false;
    // Takes away the preferences this test wrote, so the next one does not find its proxy or
    // update settings on disk.
    QFile::remove(PreferencesUtils::preferencesFilePath());
}

void TestMainWindowPresenterServer::setGoodReplies(int delayMs)
{
    AppServerScript::setGoodReplies(mServer, delayMs);
}

// Builds the view and the presenter for one test. The preferences are stored before the presenter
// exists, because it applies them while starting. Call it once per test: a second call would
// overwrite both pointers without deleting what they point to.
void TestMainWindowPresenterServer::start(UserPreferences prefs)
{
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    mView = new FakeMainWindowView;
    mP = new MainWindowPresenter(mView);
    // The tests report the connection themselves (goOnline); the machine's
    // own poller would otherwise report it again at a time of its choosing.
    QObject::disconnect(InternetUtils::getInstance(), nullptr, mP, nullptr);
    Probe::stopTick(mP);
    // Two milliseconds between sequencer ticks, so that a whole start-up sequence fits into a
    // short test.
    Probe::httpTimer(mP)->setInterval(2);
    HttpManager::getInstance()->setTimeout(kTimeoutMs);
    // The id is handed in with sixteen zeros appended; sequence() checks that the registration
    // carries kRemoteId without them.
    mP->onDeviceRemoteFlashID(kRemoteId + QStringLiteral("0000000000000000"));
    mP->onDeviceDongleFlashID(kDongleId);
}

// Reports the connection straight to the presenter, past the fake network state, which stays
// unavailable throughout.
void TestMainWindowPresenterServer::goOnline()
{
    mP->onInternetStateChange(true);
    // The report restarts the timer at its usual pace; the test's is shorter.
    Probe::httpTimer(mP)->setInterval(2);
}

QStringList TestMainWindowPresenterServer::stagePathsSeen() const
{
    return AppServerScript::stagePathsSeen(mServer);
}

// The two rows differ in whether the registration, stage 7, is sent at all.
void TestMainWindowPresenterServer::sequence_data()
{
    QTest::addColumn<QString>("remoteFlashId");
    QTest::addColumn<bool>("registered");
    QTest::newRow("registered mouse") << kRemoteId + QStringLiteral("0000000000000000") << true;
    QTest::newRow("all-zero mouse id: no registration")
        << QStringLiteral("00000000000000000000000000000000") << false;
}

// Follows one start-up in three steps: offline, where nothing may be sent; online without the
// mouse read, where the sequence stops after stage 6; and with the mouse read, where it runs to
// its end. Afterwards the request bodies, the signals and the spacing of the arrivals are checked.
void TestMainWindowPresenterServer::sequence()
{
    QFETCH(QString, remoteFlashId);
    QFETCH(bool, registered);
    // Every reply a little late: a second request in flight would show as
    // two arrivals closer together than that.
    constexpr int kLate = 40;
    // Replaces the undelayed replies that init() set.
    setGoodReplies(kLate);
    UserPreferences prefs;
    prefs.calendarPhrases = 1;
    prefs.checkUpdate = 1;
    start(prefs);
    // Overrides the id that start() handed in, before any request can have used it.
    mP->onDeviceRemoteFlashID(remoteFlashId);
    QSignalSpy ipId(mP, &MainWindowPresenter::signalLocalIpId);
    QSignalSpy directUIs(mP, &MainWindowPresenter::signalDirectUIsToInput);
    QSignalSpy heartbeatStart(mP, &MainWindowPresenter::signalStartHeartbeat);
    QSignalSpy versions(mP, &MainWindowPresenter::signalAppVersion);
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    QObject scope;  // ends the connection with the test
    // Records when each request arrives, whatever its path, for the count and the spacing checked
    // at the end.
    connect(&mServer, &FakeHttpServer::requestReceived, &scope,
            [&](const RecordedRequest &) { arrivals << clock.elapsed(); });

    // Offline nothing is sent: the sequencer does not even run, and a few
    // of its intervals pass without a request.
    QVERIFY(!Probe::httpTimer(mP)->isActive());
    // Many times the sequencer's two-millisecond interval, so a timer running by mistake would
    // show up as a request.
    QTest::qWait(TestTiming::ms(30));
    QCOMPARE(mServer.requests().size(), 0);

    goOnline();
    // Without the mouse read, the sequence holds after the address upload.
    QVERIFY_IN_LOOP(stagePathsSeen().size() == 6);
    QVERIFY_IN_LOOP(Probe::stageAnswered(mP, 6));
    // The sequencer goes on ticking and holds at the registration: a
    // request it sent would reach the server within the margin after.
    QSignalSpy ticks(Probe::httpTimer(mP), &QTimer::timeout);
    // Ten further ticks prove that the sequencer is alive and holding back, not merely stopped.
    QTRY_VERIFY(ticks.size() >= 10);
    QVERIFY(mServer.settle(TestTiming::ms(20)));
    // The stages count from 1, so mid(1, 6) is stages 1 to 6 in the order they were sent.
    QCOMPARE(stagePathsSeen(), kStagePaths.mid(1, 6));
    QCOMPARE(ipId.size(), 1);
    QCOMPARE(ipId[0][0].toInt(), 57);

    // Releases the hold: with the mouse's data ready the sequence can go on to stage 7 and beyond.
    Probe::setDeviceInfoReady(mP);
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QStringList expected = kStagePaths.mid(1);
    // Without a usable mouse id the registration is left out, yet the stages after it must still
    // run.
    if (!registered)
        expected.removeAll(kStagePaths[7]);
    QCOMPARE(stagePathsSeen(), expected);
    QCOMPARE(heartbeatStart.size(), 1);
    QVERIFY(Probe::heartbeatTimer(mP)->isActive());

    // The address found goes to the lookup, the lookup's answer to the upload.
    QCOMPARE(mServer.requestsTo(kIpInfoPath).value(0).queryValue(QStringLiteral("ip")),
             QStringLiteral("203.0.113.9"));
    // The upload is built from the lookup's answer, so country and city here show that stage 6
    // waited for that answer.
    const QJsonObject upload = bodyOf(mServer.requestsTo(kStagePaths[6]).value(0));
    QCOMPARE(upload.value(QStringLiteral("country")).toString(), QStringLiteral("XX"));
    QCOMPARE(upload.value(QStringLiteral("city")).toString(), QStringLiteral("Y"));
    if (registered) {
        const QJsonObject reg = bodyOf(mServer.requestsTo(kStagePaths[7]).value(0));
        // The appended zeros are gone: the server gets the bare id, and the device record below
        // holds the same form.
        QCOMPARE(reg.value(QStringLiteral("remoteFlashID")).toString(), kRemoteId);
        QCOMPARE(reg.value(QStringLiteral("dongleFlashID")).toString(), kDongleId);
        const DeviceRecord record = Probe::deviceRecord(mP);
        QCOMPARE(record.device, 91);
        // The same 57 that signalLocalIpId carried above, so the record refers to the address
        // uploaded in this run.
        QCOMPARE(record.ip, 57);
        QCOMPARE(record.remoteFlashID, kRemoteId);
        QVERIFY(record.systemVersion.endsWith(QLatin1Char(')')));
    } else {
        // No registration, so no device number: the field stays at 0.
        QCOMPARE(Probe::deviceRecord(mP).device, 0);
    }
    QCOMPARE(directUIs.size(), 1);
    QCOMPARE(directUIs[0][0].value<QList<DirectUI>>().size(), 1);
    QCOMPARE(mView->count(QStringLiteral("setCalendarPhrases")), 1);
    QCOMPARE(versions.size(), 1);
    QCOMPARE(mView->count(QStringLiteral("showUpdateViewPage")), 0);  // already the newest
    QCOMPARE(mP->deviceInfoList().value(0).pid, QStringLiteral("F50D"));
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().delayOpenDeviceTime, 100);
    // The arrivals count every request, while stagePathsSeen() lists the stages. Equal sizes mean
    // that nothing was sent beside the sequence.
    QCOMPARE(arrivals.size(), expected.size());
    // Each reply is held for 40 ms and the next request may leave only after it, so two arrivals
    // lie at least that far apart. Five milliseconds are allowed for timer and rounding error: a
    // gap of 36 passes, one of 30 means that two requests overlapped.
    for (int i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= kLate - 5, qPrintable(expected.value(i)));
}

// Loses the connection after a finished sequence and regains it. Only the registration may be
// repeated, the heartbeat must not be started a second time, and the tray status goes from 0 to 4
// and back to 0.
void TestMainWindowPresenterServer::offlineAndBack()
{
    start();
    // Made ready before going online, so the sequence does not hold at the registration as it does
    // in sequence().
    Probe::setDeviceInfoReady(mP);
    Probe::receiverOpened(mP);
    QSignalSpy heartbeatStart(mP, &MainWindowPresenter::signalStartHeartbeat);
    goOnline();
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0).toInt(), 0);

    mP->onInternetStateChange(false);
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0).toInt(), 4);
    const int before = mServer.requests().size();
    // Offline: a few of its intervals pass without a request.
    QTest::qWait(TestTiming::ms(40));
    QCOMPARE(mServer.requests().size(), before);

    goOnline();
    // One registration from the first time online and one from the return.
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[7]).size(), 2);
    // The sequencer rests only when it has nothing left in flight.
    QTRY_VERIFY(!Probe::httpTimer(mP)->isActive());
    // Stage 7 was sent twice, the other eight once: their answers are still valid after the break.
    for (int s = 1; s <= 9; ++s)
        QCOMPARE(mServer.requestsTo(kStagePaths[s]).size(), s == 7 ? 2 : 1);
    QCOMPARE(heartbeatStart.size(), 1);  // the heartbeat timer was still running
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0).toInt(), 0);
}

void TestMainWindowPresenterServer::versionChecks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("checkUpdate");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("page");         // -1: nothing shown
    QTest::addColumn<QString>("content");  // empty: no content set
    const QString s = QStringLiteral("startup");
    const QString m = QStringLiteral("manual");
    const QString p = QStringLiteral("periodic");
    QTest::newRow("start-up, same version") << s << 1 << false << "2.1.3.0"
                                            << "x" << -1 << QString();
    // An older version is offered as well: what counts is that it differs from the running one,
    // not that it is higher. Each # in the notes becomes a line break, so "fix one#fix two" fills
    // two lines under the heading.
    QTest::newRow("start-up, older version")
        << s << 1 << false << "2.1.2.9"
        << "fix one#fix two" << 1 << "New Version:2.1.2.9\r\nfix one\r\nfix two";
    // Two # in a row give two line breaks, so the empty line between a and b is kept.
    QTest::newRow("start-up, two # in a row") << s << 1 << false << "3.0"
                                              << "a##b" << 1 << "New Version:3.0\r\na\r\n\r\nb";
    // The line break after the heading is there even when no notes follow.
    QTest::newRow("start-up, empty notes") << s << 1 << false << "3.0"
                                           << "" << 1 << "New Version:3.0\r\n";
    QTest::newRow("start-up, hint off") << s << 0 << false << "3.0"
                                        << "n" << -1 << QString();
    QTest::newRow("start-up, empty version offers nothing") << s << 1 << false << ""
                                                            << "n" << -1 << QString();
    QTest::newRow("manual, same version") << m << 1 << false << "2.1.3.0"
                                          << "n" << 0 << QString();
    // The manual check uses a different heading from the start-up and the periodic check.
    QTest::newRow("manual, newer version") << m << 1 << false << "3.0"
                                           << "n#o" << 1 << "发现新版本:3.0\r\nn\r\no";
    // With the hint off even a manual check stays silent, where the same version would otherwise
    // show page 0.
    QTest::newRow("manual, hint off") << m << 0 << false << "2.1.3.0"
                                      << "n" << -1 << QString();
    QTest::newRow("manual, full screen") << m << 1 << true << "3.0"
                                         << "n" << -1 << QString();
    QTest::newRow("manual, empty version shows nothing") << m << 1 << false << ""
                                                         << "n" << -1 << QString();
    QTest::newRow("periodic, newer version") << p << 1 << false << "3.0"
                                             << "n" << 1 << "New Version:3.0\r\nn";
    QTest::newRow("periodic, empty version") << p << 1 << false << ""
                                             << "n" << -1 << QString();
    QTest::newRow("periodic, full screen") << p << 1 << true << "3.0"
                                           << "n" << -1 << QString();
    // The periodic check does not look at checkUpdate, unlike the start-up and the manual check.
    QTest::newRow("periodic ignores the hint") << p << 0 << false << "3.0"
                                               << "n" << 1 << "New Version:3.0\r\nn";
}

// Scripts one version reply, triggers the check in the way the row names and waits for
// signalAppVersion. After that signal the view's recorded calls are final and can be compared
// without waiting.
void TestMainWindowPresenterServer::versionChecks()
{
    QFETCH(QString, check);
    QFETCH(int, checkUpdate);
    QFETCH(bool, fullScreen);
    QFETCH(QString, version);
    QFETCH(QString, notes);
    QFETCH(int, page);
    QFETCH(QString, content);
    QJsonObject data{{QStringLiteral("id"), 1},
                     {QStringLiteral("version"), version},
                     {QStringLiteral("description"), notes}};
    // Replaces the reply of stage 1, the version request, which all three kinds of check send.
    mServer.setReply(kStagePaths[1],
                     FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), 1},
                                                               {QStringLiteral("data"), data}})
                                         .toJson(QJsonDocument::Compact)));
    // A foreground window with exactly the desktop's rectangle, 1280 by 800, counts as full
    // screen.
    if (fullScreen) {
        mDesktop.hasForeground = true;
        mDesktop.desktop = QRect(0, 0, 1280, 800);
        mDesktop.foreground.rect = QRect(0, 0, 1280, 800);
    }
    UserPreferences prefs;
    prefs.checkUpdate = checkUpdate;
    start(prefs);
    QSignalSpy versions(mP, &MainWindowPresenter::signalAppVersion);
    // Only the start-up check needs the connection reported, because the sequencer sends it. The
    // other two are called directly and go out without that report.
    if (check == QLatin1String("startup"))
        goOnline();
    else if (check == QLatin1String("manual"))
        mP->checkNewestAppVersion();
    else
        mP->onCheckVersion();
    QTRY_COMPARE(versions.size(), 1);
    // The page is chosen in the same step as the version is told.
    QCOMPARE(versions[0][0].value<VersionInfo>().version, version);
    const QList<QVariantList> pages = mView->argsOf(QStringLiteral("showUpdateViewPage"));
    // No recorded call is mapped to -1, the table's value for nothing shown.
    QCOMPARE(pages.isEmpty() ? -1 : pages.last().value(0).toInt(), page);
    QCOMPARE(mView->lastArgs(QStringLiteral("setUpdateContent")).value(0).toString(), content);
    // A manual check that succeeds also answers stage 1, so the start-up sequence need not ask for
    // the version again.
    if (check == QLatin1String("manual"))
        QVERIFY(Probe::stageAnswered(mP, 1));
}

// Lets the periodic timer make some checks, stops it, and then lets a manual check fail on a reply
// that cannot be parsed.
void TestMainWindowPresenterServer::versionTimer()
{
    UserPreferences prefs;
    prefs.checkUpdate = 1;
    // Started before the presenter, so that no check the timer makes is missing from the count
    // below.
    LogCapture checks;
    start(prefs);
    QTimer *timer = Probe::versionTimer(mP);
    QVERIFY(timer->isActive());
    timer->setInterval(20);
    QTRY_VERIFY(mServer.requestsTo(kStagePaths[1]).size() >= 2);
    // This call stops the periodic timer, and the number of checks is final from here on.
    mP->recvUpdataSignalNoUpdata();
    QVERIFY(!timer->isActive());
    // Every check the timer made reaches the server, however late on a
    // loaded machine; a quiet moment would not tell one still on its way.
    const int sent = checks.lines().count(QStringLiteral("onCheckVersion"));
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[1]).size(), sent);
    // Stopped: a few of its intervals pass without a request.
    QTest::qWait(4 * timer->interval());
    QCOMPARE(mServer.requestsTo(kStagePaths[1]).size(), sent);
    // A failed manual check hands the version back to the start-up check.
    LogCapture log;
    mServer.setReply(kStagePaths[1], FakeReply::json("nonsense"));
    mP->checkNewestAppVersion();
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[1]).size(), sent + 1);
    // Logged once the reply has been read and turned down.
    QTRY_VERIFY(!log.lines().filter(QStringLiteral("malformed JSON reply: ")).isEmpty());
    // Holds for the whole test: the timer's checks found the running version and the manual one
    // got an unreadable reply.
    QCOMPARE(mView->count(QStringLiteral("showUpdateViewPage")), 0);
}

// Each row saves one proxy type and then shows one, to prove that HTTP and SOCKS5 keep separate
// fields. The proxy types are 0 for none, 1 for HTTP, 2 for SOCKS5 and 3 for the default proxy.
void TestMainWindowPresenterServer::proxyStoreAndShow_data()
{
    QTest::addColumn<int>("saveType");
    QTest::addColumn<int>("showType");
    QTest::addColumn<QStringList>("shown");  // port, address, user, password, realm
    // Both lists repeat the values proxyStoreAndShow() stores beforehand; change them together.
    const QStringList http = {"8080", "proxy.example", "ann", "pw1", "corp"};
    const QStringList socks = {"1080", "socks.example", "bob", "pw2", ""};
    const QStringList empty = {"", "", "", "", ""};
    QTest::newRow("save HTTP, show HTTP")
        << 1 << 1 << QStringList{"3128", "new.example", "carl", "pw3", "lab"};
    QTest::newRow("save HTTP leaves SOCKS5") << 1 << 2 << socks;
    // The realm "lab" is passed in when saving, but SOCKS5 has no field for it, so it comes back
    // empty.
    QTest::newRow("save SOCKS5, show SOCKS5: no realm")
        << 2 << 2 << QStringList{"3128", "new.example", "carl", "pw3", ""};
    QTest::newRow("save SOCKS5 leaves HTTP") << 2 << 1 << http;
    QTest::newRow("save none keeps both") << 0 << 1 << http;
    QTest::newRow("save default proxy keeps both") << 3 << 2 << socks;
    QTest::newRow("type none shows nothing") << 1 << 0 << empty;
    QTest::newRow("type default proxy shows nothing") << 2 << 3 << empty;
}

// Starts with both proxies stored, saves new values under one type and reads the fields back
// through the view's setters. The last part saves empty credentials.
void TestMainWindowPresenterServer::proxyStoreAndShow()
{
    QFETCH(int, saveType);
    QFETCH(int, showType);
    QFETCH(QStringList, shown);
    UserPreferences prefs;
    prefs.httpHost = QStringLiteral("proxy.example");
    prefs.httpPort = QStringLiteral("8080");
    prefs.httpRealm = QStringLiteral("corp");
    // User name and password are held Base64-encoded in the preferences, host and port as plain
    // text.
    prefs.httpUn = encodeBase64(QStringLiteral("ann"));
    prefs.httpPw = encodeBase64(QStringLiteral("pw1"));
    prefs.socks5Host = QStringLiteral("socks.example");
    prefs.socks5Port = QStringLiteral("1080");
    prefs.socks5Un = encodeBase64(QStringLiteral("bob"));
    prefs.socks5Pw = encodeBase64(QStringLiteral("pw2"));
    start(prefs);
    mP->saveNetworkProxySetting(saveType, QStringLiteral("new.example"), QStringLiteral("3128"),
                                QStringLiteral("lab"), QStringLiteral("carl"),
                                QStringLiteral("pw3"));
    // The chosen type is stored in every case, even for 0 and 3, which leave the proxy fields
    // alone.
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().pType, saveType);
    mView->clear();
    mP->onChangeProxyType(showType);
    // All five setters are called for each type, with empty strings where there is nothing to
    // show, so no old text stays in the window. Their order is that of the table's column.
    QCOMPARE(mView->names(), (QStringList{"setProxyPort", "setProxyIPAddress", "setProxyUserName",
                                          "setProxyPassword", "setProxyRealm"}));
    QStringList got;
    for (const FakeMainWindowView::Call &call : mView->calls())
        got << call.args.value(0).toString();
    QCOMPARE(got, shown);

    // Shown from the store: the type first, then the fields of that type.
    mView->clear();
    mP->showNetworkProxySetting();
    QCOMPARE(mView->lastArgs(QStringLiteral("setProxyType")), QVariantList{saveType});
    QCOMPARE(mView->names().value(0), QStringLiteral("setProxyType"));

    // Empty credentials are stored empty.
    mP->saveNetworkProxySetting(saveType, QStringLiteral("h"), QStringLiteral("1"), QString(),
                                QString(), QString());
    const UserPreferences stored = PreferencesUtils::getInstance()->getUserPreferences();
    // Empty text must not be turned into some encoded form, or it would later count as a
    // credential. Types 0 and 3 store no fields, so there is nothing to check for them.
    if (saveType == 1)
        QVERIFY(stored.httpUn.isEmpty() && stored.httpPw.isEmpty());
    if (saveType == 2)
        QVERIFY(stored.socks5Un.isEmpty() && stored.socks5Pw.isEmpty());
}

void TestMainWindowPresenterServer::proxyApplied_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("port");   // "proxy": the fake proxy's own port
    QTest::addColumn<QString>("route");  // "proxy", "direct" or "none"
    QTest::addColumn<bool>("applicationProxy");
    // Address and port of a working proxy are passed in here too, and type 0 must ignore them.
    QTest::newRow("no proxy") << 0 << "proxy"
                              << "direct" << false;
    QTest::newRow("HTTP proxy") << 1 << "proxy"
                                << "proxy" << false;
    // The empty port is no error here: the default proxy takes address and port from Qt's
    // application proxy.
    QTest::newRow("default proxy") << 3 << ""
                                   << "proxy" << true;
    // A chosen proxy whose port cannot be used lets nothing out.
    QTest::newRow("port 70000: nothing goes out") << 1 << "70000"
                                                  << "none" << false;
    QTest::newRow("port abc: nothing goes out") << 1 << "abc"
                                                << "none" << false;
    QTest::newRow("SOCKS5 port 0: nothing goes out") << 2 << "0"
                                                     << "none" << false;
}

// Applies one proxy setting and sends a single version check, then looks at where it arrived: at
// the fake proxy, at the server, or nowhere.
void TestMainWindowPresenterServer::proxyApplied()
{
    QFETCH(int, type);
    QFETCH(QString, port);
    QFETCH(QString, route);
    QFETCH(bool, applicationProxy);
    FakeHttpServer proxy;
    QVERIFY(proxy.listen());
    // Asks once for credentials, then answers what it got.
    FakeReply challenge = FakeReply::json("{}", 407);
    // The Basic scheme makes Qt repeat the request with user and password in a header the test can
    // read.
    challenge.headers.append(
        qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"p\"")));
    proxy.setDefaultReply(challenge);
    QString serverBase = mServer.baseUrl();
    if (applicationProxy) {
        // Set before start(), so the application's proxy is in place before the presenter can send
        // anything.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), proxy.port()));
        // Qt sends loopback addresses past the application's proxy; through
        // a proxy the name is never looked up here.
        mServerRenamed = true;
        Sandbox::writeServices(
            {{QStringLiteral("appServerHost"), QStringLiteral("appserver.test")}});
        serverBase = QStringLiteral("http://appserver.test:") + QString::number(mServer.port());
    }
    LogCapture log;
    start();
    // The proxy's port is chosen at run time, so the table holds the word "proxy" in its place.
    const QString portText = port == QLatin1String("proxy") ? QString::number(proxy.port()) : port;
    // Every settings broadcast applies the proxy again; the user hears of
    // an unusable port once.
    for (int i = 0; i < 2; ++i)
        mP->setNetworkProxy(type, proxy.host(), portText, QStringLiteral("realm"),
                            QStringLiteral("ann"), QStringLiteral("pw1"));
    mP->onCheckVersion();
    const bool portRejected = route == QLatin1String("none");
    if (route == QLatin1String("proxy")) {
        QTRY_VERIFY(!proxy.requests().isEmpty());
        // A request sent through an HTTP proxy names the whole URL as its target, which shows
        // which server it was meant for.
        QVERIFY(proxy.requests().value(0).target.startsWith(serverBase));
        QCOMPARE(mServer.requests().size(), 0);
        // The first request goes without credentials and is answered with 407, the second carries
        // them. For the default proxy no credentials were given, so no second request is expected.
        if (type == 1) {
            QTRY_COMPARE(proxy.requests().size(), 2);
            QCOMPARE(proxy.requests().value(1).headers.value("proxy-authorization"),
                     QByteArray("Basic ") + QByteArray("ann:pw1").toBase64());
        }
    } else if (route == QLatin1String("direct")) {
        QTRY_COMPARE(mServer.requests().size(), 1);
        QCOMPARE(proxy.requests().size(), 0);
    } else {
        // The check fails on this machine and counts as one network error; neither listener may
        // see a request.
        QTRY_COMPARE(Probe::networkErrors(mP), 1);
        QCOMPARE(mServer.requests().size(), 0);
        QCOMPARE(proxy.requests().size(), 0);
    }
    // Compared in both directions: the line must be there for an unusable port and absent for the
    // other rows.
    QCOMPARE(log.lines().contains(QStringLiteral("setNetworkProxy: the proxy port is not 1 to "
                                                 "65535, nothing is sent until it is")),
             portRejected);
    // The setting was applied twice, yet the message may appear only once.
    QCOMPARE(mView->argsOf(QStringLiteral("showMessage")).size(), portRejected ? 1 : 0);
    // A usable proxy afterwards, then the bad port again: told again.
    if (portRejected) {
        mP->setNetworkProxy(0, QString(), QString(), QString(), QString(), QString());
        mP->setNetworkProxy(type, proxy.host(), portText, QString(), QString(), QString());
        QCOMPARE(mView->argsOf(QStringLiteral("showMessage")).size(), 2);
    }
}

// Each recognition engine is given the proxy through the engines' face.
void TestMainWindowPresenterServer::proxyReachesEveryEngine()
{
    start();
    FakeSpeechEngine servers;
    FakeSpeechEngine streaming;
    // Puts two fakes into the engine table under the keys 0 and 3, in time for the next proxy
    // setting.
    SpeechEngines::setForTest({{0, &servers}, {3, &streaming}});
    mP->setNetworkProxy(2, QStringLiteral("127.0.0.1"), QStringLiteral("1080"), QString(),
                        QStringLiteral("ann"), QStringLiteral("pw1"));
    for (FakeSpeechEngine *engine : {&servers, &streaming}) {
        QVERIFY(engine->proxyEnabled);
        QCOMPARE(engine->proxy.type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(engine->proxy.hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(engine->proxy.port(), quint16(1080));
        QCOMPARE(engine->proxy.user(), QStringLiteral("ann"));
    }
    // Switching the proxy off has to reach the engines too, or they would go on using the old one.
    mP->setNetworkProxy(0, QString(), QString(), QString(), QString(), QString());
    // The fakes live on this function's stack, so the table has to let go of them before they end.
    // It does so ahead of the last checks, since a failing one returns at once.
    SpeechEngines::setForTest({});
    for (FakeSpeechEngine *engine : {&servers, &streaming}) {
        QVERIFY(!engine->proxyEnabled);
        QCOMPARE(engine->proxy.type(), QNetworkProxy::NoProxy);
    }
}

// Saves, applies and shows both proxy types and then searches the preferences file and the log for
// the credentials in several forms. Only the view may get them as plain text.
void TestMainWindowPresenterServer::proxyPasswordNeverInTheClear()
{
    // Unusual strings, so that a match in the file or the log cannot be a coincidence.
    const QString password = QStringLiteral("Zq7-secret-pass");
    const QString user = QStringLiteral("proxyuser77");
    LogCapture log;
    start();
    // Both types are saved, so the file holds the HTTP and the SOCKS5 credentials when it is read.
    for (int type : {1, 2}) {
        mP->saveNetworkProxySetting(type, QStringLiteral("127.0.0.1"), QStringLiteral("9"),
                                    QStringLiteral("r"), user, password);
        mP->setNetworkProxy(type, QStringLiteral("127.0.0.1"), QStringLiteral("9"),
                            QStringLiteral("r"), user, password);
        mP->onChangeProxyType(type);
        QCOMPARE(mView->lastArgs(QStringLiteral("setProxyPassword")), QVariantList{password});
        QCOMPARE(mView->lastArgs(QStringLiteral("setProxyUserName")), QVariantList{user});
    }
    mP->onCheckVersion();  // a request through the (unreachable) proxy
    QTRY_COMPARE(Probe::networkErrors(mP), 1);

    QFile file(PreferencesUtils::preferencesFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // Base64 is among the forms although the preferences in memory use it: the file must hold
    // something that does not reveal them by simple decoding. Hex is searched for as well.
    const QList<QByteArray> forms = {password.toUtf8(), encodeBase64(password).toUtf8(),
                                     password.toUtf8().toHex(), user.toUtf8(),
                                     encodeBase64(user).toUtf8()};
    for (const QByteArray &form : forms)
        QVERIFY2(!stored.contains(form), form.constData());
    // The capture began before start(), so it covers the saving, the applying and the failed
    // request.
    const QString logged = log.lines().join(QLatin1Char('\n'));
    for (const QByteArray &form : forms)
        QVERIFY2(!logged.contains(QString::fromUtf8(form)), form.constData());
}

// The stored proxy is applied whenever the preferences arrive (at start and
// after every change), with the credentials decoded from their stored form.
void TestMainWindowPresenterServer::storedProxyFollowsPreferences_data()
{
    QTest::addColumn<int>("startType");
    QTest::addColumn<int>("changedType");
    // A changedType of -1 means that the preferences are not changed after the start.
    QTest::addColumn<bool>("viaProxy");
    QTest::newRow("stored HTTP proxy at start") << 1 << -1 << true;
    QTest::newRow("no proxy at start") << 0 << -1 << false;
    QTest::newRow("switched off later") << 1 << 0 << false;
    QTest::newRow("switched on later") << 0 << 1 << true;
}

// Never calls setNetworkProxy() itself: the proxy has to come from the preferences, at the start
// or through onPreferencesChange().
void TestMainWindowPresenterServer::storedProxyFollowsPreferences()
{
    QFETCH(int, startType);
    QFETCH(int, changedType);
    QFETCH(bool, viaProxy);
    FakeHttpServer proxy;
    QVERIFY(proxy.listen());
    FakeReply challenge = FakeReply::json("{}", 407);
    challenge.headers.append(
        qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"p\"")));
    proxy.setDefaultReply(challenge);
    UserPreferences prefs;
    prefs.pType = startType;
    prefs.httpHost = proxy.host();
    prefs.httpPort = QString::number(proxy.port());
    prefs.httpUn = encodeBase64(QStringLiteral("ann"));
    prefs.httpPw = encodeBase64(QStringLiteral("pw1"));
    start(prefs);
    if (changedType >= 0) {
        prefs.pType = changedType;
        mP->onPreferencesChange(prefs);
    }
    // The type that arrived last wins, and the view must show that one.
    const int shownType = changedType >= 0 ? changedType : startType;
    QCOMPARE(mView->lastArgs(QStringLiteral("setProxyType")), QVariantList{shownType});
    mP->onCheckVersion();
    if (viaProxy) {
        // One request that is turned down with 407 and one with credentials. The header is built
        // from the plain "ann:pw1", so it matches only if the stored Base64 text was decoded
        // first.
        QTRY_COMPARE(proxy.requests().size(), 2);
        QCOMPARE(proxy.requests().value(1).headers.value("proxy-authorization"),
                 QByteArray("Basic ") + QByteArray("ann:pw1").toBase64());
        QCOMPARE(mServer.requests().size(), 0);
    } else {
        QTRY_COMPARE(mServer.requests().size(), 1);
        QCOMPARE(proxy.requests().size(), 0);
    }
}

// The generated moc code needs just the class declaration above, so the two functions defined
// after it still belong to the test.
VOXMIRA_TEST_MAIN(TestMainWindowPresenterServer)
#include "tst_mainwindowpresenter_server.moc"

void TestMainWindowPresenterServer::devicePictureReplies_data()
{
    // An empty line column marks a picture that must be kept; otherwise it holds the start of the
    // log line that gives the reason for the refusal.
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("line");  // the log line of a rejected picture
    QTest::newRow("a picture") << FakeReply::picture() << QString();
    QTest::newRow("a JPEG picture") << FakeReply::picture("JPEG") << QString();
    const QString refused = QStringLiteral("device picture rejected, not a picture: ");
    // Pictures that Qt could draw, but not of the kinds a device picture is.
    QTest::newRow("an SVG picture") << FakeReply::svg(200) << refused;
    QTest::newRow("a BMP picture") << FakeReply::picture("BMP") << refused;
    FakeReply page = FakeReply::json("<html>maintenance</html>");
    QTest::newRow("not a picture")
        << page << QStringLiteral("device picture rejected, not a picture: ");
    // The body is a valid picture, so only the status 302 can be the reason for the refusal.
    FakeReply redirect = FakeReply::picture();
    redirect.status = 302;
    redirect.headers.append({QByteArray("Location"), QByteArray("http://127.0.0.1:9/")});
    QTest::newRow("redirect") << redirect << QStringLiteral("reply rejected (status not 2xx): ");
    FakeReply huge;
    // 1,073,741,824 bytes, far above the 64 MiB the test allows the server to have sent.
    huge.generatedBytes = qint64(1) << 30;
    QTest::newRow("a gigabyte") << huge << QStringLiteral("reply rejected (larger than ");
    FakeReply held = FakeReply::picture();
    // Ten bytes, then a pause of ten minutes: the download starts properly and then falls silent,
    // which the idle timeout has to end.
    held.chunkSize = 10;
    held.chunkIntervalMs = 600000;
    QTest::newRow("held") << held << QStringLiteral("reply rejected (nothing received for ");
}

// A picture is kept only when it came whole and is one; anything else leaves
// nothing behind, so the next need asks for it again.
void TestMainWindowPresenterServer::devicePictureReplies()
{
    // Asks for one device picture, checks what reached the view, the disk and the log, then asks
    // again to see whether the server is needed a second time.
    QFETCH(FakeReply, reply);
    QFETCH(QString, line);
    const QString download = kPrefix + QStringLiteral("deviceInfo/download");
    mServer.setReply(download, reply);
    // Shortened so that the "held" row ends quickly; cleanup() restores the usual value.
    HttpRequest::getInstance()->setDownloadIdleTimeout(TestTiming::ms(200));
    start();
    DeviceInfo model;
    // The file name comes from the row's name, as in "a-JPEG-picture.png", so that no row finds a
    // picture stored by another.
    model.homeImage = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + ".png";
    const QString path = MainWindowPresenter::devicePicturePath(model.homeImage);
    LogCapture log;
    Probe::showDevicePictures(mP, model);
    QTRY_COMPARE(mServer.requestsTo(download).size(), 1);
    const bool kept = line.isEmpty();
    if (kept) {
        QTRY_COMPARE(mView->lastArgs(QStringLiteral("setHomeImage")), QVariantList{path});
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The bytes are stored as received: a JPEG stays a JPEG under its .png name.
        QCOMPARE(stored.readAll(), reply.body);
    } else {
        // Waits longer than the usual five seconds, as the large reply may take a while on a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines().filter(line).size(), 1, TestTiming::ms(10000));
        // The log says which picture was refused.
        const QString named = line.startsWith(QLatin1String("reply rejected"))
                                  ? QStringLiteral("device picture not downloaded: ")
                                  : line;
        QTRY_VERIFY2(!log.lines().filter(named + model.homeImage).isEmpty(),
                     qPrintable(log.lines().filter(line).first()));
        QCOMPARE(mView->count(QStringLiteral("setHomeImage")), 0);
    }
    // The download is written to a .part file first, which must be gone afterwards whether the
    // picture was kept or not.
    QTRY_VERIFY(!QFile::exists(path + QStringLiteral(".part")));
    QCOMPARE(QFile::exists(path), kept);
    // 64 MiB at most, so the gigabyte reply was cut off on the way and not read to its end before
    // being refused.
    QVERIFY(mServer.bytesServed() < 64 * 1024 * 1024);

    // The next need: from disk when kept, else asked again.
    Probe::showDevicePictures(mP, model);
    QTRY_COMPARE(mServer.requestsTo(download).size(), kept ? 1 : 2);
    // Removes the kept picture, since a later run with the same row name would otherwise find it
    // and send no request.
    QFile::remove(path);
}
