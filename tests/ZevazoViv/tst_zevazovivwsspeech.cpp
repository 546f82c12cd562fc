#include "FakeAudioSource.h"
#include "FakeHttpServer.h"
#include "FakeTunnelProxy.h"
#include "FakeWebSocketServer.h"
#include "LogCapture.h"
#include "Recorder/RecordManager.h"
#include "RecorderFixture.h"
#include "ResidentMemory.h"
#include "Sandbox.h"
#include "TestCertificate.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "ZevazoViv/AudioLevel.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>

#include <unistd.h>

namespace {
const QString kAppKey = QStringLiteral("TestAppKey0001");
const QString kSecret =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789ab");
const QString kDeviceId = QStringLiteral("123456789012345");

QByteArray samples(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values) {
        data.append(static_cast<char>(v & 0xff));
        data.append(static_cast<char>((v >> 8) & 0xff));
    }
    return data;
}
}  // namespace

class TestZevazovivWSSpeech : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { RecorderFixture::useSource(nullptr); }
    void init();
    void cleanup();

    void prepareCommand_data();
    void prepareCommand();
    void audioCommand();
    void chunkLevel_data();
    void chunkLevel();

    void connectsWhileActive();
    void reconnectsAfterDrop_data();
    void reconnectsAfterDrop();
    void refusedServerBacksOff();
    void droppingServerBacksOff();
    void failureRunLog();
    void serverListTimeout();
    void serverListEntries_data();
    void serverListEntries();
    void serverListThroughProxy_data();
    void serverListThroughProxy();
    void socketThroughProxy_data();
    void socketThroughProxy();
    void proxyChangeReconnects();
    void startWhileDownReportsError();
    void pressConnectsAtOnce();
    void pressDuringOutage();
    void endedBeforeTheConnection_data();
    void endedBeforeTheConnection();
    void closeOfIdleConnection_data();
    void closeOfIdleConnection();
    void connectionThatStayedOpen();
    void serverListTooLarge();
    void deadLongServerListLoggedShort();

    void recognitionFromWavFile();
    void replies_data();
    void replies();
    void dropMidRecognition();
    void prepareRefused();
    void tooLargeMessageEndsRecognition();

private:
    void connectEngine();
    void record(ZevazovivWSSpeech *engine);

    TestCertificate mCert;
    QScopedPointer<AudioSource> mTone;
    // Most cases hand the engine their own chunks: no microphone adds any.
    QScopedPointer<AudioSource> mNoMicrophone;
    FakeWebSocketServer *mFake = nullptr;
    ZevazovivWSSpeech *mEngine = nullptr;
    QStringList mSignals;
};

void TestZevazovivWSSpeech::initTestCase()
{
    Sandbox::reset();
    const QString wav = Sandbox::root() + QStringLiteral("/tone.wav");
    QVERIFY(writeWavFile(wav, toneSamples(16000, 400), 16000));
    mTone.reset(new FileAudioSource(wav, 20));
    mNoMicrophone.reset(new FakeAudioSource({}, -1, wav));
    QVERIFY(mCert.make(Sandbox::root() + QStringLiteral("/tls")));
    mFake = new FakeWebSocketServer(this);
    QVERIFY(mFake->start(mCert.certPath, mCert.keyPath));
    mFake->setCredentials(kAppKey, kSecret, kDeviceId);
    Sandbox::writeServices(
        {{QStringLiteral("zevazovivWsListHost"), QStringLiteral("localhost")},
         {QStringLiteral("zevazovivWsListPort"), QString::number(mFake->httpsPort())},
         {QStringLiteral("zevazovivWsListCaBundle"), mCert.certPath},
         {QStringLiteral("zevazovivAppKey"), kAppKey},
         {QStringLiteral("zevazovivAppSecret"), kSecret},
         {QStringLiteral("zevazovivDeviceId"), kDeviceId}});
}

void TestZevazovivWSSpeech::init()
{
    mFake->setMode(FakeWebSocketServer::Normal);
    mFake->setServerList(mFake->wsEntry().toLatin1());
    mFake->setServerListDelay(0);
    mFake->setPrepareCode(8000);
    mFake->setTranscript({}, QString());
    mFake->clearLog();
    mSignals.clear();
    // A capture of the case's own: none of an earlier case's audio is left.
    RecorderFixture::useSource(mNoMicrophone.data());
    mEngine = new ZevazovivWSSpeech;
    mEngine->setReconnectBackoff(50, 200);
    record(mEngine);
}

void TestZevazovivWSSpeech::cleanup()
{
    delete mEngine;
    mEngine = nullptr;
    mFake->closeClients();
    QTRY_COMPARE(mFake->openClients(), 0);
}

void TestZevazovivWSSpeech::record(ZevazovivWSSpeech *engine)
{
    connect(engine, &ZevazovivWSSpeech::signalBegin, this, [this]() { mSignals << "begin"; });
    connect(engine, &ZevazovivWSSpeech::signalEnd, this, [this]() { mSignals << "end"; });
    connect(engine, &ZevazovivWSSpeech::signalFlushResult, this,
            [this](const QString &t) { mSignals << QStringLiteral("flush:") + t; });
    connect(engine, &ZevazovivWSSpeech::signalResult, this,
            [this](const QString &t) { mSignals << QStringLiteral("result:") + t; });
    connect(engine, &ZevazovivWSSpeech::signalError, this, [this](int code, const QString &t) {
        mSignals << QStringLiteral("error:") + QString::number(code) + QLatin1Char(':') + t;
    });
}

void TestZevazovivWSSpeech::connectEngine()
{
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(mFake->openClients(), 1);
}

void TestZevazovivWSSpeech::prepareCommand_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral(
        "{\"body\":{\"body\":{\"appKey\":\"TestAppKey0001\",\"deviceId\":\"123456789012345\","
        "\"encoding\":\"1\",\"lang\":\"en-US\",\"messageId\":\"1001\",\"salt\":\"1700000000\","
        "\"sign\":\"c6c01120232418b4c26739ef46a73d27\",\"state\":");
    const QString tail = QStringLiteral("}},\"cmd\":27,\"flags\":16,\"lrc\":10,\"sessionId\":100}");
    QTest::newRow("begin") << 0 << head + QStringLiteral("0") + tail;
    QTest::newRow("end") << 1 << head + QStringLiteral("1") + tail;
}

void TestZevazovivWSSpeech::prepareCommand()
{
    QFETCH(int, state);
    QFETCH(QString, expected);
    mEngine->start(QStringLiteral("en-US"));  // not connected: sets the language only
    QCOMPARE(QString::fromUtf8(mEngine->prepareCommand(state, QStringLiteral("1700000000"))),
             expected);
    mEngine->stop();
}

void TestZevazovivWSSpeech::audioCommand()
{
    QCOMPARE(ZevazovivWSSpeech::audioCommand(QByteArray("\x01\x02\x03\x04\x05", 5)),
             QByteArray("{\"body\":{\"audiobuffer\":\"AQIDBAU=\"},\"cmd\":26,\"flags\":16,"
                        "\"lrc\":0,\"sessionId\":0}"));
    const QJsonObject big =
        QJsonDocument::fromJson(ZevazovivWSSpeech::audioCommand(QByteArray(8192, '\x7f'))).object();
    QCOMPARE(big.value("body").toObject().value("audiobuffer").toString().size(), 10924);
}

void TestZevazovivWSSpeech::chunkLevel_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("volume");
    QTest::newRow("full scale") << samples({32767, -32767, 32767, -32767}) << 16383 << 136;
    QTest::newRow("mixed") << samples({100, -100, 300, -300}) << 100 << 0;
    QTest::newRow("silence") << samples({0, 0, 0, 0}) << 0 << 0;
    QTest::newRow("most negative") << samples({-32768, -32768}) << 16384 << 136;
    // The odd last byte is not a sample: (16 + 48) / 2 / 2.
    QTest::newRow("odd length") << samples({16, -48}) + QByteArray("\x7f", 1) << 16 << 0;
    QTest::newRow("one byte") << QByteArray("\x7f", 1) << 0 << 0;
}

void TestZevazovivWSSpeech::chunkLevel()
{
    QFETCH(QByteArray, chunk);
    QFETCH(int, level);
    QFETCH(int, volume);
    QCOMPARE(pcmLevel(chunk), level);

    // The engine reports it for started recognitions only.
    QSignalSpy spy(mEngine, &ZevazovivWSSpeech::signalVolume);
    emit RecordManager::getInstance()->signalAudioData(chunk);
    QCOMPARE(spy.count(), 0);
    mEngine->start(QStringLiteral("en-US"));
    emit RecordManager::getInstance()->signalAudioData(chunk);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), volume);
    mEngine->stop();
}

void TestZevazovivWSSpeech::connectsWhileActive()
{
    connectEngine();
    QCOMPARE(mFake->serverListRequests(), 1);
    QVERIFY(mFake->log().contains(QStringLiteral("https: GET /websocket HTTP/1.1")));

    // Active again while connected: nothing new.
    mEngine->onMouseActiveState(true);
    // A fetch or a connection would start at once.
    QTest::qWait(TestTiming::ms(50));
    QCOMPARE(mFake->serverListRequests(), 1);
    QCOMPARE(mFake->connections(), 1);

    // Inactive: closed, and not reopened.
    QSignalSpy closed(mFake, &FakeWebSocketServer::clientDisconnected);
    mEngine->onMouseActiveState(false);
    QVERIFY(closed.wait(2000));
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::UnconnectedState);
    mEngine->onMouseActiveState(false);
    // A connection would start at once.
    QTest::qWait(TestTiming::ms(100));
    QCOMPARE(mFake->connections(), 1);
    QCOMPARE(mFake->serverListRequests(), 1);
}

void TestZevazovivWSSpeech::reconnectsAfterDrop_data()
{
    QTest::addColumn<bool>("recognised");
    QTest::newRow("after a recognition") << true;
    QTest::newRow("without one") << false;
}

void TestZevazovivWSSpeech::reconnectsAfterDrop()
{
    QFETCH(bool, recognised);
    connectEngine();
    if (recognised) {
        mEngine->start(QStringLiteral("en-US"));
        QTRY_COMPARE(mSignals, QStringList{"begin"});
        mEngine->stop();
    }
    mFake->closeClients();
    // At once after a connection that carried a recognition; one that only
    // came and went counts as a failed attempt.
    QTRY_COMPARE(mFake->connections(), 2);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(mFake->serverListRequests(), 2);
    QCOMPARE(mEngine->reconnectDelay(), recognised ? 0 : 50);
}

void TestZevazovivWSSpeech::refusedServerBacksOff()
{
    mFake->setMode(FakeWebSocketServer::Refuse);
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE(mEngine->reconnectDelay(), 50);
    QTRY_COMPARE(mEngine->reconnectDelay(), 100);
    QTRY_COMPARE(mEngine->reconnectDelay(), 200);
    const int fetches = mFake->serverListRequests();
    // A while at the cap (not scaled: the bound below counts its attempts).
    QTest::qWait(450);
    // Capped at 200 ms: about two more attempts, never a tight loop.
    QVERIFY2(mFake->serverListRequests() - fetches <= 3,
             qPrintable(QString::number(mFake->serverListRequests() - fetches)));
    QCOMPARE(mEngine->reconnectDelay(), 200);

    // The service comes back: the next attempt connects, and its first
    // recognition resets the back-off.
    mFake->setMode(FakeWebSocketServer::Normal);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(mEngine->reconnectDelay(), 200);
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{"begin"});
    mEngine->stop();
    const int connections = mFake->connections();
    mFake->closeClients();
    QTRY_COMPARE(mFake->connections(), connections + 1);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(mEngine->reconnectDelay(), 0);
    mSignals.clear();

    // Going inactive stops retrying.
    mEngine->onMouseActiveState(false);
    mFake->setMode(FakeWebSocketServer::Refuse);
    const int before = mFake->serverListRequests();
    // Past the 200 ms back-off: no attempt.
    QTest::qWait(TestTiming::ms(300));
    QCOMPARE(mFake->serverListRequests(), before);
    QVERIFY(mSignals.isEmpty());
}

// A service that takes every connection and drops it at once: the attempts
// thin out to one per longest wait, each step fetches the list once, and
// the log grows by a line now and then, not by several per attempt.
void TestZevazovivWSSpeech::droppingServerBacksOff()
{
    // One "minute" is kMinute ms here; the waits are scaled alike. The real
    // intervals, over 2 minutes, with VOXMIRA_WS_BACKOFF_REAL=1.
    const bool real = qEnvironmentVariableIntValue("VOXMIRA_WS_BACKOFF_REAL") == 1;
    const int minute = real ? 60000 : 1200;
    mEngine->setReconnectBackoff(ZevazovivWSSpeech::RetryFirstMs * minute / 60000,
                                 ZevazovivWSSpeech::RetryMaxMs * minute / 60000);
    mFake->setMode(FakeWebSocketServer::DropAtOnce);
    QVector<int> connectionsAt;
    int logLines = 0;
    int connectedLines = 0;
    qint64 logBytes = 0;
    {
        LogCapture log;
        mEngine->onMouseActiveState(true);
        for (int m = 1; m <= 2; ++m) {
            QTest::qWait(minute);
            connectionsAt << mFake->connections();
        }
        mEngine->onMouseActiveState(false);
        for (const QString &line : log.lines()) {
            ++logLines;
            logBytes += line.toUtf8().size() + 1;
            if (line == QLatin1String("ZevazovivWSSpeech::onConnected()"))
                ++connectedLines;
        }
    }
    const int firstMinute = connectionsAt.at(0);
    const int secondMinute = connectionsAt.at(1) - connectionsAt.at(0);
    qInfo().noquote() << "attempts in the first minute" << firstMinute << "in the second"
                      << secondMinute << "server lists" << mFake->serverListRequests() << "log"
                      << logLines << "lines" << logBytes << "bytes";
    // 1, 2, 4, ... 32 s and then once a minute.
    QVERIFY2(firstMinute >= 3 && firstMinute <= 8, qPrintable(QString::number(firstMinute)));
    QVERIFY2(secondMinute >= 1 && secondMinute <= 2, qPrintable(QString::number(secondMinute)));
    QVERIFY(mFake->serverListRequests() <= mFake->connections() + 1);
    QCOMPARE(mEngine->reconnectDelay(), mEngine->mRetryMax);
    QVERIFY2(logLines <= 20, qPrintable(QString::number(logLines)));
    // Only the first connection of the run is written, and the one reopened
    // at once after the service closed the first.
    QCOMPARE(connectedLines, 2);
    QVERIFY(mSignals.isEmpty());
}

// What the log keeps of a run of failures: the first failures, the first
// after the mouse wakes again, the connection that ends the run, and all of
// a connection that carried a recognition.
void TestZevazovivWSSpeech::failureRunLog()
{
    const QString failed = QStringLiteral("websocket connect failed");
    const QString connected = QStringLiteral("ZevazovivWSSpeech::onConnected()");
    mEngine->setReconnectBackoff(50, 5000);
    mFake->setMode(FakeWebSocketServer::Refuse);
    {
        LogCapture log;
        mEngine->onMouseActiveState(true);
        QTRY_VERIFY(!log.lines().filter(QStringLiteral("(4 in a row)")).isEmpty());
        QCOMPARE(log.lines().filter(failed).size(), 3);
        mEngine->onMouseActiveState(false);
    }
    const int delay = mEngine->reconnectDelay();
    {
        LogCapture log;
        mEngine->onMouseActiveState(true);
        // Waking keeps the wait; the attempt it makes is written.
        QTRY_COMPARE(mEngine->reconnectDelay(), delay * 2);
        QCOMPARE(log.lines().filter(failed).size(), 1);
    }
    {
        LogCapture log;
        mFake->setMode(FakeWebSocketServer::Normal);
        QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
        QCOMPARE(log.lines().filter(connected).size(), 1);
        mEngine->start(QStringLiteral("en-US"));
        QTRY_COMPARE(mSignals, QStringList{"begin"});
        mEngine->stop();
        QCOMPARE(mEngine->reconnectDelay(), 0);
        mFake->closeClients();
        QTRY_VERIFY(
            !log.lines().filter(QStringLiteral("ZevazovivWSSpeech::onDisconnected()")).isEmpty());
    }
}

void TestZevazovivWSSpeech::serverListTimeout()
{
    mFake->setServerListDelay(3000);
    mEngine->setServerListTimeouts(300, 300);
    mEngine->setReconnectBackoff(5000, 5000);
    QElapsedTimer timer;
    timer.start();
    mEngine->onMouseActiveState(true);
    // The request runs elsewhere: this thread is free at once.
    QVERIFY(timer.elapsed() < 500);
    QTRY_COMPARE(mEngine->reconnectDelay(), 5000);
    QCOMPARE(mFake->connections(), 0);
    QCOMPARE(mEngine->socketState(), QAbstractSocket::UnconnectedState);
    QVERIFY(mSignals.isEmpty());
}

void TestZevazovivWSSpeech::serverListThroughProxy_data()
{
    QTest::addColumn<bool>("withPort");
    QTest::newRow("HTTP proxy with credentials") << true;
    // Port 0 stands for a port the user gave that no proxy can have.
    QTest::newRow("proxy without a port: nothing goes out") << false;
}

void TestZevazovivWSSpeech::serverListThroughProxy()
{
    QFETCH(bool, withPort);
    FakeHttpServer proxy;
    QVERIFY(proxy.listen());
    proxy.setDefaultReply(FakeReply::json("{}", 403));
    mEngine->setReconnectBackoff(5000, 5000);
    mEngine->setServerListTimeouts(2000, 2000);
    mEngine->setProxy(true, QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(),
                                          withPort ? proxy.port() : 0, QStringLiteral("ann"),
                                          QStringLiteral("pw1")));
    mEngine->onMouseActiveState(true);
    if (withPort)
        QTRY_COMPARE(proxy.requests().size(), 1);
    QTRY_COMPARE(mEngine->reconnectDelay(), 5000);
    if (withPort) {
        QCOMPARE(proxy.requests().size(), 1);
        const RecordedRequest tunnel = proxy.requests().value(0);
        QCOMPARE(tunnel.method, QByteArray("CONNECT"));
        QCOMPARE(tunnel.target, QStringLiteral("localhost:") + QString::number(mFake->httpsPort()));
        QCOMPARE(tunnel.headers.value("proxy-authorization"),
                 QByteArray("Basic ") + QByteArray("ann:pw1").toBase64());
    } else {
        QCOMPARE(proxy.requests().size(), 0);
    }
    QCOMPARE(mFake->serverListRequests(), 0);
    QCOMPARE(mEngine->socketState(), QAbstractSocket::UnconnectedState);
}

void TestZevazovivWSSpeech::socketThroughProxy_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("tunnelled");
    QTest::newRow("HTTP proxy with credentials") << int(QNetworkProxy::HttpProxy) << true;
    QTest::newRow("SOCKS5 proxy with credentials") << int(QNetworkProxy::Socks5Proxy) << true;
    QTest::newRow("no proxy chosen") << int(QNetworkProxy::NoProxy) << false;
}

// Where the network is reached only through the proxy, the voice goes
// through it too: the service sees no peer but the proxy.
void TestZevazovivWSSpeech::socketThroughProxy()
{
    QFETCH(int, type);
    QFETCH(bool, tunnelled);
    FakeTunnelProxy proxy;
    QVERIFY(proxy.listen());
    proxy.setCredentials(QStringLiteral("ann"), QStringLiteral("pw1"));
    // Qt's application proxy would be the socket's own default.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), 9));
    mEngine->setProxy(tunnelled,
                      QNetworkProxy(QNetworkProxy::ProxyType(type), proxy.host(), proxy.port(),
                                    QStringLiteral("ann"), QStringLiteral("pw1")));
    connectEngine();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{QStringLiteral("begin")});

    const QString wsTarget = mFake->wsEntry();
    QStringList targets;
    for (const FakeTunnelProxy::Tunnel &tunnel : proxy.tunnels()) {
        targets << tunnel.target;
        QCOMPARE(tunnel.kind, QString(type == QNetworkProxy::Socks5Proxy ? "SOCKS5" : "CONNECT"));
        QCOMPARE(tunnel.user, QStringLiteral("ann"));
        QCOMPARE(tunnel.password, QStringLiteral("pw1"));
    }
    if (!tunnelled) {
        QCOMPARE(targets, QStringList());
        QCOMPARE(proxy.challenges(), 0);
        return;
    }
    QVERIFY2(targets.contains(wsTarget), qPrintable(targets.join(QLatin1Char(' '))));
    QVERIFY(targets.contains(QStringLiteral("localhost:") + QString::number(mFake->httpsPort())));
    QVERIFY(!mFake->peerPorts().isEmpty());
    for (quint16 peer : mFake->peerPorts())
        QVERIFY2(proxy.outgoingPorts().contains(peer), qPrintable(QString::number(peer)));
}

// A proxy chosen while connected: the voice must not go on around it.
void TestZevazovivWSSpeech::proxyChangeReconnects()
{
    FakeTunnelProxy proxy;
    QVERIFY(proxy.listen());
    mEngine->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));
    connectEngine();
    QCOMPARE(mFake->connections(), 1);
    // The same choice again (every settings broadcast) changes nothing.
    mEngine->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));
    // A reconnection would start at once.
    QTest::qWait(TestTiming::ms(50));
    QCOMPARE(mFake->connections(), 1);
    mEngine->setProxy(true, QNetworkProxy(QNetworkProxy::Socks5Proxy, proxy.host(), proxy.port()));
    QTRY_COMPARE(mFake->connections(), 2);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(proxy.outgoingPorts().contains(mFake->peerPorts().last()), true);
    // A port no proxy can have: the connection goes and none comes back.
    mEngine->setProxy(true, QNetworkProxy(QNetworkProxy::Socks5Proxy, proxy.host(), 0));
    QTRY_COMPARE(mFake->openClients(), 0);
    // Past the back-off: no attempt comes through.
    QTest::qWait(TestTiming::ms(200));
    QCOMPARE(mFake->connections(), 2);
    QCOMPARE(mEngine->socketState(), QAbstractSocket::UnconnectedState);
}

void TestZevazovivWSSpeech::serverListEntries_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("entries");
    QTest::newRow("two entries") << QStringLiteral("%1,127.0.0.1:9") << true << 2;
    QTest::newRow("leading comma") << QStringLiteral(",%1") << false << 2;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("not an address") << QStringLiteral("<html>") << false << 1;
}

void TestZevazovivWSSpeech::serverListEntries()
{
    QFETCH(QString, list);
    QFETCH(bool, opens);
    QFETCH(int, entries);
    mEngine->setReconnectBackoff(5000, 5000);
    mFake->setServerList(list.contains(QLatin1String("%1")) ? list.arg(mFake->wsEntry()).toLatin1()
                                                            : list.toLatin1());
    mEngine->onMouseActiveState(true);
    if (opens) {
        QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    } else {
        QTRY_COMPARE(mEngine->reconnectDelay(), 5000);
        QCOMPARE(mFake->connections(), 0);
    }
    QCOMPARE(mEngine->serverList().size(), entries);
}

// The server list is bounded like every other reply: a larger one is not
// taken, and no connection follows.
void TestZevazovivWSSpeech::serverListTooLarge()
{
    mEngine->setReconnectBackoff(5000, 5000);
    mFake->setServerList(mFake->wsEntry().toLatin1() + ',' + QByteArray(5 * 1024 * 1024, '1'));
    LogCapture log;
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE_WITH_TIMEOUT(mEngine->reconnectDelay(), 5000, 10000);
    QCOMPARE(mFake->connections(), 0);
    QCOMPARE(
        log.lines().filter(QStringLiteral("reply rejected (larger than 4194304 bytes): ")).size(),
        1);
    QVERIFY(mEngine->serverList().isEmpty());
}

// A long list whose first entry is dead is fetched again and again; each
// fetch logs a few hundred characters of it and its length, not all of it.
void TestZevazovivWSSpeech::deadLongServerListLoggedShort()
{
    QByteArray list = "127.0.0.1:1";
    for (int i = 1; i < 10000; ++i)
        list +=
            ",10.0." + QByteArray::number(i / 250) + '.' + QByteArray::number(i % 250) + ":8080";
    mFake->setServerList(list);
    mEngine->setReconnectBackoff(10, 20);
    QStringList lines;
    {
        LogCapture log;
        mEngine->onMouseActiveState(true);
        QTRY_VERIFY_WITH_TIMEOUT(mFake->serverListRequests() >= 10, 20000);
        mEngine->onMouseActiveState(false);
        lines = log.lines();
    }
    QCOMPARE(mFake->connections(), 0);
    const QStringList responses = lines.filter(QRegularExpression(QStringLiteral("^response: ")));
    QVERIFY(!responses.isEmpty());
    qint64 logged = 0;
    for (const QString &line : qAsConst(lines))
        logged += line.size();
    for (const QString &line : responses) {
        QVERIFY2(line.size() < 400, qPrintable(line.left(400)));
        QVERIFY2(line.endsWith(QStringLiteral("… (") + QString::number(list.size())
                               + QStringLiteral(" characters)")),
                 qPrintable(line));
    }
    qInfo().noquote() << "logged over" << responses.size() << "fetches:" << logged
                      << "characters in" << lines.size() << "lines";
    // Before, each fetch logged the whole list, 170 000 characters.
    QVERIFY2(logged < 4096 * mFake->serverListRequests(), qPrintable(QString::number(logged)));
}

void TestZevazovivWSSpeech::startWhileDownReportsError()
{
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals.size(), 1);
    QCOMPARE(mSignals.first(), QStringLiteral("error:")
                                   + QString::number(ZevazovivWSSpeech::ErrorNotConnected)
                                   + QStringLiteral(":识别服务未连接"));
    // A later connection does not take the recognition up.
    connectEngine();
    // Nothing would be sent at once.
    QTest::qWait(TestTiming::ms(50));
    QVERIFY(mFake->commands().isEmpty());
    mEngine->stop();
}

// The service came back while the back-off waits: a press does not wait
// with it, and what is said before the connection opens is sent, in order.
void TestZevazovivWSSpeech::pressConnectsAtOnce()
{
    // Waits far longer than the case: only the press can connect.
    mEngine->setReconnectBackoff(30000, 60000);
    mFake->setMode(FakeWebSocketServer::Refuse);
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE(mEngine->reconnectDelay(), 30000);
    QVERIFY(mEngine->retryPending());
    mFake->setMode(FakeWebSocketServer::Normal);
    const int lists = mFake->serverListRequests();
    mFake->setTranscript({QStringLiteral("the")}, QStringLiteral("the first words"));
    mEngine->start(QStringLiteral("en-US"));
    for (int i = 1; i <= 3; ++i)
        emit RecordManager::getInstance()->signalAudioData(QByteArray(100 * i, '\x10'));
    QTRY_COMPARE(mSignals.value(0), QStringLiteral("begin"));
    QCOMPARE(mFake->serverListRequests(), lists + 1);
    emit RecordManager::getInstance()->signalAudioData(QByteArray(400, '\x10'));
    QTRY_COMPARE(mFake->log().filter(QStringLiteral("audio ")).size(), 4);
    mEngine->stop();
    QTRY_COMPARE(mSignals.last(), QStringLiteral("end"));
    QCOMPARE(mSignals.filter(QStringLiteral("result:")), QStringList{"result:the first words"});
    QCOMPARE(mFake->log().filter(QRegularExpression(QStringLiteral("^(prepare|audio )"))),
             (QStringList{"prepare state=0 lang=en-US", "audio 100", "audio 200", "audio 300",
                          "audio 400", "prepare state=1 lang=en-US"}));
    QCOMPARE(mFake->problems(), QStringList());
    // The recognition ended the run of failures.
    QCOMPARE(mEngine->reconnectDelay(), 0);
}

// While the service drops every connection, each press tries once (never
// twice within the first wait) and ends with the error the caller shows.
void TestZevazovivWSSpeech::pressDuringOutage()
{
    mEngine->setReconnectBackoff(30000, 60000);
    mFake->setMode(FakeWebSocketServer::DropAtOnce);
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE(mEngine->reconnectDelay(), 30000);
    const QString unreachable = QStringLiteral("error:")
                                + QString::number(SpeechEngine::ErrorServiceUnreachable)
                                + QStringLiteral(":识别服务未连接");
    const int connections = mFake->connections();
    QSignalSpy recorder(RecordManager::getInstance(), &RecordManager::signalRecorderOrder);
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{unreachable});
    QCOMPARE(mFake->connections(), connections + 1);
    QCOMPARE(recorder.last().first().toInt(), 0);
    mEngine->stop();
    QVERIFY(mEngine->retryPending());

    // Pressed again at once: no attempt of its own, the same error.
    mSignals.clear();
    const int lists = mFake->serverListRequests();
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{unreachable});
    mEngine->stop();
    // An attempt would have started at once.
    QTest::qWait(TestTiming::ms(100));
    QCOMPARE(mFake->serverListRequests(), lists);
    QCOMPARE(mFake->connections(), connections + 1);
    QCOMPARE(mFake->problems(), QStringList());
}

void TestZevazovivWSSpeech::endedBeforeTheConnection_data()
{
    QTest::addColumn<int>("chunks");  // of 8192 bytes; 0: released
    QTest::newRow("released") << 0;
    QTest::newRow("more audio than is held") << 130;
}

// Released before the connection opens, or more said than is held: the
// recognition ends with the error, and the connection that opens later
// carries nothing of it.
void TestZevazovivWSSpeech::endedBeforeTheConnection()
{
    QFETCH(int, chunks);
    mEngine->setReconnectBackoff(30000, 60000);
    mFake->setServerListDelay(TestTiming::ms(300));
    mEngine->onMouseActiveState(true);
    QSignalSpy recorder(RecordManager::getInstance(), &RecordManager::signalRecorderOrder);
    mEngine->start(QStringLiteral("en-US"));
    emit RecordManager::getInstance()->signalAudioData(QByteArray(100, '\x10'));
    for (int i = 0; i < chunks; ++i)
        emit RecordManager::getInstance()->signalAudioData(QByteArray(8192, '\x10'));
    if (chunks == 0)
        mEngine->stop();
    else
        QCOMPARE(recorder.last().first().toInt(), 0);
    QTRY_COMPARE(mSignals, QStringList{QStringLiteral("error:")
                                       + QString::number(ZevazovivWSSpeech::ErrorNotConnected)
                                       + QStringLiteral(":识别服务未连接")});
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    // Anything held would be sent at once.
    QTest::qWait(TestTiming::ms(100));
    QVERIFY(mFake->commands().isEmpty());
    mEngine->stop();
}

void TestZevazovivWSSpeech::closeOfIdleConnection_data()
{
    QTest::addColumn<bool>("clean");
    QTest::newRow("closed by the service") << true;
    QTest::newRow("dropped") << false;
}

// A service that closes an idle connection with a close frame is met again
// at once; a connection dropped without one counts as a failed attempt.
void TestZevazovivWSSpeech::closeOfIdleConnection()
{
    QFETCH(bool, clean);
    connectEngine();
    LogCapture log;
    if (clean)
        mFake->closeClientsCleanly();
    else
        mFake->closeClients();
    QTRY_COMPARE(mFake->connections(), 2);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(mEngine->reconnectDelay(), clean ? 0 : 50);
    QCOMPARE(log.lines().filter(QStringLiteral("websocket connect failed")).size(), clean ? 0 : 1);

    // Closed so again before it worked: that is a failure.
    if (clean) {
        mFake->closeClientsCleanly();
        QTRY_COMPARE(mFake->connections(), 3);
        QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
        QCOMPARE(mEngine->reconnectDelay(), 50);
    }
}

// A connection that stayed open as long as the longest wait ends a run of
// failures: its loss is met again at once.
void TestZevazovivWSSpeech::connectionThatStayedOpen()
{
    mEngine->setReconnectBackoff(50, 200);
    mFake->setMode(FakeWebSocketServer::Refuse);
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE(mEngine->reconnectDelay(), 200);
    mFake->setMode(FakeWebSocketServer::Normal);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    // Open past the longest wait (the engine measures it on a real clock).
    QTest::qWait(300);
    const int connections = mFake->connections();
    mFake->closeClients();
    QTRY_COMPARE(mFake->connections(), connections + 1);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(mEngine->reconnectDelay(), 0);
}

void TestZevazovivWSSpeech::recognitionFromWavFile()
{
    // 400 ms of tone in 20 ms chunks of 640 bytes, as the recorder reads the file.
    RecorderFixture::useSource(mTone.data());
    connectEngine();
    mFake->setTranscript({QStringLiteral("hel"), QStringLiteral("hello")},
                         QStringLiteral("hello world"));
    QSignalSpy volume(mEngine, &ZevazovivWSSpeech::signalVolume);
    mEngine->start(QStringLiteral("en-US"));
    mEngine->start(QStringLiteral("de-DE"));  // ignored: the first language holds
    emit RecordManager::getInstance()->signalAudioData(QByteArray());  // never sent
    QTRY_COMPARE_WITH_TIMEOUT(mFake->log().filter(QStringLiteral("audio ")).size(), 20, 5000);
    mEngine->stop();
    mEngine->stop();  // only logs
    QTRY_COMPARE(mSignals,
                 (QStringList{"begin", "flush:hel", "flush:hello", "result:hello world", "end"}));
    QTRY_COMPARE(mFake->commands().size(), 22);
    QCOMPARE(mFake->problems(), QStringList());
    QCOMPARE(mFake->log().filter(QStringLiteral("prepare")),
             (QStringList{"prepare state=0 lang=en-US", "prepare state=1 lang=en-US"}));
    QCOMPARE(mFake->log().filter(QStringLiteral("audio ")),
             QStringList(QVector<QString>(20, QStringLiteral("audio 640")).toList()));
    QCOMPARE(volume.count(), 20);
    QVERIFY(volume.at(0).at(0).toInt() > 0);
}

void TestZevazovivWSSpeech::replies_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("expected");
    auto content = [](int cmd, const QJsonObject &c) { return FakeWebSocketServer::reply(cmd, c); };
    const QJsonObject ack{{"code", 8000}};
    QTest::newRow("ack started") << true << content(27, ack) << QStringList{"begin"};
    QTest::newRow("ack not started") << false << content(27, ack) << QStringList{};
    QTest::newRow("running") << true
                             << content(26, {{"code", 0}, {"isFinal", 0}, {"transcript", "ab"}})
                             << QStringList{"flush:ab"};
    QTest::newRow("final started") << true << content(26, {{"isFinal", 1}, {"transcript", "done"}})
                                   << QStringList{"result:done"};
    QTest::newRow("final after stop")
        << false << content(26, {{"transcript", "done"}}) << QStringList{"result:done", "end"};
    QTest::newRow("isFinal true") << true << content(26, {{"isFinal", true}, {"transcript", "t"}})
                                  << QStringList{"flush:t"};
    QTest::newRow("isFinal 2") << true << content(26, {{"isFinal", 2}, {"transcript", "t"}})
                               << QStringList{};
    QTest::newRow("code 0 no transcript") << true << content(26, {{"code", 0}}) << QStringList{};
    QTest::newRow("cmd 27 transcript")
        << true << content(27, {{"transcript", "x"}}) << QStringList{};
    QTest::newRow("transcript not a string")
        << true << content(26, {{"isFinal", 0}, {"transcript", 5}}) << QStringList{"flush:"};
    QTest::newRow("code not a number")
        << true << content(26, {{"code", "0"}, {"isFinal", 0}, {"transcript", "n"}})
        << QStringList{"flush:n"};
    QTest::newRow("unknown code") << true << content(27, {{"code", 1234}}) << QStringList{};
    QTest::newRow("content as object")
        << true
        << QStringLiteral(
               "{\"body\":{\"content\":{\"isFinal\":0,\"transcript\":\"obj\"}},\"cmd\":26}")
        << QStringList{"flush:obj"};
    QTest::newRow("malformed") << true << QStringLiteral("{\"cmd\":26,") << QStringList{};
    QTest::newRow("content malformed")
        << true << QStringLiteral("{\"body\":{\"content\":\"{\\\"isFinal\"},\"cmd\":26}")
        << QStringList{};
    QTest::newRow("body not an object")
        << true << QStringLiteral("{\"body\":1,\"cmd\":26}") << QStringList{};
    QTest::newRow("no cmd") << true
                            << QStringLiteral("{\"body\":{\"content\":{\"transcript\":\"x\"}}}")
                            << QStringList{};
    QTest::newRow("not an object") << true << QStringLiteral("[1]") << QStringList{};
    const QString tricky = QStringLiteral("say \"hi\" \\ back\\slash \u00e9\u4e2d\n");
    QTest::newRow("quotes and escapes")
        << true << content(26, {{"isFinal", 0}, {"transcript", tricky}})
        << QStringList{QStringLiteral("flush:") + tricky};
    QTest::newRow("unicode escape in content")
        << true
        << QStringLiteral("{\"body\":{\"content\":\"{\\\"isFinal\\\":0,\\\"transcript\\\":"
                          "\\\"\\\\u4e2d\\\\\\\"\\\"}\"},\"cmd\":26}")
        << QStringList{QStringLiteral("flush:\u4e2d\"")};

    const struct
    {
        int cmd;
        int code;
        const char *text;
    } errors[] = {
        {27, 9004, "系统错误"},
        {27, 9005, "参数不能为空"},
        {27, 9006, "语言参数错误"},
        {27, 9007, "sign计算错误，鉴权失败"},
        {27, 9008, "appKey错误"},
        {27, 9012, "连接失效"},
        {26, 9052, "未设置语言，无法识别语音流"},
        {26, 5002, "识别异常"},
    };
    for (const auto &e : errors) {
        QTest::addRow("error %d/%d", e.cmd, e.code)
            << true << content(e.cmd, {{"code", e.code}})
            << QStringList{QStringLiteral("error:") + QString::number(e.code) + QLatin1Char(':')
                           + QString::fromUtf8(e.text)};
    }
    QTest::newRow("error code on the wrong cmd")
        << true << content(26, {{"code", 9004}}) << QStringList{};
}

void TestZevazovivWSSpeech::replies()
{
    QFETCH(bool, started);
    QFETCH(QString, reply);
    QFETCH(QStringList, expected);
    connectEngine();
    if (started) {
        mEngine->start(QStringLiteral("en-US"));
        QTRY_COMPARE(mSignals, QStringList{"begin"});
        mSignals.clear();
    }
    mFake->sendText(reply);
    // A running text as a marker that everything before it was handled.
    mFake->sendText(FakeWebSocketServer::reply(26, {{"isFinal", 0}, {"transcript", "#sync"}}));
    QTRY_VERIFY(mSignals.contains(QStringLiteral("flush:#sync")));
    mSignals.removeAll(QStringLiteral("flush:#sync"));
    QCOMPARE(mSignals, expected);
    if (started)
        mEngine->stop();
}

void TestZevazovivWSSpeech::dropMidRecognition()
{
    connectEngine();
    mFake->setMode(FakeWebSocketServer::DropMidRecognition);
    QSignalSpy recorder(RecordManager::getInstance(), &RecordManager::signalRecorderOrder);
    mEngine->start(QStringLiteral("en-US"));
    // The recorder's own first chunk may come before the test's and end the
    // recognition already; either way the first audio is the one dropped.
    QTRY_VERIFY(!mSignals.isEmpty());
    QCOMPARE(mSignals.first(), QStringLiteral("begin"));
    // The service drops the socket at the first audio; it is reopened at once while the mouse
    // stays active, and the recognition ends once.
    emit RecordManager::getInstance()->signalAudioData(samples({1, 2}));
    QTRY_COMPARE(mFake->connections(), 2);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    for (int i = 0; i < 5; ++i)
        emit RecordManager::getInstance()->signalAudioData(samples({1, 2}));
    // The audio after the drop reaches the service only as prepared.
    QTest::qWait(TestTiming::ms(100));
    QCOMPARE(mSignals,
             (QStringList{"begin", QStringLiteral("error:")
                                       + QString::number(ZevazovivWSSpeech::ErrorNotConnected)
                                       + QStringLiteral(":识别服务未连接")}));
    QCOMPARE(mFake->log().filter(QStringLiteral("audio ")).size(), 1);
    QCOMPARE(recorder.last().first().toInt(), 0);
    mEngine->stop();  // the caller's stop: nothing left to end
    QCOMPARE(mFake->log().filter(QStringLiteral("prepare")).size(), 1);

    // The next start is a recognition of its own.
    mSignals.clear();
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{"begin"});
    emit RecordManager::getInstance()->signalAudioData(samples({1, 2}));
    QTRY_VERIFY(mFake->log().filter(QStringLiteral("audio ")).size() > 1);
    mEngine->stop();
    // The audio still on its way after the stop is prepared for.
    QTest::qWait(TestTiming::ms(50));
    QCOMPARE(mFake->log().filter(QStringLiteral("audio without prepare")), QStringList());
    QCOMPARE(mSignals.filter(QStringLiteral("error")), QStringList());
}

void TestZevazovivWSSpeech::prepareRefused()
{
    connectEngine();
    mFake->setPrepareCode(9006);
    QSignalSpy recorder(RecordManager::getInstance(), &RecordManager::signalRecorderOrder);
    mEngine->start(QStringLiteral("xx-XX"));
    // Audio already on its way when the refusal comes: its answers belong to the ended
    // recognition.
    for (int i = 0; i < 3; ++i)
        emit RecordManager::getInstance()->signalAudioData(samples({1, 2}));
    QTRY_COMPARE(mSignals, QStringList{"error:9006:语言参数错误"});
    QTRY_COMPARE(mFake->log().filter(QStringLiteral("audio without prepare")).size(), 3);
    const int sent = mFake->log().filter(QStringLiteral("audio ")).size();
    for (int i = 0; i < 3; ++i)
        emit RecordManager::getInstance()->signalAudioData(samples({1, 2}));
    // After the error nothing more is sent.
    QTest::qWait(TestTiming::ms(100));
    QCOMPARE(mSignals, QStringList{"error:9006:语言参数错误"});
    QCOMPARE(mFake->log().filter(QStringLiteral("audio ")).size(), sent);
    QCOMPARE(recorder.last().first().toInt(), 0);
    mEngine->stop();

    mFake->setPrepareCode(8000);
    mSignals.clear();
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{"begin"});
    mEngine->stop();
}

// One running result of 10 MB: the socket refuses the message before it is
// held whole, the recognition ends with its error, and the socket comes
// back while the mouse stays active.
void TestZevazovivWSSpeech::tooLargeMessageEndsRecognition()
{
    connectEngine();
    mEngine->start(QStringLiteral("en-US"));
    QTRY_COMPARE(mSignals, QStringList{"begin"});
    const qint64 before = residentBytes();
    LogCapture log;
    {
        const QString huge(10 * 1024 * 1024, QLatin1Char('w'));
        mFake->sendText(FakeWebSocketServer::reply(26, {{"isFinal", 0}, {"transcript", huge}}));
    }
    QTRY_COMPARE_WITH_TIMEOUT(mSignals.size(), 2, 10000);
    QCOMPARE(mSignals.at(1), QStringLiteral("error:")
                                 + QString::number(ZevazovivWSSpeech::ErrorMessageTooLarge)
                                 + QStringLiteral(":识别结果过大"));
    QTRY_COMPARE(mFake->connections(), 2);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    // The fake peer in this process made copies of its own of the message
    // (some 70 MB the allocator keeps); taken whole it held 900 MB more.
    QVERIFY2(residentBytes() - before < 256 * 1024 * 1024,
             qPrintable(QString::number(residentBytes() - before)));
    qint64 logged = 0;
    for (const QString &line : log.lines())
        logged += line.size();
    QVERIFY2(logged < 64 * 1024, qPrintable(QString::number(logged)));
    mEngine->stop();
}

VOXMIRA_TEST_MAIN(TestZevazovivWSSpeech)
#include "tst_zevazovivwsspeech.moc"
