/*
 * Checks how InternetUtils turns network state into signals, and how RouteNetworkState reads that
 * state from routing tables. The poller tests swap the global NetworkState instance for a fake,
 * set its answer, and let the spy's wait run the event loop until a poll or notice is handled. A
 * signal carries true or false, while state() is 0 before the first known answer, then 1 for
 * connected or -1 for disconnected. The route tests write small tables to the sandbox and read
 * them back.
 */
#include "Platform/NetworkStateFake.h"
#include "Platform/NetworkStateRoute.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/InternetUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <sys/socket.h>
#include <unistd.h>

// The fake with a descriptor of change notices the test writes to.
class NoticingNetworkState : public FakeNetworkState
{
public:
    // Index 0 is the end handed out for watching, index 1 the end the test writes to. Non-blocking
    // mode lets the draining loop below end once the buffer is empty.
    NoticingNetworkState() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, mPair); }
    ~NoticingNetworkState() override
    {
        ::close(mPair[0]);
        ::close(mPair[1]);
    }
    int changeNotices() override { return mPair[0]; }
    void takeChangeNotices() override
    {
        // Reads until nothing is left; otherwise the descriptor would stay readable after the
        // notice was handled.
        char c;
        while (::read(mPair[0], &c, 1) > 0) {}
    }
    // QVERIFY returns from this function only, so a failed write marks the test as failed but the
    // caller goes on.
    void notice() { QVERIFY(::write(mPair[1], "x", 1) == 1); }

private:
    int mPair[2] = {-1, -1};
};

class TestInternetUtils : public QObject
{
    Q_OBJECT
private:
    FakeNetworkState mFake;

private slots:
    void init()
    {
        // A fresh fake replaces whatever answer the previous test or data row had set.
        mFake = FakeNetworkState();
        NetworkState::setInstanceForTest(&mFake);
    }
    void cleanup() { NetworkState::setInstanceForTest(nullptr); }

    void firstReportEvenWhenDisconnected()
    {
        mFake.setConnected(false);
        InternetUtils poller(20);
        QSignalSpy spy(&poller, &InternetUtils::signalInternetStateChange);
        QCOMPARE(poller.state(), 0);
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.takeFirst().at(0).toBool(), false);
        QCOMPARE(poller.state(), -1);
        const int queries = mFake.queries();
        // takeFirst emptied the spy, so the count covers new signals only. Five more queries prove
        // that polling went on meanwhile.
        QTRY_VERIFY(mFake.queries() >= queries + 5);  // unchanged: silent
        QCOMPARE(spy.count(), 0);
    }

    void changesReportedOnceEach()
    {
        InternetUtils poller(20);
        QSignalSpy spy(&poller, &InternetUtils::signalInternetStateChange);
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);
        mFake.setConnected(false);
        QVERIFY(spy.wait(1000));
        mFake.setConnected(true);
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(spy.at(1).at(0).toBool(), true);
        QCOMPARE(poller.state(), 1);
    }

    void unavailableStateReportsNothing()
    {
        mFake.setAvailable(false);
        InternetUtils poller(20);
        QSignalSpy spy(&poller, &InternetUtils::signalInternetStateChange);
        QTRY_VERIFY(mFake.queries() >= 3);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(poller.state(), 0);
        // Failed reads left the state at 0, so the first good answer counts as a change and is
        // reported.
        mFake.setAvailable(true);
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.count(), 1);
    }

    void firstPollAfterOneInterval()
    {
        // Started before the poller, so the measured time includes the whole interval. The bound
        // of 940 ms lies just under the 950 ms that a timer 5 % early could give.
        QElapsedTimer clock;
        clock.start();
        InternetUtils poller;
        QSignalSpy spy(&poller, &InternetUtils::signalInternetStateChange);
        QVERIFY(spy.wait(TestTiming::ms(5000)));
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= 1000 * 0.94, qPrintable(QString::number(clock.elapsed())));
    }

    void noticesReplacePolling()
    {
        NoticingNetworkState noticing;
        NetworkState::setInstanceForTest(&noticing);
        InternetUtils poller(20);
        QSignalSpy spy(&poller, &InternetUtils::signalInternetStateChange);
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);
        const int queries = noticing.queries();
        QVERIFY(!spy.wait(200));  // ten periods: no poll
        QCOMPARE(noticing.queries(), queries);
        noticing.setConnected(false);
        noticing.notice();
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.takeFirst().at(0).toBool(), false);
        // A notice with nothing changed reads again and reports nothing.
        noticing.notice();
        // One read for the notice that brought a change and one for this notice make two.
        QTRY_COMPARE(noticing.queries(), queries + 2);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(poller.state(), -1);
        NetworkState::setInstanceForTest(nullptr);

        // The kernel's notices need no privilege.
        RouteNetworkState routes;
        QVERIFY(routes.changeNotices() >= 0);
        // With no notice pending this must return at once; a blocking read would hang the test.
        routes.takeChangeNotices();
    }

    void routeTables_data()
    {
        QTest::addColumn<QByteArray>("ipv4");
        QTest::addColumn<QByteArray>("ipv6");
        QTest::addColumn<bool>("connected");
        const QByteArray head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
        QTest::newRow("default route")
            << head + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n"
            << QByteArray() << true;
        QTest::newRow("only local net")
            << head + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
            << QByteArray() << false;
        // Differs from the first row only in the flags: 0002 lacks the up bit 0x1 that 0003 has.
        QTest::newRow("default route down")
            << head + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n"
            << QByteArray() << false;
        QTest::newRow("loopback default")
            << head + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n"
            << QByteArray() << false;
        QTest::newRow("ipv6 default")
            << head
            << QByteArray(
                   "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n")
            << true;
        // The all-zero destination looks like a default route, but the flags 00200200 carry the
        // reject bit 0x200 and lack the up bit 0x1.
        QTest::newRow("ipv6 reject")
            << head
            << QByteArray(
                   "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n")
            << false;
    }
    void routeTables()
    {
        QFETCH(QByteArray, ipv4);
        QFETCH(QByteArray, ipv6);
        QFETCH(bool, connected);
        const QString v4 = Sandbox::root() + QStringLiteral("/route");
        const QString v6 = Sandbox::root() + QStringLiteral("/ipv6_route");
        // Each file is closed at the end of its pass, so its bytes are written out before the
        // reader opens it. WriteOnly drops the table of the row before.
        for (const auto &pair : {qMakePair(v4, ipv4), qMakePair(v6, ipv6)}) {
            QFile f(pair.first);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pair.second);
        }
        RouteNetworkState routes(v4, v6);
        // Starts with the wrong answer, so a reader that leaves it untouched fails the comparison.
        bool state = !connected;
        QVERIFY(routes.connectedState(&state));
        QCOMPARE(state, connected);
        // An empty IPv6 table still gives an answer above; with neither file there, the call
        // itself returns false.
        RouteNetworkState missing(v4 + QStringLiteral(".none"), v6 + QStringLiteral(".none"));
        QVERIFY(!missing.connectedState(&state));
    }
};

VOXMIRA_TEST_MAIN(TestInternetUtils)
#include "tst_internetutils.moc"
