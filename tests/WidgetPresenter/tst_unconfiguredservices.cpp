// A first start without "services.ini": every service keeps its "not
// configured" host, and nothing of the start-up leaves the machine, not a
// request, not a name to look up, not even through a proxy.
#include "FakeMainWindowView.h"
#include "FakeTunnelProxy.h"
#include "Http/HttpManager.h"
#include "LogCapture.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/NetworkStateFake.h"
#include "ResolverProbe.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/InternetUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QFile>
#include <QNetworkProxy>

using Probe = MainWindowPresenterProbe;

// The row's presenter and view are locals of startUp(), but the network and desktop fakes are
// members: their addresses are handed over once in initTestCase() and stay in use through all the
// proxy rows.
class TestUnconfiguredServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUp_data();
    void startUp();

private:
    FakeNetworkState mNet;
    ScriptedDesktopWindows mDesktop;
};

void TestUnconfiguredServices::initTestCase()
{
    Sandbox::reset();
    // A settings file here would give the services real hosts, and the "not configured" lines
    // expected at the end would not come.
    QVERIFY(!QFile::exists(ServiceSettings::filePath()));
    // The network starts as unavailable, so that the start-up begins only with the explicit
    // onInternetStateChange(true) in startUp().
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
    DesktopWindows::setInstanceForTest(&mDesktop);
}

void TestUnconfiguredServices::startUp_data()
{
    QTest::addColumn<int>("proxyType");
    QTest::newRow("no proxy") << 0;
    QTest::newRow("HTTP proxy") << 1;
    QTest::newRow("SOCKS5 proxy") << 2;
}

void TestUnconfiguredServices::startUp()
{
    QFETCH(int, proxyType);
    // The settings object is shared by the whole process, so each row loads it anew. The same
    // three notices are expected in every row, not just in the first.
    ServiceSettings::getInstance()->reload();
    // Anything sent through the proxy would reach this.
    FakeTunnelProxy proxy;
    QVERIFY(proxy.listen());
    ResolverProbe::clear();
    LogCapture log;

    FakeMainWindowView view;
    MainWindowPresenter presenter(&view);
    MainWindowPresenter *p = &presenter;
    // Without its link to InternetUtils the presenter hears of the network only through the direct
    // call below.
    QObject::disconnect(InternetUtils::getInstance(), nullptr, p, nullptr);
    Probe::stopTick(p);
    // The proxy is set before the network is reported, so the first request already falls under
    // it. The "no proxy" row passes the same host and port, with type 0.
    p->setNetworkProxy(proxyType, proxy.host(), QString::number(proxy.port()), QString(),
                       QStringLiteral("ann"), QStringLiteral("pw1"));
    p->onDeviceRemoteFlashID(QStringLiteral("A1A2A3A4A5A6A7A80000000000000000"));
    p->onDeviceDongleFlashID(QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0"));
    Probe::setDeviceInfoReady(p);
    p->onInternetStateChange(true);
    Probe::httpTimer(p)->setInterval(2);
    // The streaming recognition's server list, through libcurl.
    ZevazovivWSSpeech *ws = ZevazovivWSSpeech::getInstance();
    // Short pauses between attempts let the three failed connections awaited below come quickly.
    ws->setReconnectBackoff(20, 40);
    ws->onMouseActiveState(true);

    // Every stage fails at once, as a name not found would, until its
    // limit gives it up.
    QTRY_VERIFY_WITH_TIMEOUT(Probe::sequenceFinished(p), TestTiming::ms(30000));
    const QStringList lines = log.lines();
    // Exactly one line per stage: none would mean a stage that never gave up, two a stage that was
    // run again.
    for (const char *giveUp :
         {"Http Error超时处理:get AppVersion...", "Http Error超时处理:get DeviceList...",
          "Http Error超时处理:get Device OpenTime...", "Http Error超时处理:get IpAddress...",
          "Http Error超时处理:get IpInfo...", "Http Error超时处理:upload IpInfo...",
          "Http Error超时处理:register Device...", "Http Error超时处理:get CalendarPhrases...",
          "Http Error超时处理:get DirectUIList..."})
        QCOMPARE(lines.count(QString::fromUtf8(giveUp)), 1);
    // More than one failure of the same request shows that the stage was retried before it gave
    // up.
    QVERIFY(lines.count(QStringLiteral("MainWindow::onHttpError: url:http://appserver.invalid/"
                                       "DravelVoxmiraV2EN/version/appVersion, "
                                       "error:QNetworkReply::HostNotFoundError"))
            > 1);
    // The log is read afresh here, as the list taken above does not grow with it.
    QTRY_VERIFY(log.lines().filter(QStringLiteral("websocket connect failed")).size() >= 3);
    // The speech object outlives this row, so its reconnecting is ended before the final checks.
    ws->onMouseActiveState(false);

    // The requests failed as if the host had not been found, yet no such name may have been asked
    // for.
    QCOMPARE(ResolverProbe::invalidNames(), QStringList());
    // Nothing reaches the proxy later either.
    QTest::qWait(TestTiming::ms(50));
    QCOMPARE(proxy.connections(), 0);
    // The services may report in a different order from run to run, hence the sorting. The exact
    // list also proves that the retries do not repeat a notice.
    QStringList told = log.lines().filter(QStringLiteral("service not configured"));
    told.sort();
    QCOMPARE(told, (QStringList{
                       QStringLiteral("service not configured, nothing is sent to it: appServer "
                                      "(appserver.invalid)"),
                       QStringLiteral("service not configured, nothing is sent to it: ipLookup "
                                      "(iplookup.invalid)"),
                       QStringLiteral("service not configured, nothing is sent to it: "
                                      "zevazovivWsList (wslist.zevazoviv.invalid)"),
                   }));
}

VOXMIRA_TEST_MAIN(TestUnconfiguredServices)
#include "tst_unconfiguredservices.moc"
