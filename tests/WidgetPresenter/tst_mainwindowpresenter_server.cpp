// The main controller's server side against a loopback application server:
// the start-up request sequence, its failure limits, the heartbeat, the
// version checks and the network proxy. The device tick is stopped; the
// mouse's identifiers and readiness are handed in directly.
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
Q_DECLARE_METATYPE(FakeReply)

namespace {

const QString kPrefix = QStringLiteral("/DravelVoxmiraV2EN/");
const QString kIpInfoPath = QStringLiteral("/service/getIpInfo.php");
const QString kRemoteId = QStringLiteral("A1A2A3A4A5A6A7A8");
const QString kDongleId = QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0");
constexpr int kTimeoutMs = 3000;

// The path of each stage, 1 to 9.
const QStringList kStagePaths = {
    QString(),
    kPrefix + QStringLiteral("version/appVersion"),
    kPrefix + QStringLiteral("deviceInfo/query"),
    kPrefix + QStringLiteral("deviceOpenTime/query"),
    kPrefix + QStringLiteral("server/ipAddress"),
    kIpInfoPath,
    kPrefix + QStringLiteral("ipinfo/upload"),
    kPrefix + QStringLiteral("device/register"),
    kPrefix + QStringLiteral("calendarPhrases/getCalendarPhrases"),
    kPrefix + QStringLiteral("directui/queryAll"),
};

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Waits until count has stayed the same for quietMs and gives that value:
// a request already on its way gets in first, however late a loaded machine
// delivers it, while requests that keep coming never settle (-1).
int settledCount(const std::function<int()> &count, int quietMs = 80, int timeoutMs = 3000)
{
    QElapsedTimer total;
    total.start();
    int last = count();
    QElapsedTimer quiet;
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        QTest::qWait(10);
        const int now = count();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return last;
        }
    }
    return -1;
}

}  // namespace

class TestMainWindowPresenterServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequence_data();
    void sequence();
    void limits_data();
    void limits();
    void countersAcrossStages();
    void foreignErrorsDoNotRestartTheStage_data();
    void foreignErrorsDoNotRestartTheStage();
    void offlineAndBack();
    void sequencerRestsWhenThrough();
    void heartbeat();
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
    void setGoodReplies(int delayMs = 0);
    void start(UserPreferences prefs = UserPreferences());
    void goOnline();
    QStringList stagePathsSeen() const;

    FakeNetworkState mNet;
    ScriptedDesktopWindows mDesktop;
    FakeHttpServer mServer;
    FakeMainWindowView *mView = nullptr;
    MainWindowPresenter *mP = nullptr;
    bool mServerRenamed = false;
};

void TestMainWindowPresenterServer::initTestCase()
{
    Sandbox::reset();
    QVERIFY(mServer.listen());
    Sandbox::writeServices({{QStringLiteral("appServerHost"), mServer.host()},
                            {QStringLiteral("appServerPort"), QString::number(mServer.port())},
                            {QStringLiteral("ipLookupHost"), mServer.host()},
                            {QStringLiteral("ipLookupPort"), QString::number(mServer.port())}});
    // The poller never reports: each test sets the state itself.
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
    DesktopWindows::setInstanceForTest(&mDesktop);
}

void TestMainWindowPresenterServer::init()
{
    setGoodReplies();
    mDesktop.hasForeground = false;
}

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
    mServer.clearRequests();
    HttpRequest::getInstance()->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));
    HttpRequest::getInstance()->setDownloadIdleTimeout(HttpRequest::DownloadIdleMs);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // The settings file is written only after a test named the server otherwise.
    if (mServerRenamed)
        Sandbox::writeServices({{QStringLiteral("appServerHost"), mServer.host()}});
    mServerRenamed = false;
    QFile::remove(PreferencesUtils::preferencesFilePath());
}

void TestMainWindowPresenterServer::setGoodReplies(int delayMs)
{
    auto json = [delayMs](const char *body) {
        FakeReply reply = FakeReply::json(QByteArray(body));
        reply.delayMs = delayMs;
        return reply;
    };
    mServer.setReply(kStagePaths[1],
                     json(R"({"code":1,"data":{"id":1,"version":"2.1.3.0","description":"a#b"}})"));
    mServer.setReply(kStagePaths[2],
                     json(R"({"code":1,"data":[{"id":4,"vid":"3554","pid":"F50D","enable":1}]})"));
    mServer.setReply(kStagePaths[3], json(R"({"code":1,"data":{"id":2,"time":100}})"));
    mServer.setReply(kStagePaths[4], json("203.0.113.9\n"));
    mServer.setReply(kStagePaths[5],
                     json(R"({"code":0,"data":{"ip":"203.0.113.9","country":"XX","city":"Y"}})"));
    mServer.setReply(kStagePaths[6], json(R"({"code":1,"data":{"id":57,"ip":"203.0.113.9"}})"));
    mServer.setReply(kStagePaths[7], json(R"({"code":1,"data":{"id":91}})"));
    mServer.setReply(kStagePaths[8],
                     json(R"({"code":1,"data":{"id":3,"title":"t","content":"c"}})"));
    mServer.setReply(
        kStagePaths[9],
        json(R"({"code":1,"data":[{"id":1,"softwareName":"w","uiName":"X","edit":1}]})"));
    mServer.setReply(kPrefix + QStringLiteral("heartbeat/heartbeat"),
                     FakeReply::json(R"({"code":1,"data":{}})"));
}

void TestMainWindowPresenterServer::start(UserPreferences prefs)
{
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    mView = new FakeMainWindowView;
    mP = new MainWindowPresenter(mView);
    // The tests report the connection themselves (goOnline); the machine's
    // own poller would otherwise report it again at a time of its choosing.
    QObject::disconnect(InternetUtils::getInstance(), nullptr, mP, nullptr);
    Probe::stopTick(mP);
    Probe::httpTimer(mP)->setInterval(2);
    HttpManager::getInstance()->setTimeout(kTimeoutMs);
    mP->onDeviceRemoteFlashID(kRemoteId + QStringLiteral("0000000000000000"));
    mP->onDeviceDongleFlashID(kDongleId);
}

void TestMainWindowPresenterServer::goOnline()
{
    mP->onInternetStateChange(true);
    // The report restarts the timer at its usual pace; the test's is shorter.
    Probe::httpTimer(mP)->setInterval(2);
}

QStringList TestMainWindowPresenterServer::stagePathsSeen() const
{
    QStringList seen;
    for (const RecordedRequest &r : mServer.requests())
        if (kStagePaths.contains(r.path))
            seen << r.path;
    return seen;
}

void TestMainWindowPresenterServer::sequence_data()
{
    QTest::addColumn<QString>("remoteFlashId");
    QTest::addColumn<bool>("registered");
    QTest::newRow("registered mouse") << kRemoteId + QStringLiteral("0000000000000000") << true;
    QTest::newRow("all-zero mouse id: no registration")
        << QStringLiteral("00000000000000000000000000000000") << false;
}

void TestMainWindowPresenterServer::sequence()
{
    QFETCH(QString, remoteFlashId);
    QFETCH(bool, registered);
    // Every reply a little late: a second request in flight would show as
    // two arrivals closer together than that.
    constexpr int kLate = 40;
    setGoodReplies(kLate);
    UserPreferences prefs;
    prefs.calendarPhrases = 1;
    prefs.checkUpdate = 1;
    start(prefs);
    mP->onDeviceRemoteFlashID(remoteFlashId);
    QSignalSpy ipId(mP, &MainWindowPresenter::signalLocalIpId);
    QSignalSpy directUIs(mP, &MainWindowPresenter::signalDirectUIsToInput);
    QSignalSpy heartbeatStart(mP, &MainWindowPresenter::signalStartHeartbeat);
    QSignalSpy versions(mP, &MainWindowPresenter::signalAppVersion);
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    QObject scope;  // ends the connection with the test
    connect(&mServer, &FakeHttpServer::requestReceived, &scope,
            [&](const RecordedRequest &) { arrivals << clock.elapsed(); });

    // Offline nothing is sent: the sequencer does not even run, and a few
    // of its intervals pass without a request.
    QVERIFY(!Probe::httpTimer(mP)->isActive());
    QTest::qWait(30);
    QCOMPARE(mServer.requests().size(), 0);

    goOnline();
    // Without the mouse read, the sequence holds after the address upload.
    QVERIFY_IN_LOOP(stagePathsSeen().size() == 6);
    QVERIFY_IN_LOOP(Probe::stageAnswered(mP, 6));
    // The sequencer goes on ticking and holds at the registration: a
    // request it sent would reach the server within the margin after.
    QSignalSpy ticks(Probe::httpTimer(mP), &QTimer::timeout);
    QTRY_VERIFY(ticks.size() >= 10);
    QVERIFY(mServer.settle(TestTiming::ms(20)));
    QCOMPARE(stagePathsSeen(), kStagePaths.mid(1, 6));
    QCOMPARE(ipId.size(), 1);
    QCOMPARE(ipId[0][0].toInt(), 57);

    Probe::setDeviceInfoReady(mP);
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QStringList expected = kStagePaths.mid(1);
    if (!registered)
        expected.removeAll(kStagePaths[7]);
    QCOMPARE(stagePathsSeen(), expected);
    QCOMPARE(heartbeatStart.size(), 1);
    QVERIFY(Probe::heartbeatTimer(mP)->isActive());

    // The address found goes to the lookup, the lookup's answer to the upload.
    QCOMPARE(mServer.requestsTo(kIpInfoPath).value(0).queryValue(QStringLiteral("ip")),
             QStringLiteral("203.0.113.9"));
    const QJsonObject upload = bodyOf(mServer.requestsTo(kStagePaths[6]).value(0));
    QCOMPARE(upload.value(QStringLiteral("country")).toString(), QStringLiteral("XX"));
    QCOMPARE(upload.value(QStringLiteral("city")).toString(), QStringLiteral("Y"));
    if (registered) {
        const QJsonObject reg = bodyOf(mServer.requestsTo(kStagePaths[7]).value(0));
        QCOMPARE(reg.value(QStringLiteral("remoteFlashID")).toString(), kRemoteId);
        QCOMPARE(reg.value(QStringLiteral("dongleFlashID")).toString(), kDongleId);
        const DeviceRecord record = Probe::deviceRecord(mP);
        QCOMPARE(record.device, 91);
        QCOMPARE(record.ip, 57);
        QCOMPARE(record.remoteFlashID, kRemoteId);
        QVERIFY(record.systemVersion.endsWith(QLatin1Char(')')));
    } else {
        QCOMPARE(Probe::deviceRecord(mP).device, 0);
    }
    QCOMPARE(directUIs.size(), 1);
    QCOMPARE(directUIs[0][0].value<QList<DirectUI>>().size(), 1);
    QCOMPARE(mView->count(QStringLiteral("setCalendarPhrases")), 1);
    QCOMPARE(versions.size(), 1);
    QCOMPARE(mView->count(QStringLiteral("showUpdateViewPage")), 0);  // already the newest
    QCOMPARE(mP->deviceInfoList().value(0).pid, QStringLiteral("F50D"));
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().delayOpenDeviceTime, 100);
    QCOMPARE(arrivals.size(), expected.size());
    for (int i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= kLate - 5, qPrintable(expected.value(i)));
}

void TestMainWindowPresenterServer::limits_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("giveUp");
    const int replyLimits[] = {0, 30, 100, 30, 30, 30, 30, 30, 30, 10};
    const int errorLimits[] = {0, 10, 50, 10, 10, 20, 10, 2, 10, 10};
    const char *replyTexts[] = {"",
                                "Http outTime处理: get AppVersion...",
                                "Http outTime处理: Get DeviceInfoList...",
                                "Http outTime处理: Get DeviceOpenTime...",
                                "Http outTime处理: Get IpAddress...",
                                "Http outTime处理: Get IpInfo...",
                                "Http outTime处理: upload InInfo...",
                                "Http outTime处理: register Device(登录失败)...",
                                "Http outTime处理: get CalendarPhrases(获取失败)...",
                                "Http outTime处理: Get DirectUIList..."};
    const char *errorTexts[] = {"",
                                "Http Error超时处理:get AppVersion...",
                                "Http Error超时处理:get DeviceList...",
                                "Http Error超时处理:get Device OpenTime...",
                                "Http Error超时处理:get IpAddress...",
                                "Http Error超时处理:get IpInfo...",
                                "Http Error超时处理:upload IpInfo...",
                                "Http Error超时处理:register Device...",
                                "Http Error超时处理:get CalendarPhrases...",
                                "Http Error超时处理:get DirectUIList..."};
    FakeReply late = FakeReply::json("{}");
    // Never waited for: the program gives up on it first and closes the connection.
    late.delayMs = kTimeoutMs * 2;
    for (int s = 1; s <= 9; ++s) {
        // The address stage reads any body as text: an empty one is its unreadable reply.
        const FakeReply unreadable =
            FakeReply::json(s == 4 ? QByteArray() : QByteArray("not json"));
        QTest::addRow("stage %d unreadable", s)
            << s << unreadable << replyLimits[s] + 1 << QString::fromUtf8(replyTexts[s]);
        QTest::addRow("stage %d HTTP error", s)
            << s << FakeReply::json("{}", 500) << errorLimits[s] + 1
            << QString::fromUtf8(errorTexts[s]);
        QTest::addRow("stage %d time-out", s)
            << s << late << errorLimits[s] + 1 << QString::fromUtf8(errorTexts[s]);
    }
}

void TestMainWindowPresenterServer::limits()
{
    QFETCH(int, stage);
    QFETCH(FakeReply, reply);
    QFETCH(int, requests);
    QFETCH(QString, giveUp);
    mServer.setReply(kStagePaths[stage], reply);
    // Each request of the stage under test times out once the server has it:
    // so the server counts every one however loaded the machine is, and no
    // row waits a time-out out on the clock.
    const bool timesOut = reply.delayMs > 0;
    QObject scope;
    if (timesOut) {
        connect(&mServer, &FakeHttpServer::requestReceived, &scope,
                [stage](const RecordedRequest &r) {
                    if (r.path == kStagePaths[stage])
                        HttpRequest::getInstance()->expireTimeoutsForTest();
                });
    }
    LogCapture log;
    start();
    Probe::setDeviceInfoReady(mP);
    goOnline();
    // Hundreds of requests one after the other: waited for in an event loop.
    QVERIFY(waitInLoop([&] { return log.lines().contains(giveUp); }, TestTiming::ms(30000)));
    QCOMPARE(log.lines().count(giveUp), 1);
    // The stage is given up and the sequence goes on to its end.
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QCOMPARE(mServer.requestsTo(kStagePaths[stage]).size(), requests);
    for (int s = stage + 1; s <= 9; ++s)
        QCOMPARE(mServer.requestsTo(kStagePaths[s]).size(), 1);
    QVERIFY(Probe::heartbeatTimer(mP)->isActive());
    if (timesOut) {
        // Each failure was the time-out cancelling its reply, none a broken connection.
        int cancelled = 0;
        for (const QString &line : log.lines()) {
            if (!line.startsWith(QLatin1String("MainWindow::onHttpError: url:"))
                || !line.contains(kStagePaths[stage]))
                continue;
            QVERIFY2(line.endsWith(QLatin1String("OperationCanceledError")), qPrintable(line));
            ++cancelled;
        }
        QCOMPARE(cancelled, requests);
    }
    if (stage == 7 && QByteArray(QTest::currentDataTag()).contains("unreadable"))
        QCOMPARE(log.lines().count(QStringLiteral("登录失败...")), requests - 1);
}

void TestMainWindowPresenterServer::countersAcrossStages()
{
    // Stage 2 refused three times, then answered (the reply is picked after
    // the arrival is reported): the error count carries on
    // into stage 3, which is then given up after seven more.
    int served = 0;
    QObject scope;
    connect(&mServer, &FakeHttpServer::requestReceived, &scope, [&](const RecordedRequest &r) {
        if (r.path == kStagePaths[2] && ++served == 4)
            mServer.setReply(kStagePaths[2], FakeReply::json(R"({"code":1,"data":[]})"));
    });
    mServer.setReply(kStagePaths[2], FakeReply::json("{}", 503));
    mServer.setReply(kStagePaths[3], FakeReply::json("{}", 503));
    LogCapture log;
    start();
    goOnline();
    QVERIFY_IN_LOOP(
        log.lines().contains(QStringLiteral("Http Error超时处理:get Device OpenTime...")));
    QCOMPARE(mServer.requestsTo(kStagePaths[2]).size(), 4);
    QCOMPARE(mServer.requestsTo(kStagePaths[3]).size(), 8);
    QCOMPARE(Probe::networkErrors(mP), 0);  // cleared by the give-up
}

void TestMainWindowPresenterServer::foreignErrorsDoNotRestartTheStage_data()
{
    QTest::addColumn<QString>("check");
    QTest::newRow("manual version check") << QStringLiteral("manual");
    QTest::newRow("periodic version check") << QStringLiteral("periodic");
}

void TestMainWindowPresenterServer::foreignErrorsDoNotRestartTheStage()
{
    QFETCH(QString, check);
    FakeReply slowUpload = FakeReply::json(R"({"code":1,"data":{"id":57}})");
    slowUpload.delayMs = 300;
    mServer.setReply(kStagePaths[6], slowUpload);
    LogCapture log;
    start();
    Probe::setDeviceInfoReady(mP);
    goOnline();
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[6]).size(), 1);
    // While the upload is in flight, a version check fails; it is counted.
    mServer.setReply(kStagePaths[1], FakeReply::json("{}", 500));
    if (check == QLatin1String("manual"))
        mP->checkNewestAppVersion();
    else
        mP->onCheckVersion();
    const auto errorLogged = [&log]() {
        for (const QString &line : log.lines())
            if (line.startsWith(QLatin1String("MainWindow::onHttpError: url:"))
                && line.contains(QLatin1String("appVersion")))
                return true;
        return false;
    };
    QTRY_VERIFY(errorLogged());
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QCOMPARE(mServer.requestsTo(kStagePaths[6]).size(), 1);
    QCOMPARE(mServer.requestsTo(kStagePaths[7]).size(), 1);
    QCOMPARE(mServer.requestsTo(kStagePaths[1]).size(), 2);
}

void TestMainWindowPresenterServer::offlineAndBack()
{
    start();
    Probe::setDeviceInfoReady(mP);
    QSignalSpy heartbeatStart(mP, &MainWindowPresenter::signalStartHeartbeat);
    goOnline();
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0).toInt(), 0);

    mP->onInternetStateChange(false);
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0).toInt(), 4);
    const int before = mServer.requests().size();
    QTest::qWait(40);
    QCOMPARE(mServer.requests().size(), before);

    goOnline();
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[7]).size(), 2);
    // The sequencer rests only when it has nothing left in flight.
    QTRY_VERIFY(!Probe::httpTimer(mP)->isActive());
    for (int s = 1; s <= 9; ++s)
        QCOMPARE(mServer.requestsTo(kStagePaths[s]).size(), s == 7 ? 2 : 1);
    QCOMPARE(heartbeatStart.size(), 1);  // the heartbeat timer was still running
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0).toInt(), 0);
}

// The sequencer's timer runs only while a stage is left to issue: an idle
// program must not wake for it.
void TestMainWindowPresenterServer::sequencerRestsWhenThrough()
{
    start();
    Probe::setDeviceInfoReady(mP);
    QTimer *timer = Probe::httpTimer(mP);
    QVERIFY(!timer->isActive());  // offline at start
    goOnline();
    QVERIFY(timer->isActive());
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    QVERIFY(!timer->isActive());

    mP->onInternetStateChange(false);
    QVERIFY(!timer->isActive());
    goOnline();
    QVERIFY(timer->isActive());
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[7]).size(), 2);
    QTRY_VERIFY(!timer->isActive());

    // Stages cleared (a mouse that did not open) are all asked again.
    Probe::clearStages(mP);
    QVERIFY(timer->isActive());
    timer->setInterval(2);
    for (int s = 1; s <= 9; ++s)
        QVERIFY_IN_LOOP(mServer.requestsTo(kStagePaths[s]).size() == (s == 7 ? 3 : 2));
    QVERIFY_IN_LOOP(!timer->isActive());

    // Offline a clearing starts nothing; the return of the connection does.
    mP->onInternetStateChange(false);
    Probe::clearStages(mP);
    QVERIFY(!timer->isActive());
}

void TestMainWindowPresenterServer::heartbeat()
{
    const QString path = kPrefix + QStringLiteral("heartbeat/heartbeat");
    start();
    Probe::setDeviceInfoReady(mP);
    goOnline();
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mP));
    Probe::heartbeatTimer(mP)->setInterval(20);
    QTRY_VERIFY(mServer.requestsTo(path).size() >= 2);
    const QJsonObject body = bodyOf(mServer.requestsTo(path).value(0));
    QCOMPARE(body.value(QStringLiteral("device")).toInt(), 91);
    QCOMPARE(body.value(QStringLiteral("ip")).toInt(), 57);
    QCOMPARE(body.value(QStringLiteral("remoteFlashID")).toString(), kRemoteId);
    QCOMPARE(body.value(QStringLiteral("dongleFlashID")).toString(), kDongleId);
    QCOMPARE(body.value(QStringLiteral("appVersion")).toString(), QStringLiteral("2.1.3.0"));
    QCOMPARE(body.value(QStringLiteral("systemVersion")).toString(),
             Probe::deviceRecord(mP).systemVersion);

    // Offline the beats send nothing; errors of a beat change nothing.
    mServer.setReply(path, FakeReply::json("{}", 500));
    mP->onInternetStateChange(false);
    const int sent = settledCount([&] { return mServer.requestsTo(path).size(); });
    QVERIFY(sent >= 0);
    // Two more beats come and go without a request.
    QSignalSpy beats(Probe::heartbeatTimer(mP), &QTimer::timeout);
    QTRY_VERIFY(beats.size() >= 2);
    QVERIFY(mServer.settle(TestTiming::ms(20)));
    QCOMPARE(mServer.requestsTo(path).size(), sent);
    QCOMPARE(Probe::networkErrors(mP), 0);
    QVERIFY(Probe::heartbeatTimer(mP)->isActive());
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
    QTest::newRow("start-up, older version")
        << s << 1 << false << "2.1.2.9"
        << "fix one#fix two" << 1 << "New Version:2.1.2.9\r\nfix one\r\nfix two";
    QTest::newRow("start-up, two # in a row") << s << 1 << false << "3.0"
                                              << "a##b" << 1 << "New Version:3.0\r\na\r\n\r\nb";
    QTest::newRow("start-up, empty notes") << s << 1 << false << "3.0"
                                           << "" << 1 << "New Version:3.0\r\n";
    QTest::newRow("start-up, hint off") << s << 0 << false << "3.0"
                                        << "n" << -1 << QString();
    QTest::newRow("start-up, empty version offers nothing") << s << 1 << false << ""
                                                            << "n" << -1 << QString();
    QTest::newRow("manual, same version") << m << 1 << false << "2.1.3.0"
                                          << "n" << 0 << QString();
    QTest::newRow("manual, newer version") << m << 1 << false << "3.0"
                                           << "n#o" << 1 << "发现新版本:3.0\r\nn\r\no";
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
    QTest::newRow("periodic ignores the hint") << p << 0 << false << "3.0"
                                               << "n" << 1 << "New Version:3.0\r\nn";
}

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
    mServer.setReply(kStagePaths[1],
                     FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), 1},
                                                               {QStringLiteral("data"), data}})
                                         .toJson(QJsonDocument::Compact)));
    if (fullScreen) {
        mDesktop.hasForeground = true;
        mDesktop.desktop = QRect(0, 0, 1280, 800);
        mDesktop.foreground.rect = QRect(0, 0, 1280, 800);
    }
    UserPreferences prefs;
    prefs.checkUpdate = checkUpdate;
    start(prefs);
    QSignalSpy versions(mP, &MainWindowPresenter::signalAppVersion);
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
    QCOMPARE(pages.isEmpty() ? -1 : pages.last().value(0).toInt(), page);
    QCOMPARE(mView->lastArgs(QStringLiteral("setUpdateContent")).value(0).toString(), content);
    if (check == QLatin1String("manual"))
        QVERIFY(Probe::stageAnswered(mP, 1));
}

void TestMainWindowPresenterServer::versionTimer()
{
    UserPreferences prefs;
    prefs.checkUpdate = 1;
    start(prefs);
    QTimer *timer = Probe::versionTimer(mP);
    QVERIFY(timer->isActive());
    timer->setInterval(20);
    QTRY_VERIFY(mServer.requestsTo(kStagePaths[1]).size() >= 2);
    mP->recvUpdataSignalNoUpdata();
    QVERIFY(!timer->isActive());
    const int sent = settledCount([&] { return mServer.requestsTo(kStagePaths[1]).size(); });
    QVERIFY(sent >= 0);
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
    QCOMPARE(mView->count(QStringLiteral("showUpdateViewPage")), 0);
}

void TestMainWindowPresenterServer::proxyStoreAndShow_data()
{
    QTest::addColumn<int>("saveType");
    QTest::addColumn<int>("showType");
    QTest::addColumn<QStringList>("shown");  // port, address, user, password, realm
    const QStringList http = {"8080", "proxy.example", "ann", "pw1", "corp"};
    const QStringList socks = {"1080", "socks.example", "bob", "pw2", ""};
    const QStringList empty = {"", "", "", "", ""};
    QTest::newRow("save HTTP, show HTTP")
        << 1 << 1 << QStringList{"3128", "new.example", "carl", "pw3", "lab"};
    QTest::newRow("save HTTP leaves SOCKS5") << 1 << 2 << socks;
    QTest::newRow("save SOCKS5, show SOCKS5: no realm")
        << 2 << 2 << QStringList{"3128", "new.example", "carl", "pw3", ""};
    QTest::newRow("save SOCKS5 leaves HTTP") << 2 << 1 << http;
    QTest::newRow("save none keeps both") << 0 << 1 << http;
    QTest::newRow("save default proxy keeps both") << 3 << 2 << socks;
    QTest::newRow("type none shows nothing") << 1 << 0 << empty;
    QTest::newRow("type default proxy shows nothing") << 2 << 3 << empty;
}

void TestMainWindowPresenterServer::proxyStoreAndShow()
{
    QFETCH(int, saveType);
    QFETCH(int, showType);
    QFETCH(QStringList, shown);
    UserPreferences prefs;
    prefs.httpHost = QStringLiteral("proxy.example");
    prefs.httpPort = QStringLiteral("8080");
    prefs.httpRealm = QStringLiteral("corp");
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
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().pType, saveType);
    mView->clear();
    mP->onChangeProxyType(showType);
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
    QTest::newRow("no proxy") << 0 << "proxy"
                              << "direct" << false;
    QTest::newRow("HTTP proxy") << 1 << "proxy"
                                << "proxy" << false;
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
    challenge.headers.append(
        qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"p\"")));
    proxy.setDefaultReply(challenge);
    QString serverBase = mServer.baseUrl();
    if (applicationProxy) {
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
        QVERIFY(proxy.requests().value(0).target.startsWith(serverBase));
        QCOMPARE(mServer.requests().size(), 0);
        if (type == 1) {
            QTRY_COMPARE(proxy.requests().size(), 2);
            QCOMPARE(proxy.requests().value(1).headers.value("proxy-authorization"),
                     QByteArray("Basic ") + QByteArray("ann:pw1").toBase64());
        }
    } else if (route == QLatin1String("direct")) {
        QTRY_COMPARE(mServer.requests().size(), 1);
        QCOMPARE(proxy.requests().size(), 0);
    } else {
        QTRY_COMPARE(Probe::networkErrors(mP), 1);
        QCOMPARE(mServer.requests().size(), 0);
        QCOMPARE(proxy.requests().size(), 0);
    }
    QCOMPARE(log.lines().contains(QStringLiteral("setNetworkProxy: the proxy port is not 1 to "
                                                 "65535, nothing is sent until it is")),
             portRejected);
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
    mP->setNetworkProxy(0, QString(), QString(), QString(), QString(), QString());
    SpeechEngines::setForTest({});
    for (FakeSpeechEngine *engine : {&servers, &streaming}) {
        QVERIFY(!engine->proxyEnabled);
        QCOMPARE(engine->proxy.type(), QNetworkProxy::NoProxy);
    }
}

void TestMainWindowPresenterServer::proxyPasswordNeverInTheClear()
{
    const QString password = QStringLiteral("Zq7-secret-pass");
    const QString user = QStringLiteral("proxyuser77");
    LogCapture log;
    start();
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
    const QList<QByteArray> forms = {password.toUtf8(), encodeBase64(password).toUtf8(),
                                     password.toUtf8().toHex(), user.toUtf8(),
                                     encodeBase64(user).toUtf8()};
    for (const QByteArray &form : forms)
        QVERIFY2(!stored.contains(form), form.constData());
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
    QTest::addColumn<bool>("viaProxy");
    QTest::newRow("stored HTTP proxy at start") << 1 << -1 << true;
    QTest::newRow("no proxy at start") << 0 << -1 << false;
    QTest::newRow("switched off later") << 1 << 0 << false;
    QTest::newRow("switched on later") << 0 << 1 << true;
}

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
    const int shownType = changedType >= 0 ? changedType : startType;
    QCOMPARE(mView->lastArgs(QStringLiteral("setProxyType")), QVariantList{shownType});
    mP->onCheckVersion();
    if (viaProxy) {
        QTRY_COMPARE(proxy.requests().size(), 2);
        QCOMPARE(proxy.requests().value(1).headers.value("proxy-authorization"),
                 QByteArray("Basic ") + QByteArray("ann:pw1").toBase64());
        QCOMPARE(mServer.requests().size(), 0);
    } else {
        QTRY_COMPARE(mServer.requests().size(), 1);
        QCOMPARE(proxy.requests().size(), 0);
    }
}

VOXMIRA_TEST_MAIN(TestMainWindowPresenterServer)
#include "tst_mainwindowpresenter_server.moc"

void TestMainWindowPresenterServer::devicePictureReplies_data()
{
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
    FakeReply redirect = FakeReply::picture();
    redirect.status = 302;
    redirect.headers.append({QByteArray("Location"), QByteArray("http://127.0.0.1:9/")});
    QTest::newRow("redirect") << redirect << QStringLiteral("reply rejected (status not 2xx): ");
    FakeReply huge;
    huge.generatedBytes = qint64(1) << 30;
    QTest::newRow("a gigabyte") << huge << QStringLiteral("reply rejected (larger than ");
    FakeReply held = FakeReply::picture();
    held.chunkSize = 10;
    held.chunkIntervalMs = 600000;
    QTest::newRow("held") << held << QStringLiteral("reply rejected (nothing received for ");
}

// A picture is kept only when it came whole and is one; anything else leaves
// nothing behind, so the next need asks for it again.
void TestMainWindowPresenterServer::devicePictureReplies()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, line);
    const QString download = kPrefix + QStringLiteral("deviceInfo/download");
    mServer.setReply(download, reply);
    HttpRequest::getInstance()->setDownloadIdleTimeout(TestTiming::ms(200));
    start();
    DeviceInfo model;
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
        QCOMPARE(stored.readAll(), reply.body);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(log.lines().filter(line).size(), 1, TestTiming::ms(10000));
        QVERIFY2(log.lines().filter(line).first().contains(model.homeImage),
                 qPrintable(log.lines().filter(line).first()));
        QCOMPARE(mView->count(QStringLiteral("setHomeImage")), 0);
    }
    QTRY_VERIFY(!QFile::exists(path + QStringLiteral(".part")));
    QCOMPARE(QFile::exists(path), kept);
    QVERIFY(mServer.bytesServed() < 64 * 1024 * 1024);

    // The next need: from disk when kept, else asked again.
    Probe::showDevicePictures(mP, model);
    QTRY_COMPARE(mServer.requestsTo(download).size(), kept ? 1 : 2);
    QFile::remove(path);
}
