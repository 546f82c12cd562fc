#include "BLE/BLEManager.h"
#include "BaiduSpeech/BaiduSpeech.h"
#include "BaiduSpeech/SpeechFrame.h"
#include "FakeAudioSource.h"
#include "FakeSpeechServer.h"
#include "LogCapture.h"
#include "Platform/BleLibraryFake.h"
#include "Recorder/RecordManager.h"
#include "RecorderFixture.h"
#include "ResidentMemory.h"
#include "ResolverProbe.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <ctime>
#include <memory>

using Behaviour = FakeSpeechServer::Behaviour;

namespace {

QByteArray constantChunk(qint16 value, int bytes)
{
    QByteArray chunk;
    for (int i = 0; i < bytes / 2; ++i)
        chunk.append(reinterpret_cast<const char *>(&value), 2);
    return chunk;
}

bool isSilence(const QByteArray &payload)
{
    return payload.size() == 1280 && payload.count('\0') == 1280;
}

// The audio a server got, without the inserted silence.
QByteArray spokenAudio(const QList<FakeSpeechServer::Frame> &frames)
{
    QByteArray all;
    for (const auto &f : frames)
        if (f.type == SpeechFrames::MSG_AUDIO && !isSilence(f.payload))
            all.append(f.payload);
    return all;
}

int countOf(const QList<FakeSpeechServer::Frame> &frames, quint32 type)
{
    int n = 0;
    for (const auto &f : frames)
        n += f.type == type;
    return n;
}

}  // namespace

namespace {

qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A speech server that answers every connection with a prefix and then
// filler without end (up to total bytes), written only as the client takes
// it, so the peer itself never holds much.
class FloodPeer : public QObject
{
public:
    FloodPeer(const QByteArray &prefix, char filler, qint64 total)
        : mPrefix(prefix), mChunk(64 * 1024, filler), mTotal(total)
    {
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++mClosedByClient;
                    socket->deleteLater();
                });
                socket->write(mPrefix);
                mSent += mPrefix.size();
                feed(socket);
            }
        });
    }
    bool listen() { return mServer.listen(QHostAddress::LocalHost); }
    quint16 port() const { return mServer.serverPort(); }
    qint64 sent() const { return mSent; }
    int closedByClient() const { return mClosedByClient; }

private:
    void feed(QTcpSocket *socket)
    {
        while (socket->bytesToWrite() < 4 * mChunk.size() && mSent < mTotal) {
            socket->write(mChunk);
            mSent += mChunk.size();
        }
    }
    QTcpServer mServer;
    QByteArray mPrefix;
    QByteArray mChunk;
    qint64 mTotal;
    qint64 mSent = 0;
    int mClosedByClient = 0;
};

}  // namespace

class TestBaiduSpeech : public QObject
{
    Q_OBJECT

    FakeSpeechServer *mServer = nullptr;
    FakeAudioSource *mAudio = nullptr;
    QString mWav;
    QByteArray mWavBytes;
    BaiduSpeech *bs = nullptr;
    FakeBleLibrary mBle;

    void pointAt(quint16 controlPort)
    {
        Sandbox::writeServices(
            {{QStringLiteral("speechServerHost"), QStringLiteral("127.0.0.1")},
             {QStringLiteral("speechControlPort"), QString::number(controlPort)}});
    }
    // A microphone that plays the tone file, or none at all (chunks then come from the test).
    void useMicrophone(bool on)
    {
        FakeAudioSource *next = new FakeAudioSource(
            on ? QStringList{QStringLiteral("Ulvanta")} : QStringList(), on ? 0 : -1, mWav);
        RecorderFixture::useSource(next);
        delete mAudio;
        mAudio = next;
    }
    // Neither session timer is left to fire: each has run out or was stopped.
    bool timersIdle() const { return !bs->mTimerStart.isActive() && !bs->mTimerEnd.isActive(); }

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        mWav = QDir(Sandbox::root()).filePath(QStringLiteral("speech.wav"));
        const QVector<qint16> tone = toneSamples(16000, 1500, 300.0, 6000.0);
        QVERIFY(writeWavFile(mWav, tone, 16000));
        mWavBytes = QByteArray(reinterpret_cast<const char *>(tone.constData()), tone.size() * 2);
        // The mouse's link exists in this test, so its sound can reach the client.
        Sandbox::writeServices({{QStringLiteral("bleWindowsVersion"), QStringLiteral("160")}});
        BleLibrary::setInstanceForTest(&mBle);
        mBle.setDevicePresent(true);
        QVERIFY(BLEManager::getInstance()->devExist());
        QVERIFY(BLEManager::getInstance()->open());
        bs = BaiduSpeech::getInstance();
        bs->setTimerIntervals(300, 400);
    }
    void init()
    {
        mServer = new FakeSpeechServer;
        QVERIFY(mServer->listen());
        pointAt(mServer->controlPort());
        bs->setDeviceType(1);
        bs->setDeviceTypeSource(nullptr);
        useMicrophone(true);
    }
    void cleanup()
    {
        bs->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        bs->stop();
        // The session's timers run out before the next test.
        QTRY_VERIFY_WITH_TIMEOUT(timersIdle(), TestTiming::ms(5000));
        delete mServer;
        mServer = nullptr;
        // The client's sockets hear the server go before the next test starts one.
        QTRY_VERIFY(bs->mControlSocket->state() == QAbstractSocket::UnconnectedState
                    && bs->mSDKSocket->state() == QAbstractSocket::UnconnectedState);
    }
    void cleanupTestCase()
    {
        useMicrophone(false);
        AudioSource::setInstanceForTest(nullptr);
        delete mAudio;
    }

    void wholeSession_data()
    {
        QTest::addColumn<bool>("split");
        QTest::newRow("lines whole") << false;
        QTest::newRow("lines split") << true;
    }
    // From the WAV file through the client to the server and back as begin, results and end.
    void wholeSession()
    {
        QFETCH(bool, split);
        mServer->setSplitWrites(split);
        mServer->setFinishOnEnd(true, QStringLiteral("你好 world"));
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        QSignalSpy flush(bs, &BaiduSpeech::signalFlushResult);
        QSignalSpy result(bs, &BaiduSpeech::signalResult);
        QSignalSpy end(bs, &BaiduSpeech::signalEnd);
        QSignalSpy volume(bs, &BaiduSpeech::signalVolume);

        bs->start(15362);
        QVERIFY(begin.wait(3000));
        QTRY_VERIFY_WITH_TIMEOUT(spokenAudio(mServer->frames(port)).size() >= 9600, 3000);
        mServer->sendLine(port, FakeSpeechServer::event(
                                    '3', 0, FakeSpeechServer::resultData(QStringLiteral("你好"))));
        QVERIFY(flush.wait(2000));
        QCOMPARE(flush.first().first().toString(), QStringLiteral("你好"));
        bs->stop();
        QVERIFY(end.wait(2000));
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.first().first().toString(), QStringLiteral("你好 world"));
        QVERIFY(volume.count() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(timersIdle(), TestTiming::ms(5000));  // still one end after it
        QCOMPARE(end.count(), 1);

        const QList<FakeSpeechServer::Frame> frames = mServer->frames(port);
        QVERIFY(!frames.isEmpty());
        QCOMPARE(frames.first().type, SpeechFrames::MSG_PARAMS);
        const QByteArray expected =
            "{\n    \"language\": \"15362\",\n    \"uid\": \"" + bs->uid().toLatin1() + "\"\n}\n";
        QCOMPARE(frames.first().payload, expected);
        QCOMPARE(frames.first().payload.size(), 107);
        // Audio held before the acknowledgement goes out first, then in recording order.
        const QByteArray audio = spokenAudio(frames);
        QCOMPARE(audio, mWavBytes.left(audio.size()));
        QCOMPARE(countOf(frames, SpeechFrames::MSG_END), 1);
        QTRY_COMPARE(countOf(mServer->frames(port), SpeechFrames::MSG_CLOSE), 1);
    }

    void nextServer_data()
    {
        QTest::addColumn<int>("firstBehaviour");
        QTest::newRow("refused") << int(Behaviour::Refuse);
        QTest::newRow("no answer") << int(Behaviour::Silent);
        QTest::newRow("connection dropped") << int(Behaviour::Drop);
    }
    void nextServer()
    {
        QFETCH(int, firstBehaviour);
        const quint16 bad = mServer->addRecognitionServer(Behaviour(firstBehaviour), 1);
        const quint16 good = mServer->addRecognitionServer(Behaviour::Accept, 2);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        QCOMPARE(mServer->connections(bad), 1);
        QCOMPARE(mServer->connections(good), 1);
        QCOMPARE(countOf(mServer->frames(bad), SpeechFrames::MSG_AUDIO), 0);
        // Everything recorded so far reaches the server that accepted, in order.
        QTRY_VERIFY_WITH_TIMEOUT(spokenAudio(mServer->frames(good)).size() > 0, 2000);
        const QByteArray audio = spokenAudio(mServer->frames(good));
        QCOMPARE(audio, mWavBytes.left(audio.size()));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("listReply");  // "-" for the real list
        QTest::addColumn<bool>("controlDown");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("code");
        const int failed = 404;
        const int unreachable = SpeechEngine::ErrorServiceUnreachable;
        QTest::newRow("every server refuses")
            << QByteArray("-") << false << int(Behaviour::Refuse) << failed;
        QTest::newRow("empty list")
            << QByteArray("[]") << false << int(Behaviour::Accept) << failed;
        QTest::newRow("object instead of list")
            << QByteArray(R"({"port":1})") << false << int(Behaviour::Accept) << failed;
        // The box tells the user that the service cannot be reached.
        QTest::newRow("control port closed")
            << QByteArray("-") << true << int(Behaviour::Accept) << unreachable;
        QTest::newRow("control closes without reply")
            << QByteArray("(closes)") << false << int(Behaviour::Accept) << failed;
    }
    void failures()
    {
        QFETCH(QByteArray, listReply);
        QFETCH(bool, controlDown);
        QFETCH(int, behaviour);
        QFETCH(int, code);
        mServer->addRecognitionServer(Behaviour(behaviour), 0);
        if (listReply == "(closes)")
            mServer->setCloseWithoutReply(true);
        else if (listReply != "-")
            mServer->setServerListReply(listReply);
        if (controlDown) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            pointAt(port);
        }
        QSignalSpy error(bs, &BaiduSpeech::signalError);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        bs->start(1537);
        QVERIFY(error.wait(3000));
        QCOMPARE(error.first().at(0).toInt(), code);
        if (code == 404)
            QCOMPARE(error.first().at(1).toString(), QStringLiteral("识别错误"));
        // A second error or a begin would follow the first at once.
        QTest::qWait(TestTiming::ms(100));
        QCOMPARE(error.count(), 1);
        QCOMPARE(begin.count(), 0);
        if (behaviour == int(Behaviour::Refuse))
            QCOMPARE(mServer->controlRequests(), 2);  // the list is asked for once more
        // Each request counts once, also one that had to reconnect first.
        QCOMPARE(bs->listRequests(), mServer->controlRequests());
    }

    // A server that sends a reply or an event line without end: the client
    // holds no more than the bound, drops the connection and the recognition
    // ends with its error.
    void endlessReplyEndsRecognition_data()
    {
        QTest::addColumn<bool>("onControl");
        QTest::newRow("control port, a list opened and then blanks") << true;
        QTest::newRow("recognition port, a line without end") << false;
    }
    void endlessReplyEndsRecognition()
    {
        QFETCH(bool, onControl);
        constexpr qint64 kGiB = qint64(1) << 30;
        constexpr int kBound = 1024 * 1024;
        FloodPeer flood(onControl ? QByteArray("[") : QByteArray(), onControl ? ' ' : 'x', kGiB);
        QVERIFY(flood.listen());
        if (onControl)
            pointAt(flood.port());
        else
            mServer->setServerListReply(QByteArray(R"([{"port":)")
                                        + QByteArray::number(flood.port()) + R"(,"count":0}])");
        auto log = std::make_unique<LogCapture>();
        QSignalSpy error(bs, &BaiduSpeech::signalError);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        int largest = 0;
        QTcpSocket *socket = onControl ? bs->mControlSocket : bs->mSDKSocket;
        // Looked at after every read of the client.
        const QMetaObject::Connection watch =
            connect(socket, &QTcpSocket::readyRead, this, [this, &largest] {
                largest = qMax(largest, qMax(bs->mControlBuffer.size(), bs->mSDKBuffer.size()));
            });
        bs->start(1537);
        QVERIFY(error.wait(TestTiming::ms(20000)));
        disconnect(watch);
        QCOMPARE(error.first().at(0).toInt(), 404);
        QCOMPARE(begin.count(), 0);
        QTRY_COMPARE(flood.closedByClient(), 1);
        QVERIFY2(largest <= 2 * kBound, qPrintable(QString::number(largest)));
        QVERIFY2(flood.sent() < 64 * kBound, qPrintable(QString::number(flood.sent())));
        QCOMPARE(log->lines().filter(QStringLiteral("larger than 1048576 bytes")).size(), 1);
        log.reset();
        QVERIFY(bs->mControlBuffer.isEmpty() && bs->mSDKBuffer.isEmpty());
        const qint64 peak = peakResidentBytes();
        qInfo().noquote() << "peak resident" << peak / (1024 * 1024) << "MB, peer sent"
                          << flood.sent() << "bytes";
        QVERIFY2(peak < 150LL * 1024 * 1024, qPrintable(QString::number(peak)));
    }

    // The "not configured" default host is never looked up: a session fails
    // at once as a name not found would, and the log says so once.
    void unconfiguredServerNotAsked()
    {
        Sandbox::writeServices(
            {{QStringLiteral("speechServerHost"), QStringLiteral("speech.voxmira.invalid")}});
        ResolverProbe::clear();
        LogCapture log;
        for (int i = 0; i < 2; ++i) {
            QSignalSpy error(bs, &BaiduSpeech::signalError);
            bs->start(1537);
            QVERIFY(error.wait(3000));
            QCOMPARE(error.first().at(0).toInt(), SpeechEngine::ErrorServiceUnreachable);
            bs->stop();
            QTRY_VERIFY_WITH_TIMEOUT(timersIdle(), TestTiming::ms(5000));
        }
        QCOMPARE(ResolverProbe::invalidNames(), QStringList());
        QCOMPARE(log.lines().filter(QStringLiteral("not configured")),
                 QStringList{QStringLiteral("service not configured, nothing is sent to it: "
                                            "speechServer (speech.voxmira.invalid)")});
    }

    void serverErrors()
    {
        // The audio is the test's own: the tone would follow the chunk checked below.
        useMicrophone(false);
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        QSignalSpy error(bs, &BaiduSpeech::signalError);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        mServer->sendLine(port, FakeSpeechServer::event('6', 5));
        QVERIFY(error.wait(2000));
        QCOMPARE(error.first().at(0).toInt(), 404);

        // -3001 changes nothing, while running or after stop.
        const QString uid = bs->uid();
        const int requests = mServer->controlRequests();
        mServer->sendLine(port, FakeSpeechServer::event('6', -3001));
        bs->onAudioData(constantChunk(7, 640));
        QTRY_COMPARE(spokenAudio(mServer->frames(port)).right(640), constantChunk(7, 640));
        QCOMPARE(bs->status(), 1);
        QCOMPARE(bs->uid(), uid);
        QCOMPARE(mServer->controlRequests(), requests);
        QCOMPARE(mServer->connections(port), 1);
        QVERIFY(mServer->clientConnected(port));
        QCOMPARE(begin.count(), 1);

        bs->stop();
        mServer->sendLine(port, FakeSpeechServer::event('6', -3001));
        // The event after the stop starts nothing: a new request would be in by now.
        QTest::qWait(TestTiming::ms(150));
        QCOMPARE(mServer->controlRequests(), requests);
        QCOMPARE(mServer->connections(port), 1);
        QCOMPARE(bs->status(), 0);
        QCOMPARE(error.count(), 1);
    }

    // A recognition connection that drops mid-session: the next one begins with the start
    // message, whatever audio keeps coming meanwhile, and only then gets the audio.
    void startMessageFirstAfterDrop()
    {
        useMicrophone(false);
        const quint16 first = mServer->addRecognitionServer(Behaviour::Accept, 0);
        const quint16 second = mServer->addRecognitionServer(Behaviour::Accept, 1);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        qint16 sample = 0;
        QTimer feeder;
        connect(&feeder, &QTimer::timeout, this,
                [&] { bs->onAudioData(constantChunk(++sample, 640)); });
        feeder.start(0);
        QTRY_VERIFY(spokenAudio(mServer->frames(first)).size() >= 640 * 5);
        mServer->dropClient(first);
        QVERIFY(begin.wait(3000));
        QTRY_VERIFY(spokenAudio(mServer->frames(second)).size() >= 640 * 5);
        feeder.stop();
        const QList<FakeSpeechServer::Frame> frames = mServer->frames(second);
        QCOMPARE(frames.first().type, SpeechFrames::MSG_PARAMS);
        QCOMPARE(countOf(frames, SpeechFrames::MSG_PARAMS), 1);
        // Nothing recorded after the drop is lost or reordered.
        const QByteArray audio = spokenAudio(frames);
        const qint16 firstSample = *reinterpret_cast<const qint16 *>(audio.constData());
        for (int i = 0; i < audio.size() / 640; ++i)
            QCOMPARE(audio.mid(i * 640, 640), constantChunk(qint16(firstSample + i), 640));
    }

    // Lines that follow "ON_LONG_SPEECH_END" in the same read are still handled, in order.
    void linesAfterLongSpeechEnd()
    {
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        QSignalSpy result(bs, &BaiduSpeech::signalResult);
        QSignalSpy end(bs, &BaiduSpeech::signalEnd);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        bs->stop();
        QStringList order;
        QObject context;
        connect(bs, &BaiduSpeech::signalResult, &context, [&](const QString &t) { order << t; });
        connect(bs, &BaiduSpeech::signalEnd, &context, [&] { order << QStringLiteral("end"); });
        mServer->sendLines(
            port,
            {FakeSpeechServer::event('4', 0, FakeSpeechServer::resultData(QStringLiteral("one"))),
             FakeSpeechServer::event('5'),
             FakeSpeechServer::event('4', 0, FakeSpeechServer::resultData(QStringLiteral("two"))),
             FakeSpeechServer::event('9')});
        QTRY_COMPARE(order, (QStringList{QStringLiteral("one"), QStringLiteral("end"),
                                         QStringLiteral("two")}));
        QTRY_VERIFY(!mServer->clientConnected(port));
        // The end acknowledgement stopped the end timer: no second end from it.
        QTRY_VERIFY_WITH_TIMEOUT(timersIdle(), TestTiming::ms(5000));
        QCOMPARE(end.count(), 1);
        QCOMPARE(countOf(mServer->frames(port), SpeechFrames::MSG_CLOSE), 1);
    }

    // A session that the end timer ends closes its connection: the next session's end message
    // must not reach the old server.
    void endTimerClosesConnection()
    {
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        QSignalSpy end(bs, &BaiduSpeech::signalEnd);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        bs->stop();
        QVERIFY(end.wait(2000));
        QTRY_VERIFY(!mServer->clientConnected(port));
        bs->start(1537);
        bs->stop();  // before the next server was chosen
        // A stop before the server was chosen sends nothing: frames would be in by now.
        QTest::qWait(TestTiming::ms(100));
        QCOMPARE(countOf(mServer->frames(port), SpeechFrames::MSG_END), 1);
        QCOMPARE(countOf(mServer->frames(port), SpeechFrames::MSG_PARAMS), 1);
    }

    void listReplyInPieces_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("pieces");
        QTest::newRow("one byte a read") << QStringLiteral("a]b}\\\"[{c") << -1;
        // Just within the bound of a reply.
        QTest::newRow("large reply, many reads") << QString(1000 * 1024, QLatin1Char('n')) << 8000;
    }
    // A list reply that comes in many reads is taken once it is complete, and reading it
    // costs no more than one pass over each byte.
    void listReplyInPieces()
    {
        QFETCH(QString, note);
        QFETCH(int, pieces);
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        const QByteArray reply =
            QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("port"), port},
                                                 {QStringLiteral("count"), 0},
                                                 {QStringLiteral("note"), note}}})
                .toJson(QJsonDocument::Indented);
        mServer->setServerListReply(reply);
        mServer->setListReplyPieces(pieces < 0 ? reply.size() : pieces);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        // The client and the fake server both read and write on this thread:
        // its processor time is the cost, whatever else the machine runs.
        const qint64 before = threadCpuMs();
        bs->start(1537);
        QVERIFY(begin.wait(TestTiming::ms(10000)));
        // Reading the whole reply again at every read took seconds here; one pass takes well
        // under a tenth of this bound. An instrumented build's speed says nothing of the
        // algorithm (the same pass took over 5 s there under load), so only the normal
        // build holds the bound.
        const qint64 spent = threadCpuMs() - before;
        if (TestTiming::factor() == 1)
            QVERIFY2(spent < 1500, qPrintable(QString::number(spent)));
        QCOMPARE(mServer->connections(port), 1);
    }

    void proxyInLog_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");  // empty: a closed port on loopback
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("marker");
        QTest::newRow("socks proxy refuses")
            << int(QNetworkProxy::Socks5Proxy) << QString()
            << QStringLiteral("QAbstractSocket::ProxyConnectionRefusedError") << false;
        QTest::newRow("proxy not found")
            << int(QNetworkProxy::HttpProxy) << QStringLiteral("proxy.invalid")
            << QStringLiteral("QAbstractSocket::ProxyNotFoundError") << true;
    }
    // The proxy and the control connection's error are logged as Qt writes them; the proxy's
    // user and password never are.
    void proxyInLog()
    {
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(QString, error);
        QFETCH(bool, marker);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 proxyPort = closed.serverPort();
        closed.close();
        const QNetworkProxy proxy(QNetworkProxy::ProxyType(type),
                                  host.isEmpty() ? QStringLiteral("127.0.0.1") : host, proxyPort,
                                  QStringLiteral("proxyuser"), QStringLiteral("proxysecret"));
        QString expected;
        QDebug(&expected).noquote().nospace() << proxy;
        QSignalSpy failed(bs, &BaiduSpeech::signalError);
        LogCapture log;
        bs->setProxy(proxy);
        bs->start(1537);
        QTRY_COMPARE(failed.count(), 1);
        const QStringList lines = log.lines();
        QVERIFY2(lines.contains(QStringLiteral("mControlSocket proxy: ") + expected),
                 qPrintable(lines.join('\n')));
        QVERIFY(expected.contains(proxy.hostName()));
        QVERIFY2(lines.contains(QStringLiteral("onControlSocketError: ") + error),
                 qPrintable(lines.join('\n')));
        const int at = lines.indexOf(QStringLiteral("onControlSocketError: ") + error);
        QCOMPARE(at > 0 && lines.at(at - 1) == QStringLiteral("==================="), marker);
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(QStringLiteral("proxysecret")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("proxyuser")), qPrintable(line));
        }
    }

    // Trailing silence goes out once per utterance, before the chunk that completes 500 ms.
    void silenceInsertion()
    {
        useMicrophone(false);
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        QSignalSpy flush(bs, &BaiduSpeech::signalFlushResult);
        QSignalSpy result(bs, &BaiduSpeech::signalResult);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        const auto flushThenQuiet = [&](qint16 marker) {
            mServer->sendLine(port, FakeSpeechServer::event(
                                        '3', 0, FakeSpeechServer::resultData(QStringLiteral("a"))));
            QVERIFY(flush.wait(2000));
            for (int i = 0; i < 7; ++i)
                bs->onAudioData(constantChunk(qint16(marker + i), 3200));
        };
        flushThenQuiet(100);
        QTRY_COMPARE(spokenAudio(mServer->frames(port)).size(), 7 * 3200);
        QList<FakeSpeechServer::Frame> frames = mServer->frames(port);
        QCOMPARE(int(std::count_if(frames.begin(), frames.end(),
                                   [](const auto &f) { return isSilence(f.payload); })),
                 25);
        // Four chunks, then the silence, then the fifth chunk.
        int audioIndex = 0;
        int silenceAt = -1;
        for (const auto &f : frames) {
            if (f.type != SpeechFrames::MSG_AUDIO)
                continue;
            if (isSilence(f.payload)) {
                if (silenceAt < 0)
                    silenceAt = audioIndex;
            } else {
                ++audioIndex;
            }
        }
        QCOMPARE(silenceAt, 4);

        // A loud chunk while armed starts the count again.
        mServer->sendLine(port, FakeSpeechServer::event(
                                    '4', 0, FakeSpeechServer::resultData(QStringLiteral("a"))));
        QVERIFY(result.wait(2000));
        flushThenQuiet(100);
        QTRY_COMPARE(spokenAudio(mServer->frames(port)).size(), 14 * 3200);
        frames = mServer->frames(port);
        QCOMPARE(int(std::count_if(frames.begin(), frames.end(),
                                   [](const auto &f) { return isSilence(f.payload); })),
                 50);
    }

    void bleMouseSource_data()
    {
        QTest::addColumn<bool>("fromController");
        QTest::newRow("type stored") << false;
        // The stored type is stale: the controller's answer counts.
        QTest::newRow("controller's answer over a stored receiver") << true;
    }
    // With the BLE mouse only its sound counts, and the computer's microphone stays off.
    void bleMouseSource()
    {
        QFETCH(bool, fromController);
        const quint16 port = mServer->addRecognitionServer(Behaviour::Accept, 0);
        if (fromController)
            bs->setDeviceTypeSource([] { return int(DeviceType::BleMouse); });
        else
            bs->setDeviceType(2);
        QSignalSpy begin(bs, &BaiduSpeech::signalBegin);
        bs->start(1537);
        QVERIFY(begin.wait(3000));
        // Five IMA ADPCM packets from the mouse's thread make one chunk of 1100 bytes.
        QSignalSpy ble(BLEManager::getInstance(), &BLEManager::signalAudioData);
        bs->onAudioData(constantChunk(99, 640));  // the computer's microphone does not count now
        QByteArray adpcm(60, char(0x17));
        adpcm[0] = char(0x0F);
        for (int i = 0; i < 5; ++i)
            mBle.deliver(adpcm);
        QTRY_COMPARE(ble.count(), 1);
        const QByteArray decoded = ble.first().first().toByteArray();
        QCOMPARE(decoded.size(), 1100);
        QTRY_COMPARE(spokenAudio(mServer->frames(port)), decoded);
        // The BLE audio goes on alone: a start of the microphone would be in by now.
        QTest::qWait(TestTiming::ms(100));
        QCOMPARE(mAudio->starts(), 0);
        QCOMPARE(spokenAudio(mServer->frames(port)), decoded);
    }

    // ---- gain step ---------------------------------------------------------------------------

    void gainStep_data()
    {
        QTest::addColumn<QList<int>>("verdicts");  // 2 loud, 1 quiet, 0 neutral, per step
        QTest::addColumn<QList<int>>("requests");  // expected signalChangeVolume values
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::newRow("three quiet") << QList<int>{1, 1, 1} << QList<int>{1} << 0 << 0;
        QTest::newRow("two loud") << QList<int>{2, 2} << QList<int>{-1} << 0 << 0;
        QTest::newRow("loud quiet loud") << QList<int>{2, 1, 2} << QList<int>{} << 2 << 1;
        QTest::newRow("quiet then neutral") << QList<int>{1, 1, 0} << QList<int>{} << 0 << 0;
    }
    void gainStep()
    {
        QFETCH(QList<int>, verdicts);
        QFETCH(QList<int>, requests);
        QFETCH(int, type);
        QFETCH(int, count);
        // Start from no streak: one neutral step.
        const auto window = [](int kind) {
            // 1000 samples above the floor per window: loud has 20 near full scale, neutral 300
            // at 11000, quiet none. The floor comes from the last three chunks (all 100).
            QByteArray chunk;
            for (int i = 0; i < 1000; ++i) {
                qint16 s = 500;
                if (kind == 2 && i < 20)
                    s = 30000;
                else if (kind == 2 && i < 300)
                    s = 12000;
                else if (kind == 0 && i < 300)
                    s = 12000;
                else if (kind == 1 && i < 5)
                    s = 12000;
                chunk.append(reinterpret_cast<const char *>(&s), 2);
            }
            const QByteArray floorChunk = constantChunk(100, 200);
            return QList<QByteArray>{chunk,      QByteArray(), QByteArray(), QByteArray(),
                                     floorChunk, floorChunk,   floorChunk};
        };
        bs->setAnalysisAudio(window(0));
        bs->dynamicChangeVolume();
        QCOMPARE(bs->volumeAdjustType(), 0);
        QSignalSpy change(bs, &BaiduSpeech::signalChangeVolume);
        for (int v : verdicts) {
            bs->setAnalysisAudio(window(v));
            bs->dynamicChangeVolume();
            QCOMPARE(bs->analysisChunks(), 0);
        }
        QList<int> got;
        for (const auto &args : change)
            got << args.first().toInt();
        QCOMPARE(got, requests);
        QCOMPARE(bs->volumeAdjustType(), type);
        QCOMPARE(bs->volumeAdjustCount(), count);
    }

    void gainStepWithoutEnoughAudio()
    {
        QSignalSpy change(bs, &BaiduSpeech::signalChangeVolume);
        QSignalSpy log(bs, &BaiduSpeech::signalDebugLog);
        const QByteArray loud = constantChunk(30000, 2000);
        bs->setAnalysisAudio({loud, loud});
        bs->dynamicChangeVolume();
        QCOMPARE(bs->analysisChunks(), 2);  // kept for the next step
        // Three chunks with too few positive samples for a noise floor: no verdict either.
        bs->setAnalysisAudio(
            {constantChunk(-5, 200), constantChunk(-5, 200), constantChunk(7, 60)});
        bs->dynamicChangeVolume();
        QCOMPARE(bs->analysisChunks(), 3);
        QCOMPARE(change.count(), 0);
        QCOMPARE(log.count(), 0);
        // Exactly three usable chunks: no window is evaluated, so the verdict is quiet.
        const int before = bs->volumeAdjustType();
        bs->setAnalysisAudio({loud, loud, loud});
        bs->dynamicChangeVolume();
        QCOMPARE(bs->volumeAdjustType(), 1);
        QVERIFY(before != 1 || bs->volumeAdjustCount() > 1);
    }
};

VOXMIRA_TEST_MAIN(TestBaiduSpeech)
#include "tst_baiduspeech.moc"
