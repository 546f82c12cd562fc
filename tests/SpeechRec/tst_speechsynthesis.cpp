/*
 * Exercises text-to-speech from request to playback, with a local HTTP server in place of the
 * token and audio services and a fake media player in place of sound. A request emitted as a
 * signal is cleaned, cut into pieces of at most 512 characters and sent as one token request and
 * one audio request a piece; the replies are queued and played in turn. Some tests take that whole
 * path, while others call the worker's helpers or hand replies straight to the slot. The player
 * factory must be installed before the first SpeechSynthesisUtils exists.
 */
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Platform/MediaPlayerFake.h"
#include "Sandbox.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "SpeechRec/SpeechSynthesisUtils.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QMutex>
#include <QSignalSpy>

namespace {
// Qt may call a message handler from whichever thread logs, so access to the list during a capture
// goes through this mutex.
QMutex gLogMutex;
QStringList gLog;
// Replaces the normal handler while installed, so messages are collected and not printed. It must
// not log itself, as that would lead back into the handler.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&gLogMutex);
    gLog.append(message);
}
}  // namespace

class TestSpeechSynthesis : public QObject
{
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(), so recorded requests and replies never carry
    // over to another test.
    FakeHttpServer *mServer = nullptr;

    // Gives null if the player isn't the fake one, so it depends on the factory set in
    // initTestCase().
    static FakeMediaPlayer *fakePlayer(SpeechSynthesisUtils &tts)
    {
        return qobject_cast<FakeMediaPlayer *>(tts.player());
    }

private slots:
    void initTestCase()
    {
        MediaPlayer::setFactoryForTest([]() { return new FakeMediaPlayer; });
    }

    void init()
    {
        Sandbox::reset();
        mServer = new FakeHttpServer(this);
        // Listening comes before the settings are written, because they need the port the server
        // got.
        QVERIFY(mServer->listen());
        // The token and audio services share one server and are told apart by path alone.
        Sandbox::writeServices(
            {{QStringLiteral("baiduOauthHost"), mServer->host()},
             {QStringLiteral("baiduOauthPort"), QString::number(mServer->port())},
             {QStringLiteral("baiduTtsHost"), mServer->host()},
             {QStringLiteral("baiduTtsPort"), QString::number(mServer->port())},
             {QStringLiteral("baiduTtsClientId"), QStringLiteral("ClientIdClientIdClientId")},
             {QStringLiteral("baiduTtsClientSecret"),
              QStringLiteral("Secret0123456789Secret0123456789")}});
        // Default replies for a request that succeeds; a test that needs a failure overrides them
        // by setting the same path again.
        mServer->setReply(QStringLiteral("/oauth/2.0/token"),
                          FakeReply::json(R"({"access_token":"tok-1","expires_in":2592000})"));
        FakeReply audio;
        audio.body = "MP3";
        mServer->setReply(QStringLiteral("/text2audio"), audio);
    }
    void cleanup()
    {
        delete mServer;
        mServer = nullptr;
    }

    // Rows sit on both sides of the limit of 512. A length of exactly 1024 must not leave an empty
    // third piece, while empty text still gives one empty piece.
    void pieces_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("512") << 512 << QList<int>{512};
        QTest::newRow("513") << 513 << QList<int>{512, 1};
        QTest::newRow("1024") << 1024 << QList<int>{512, 512};
        QTest::newRow("1025") << 1025 << QList<int>{512, 512, 1};
    }
    void pieces()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, sizes);
        QList<int> got;
        for (const QString &piece :
             SpeechSynthesisWorker::pieces(QString(length, QLatin1Char('a'))))
            got.append(piece.size());
        QCOMPARE(got, sizes);
    }

    // The removed characters vanish without a gap, whereas a tab, a carriage return and a line
    // feed each become one space. That is why "\r\n" turns into two spaces.
    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("removed") << QStringLiteral("a/b\\c*d<e>f,g?h")
                                 << QStringLiteral("abcdefgh");
        QTest::newRow("blanks") << QStringLiteral("a\tb\r\nc") << QStringLiteral("a b  c");
        QTest::newRow("kept") << QStringLiteral("+:;= 你好") << QStringLiteral("+:;= 你好");
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(SpeechSynthesisWorker::cleanText(text), clean);
    }

    // Only a JSON string counts as a token. A number, an error reply, text that isn't JSON and an
    // empty body all give an empty string.
    void parseAccessToken_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token");
        QTest::newRow("token") << QByteArray(R"({"access_token":"abc"})") << QStringLiteral("abc");
        QTest::newRow("number") << QByteArray(R"({"access_token":5})") << QString();
        QTest::newRow("missing") << QByteArray(R"({"error":"invalid_client"})") << QString();
        QTest::newRow("not json") << QByteArray("x") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void parseAccessToken()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        SpeechSynthesisWorker worker;
        QCOMPARE(worker.parseAccessToken(body), token);
    }

    void requestsCarryTokenAndEncodedPieces()
    {
        gLog.clear();
        // Installed before the object under test is created, so that its earliest messages are
        // checked for secrets too.
        QtMessageHandler previous = qInstallMessageHandler(capture);
        SpeechSynthesisUtils tts;
        // The first part has 14 characters and loses the comma, the question mark and the slash,
        // which leaves 11. With 510 more the clean text has 521, so it goes out as pieces of 512
        // and 9.
        const QString text = QStringLiteral("a+b:c;d=e, f?/") + QString(510, QLatin1Char('x'));
        // Four different numbers, so that two swapped voice parameters would show up in the query.
        emit tts.speechSynthesis(text, 4, 5, 6, 7);
        QTRY_COMPARE(mServer->requestsTo(QStringLiteral("/text2audio")).size(), 2);
        const auto tokens = mServer->requestsTo(QStringLiteral("/oauth/2.0/token"));
        // Both pieces share one token request.
        QCOMPARE(tokens.size(), 1);
        QCOMPARE(tokens.first().queryValue(QStringLiteral("grant_type")),
                 QStringLiteral("client_credentials"));
        QCOMPARE(tokens.first().queryValue(QStringLiteral("client_id")),
                 QStringLiteral("ClientIdClientIdClientId"));
        QCOMPARE(tokens.first().queryValue(QStringLiteral("client_secret")),
                 QStringLiteral("Secret0123456789Secret0123456789"));
        const auto audio = mServer->requestsTo(QStringLiteral("/text2audio"));
        const QString cleaned = SpeechSynthesisWorker::cleanText(text);
        QCOMPARE(cleaned.size(), 521);
        // Looks at the raw query, since decoding would hide the encoding. A bare plus sign can be
        // read as a space, so it has to travel as %2B and the space as %20.
        QVERIFY(audio.at(0).query.startsWith(QStringLiteral("tex=a%2Bb%3Ac%3Bd%3De%20f")));
        QCOMPARE(audio.at(0).queryValue(QStringLiteral("tex")), cleaned.left(512));
        QCOMPARE(audio.at(1).queryValue(QStringLiteral("tex")), cleaned.mid(512));
        // Each piece must carry the full set of parameters in the same order, not just the first
        // one.
        for (const RecordedRequest &r : audio) {
            QCOMPARE(
                r.queryNames(),
                (QStringList{QStringLiteral("tex"), QStringLiteral("lan"), QStringLiteral("cuid"),
                             QStringLiteral("ctp"), QStringLiteral("tok"), QStringLiteral("per"),
                             QStringLiteral("spd"), QStringLiteral("pit"), QStringLiteral("vol")}));
            QCOMPARE(r.queryValue(QStringLiteral("tok")), QStringLiteral("tok-1"));
            QCOMPARE(r.queryValue(QStringLiteral("lan")) + r.queryValue(QStringLiteral("cuid"))
                         + r.queryValue(QStringLiteral("ctp")),
                     QStringLiteral("zhyenopsaav1"));
            // Joined in the order of the signal's arguments: 4, 5, 6 and 7 must arrive as per,
            // spd, pit and vol.
            QCOMPARE(r.queryValue(QStringLiteral("per")) + r.queryValue(QStringLiteral("spd"))
                         + r.queryValue(QStringLiteral("pit"))
                         + r.queryValue(QStringLiteral("vol")),
                     QStringLiteral("4567"));
        }
        // Both replies play in turn; the first is playing, the second waits.
        FakeMediaPlayer *player = fakePlayer(tts);
        // Waits for the first reply to reach the player, as requests and replies pass through the
        // event loop.
        QTRY_COMPARE(player->played().size(), 1);
        QSignalSpy over(&tts, &SpeechSynthesisUtils::speechSynthesisOver);
        QTRY_VERIFY(player->state() == QMediaPlayer::PlayingState);
        // The second waits while the first plays.
        QTRY_COMPARE(tts.findChild<SpeechPlayQueue *>()->waiting(), 1);
        QCOMPARE(player->played().size(), 1);
        // The next piece starts within finish() itself, so the following checks need no waiting.
        player->finish();
        QCOMPARE(player->played().size(), 2);
        player->finish();
        // The signal comes once for the whole text, after the last piece, and not once a piece.
        QCOMPARE(over.count(), 1);

        emit tts.speechSynthesis(QStringLiteral("again"), 0, 5, 5, 5);
        QTRY_COMPARE(mServer->requestsTo(QStringLiteral("/oauth/2.0/token")).size(),
                     2);  // a fresh token each time
        QTRY_COMPARE(mServer->requestsTo(QStringLiteral("/text2audio")).size(), 3);
        // The old handler returns before the mutex is taken: capture() locks the same mutex, which
        // isn't recursive, so a message from this thread would otherwise block for good.
        qInstallMessageHandler(previous);
        QMutexLocker locker(&gLogMutex);
        QVERIFY(gLog.contains(QStringLiteral("&&syncGet error1: true")));
        QVERIFY(gLog.contains(QStringLiteral("&&syncGet error2: true")));
        for (const QString &line : qAsConst(gLog)) {
            // Searches for the start of the secret only, so a shortened form in the log is caught
            // as well.
            QVERIFY2(!line.contains(QStringLiteral("Secret0123456789")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("tok-1")), qPrintable(line));
        }
    }

    // A text whose every request fails plays nothing and is reported once, error then over.
    void failedRequestsReportError()
    {
        // Both paths fail. The audio requests still go out without a token, which the empty tok
        // value below confirms.
        mServer->setReply(QStringLiteral("/text2audio"), FakeReply::json("", 500));
        mServer->setReply(QStringLiteral("/oauth/2.0/token"), FakeReply::json("", 500));
        SpeechSynthesisUtils tts;
        QStringList events;
        // Both signals write to one list, because separate spies would give their counts but not
        // their order.
        connect(&tts, &SpeechSynthesisUtils::speechSynthesisOver, &tts,
                [&] { events << QStringLiteral("over"); });
        connect(&tts, &SpeechSynthesisUtils::speechSynthesisError, &tts,
                [&] { events << QStringLiteral("error"); });
        // 600 characters make pieces of 512 and 88, so two requests fail but only one error is
        // expected.
        emit tts.speechSynthesis(QString(600, QLatin1Char('a')), 0, 5, 5, 5);
        QTRY_COMPARE(events, (QStringList{QStringLiteral("error"), QStringLiteral("over")}));
        QCOMPARE(mServer->requestsTo(QStringLiteral("/text2audio")).size(), 2);
        QCOMPARE(mServer->lastRequest().queryValue(QStringLiteral("tok")), QString());
        // Nothing is played later either.
        QTest::qWait(TestTiming::ms(100));
        QVERIFY(fakePlayer(tts)->played().isEmpty());
        QCOMPARE(events.size(), 2);
    }

    // Hands replies straight to the slot, without any request, to test the queue alone. The first
    // starts at once and the others wait for finish().
    void queuePlaysInOrder()
    {
        SpeechSynthesisUtils tts;
        FakeMediaPlayer *player = fakePlayer(tts);
        QSignalSpy over(&tts, &SpeechSynthesisUtils::speechSynthesisOver);
        tts.onSpeechSynthesisResult("one");
        tts.onSpeechSynthesisResult("two");
        tts.onSpeechSynthesisResult("three");
        QCOMPARE(player->played(), QList<QByteArray>{"one"});
        QVERIFY(tts.isPlaying());
        player->finish();
        player->finish();
        // Two of three pieces are done here, so the end must not be reported yet.
        QCOMPARE(over.count(), 0);
        player->finish();
        QCOMPARE(player->played(), (QList<QByteArray>{"one", "two", "three"}));
        QCOMPARE(over.count(), 1);
        // The player is left without media after the last piece, so the final audio isn't held on
        // to.
        QVERIFY(player->media().isEmpty());
    }

    // After stop() waiting pieces are dropped, and replies still on their way are ignored until a
    // new request is made.
    void stopDropsQueueAndLateReplies()
    {
        SpeechSynthesisUtils tts;
        FakeMediaPlayer *player = fakePlayer(tts);
        QSignalSpy over(&tts, &SpeechSynthesisUtils::speechSynthesisOver);
        LogCapture log;
        tts.onSpeechSynthesisResult("one");
        tts.onSpeechSynthesisResult("two");
        tts.onSpeechSynthesisResult("three");
        tts.stop();
        // stop() itself reports the end, once, although two pieces were never played.
        QCOMPARE(over.count(), 1);
        // Queueing is silent here; the stop line comes after the queue has played out.
        const QStringList lines = log.lines();
        QVERIFY(!lines.contains(QStringLiteral("mAudioList: is playing")));
        // Compares only the last two lines, because the order of the closing messages is the point
        // here.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("&&& Speech over: "),
                                                           QStringLiteral("#####stop stop: 0")}));
        QVERIFY(!tts.isPlaying());
        tts.onSpeechSynthesisResult("late");
        // Still just "one": neither the dropped pieces nor the late reply reached the player.
        QCOMPARE(player->played().size(), 1);
        // A new request lifts the block set by stop(), so the reply handed in next is played.
        emit tts.speechSynthesis(QStringLiteral("next"), 0, 5, 5, 5);
        tts.onSpeechSynthesisResult("fresh");
        QCOMPARE(player->played().last(), QByteArray("fresh"));
    }
};

VOXMIRA_TEST_MAIN(TestSpeechSynthesis)
#include "tst_speechsynthesis.moc"
