/*
 * Drives the speech synthesis client against a local HTTP server and a fake media player, so no
 * sound or outside service is involved. A case emits speechSynthesis, the server answers with the
 * canned reply set for /api/tts, and the decoded audio shows up in the player's list of played
 * chunks. The server lives for the whole run, while the client and the default reply are set up
 * anew for each case. Cases steer playback through the player's finish() and judge the outcome by
 * the over and error signals.
 */
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Platform/MediaPlayerFake.h"
#include "Sandbox.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {
// Both values go into the services settings and are used again in requestBody() to recompute the
// signature, so the two uses must stay the same.
const QString kAppKey = QStringLiteral("TestAppKey0001");
const QString kSecret =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789ab");

// Builds a reply the client accepts: code 8000 and the audio as base64 in body.bt, so "first"
// travels as "Zmlyc3Q=". A delayMs above 0 holds the reply back, which leaves time to act while
// the request is in flight.
FakeReply audioReply(const QByteArray &audio, int delayMs = 0)
{
    QJsonObject body{{"bt", QString::fromLatin1(audio.toBase64())}};
    FakeReply reply =
        FakeReply::json(QJsonDocument(QJsonObject{{"body", body}, {"code", 8000}, {"msg", "ok"}})
                            .toJson(QJsonDocument::Compact));
    reply.delayMs = delayMs;
    return reply;
}
}  // namespace

class TestZevazoVivTTS : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestBody();
    void queueWhilePlaying();
    void stopWhilePlaying();
    void stopDropsLateResult();
    void failedRequestReportsError_data();
    void failedRequestReportsError();

private:
    // The cast is unchecked. It holds because initTestCase() installs a factory that makes only
    // FakeMediaPlayer objects, and it needs the mTts that init() creates.
    FakeMediaPlayer *player() const
    {
        return static_cast<FakeMediaPlayer *>(mTts->queue()->player());
    }

    FakeHttpServer mServer;
    ZevazoVivTTS *mTts = nullptr;
};

void TestZevazoVivTTS::initTestCase()
{
    // A new file would be readable by others.
    ::umask(022);
    Sandbox::reset();
    // Listening comes before the settings are written, because they carry the server's port.
    QVERIFY(mServer.listen());
    Sandbox::writeServices({{"zevazovivTtsHost", mServer.host()},
                            {"zevazovivTtsPort", QString::number(mServer.port())},
                            {"zevazovivAppKey", kAppKey},
                            {"zevazovivAppSecret", kSecret}});
    // Must be in place before init() builds the first client, or player() would cast some other
    // type.
    MediaPlayer::setFactoryForTest([] { return new FakeMediaPlayer; });
}

void TestZevazoVivTTS::init()
{
    mServer.clearRequests();
    // Restores the default reply, since cases replace it and the server outlives them.
    mServer.setReply(QStringLiteral("/api/tts"), audioReply("first"));
    mTts = new ZevazoVivTTS;
}

void TestZevazoVivTTS::cleanup()
{
    delete mTts;
    mTts = nullptr;
}

void TestZevazoVivTTS::requestBody()
{
    // The spy exists before the request is made, so the arrival cannot be missed.
    QSignalSpy requests(&mServer, &FakeHttpServer::requestReceived);
    emit mTts->speechSynthesis(QStringLiteral("Hi \"you\"\u4e2d"), QStringLiteral("en"));
    QVERIFY(requests.wait(3000));
    const RecordedRequest request = mServer.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/tts"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json;charset=utf-8"));
    const QJsonObject root = QJsonDocument::fromJson(request.body).object();
    // QJsonObject keeps its keys sorted, so parsing and writing again gives the same bytes only if
    // the client sent compact JSON with sorted keys.
    QCOMPARE(QJsonDocument(root).toJson(QJsonDocument::Compact), request.body);
    QCOMPARE(root.value("sys").toString(), QStringLiteral("windows"));
    QCOMPARE(root.value("sysVer").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(root.value("ver").toString(), QStringLiteral("1.0"));
    const QJsonObject body = root.value("body").toObject();
    QCOMPARE(body.keys(), (QStringList{"appKey", "content", "lang", "salt", "sign"}));
    QCOMPARE(body.value("appKey").toString(), kAppKey);
    QCOMPARE(body.value("content").toString(), QStringLiteral("Hi \"you\"\u4e2d"));
    QCOMPARE(body.value("lang").toString(), QStringLiteral("en"));
    const QString salt = body.value("salt").toString();
    // The salt is the time in whole seconds. Text that is not a number converts to 0 and fails
    // here too.
    QVERIFY(qAbs(salt.toLongLong() - QDateTime::currentSecsSinceEpoch()) < 5);
    // The signature is the hex MD5 of key, content, salt and secret joined in that order as UTF-8.
    // The salt is taken from the request because its exact second is not known beforehand.
    const QByteArray sign =
        QCryptographicHash::hash(
            (kAppKey + body.value("content").toString() + salt + kSecret).toUtf8(),
            QCryptographicHash::Md5)
            .toHex();
    QCOMPARE(body.value("sign").toString().toLatin1(), sign);
    QVERIFY(!request.body.contains(kSecret.toLatin1()));
    QTRY_COMPARE(player()->played(), QList<QByteArray>{"first"});
    QVERIFY(mTts->isPlaying());
    // The sound of the text read aloud is the user's alone, like the text.
    const QFile sound(SpeechPlayQueue::audioFile());
    // The low byte holds the group and other bits. A file made with plain 0666 under umask 022
    // would be 0644 and give 0x0044 here; 0600 gives 0, and 0x6000 in the owner check below.
    QCOMPARE(int(sound.permissions() & 0x00ff), 0);
    QCOMPARE(int(sound.permissions() & 0xf000),
             int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestZevazoVivTTS::queueWhilePlaying()
{
    QSignalSpy over(mTts, &ZevazoVivTTS::speechSynthesisOver);
    LogCapture log;
    emit mTts->speechSynthesis(QStringLiteral("one"), QStringLiteral("en"));
    // The first sound must be playing before the reply is changed, or the first request could be
    // answered with "second".
    QTRY_COMPARE(player()->played().size(), 1);
    mServer.setReply(QStringLiteral("/api/tts"), audioReply("second"));
    emit mTts->speechSynthesis(QStringLiteral("two"), QStringLiteral("en"));
    QTRY_COMPARE(mTts->queue()->waiting(), 1);
    QCOMPARE(player()->played().size(), 1);
    QVERIFY(log.lines().contains(QStringLiteral("mAudioList: is playing")));

    player()->finish();
    // Checked without waiting: finish() must start the queued sound before it returns. The over
    // signal comes only once the queue has run empty.
    QCOMPARE(player()->played(), (QList<QByteArray>{"first", "second"}));
    QCOMPARE(over.count(), 0);
    player()->finish();
    QCOMPARE(over.count(), 1);
    QVERIFY(!mTts->isPlaying());
    QVERIFY(player()->media().isEmpty());
}

void TestZevazoVivTTS::stopWhilePlaying()
{
    QSignalSpy over(mTts, &ZevazoVivTTS::speechSynthesisOver);
    emit mTts->speechSynthesis(QStringLiteral("one"), QStringLiteral("en"));
    QTRY_VERIFY(mTts->isPlaying());
    // Capturing starts after playback has begun, so the last line comes from stop().
    LogCapture log;
    mTts->stop();
    QVERIFY(!mTts->isPlaying());
    QCOMPARE(over.count(), 1);
    QCOMPARE(log.lines().last(), QStringLiteral("&&& Speech over: "));
    // Stopping again while idle emits nothing.
    mTts->stop();
    QCOMPARE(over.count(), 1);
}

void TestZevazoVivTTS::stopDropsLateResult()
{
    QSignalSpy over(mTts, &ZevazoVivTTS::speechSynthesisOver);
    mServer.setReply(QStringLiteral("/api/tts"), audioReply("late", 100));
    QSignalSpy requests(&mServer, &FakeHttpServer::requestReceived);
    emit mTts->speechSynthesis(QStringLiteral("one"), QStringLiteral("en"));
    // Waits until the server has the request, so that stop() meets one that is truly in flight.
    QVERIFY(requests.wait(3000));
    QVERIFY(!mTts->isPlaying());  // in flight is not playing
    mTts->stop();
    // The reply comes 100 ms later and is dropped.
    QTest::qWait(400);
    QVERIFY(player()->played().isEmpty());
    // Nothing had started to play, so there is no end of speech to report.
    QCOMPARE(over.count(), 0);

    // The next request plays again.
    mServer.setReply(QStringLiteral("/api/tts"), audioReply("next"));
    emit mTts->speechSynthesis(QStringLiteral("two"), QStringLiteral("en"));
    QTRY_COMPARE(player()->played(), QList<QByteArray>{"next"});
}

void TestZevazoVivTTS::failedRequestReportsError_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("error code") << QByteArray("{\"code\":9007,\"msg\":\"sign\"}") << 200;
    QTest::newRow("no bt") << QByteArray("{\"body\":{},\"code\":8000}") << 200;
    QTest::newRow("not JSON") << QByteArray("<html>") << 200;
    // "AAAA" is valid base64 for three zero bytes, so the missing code alone must make this reply
    // fail.
    QTest::newRow("no code") << QByteArray("{\"body\":{\"bt\":\"AAAA\"}}") << 200;
    QTest::newRow("empty reply") << QByteArray() << 200;
    // The body is valid JSON, but the HTTP status is 500.
    QTest::newRow("request failed") << QByteArray("{}") << 500;
}

// Nothing plays, and the caller hears of it once, so it can leave its reading state.
void TestZevazoVivTTS::failedRequestReportsError()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QSignalSpy over(mTts, &ZevazoVivTTS::speechSynthesisOver);
    QSignalSpy error(mTts, &ZevazoVivTTS::speechSynthesisError);
    mServer.setReply(QStringLiteral("/api/tts"), FakeReply::json(reply, status));
    emit mTts->speechSynthesis(QStringLiteral("one"), QStringLiteral("en"));
    // wait() counts only signals that arrive during the call, so the error has to come from the
    // event loop and not from within the emit above.
    QVERIFY(error.wait(3000));
    // One error only: a second would follow the first at once.
    QTest::qWait(TestTiming::ms(100));
    QCOMPARE(error.count(), 1);
    QVERIFY(player()->played().isEmpty());
    QCOMPARE(over.count(), 0);

    // A request that works reports no error.
    mServer.setReply(QStringLiteral("/api/tts"), audioReply("fine"));
    emit mTts->speechSynthesis(QStringLiteral("two"), QStringLiteral("en"));
    QTRY_COMPARE(player()->played(), QList<QByteArray>{"fine"});
    // Still 1, the error of the first request: the failure neither repeats nor blocks the request
    // after it.
    QCOMPARE(error.count(), 1);
}

VOXMIRA_TEST_MAIN(TestZevazoVivTTS)
#include "tst_zevazoviv_tts.moc"
