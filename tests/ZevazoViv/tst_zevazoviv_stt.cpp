/*
 * Drives the speech client against a local HTTP server and checks the events it emits, the request
 * it uploads and how it reads replies. Audio comes either from a WAV file behind the shared
 * AudioSource or from chunks emitted straight on the RecordManager singleton. Every test gets a
 * fresh client whose signals are logged as strings, so one list comparison checks both content and
 * order. The last tests cover only the URL and JSON text built by RecognitionParams and send
 * nothing.
 */
#include "FakeAudioSource.h"
#include "FakeHttpServer.h"
#include "Recorder/RecordManager.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "ZevazoViv/RecognitionParams.h"
#include "ZevazoViv/ZevazoVivSTT.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {
// Both values go into the services file and into the signature recomputed by utteranceFromWavFile,
// so client and test sign with the same pair.
const QString kAppKey = QStringLiteral("TestAppKey0001");
const QString kSecret =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789ab");
}  // namespace

class TestZevazoVivSTT : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { AudioSource::setInstanceForTest(nullptr); }
    void init();
    void cleanup();

    void utteranceFromWavFile();
    void stopWithoutAudioSendsNothing();
    void stopDoesNotWaitForReply();
    void replies_data();
    void replies();
    void volumeWhileIdle();

    void recognitionParamsUrl();
    void recognitionParamsJson_data();
    void recognitionParamsJson();

private:
    void record();

    FakeHttpServer mServer;
    QScopedPointer<AudioSource> mAudio;
    QByteArray mWavSamples;
    // Owned by hand: init() creates it and cleanup() deletes it, so a test that deletes it must
    // put a new one here.
    ZevazoVivSTT *mStt = nullptr;
    // Log of the client's signals in order of arrival: "begin", "end", "result:<text>" or
    // "error:<code>:<text>".
    QStringList mSignals;
};

// The server has to listen before the services file is written, because the file carries its port.
// The samples are read back from the WAV file so that the upload can be compared byte for byte.
void TestZevazoVivSTT::initTestCase()
{
    Sandbox::reset();
    QVERIFY(mServer.listen());
    Sandbox::writeServices({{"zevazovivSttHost", mServer.host()},
                            {"zevazovivSttPort", QString::number(mServer.port())},
                            {"zevazovivAppKey", kAppKey},
                            {"zevazovivAppSecret", kSecret},
                            {"openAsrHost", "asr.example.invalid"},
                            {"openAsrId", "a b/é"}});
    const QString wav = Sandbox::root() + QStringLiteral("/tone.wav");
    QVERIFY(writeWavFile(wav, toneSamples(16000, 200), 16000));
    QAudioFormat format;
    QVERIFY(readWavFile(wav, &format, &mWavSamples));
    mAudio.reset(new FileAudioSource(wav, 20));
    AudioSource::setInstanceForTest(mAudio.data());
}

void TestZevazoVivSTT::init()
{
    mServer.clearRequests();
    mSignals.clear();
    mStt = new ZevazoVivSTT;
    record();
}

void TestZevazoVivSTT::cleanup()
{
    mStt->stop();
    delete mStt;
    mStt = nullptr;
}

// Connects only the client that mStt points to now; one created later in a test stays unlogged
// unless this is called again.
void TestZevazoVivSTT::record()
{
    connect(mStt, &ZevazoVivSTT::signalBegin, this, [this]() { mSignals << "begin"; });
    connect(mStt, &ZevazoVivSTT::signalEnd, this, [this]() { mSignals << "end"; });
    connect(mStt, &ZevazoVivSTT::signalResult, this,
            [this](const QString &t) { mSignals << QStringLiteral("result:") + t; });
    connect(mStt, &ZevazoVivSTT::signalError, this, [this](int code, const QString &t) {
        mSignals << QStringLiteral("error:") + QString::number(code) + QLatin1Char(':') + t;
    });
}

// The full path: start, ten chunks, stop, upload, reply. The result must come before the end.
void TestZevazoVivSTT::utteranceFromWavFile()
{
    mServer.setReply(QStringLiteral("/api/stt"),
                     FakeReply::json("{\"body\":{\"content\":\"hello \\\"there\\\"\"},"
                                     "\"code\":8000,\"msg\":\"ok\"}"));
    QSignalSpy volume(mStt, &ZevazoVivSTT::signalVolume);
    mStt->start(QStringLiteral("en-US"));
    // The single "begin" below and the language "en-US" in the request show that this second start
    // changed nothing.
    mStt->start(QStringLiteral("de-DE"));  // ignored
    QCOMPARE(mSignals, QStringList{"begin"});
    QTRY_COMPARE_WITH_TIMEOUT(volume.count(), 10, 5000);  // 200 ms in 20 ms chunks
    mStt->stop();
    QTRY_COMPARE(mSignals, (QStringList{"begin", "result:hello \"there\"", "end"}));

    const RecordedRequest request = mServer.lastRequest();
    QCOMPARE(request.path, QStringLiteral("/api/stt"));
    const QJsonObject root = QJsonDocument::fromJson(request.body).object();
    // QJsonObject keeps its keys sorted, so this equality holds only if the client sent compact
    // JSON with sorted keys.
    QCOMPARE(QJsonDocument(root).toJson(QJsonDocument::Compact), request.body);
    QCOMPARE(root.value("sys").toString(), QStringLiteral("andriod"));
    const QJsonObject body = root.value("body").toObject();
    QCOMPARE(body.keys(), (QStringList{"appKey", "bt", "encoding", "lang", "salt", "sign"}));
    QCOMPARE(body.value("encoding"), QJsonValue(1));
    QCOMPARE(body.value("lang").toString(), QStringLiteral("en-US"));
    QCOMPARE(QByteArray::fromBase64(body.value("bt").toString().toLatin1()), mWavSamples);
    const QString salt = body.value("salt").toString();
    // The signature is the lowercase hex MD5 of key, salt and secret joined in that order. The
    // salt is taken from the request itself, so the test need not predict it.
    QCOMPARE(body.value("sign").toString().toLatin1(),
             QCryptographicHash::hash((kAppKey + salt + kSecret).toUtf8(), QCryptographicHash::Md5)
                 .toHex());
}

void TestZevazoVivSTT::stopWithoutAudioSendsNothing()
{
    mStt->start(QStringLiteral("en-US"));
    mStt->stop();
    // Nothing to send: a request would leave at the stop.
    QTest::qWait(TestTiming::ms(100));
    QCOMPARE(mServer.requests().size(), 0);
    // With nothing sent there is no reply, and "end" is not emitted either.
    QCOMPARE(mSignals, QStringList{"begin"});
}

void TestZevazoVivSTT::stopDoesNotWaitForReply()
{
    FakeReply slow = FakeReply::json("{\"body\":{\"content\":\"late\"},\"code\":8000}");
    slow.delayMs = 1000;
    mServer.setReply(QStringLiteral("/api/stt"), slow);
    mStt->start(QStringLiteral("en-US"));
    // Hands over a chunk directly, so there is something to send without waiting for the audio
    // source.
    emit RecordManager::getInstance()->signalAudioData(QByteArray(640, '\x01'));
    QElapsedTimer timer;
    timer.start();
    mStt->stop();
    // The reply is held back for 1000 ms, so a stop that blocked on it would exceed 500 ms.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(mSignals, QStringList{"begin"});
    QTRY_COMPARE(mSignals, (QStringList{"begin", "result:late", "end"}));

    // A client that is gone when the reply comes hears nothing of it.
    mSignals.clear();
    slow.delayMs = 300;
    mServer.setReply(QStringLiteral("/api/stt"), slow);
    QSignalSpy requests(&mServer, &FakeHttpServer::requestReceived);
    mStt->start(QStringLiteral("en-US"));
    emit RecordManager::getInstance()->signalAudioData(QByteArray(640, '\x01'));
    mStt->stop();
    // The request must have reached the server before the delete, or the case of a reply still
    // under way would not be tested.
    QVERIFY(requests.wait(3000));
    delete mStt;
    // Not passed to record(), so anything beyond "begin" in the log could only come from the
    // deleted client. cleanup() needs a valid pointer.
    mStt = new ZevazoVivSTT;
    // The reply to the deleted one reaches nobody.
    QTest::qWait(TestTiming::ms(500));
    QCOMPARE(mSignals, QStringList{"begin"});
}

// The expected lists have no "begin", since replies() calls parseResult() without a start. A code
// of the wrong type is reported as error 0, while a missing code yields no signal, even when there
// is content.
void TestZevazoVivSTT::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("text") << QByteArray("{\"body\":{\"content\":\"hi\"},\"code\":8000}")
                          << QStringList{"result:hi", "end"};
    QTest::newRow("success without body") << QByteArray("{\"code\":8000}") << QStringList{};
    QTest::newRow("error") << QByteArray("{\"code\":9007,\"msg\":\"bad sign\"}")
                           << QStringList{"error:9007:bad sign"};
    QTest::newRow("code not a number")
        << QByteArray("{\"code\":\"x\",\"msg\":\"m\"}") << QStringList{"error:0:m"};
    QTest::newRow("no code") << QByteArray("{\"body\":{\"content\":\"hi\"}}") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("oops") << QStringList{};
}

void TestZevazoVivSTT::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, expected);
    mStt->parseResult(reply);
    QCOMPARE(mSignals, expected);
}

// The client is never started here, yet it must report the volume.
void TestZevazoVivSTT::volumeWhileIdle()
{
    QSignalSpy volume(mStt, &ZevazoVivSTT::signalVolume);
    QByteArray chunk;
    // Writes 16-bit samples low byte first: 240 becomes F0 00 and -240 becomes 10 FF. Their plain
    // sum is zero, so a level of 1 needs magnitudes rather than signed values.
    for (int v : {240, -240, 240, -240})
        chunk.append(static_cast<char>(v & 0xff)).append(static_cast<char>((v >> 8) & 0xff));
    emit RecordManager::getInstance()->signalAudioData(chunk);
    emit RecordManager::getInstance()->signalAudioData(QByteArray());
    // Two chunks were emitted but one signal is expected: the empty chunk must not produce a
    // volume.
    QCOMPARE(volume.count(), 1);
    QCOMPARE(volume.at(0).at(0).toInt(), 1);
}

// Host and first id come from the services file. The id is percent-encoded as UTF-8, so the slash
// becomes %2F and "é" becomes %C3%A9, while "~" stays as it is.
void TestZevazoVivSTT::recognitionParamsUrl()
{
    RecognitionParams params;
    QCOMPARE(params.getUrl(),
             QStringLiteral("http://asr.example.invalid/open/asr?id=a%20b%2F%C3%A9"));
    params.setId(QStringLiteral("x~y"));
    QCOMPARE(params.getUrl(), QStringLiteral("http://asr.example.invalid/open/asr?id=x~y"));
    QCOMPARE(params.getChunkSize(), 320);
}

void TestZevazoVivSTT::recognitionParamsJson_data()
{
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("key")
                           << QStringLiteral("{\"apikey\":\"key\",\"appid\":7,\"cuid\":\"c1\","
                                             "\"format\":\"pcm\",\"sample_rate\":16000,"
                                             "\"secretkey\":\"s\",\"task_id\":3}");
    QTest::newRow("quote and backslash")
        << QStringLiteral("k\"e\\y")
        << QStringLiteral("{\"apikey\":\"k\\\"e\\\\y\",\"appid\":7,\"cuid\":\"c1\","
                          "\"format\":\"pcm\",\"sample_rate\":16000,\"secretkey\":\"s\","
                          "\"task_id\":3}");
}

void TestZevazoVivSTT::recognitionParamsJson()
{
    QFETCH(QString, apiKey);
    QFETCH(QString, expected);
    RecognitionParams params;
    params.setApiKey(apiKey);
    params.setAppId(7);
    params.setCuid(QStringLiteral("c1"));
    params.setSecretKey(QStringLiteral("s"));
    params.setTaskId(3);
    QCOMPARE(params.toJsonText(), expected);
    // Parsing the text back shows that the escaping of quote and backslash loses nothing.
    const QJsonObject back = QJsonDocument::fromJson(params.toJsonText().toUtf8()).object();
    QCOMPARE(back.value("apikey").toString(), apiKey);
}

VOXMIRA_TEST_MAIN(TestZevazoVivSTT)
#include "tst_zevazoviv_stt.moc"
