// The server session alone against a loopback application server, with the
// device side on fakes and no view: the start-up sequence and its failure
// limits, the sequencer's rest, the heartbeat, and what it tells in place of
// a window (the phrase of the day, an update to offer, the opening delay to
// store). The device tick is not started; the mouse's identifiers and
// readiness are handed in directly.
#include "AppServerScript.h"
#include "Device/DeviceController.h"
#include "FakeHttpServer.h"
#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "LogCapture.h"
#include "LoopWait.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Sandbox.h"
#include "Server/ServerSession.h"
#include "ServerSessionProbe.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

Q_DECLARE_METATYPE(FakeReply)

using namespace AppServerScript;
using Probe = ServerSessionProbe;

// The one seam of the device side the session needs: the end of the chain.
class DeviceControllerProbe
{
public:
    static void setDeviceInfoReady(DeviceController *c) { c->mDeviceInfoReady = true; }
    static DeviceOpenTime openTime(DeviceController *c)
    {
        QMutexLocker locker(&c->mMutex);
        return c->mLink.openTime;
    }
};

namespace {

constexpr int kTimeoutMs = 3000;

}  // namespace

class TestServerSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequence();
    void toldInPlaceOfAView_data();
    void toldInPlaceOfAView();
    void refusedVersionRecordOffersNothing_data();
    void refusedVersionRecordOffersNothing();
    void openDelay_data();
    void openDelay();
    void limits_data();
    void limits();
    void countersAcrossStages();
    void foreignErrorsDoNotRestartTheStage_data();
    void foreignErrorsDoNotRestartTheStage();
    void sequencerRestsWhenThrough();
    void heartbeat();

private:
    void start(UserPreferences prefs = UserPreferences());
    void goOnline();
    void deviceInfoReady() { DeviceControllerProbe::setDeviceInfoReady(mC.get()); }

    ScriptedDesktopWindows mDesktop;
    FakeHttpServer mServer;
    std::unique_ptr<DeviceController> mC;
    ServerSession *mS = nullptr;
};

void TestServerSession::initTestCase()
{
    Sandbox::reset();
    QVERIFY(mServer.listen());
    AppServerScript::serveAppAndIpLookup(mServer);
    DesktopWindows::setInstanceForTest(&mDesktop);
}

void TestServerSession::init()
{
    setGoodReplies(mServer);
    mDesktop.hasForeground = false;
}

void TestServerSession::cleanup()
{
    delete mS;
    mS = nullptr;
    mC.reset();
    // Requests sent just before the session went may reach the server only
    // now; its going cancels them, so a short quiet tells that none is left.
    QVERIFY(mServer.settle(TestTiming::ms(25)));
    mServer.clearRequests();
}

void TestServerSession::start(UserPreferences prefs)
{
    mC = std::make_unique<DeviceController>();
    mS = new ServerSession(mC.get());
    mS->setPreferences(prefs);
    Probe::httpTimer(mS)->setInterval(2);
    HttpManager::getInstance()->setTimeout(kTimeoutMs);
    mC->onDeviceRemoteFlashID(kRemoteId + QStringLiteral("0000000000000000"));
    mC->onDeviceDongleFlashID(kDongleId);
}

void TestServerSession::goOnline()
{
    mS->onInternetStateChange(true);
    // The report restarts the timer at its usual pace; the test's is shorter.
    Probe::httpTimer(mS)->setInterval(2);
}

// The whole sequence with nothing but the device side behind it: each stage
// in turn, the registration held until the mouse is read, and what each
// reply hands on.
void TestServerSession::sequence()
{
    UserPreferences prefs;
    prefs.calendarPhrases = 1;
    prefs.checkUpdate = 1;
    start(prefs);
    QSignalSpy ipId(mS, &ServerSession::signalLocalIpId);
    QSignalSpy directUIs(mS, &ServerSession::signalDirectUIsToInput);
    QSignalSpy heartbeatStart(mS, &ServerSession::signalStartHeartbeat);
    QSignalSpy versions(mS, &ServerSession::signalAppVersion);
    QSignalSpy phrases(mS, &ServerSession::signalCalendarPhrases);
    QSignalSpy offers(mS, &ServerSession::signalUpdateOffered);
    QSignalSpy delays(mS, &ServerSession::signalOpenDelayStored);

    goOnline();
    QVERIFY_IN_LOOP(Probe::stageAnswered(mS, 6));
    QVERIFY(mServer.settle(TestTiming::ms(20)));
    QCOMPARE(stagePathsSeen(mServer), kStagePaths.mid(1, 6));
    QVERIFY(!Probe::sequenceFinished(mS));

    deviceInfoReady();
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    QCOMPARE(stagePathsSeen(mServer), kStagePaths.mid(1));
    QCOMPARE(heartbeatStart.size(), 1);
    QVERIFY(Probe::heartbeatTimer(mS)->isActive());
    QCOMPARE(ipId.size(), 1);
    QCOMPARE(ipId[0][0].toInt(), 57);
    QCOMPARE(directUIs.size(), 1);
    QCOMPARE(versions.size(), 1);
    QCOMPARE(phrases.size(), 1);
    QCOMPARE(phrases[0][0].value<CalendarPhrases>().content, QStringLiteral("c"));
    QCOMPARE(offers.size(), 0);  // already the newest
    QCOMPARE(delays.size(), 1);
    QCOMPARE(delays[0][0].toInt(), 100);
    // The device side has the list and the delay.
    QCOMPARE(mC->deviceInfoList().value(0).pid, QStringLiteral("F50D"));
    QVERIFY(mC->openTimeKnown());
    QCOMPARE(DeviceControllerProbe::openTime(mC.get()).time, 100);
    const Device device = mS->device();
    QCOMPARE(device.remoteFlashID, kRemoteId);
    QCOMPARE(device.dongleFlashID, kDongleId);
    QCOMPARE(Probe::deviceRecord(mS).device, 91);
}

void TestServerSession::toldInPlaceOfAView_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("calendarPhrases");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("phrases");    // signalCalendarPhrases
    QTest::addColumn<QString>("offer");  // signalUpdateOffered, empty for none
    QTest::addColumn<int>("upToDate");   // signalUpToDate
    QTest::newRow("sequence, phrases wanted, newer version")
        << "startup" << 1 << "3.0" << 1 << "New Version:3.0\r\nn#o" << 0;
    QTest::newRow("sequence, phrases not wanted, same version")
        << "startup" << 0 << "2.1.3.0" << 0 << QString() << 0;
    QTest::newRow("manual, same version") << "manual" << 0 << "2.1.3.0" << 0 << QString() << 1;
    QTest::newRow("manual, newer version")
        << "manual" << 0 << "3.0" << 0 << "发现新版本:3.0\r\nn#o" << 0;
    QTest::newRow("periodic, newer version")
        << "periodic" << 0 << "3.0" << 0 << "New Version:3.0\r\nn#o" << 0;
}

// What a window would show leaves as a signal, decided as the window's
// presenter used to decide it.
void TestServerSession::toldInPlaceOfAView()
{
    QFETCH(QString, check);
    QFETCH(int, calendarPhrases);
    QFETCH(QString, version);
    QFETCH(int, phrases);
    QFETCH(QString, offer);
    QFETCH(int, upToDate);
    // The notes split on "#": the offer shows each piece on a line of its own.
    offer.replace(QLatin1String("#"), QLatin1String("\r\n"));
    mServer.setReply(
        kStagePaths[1],
        FakeReply::json(
            QStringLiteral(R"({"code":1,"data":{"id":1,"version":"%1","description":"n#o"}})")
                .arg(version)
                .toUtf8()));
    UserPreferences prefs;
    prefs.calendarPhrases = calendarPhrases;
    prefs.checkUpdate = 1;
    start(prefs);
    QSignalSpy versions(mS, &ServerSession::signalAppVersion);
    QSignalSpy told(mS, &ServerSession::signalCalendarPhrases);
    QSignalSpy offers(mS, &ServerSession::signalUpdateOffered);
    QSignalSpy newest(mS, &ServerSession::signalUpToDate);
    if (check == QLatin1String("startup")) {
        deviceInfoReady();
        goOnline();
        QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    } else if (check == QLatin1String("manual")) {
        mS->checkNewestAppVersion();
    } else {
        mS->onCheckVersion();
    }
    QTRY_COMPARE(versions.size(), 1);
    QCOMPARE(told.size(), phrases);
    QCOMPARE(offers.size(), offer.isEmpty() ? 0 : 1);
    if (!offer.isEmpty())
        QCOMPARE(offers[0][0].toString(), offer);
    QCOMPARE(newest.size(), upToDate);
}

// A version record with a version past its bound is refused wherever it
// comes from: no page is filled and nothing is offered, at start-up or
// later, and the start-up sequence still finishes.
void TestServerSession::refusedVersionRecordOffersNothing_data()
{
    QTest::addColumn<QString>("check");
    QTest::newRow("startup") << "startup";
    QTest::newRow("manual") << "manual";
    QTest::newRow("periodic") << "periodic";
}

void TestServerSession::refusedVersionRecordOffersNothing()
{
    QFETCH(QString, check);
    const QJsonObject data{{QStringLiteral("id"), 1},
                           {QStringLiteral("version"), QString(1000000, QLatin1Char('3'))},
                           {QStringLiteral("description"), QString(1000000, QLatin1Char('n'))}};
    mServer.setReply(kStagePaths[1],
                     FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), 1},
                                                               {QStringLiteral("data"), data}})
                                         .toJson(QJsonDocument::Compact)));
    UserPreferences prefs;
    prefs.checkUpdate = 1;
    start(prefs);
    QSignalSpy versions(mS, &ServerSession::signalAppVersion);
    QSignalSpy offers(mS, &ServerSession::signalUpdateOffered);
    QSignalSpy newest(mS, &ServerSession::signalUpToDate);
    LogCapture log;
    if (check == QLatin1String("startup")) {
        deviceInfoReady();
        goOnline();
        QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    } else {
        if (check == QLatin1String("manual"))
            mS->checkNewestAppVersion();
        else
            mS->onCheckVersion();
        QTRY_VERIFY(!log.lines().filter(QStringLiteral("version reply refused")).isEmpty());
        QVERIFY(mServer.settle(TestTiming::ms(50)));
    }
    QCOMPARE(versions.size(), 0);
    QCOMPARE(offers.size(), 0);
    QCOMPARE(newest.size(), 0);
    for (const QString &line : log.lines())
        QVERIFY2(line.size() < 1000, qPrintable(line.left(200)));
}

void TestServerSession::openDelay_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("stored");  // signalOpenDelayStored's value, -1 for none
    QTest::addColumn<int>("id");      // of the device side's opening time
    QTest::addColumn<int>("time");
    QTest::newRow("the server's time")
        << true << FakeReply::json(R"({"code":1,"data":{"id":2,"time":100}})") << 100 << 2 << 100;
    QTest::newRow("offline: the saved delay") << false << FakeReply() << -1 << 1 << 700;
    QTest::newRow("no usable time: the saved delay")
        << true << FakeReply::json(R"({"code":1,"data":{"id":2,"time":-1}})") << -1 << 1 << 700;
    QTest::newRow("refused: the saved delay")
        << true << FakeReply::json("{}", 500) << -1 << 1 << 700;
}

// The device side asks for the delay before opening; the session answers
// with the server's time, stored for the next start, or the saved one.
void TestServerSession::openDelay()
{
    QFETCH(bool, online);
    QFETCH(FakeReply, reply);
    QFETCH(int, stored);
    QFETCH(int, id);
    QFETCH(int, time);
    mServer.setReply(kStagePaths[3], reply);
    UserPreferences prefs;
    prefs.delayOpenDeviceTime = 700;
    start(prefs);
    mS->setInternetState(online);
    QSignalSpy delays(mS, &ServerSession::signalOpenDelayStored);
    QVERIFY(!mC->openTimeKnown());
    emit mC->signalOpenTimeWanted();
    emit mC->signalOpenTimeWanted();  // one request however many ticks ask
    QTRY_VERIFY(mC->openTimeKnown());
    QCOMPARE(DeviceControllerProbe::openTime(mC.get()).id, id);
    QCOMPARE(DeviceControllerProbe::openTime(mC.get()).time, time);
    QCOMPARE(delays.size(), stored < 0 ? 0 : 1);
    if (stored >= 0)
        QCOMPARE(delays[0][0].toInt(), stored);
    QVERIFY(mServer.settle(TestTiming::ms(20)));
    QCOMPARE(mServer.requestsTo(kStagePaths[3]).size(), online ? 1 : 0);
}

void TestServerSession::limits_data()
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

void TestServerSession::limits()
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
    deviceInfoReady();
    goOnline();
    // Hundreds of requests one after the other: waited for in an event loop.
    QVERIFY(waitInLoop([&] { return log.lines().contains(giveUp); }, TestTiming::ms(30000)));
    QCOMPARE(log.lines().count(giveUp), 1);
    // The stage is given up and the sequence goes on to its end.
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    QCOMPARE(mServer.requestsTo(kStagePaths[stage]).size(), requests);
    for (int s = stage + 1; s <= 9; ++s)
        QCOMPARE(mServer.requestsTo(kStagePaths[s]).size(), 1);
    QVERIFY(Probe::heartbeatTimer(mS)->isActive());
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

void TestServerSession::countersAcrossStages()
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
    QCOMPARE(Probe::networkErrors(mS), 0);  // cleared by the give-up
}

void TestServerSession::foreignErrorsDoNotRestartTheStage_data()
{
    QTest::addColumn<QString>("check");
    QTest::newRow("manual version check") << QStringLiteral("manual");
    QTest::newRow("periodic version check") << QStringLiteral("periodic");
}

void TestServerSession::foreignErrorsDoNotRestartTheStage()
{
    QFETCH(QString, check);
    FakeReply slowUpload = FakeReply::json(R"({"code":1,"data":{"id":57}})");
    slowUpload.delayMs = 300;
    mServer.setReply(kStagePaths[6], slowUpload);
    LogCapture log;
    start();
    deviceInfoReady();
    goOnline();
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[6]).size(), 1);
    // While the upload is in flight, a version check fails; it is counted.
    mServer.setReply(kStagePaths[1], FakeReply::json("{}", 500));
    if (check == QLatin1String("manual"))
        mS->checkNewestAppVersion();
    else
        mS->onCheckVersion();
    const auto errorLogged = [&log]() {
        for (const QString &line : log.lines())
            if (line.startsWith(QLatin1String("MainWindow::onHttpError: url:"))
                && line.contains(QLatin1String("appVersion")))
                return true;
        return false;
    };
    QTRY_VERIFY(errorLogged());
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    QCOMPARE(mServer.requestsTo(kStagePaths[6]).size(), 1);
    QCOMPARE(mServer.requestsTo(kStagePaths[7]).size(), 1);
    QCOMPARE(mServer.requestsTo(kStagePaths[1]).size(), 2);
}

// The sequencer's timer runs only while a stage is left to issue: an idle
// program must not wake for it.
void TestServerSession::sequencerRestsWhenThrough()
{
    start();
    deviceInfoReady();
    QTimer *timer = Probe::httpTimer(mS);
    QVERIFY(!timer->isActive());  // offline at start
    goOnline();
    QVERIFY(timer->isActive());
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    QVERIFY(!timer->isActive());

    mS->onInternetStateChange(false);
    QVERIFY(!timer->isActive());
    goOnline();
    QVERIFY(timer->isActive());
    QTRY_COMPARE(mServer.requestsTo(kStagePaths[7]).size(), 2);
    QTRY_VERIFY(!timer->isActive());

    // Stages cleared (a mouse that did not open) are all asked again.
    mS->clearStageFlags();
    QVERIFY(timer->isActive());
    timer->setInterval(2);
    for (int s = 1; s <= 9; ++s)
        QVERIFY_IN_LOOP(mServer.requestsTo(kStagePaths[s]).size() == (s == 7 ? 3 : 2));
    QVERIFY_IN_LOOP(!timer->isActive());

    // Offline a clearing starts nothing; the return of the connection does.
    mS->onInternetStateChange(false);
    mS->clearStageFlags();
    QVERIFY(!timer->isActive());
}

void TestServerSession::heartbeat()
{
    const QString path = kHeartbeatPath;
    start();
    deviceInfoReady();
    goOnline();
    QVERIFY_IN_LOOP(Probe::sequenceFinished(mS));
    Probe::heartbeatTimer(mS)->setInterval(20);
    QTRY_VERIFY(mServer.requestsTo(path).size() >= 2);
    const QJsonObject body = bodyOf(mServer.requestsTo(path).value(0));
    QCOMPARE(body.value(QStringLiteral("device")).toInt(), 91);
    QCOMPARE(body.value(QStringLiteral("ip")).toInt(), 57);
    QCOMPARE(body.value(QStringLiteral("remoteFlashID")).toString(), kRemoteId);
    QCOMPARE(body.value(QStringLiteral("dongleFlashID")).toString(), kDongleId);
    QCOMPARE(body.value(QStringLiteral("appVersion")).toString(), QStringLiteral("2.1.3.0"));
    QCOMPARE(body.value(QStringLiteral("systemVersion")).toString(),
             Probe::deviceRecord(mS).systemVersion);

    // Offline the beats send nothing; errors of a beat change nothing.
    mServer.setReply(path, FakeReply::json("{}", 500));
    mS->onInternetStateChange(false);
    const int sent = settledCount([&] { return mServer.requestsTo(path).size(); });
    QVERIFY(sent >= 0);
    // Two more beats come and go without a request.
    QSignalSpy beats(Probe::heartbeatTimer(mS), &QTimer::timeout);
    QTRY_VERIFY(beats.size() >= 2);
    QVERIFY(mServer.settle(TestTiming::ms(20)));
    QCOMPARE(mServer.requestsTo(path).size(), sent);
    QCOMPARE(Probe::networkErrors(mS), 0);
    QVERIFY(Probe::heartbeatTimer(mS)->isActive());
}

VOXMIRA_TEST_MAIN(TestServerSession)
#include "tst_serversession.moc"
