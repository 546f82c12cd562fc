/*
 * Checks the speech frames and the BaiduSpeech helpers on literal bytes and JSON, with no server
 * involved. The builder cases fix the layout: three lead bytes, a type byte, a four-byte
 * big-endian length, then the payload. The reader cases feed built frames, whole or damaged, back
 * through parseFrames. The remaining cases cover the replies: server list, choice of port, socket
 * messages, then the audio level and the uid. Most cases are tables, where a _data slot fills the
 * rows that the slot of the same name fetches.
 */
#include "BaiduSpeech/BaiduSpeech.h"
#include "BaiduSpeech/SpeechFrame.h"
#include "TestMain.h"

using namespace SpeechFrames;

class TestSpeechFrame : public QObject
{
    Q_OBJECT
private slots:
    void builders_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("server list") << buildServerListFrame() << QByteArray("5a5b6c0300000000");
        QTest::newRow("end") << buildEndFrame() << QByteArray("5a5b6c1200000000");
        QTest::newRow("close") << buildCloseFrame() << QByteArray("5a5b6c1300000000");
        // The length argument rules, not the size of the data: "abcd" with 2 is cut to "ab", and
        // "ab" with 4 is filled up with two zero bytes. The length field carries the same number.
        // A length of -1 takes the data whole, so "abc" gives 3.
        QTest::newRow("audio shorter length")
            << buildAudioFrame("abcd", 2) << QByteArray("5a5b6c11000000026162");
        QTest::newRow("audio padded")
            << buildAudioFrame("ab", 4) << QByteArray("5a5b6c110000000461620000");
        QTest::newRow("audio whole")
            << buildAudioFrame("abc", -1) << QByteArray("5a5b6c1100000003616263");
        // Parameters go out as Latin-1, one byte per character, so the length is 3. A character
        // outside Latin-1 becomes a question mark, 3f.
        QTest::newRow("params latin1") << buildParamsFrame(QStringLiteral("a\u00e9\u4e2d"))
                                       << QByteArray("5a5b6c1000000003"
                                                     "61"
                                                     "e9"
                                                     "3f");
        // Negative values are written in two's complement, high byte first.
        QTest::newRow("int") << intToBytes(-2) << QByteArray("fffffffe");
    }
    void builders()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, hex);
        QCOMPARE(frame.toHex(), hex);
    }

    void bytesToInt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("value");
        // Short input counts from the high end: a lone 01 is the top byte and gives 0x01000000,
        // not 1. Bytes after the fourth are ignored, and empty input gives 0.
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("one") << QByteArray::fromHex("01") << 0x01000000;
        QTest::newRow("two") << QByteArray::fromHex("0102") << 0x01020000;
        QTest::newRow("five") << QByteArray::fromHex("0102030405") << 0x01020304;
    }
    void bytesToInt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, value);
        QCOMPARE(SpeechFrames::bytesToInt(bytes), value);
    }

    void audioOfAChunk()
    {
        const QByteArray chunk(3200, '\x05');
        const QByteArray frame = audioFrame(chunk, chunk.size());
        // 3200 bytes of sound plus the 8-byte header; 3200 is 0xc80 in the length field.
        QCOMPARE(frame.size(), 3208);
        QCOMPARE(frame.mid(4, 4).toHex(), QByteArray("00000c80"));
        QCOMPARE(frame.mid(8), chunk);
    }

    void readers()
    {
        // Seven bytes are one short of a header, so no frame is read.
        QCOMPARE(parseFrames(QByteArray(7, '\0')).size(), 0);
        const QList<SpeechFrame> one = parseFrames(buildEndFrame());
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().nextOffset, 8);
        QVERIFY(one.first().text.isEmpty());

        // Two whole frames of 10 and 11 bytes, then five stray bytes. These are too few for a
        // header and must not turn into a third frame.
        const QByteArray two = buildParamsFrame(QStringLiteral("hi"))
                               + buildAudioFrame(QByteArray("x\0y", 3), 3) + QByteArray(5, '\1');
        const QList<SpeechFrame> frames = parseFrames(two);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.at(0).type, MSG_PARAMS);
        QCOMPARE(frames.at(0).text, QStringLiteral("hi"));
        QCOMPARE(frames.at(1).type, MSG_AUDIO);
        QCOMPARE(frames.at(1).text, QStringLiteral("x"));  // ends at the zero byte

        // A length running past the end gives what is there, then the reading stops.
        const QList<SpeechFrame> cut = parseFrames(buildFrame(MSG_PARAMS, "abc", 3).left(10));
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut.first().text, QStringLiteral("ab"));
        // A negative length ends the reading instead of moving backwards.
        QCOMPARE(parseFrames(QByteArray::fromHex("5a5b6c10fffffff8") + buildEndFrame()).size(), 0);
    }

    // ---- what the servers send -------------------------------------------------------------

    void serverList_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("servers");  // port/count pairs
        QTest::newRow("two") << QByteArray(R"([{"port":9001,"count":2},{"port":9002}])")
                             << "9001/2 9002/0";
        // Only an array counts as a list; a lone object gives no servers, even with a valid port
        // in it.
        QTest::newRow("object") << QByteArray(R"({"port":9001})") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // Entries that cannot be used are kept as 0/0 rather than dropped, so the result has as
        // many servers as the array has elements. Fractions and numbers in quotes are not
        // converted.
        QTest::newRow("not an object, fraction, string")
            << QByteArray(R"([5,{"port":9001.5,"count":"3"}])") << "0/0 0/0";
        // 2147483648 is one more than an int can hold; such values become 0 and do not wrap round.
        QTest::newRow("numbers out of range")
            << QByteArray(R"([{"port":1e10,"count":-3e9},{"port":2147483648}])") << "0/0 0/0";
    }
    void serverList()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, servers);
        QStringList got;
        for (const SDKServer &s : BaiduSpeech::parseSDKServerList(reply))
            got << QStringLiteral("%1/%2").arg(s.port).arg(s.count);
        QCOMPARE(got.join(QLatin1Char(' ')), servers);
    }

    void getPort_data()
    {
        QTest::addColumn<QList<int>>("pairs");
        QTest::addColumn<int>("port");
        // Ties are settled in two ways. Between equal loads of 3 the earlier server wins, but
        // between two idle servers the later one does, as the next row shows.
        QTest::newRow("least load") << QList<int>{9001, 5, 9002, 3, 9003, 3} << 9002;
        QTest::newRow("idle later") << QList<int>{9001, 0, 9002, 0} << 9002;
        QTest::newRow("idle first") << QList<int>{9001, 0, 9002, 4} << 9001;
        // A port of -1 is passed over although its count of 0 is the lowest.
        QTest::newRow("no port first") << QList<int>{-1, 0, 9002, 7} << 9002;
        QTest::newRow("alone") << QList<int>{9001, 4} << 9001;
        // With no servers the answer is still a server record, whose port is -1.
        QTest::newRow("empty") << QList<int>{} << -1;
    }
    void getPort()
    {
        QFETCH(QList<int>, pairs);
        QFETCH(int, port);
        QList<SDKServer> servers;
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            servers.append({pairs.at(i), pairs.at(i + 1)});
        QCOMPARE(BaiduSpeech::getPort(servers).port, port);
    }

    void message_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("result");
        // The raw string keeps its backslashes, because this JSON travels as a string inside the
        // outer JSON. Parsing the message removes them, and parseResult then reads the inner text
        // and takes the first of the two alternatives.
        const QByteArray data = R"({\"results_recognition\":[\"hello\",\"hallo\"]})";
        QTest::newRow("flush") << (R"({"type":51,"code":0,"data":")" + data + R"("})") << 51 << 0
                               << "hello";
        QTest::newRow("flush no data")
            << QByteArray(R"({"type":51,"code":0,"data":""})") << 51 << 0 << "";
        // A type of the wrong kind becomes 0 without spoiling the rest: the code is still read as
        // 7.
        QTest::newRow("type as string") << QByteArray(R"({"type":"3","code":7})") << 0 << 7 << "";
        QTest::newRow("not json") << QByteArray("type=3") << 0 << 0 << "";
        QTest::newRow("array") << QByteArray("[51]") << 0 << 0 << "";
        QTest::newRow("error code")
            << QByteArray(R"({"type":54,"code":-3001})") << 54 << -3001 << "";
        QTest::newRow("numbers out of range")
            << QByteArray(R"({"type":3e9,"code":-1e300})") << 0 << 0 << "";
    }
    void message()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(QString, result);
        const SocketMessage msg = BaiduSpeech::parseMessage(line);
        QCOMPARE(msg.type, type);
        QCOMPARE(msg.code, code);
        QCOMPARE(BaiduSpeech::parseResult(msg.data), result);
    }

    void levelAndUid()
    {
        QByteArray chunk;
        for (int i = 0; i < 1600; ++i) {
            // The signs alternate, so a plain average would be 0. The expected 1200 shows that the
            // size of the samples counts.
            const qint16 s = (i % 2) ? 2400 : -2400;
            chunk.append(reinterpret_cast<const char *>(&s), 2);
        }
        QCOMPARE(BaiduSpeech::audioLevel(chunk), 1200);
        // One byte is half a sample, so there is nothing to measure.
        QCOMPARE(BaiduSpeech::audioLevel(QByteArray(1, 'x')), 0);
        const QString a = BaiduSpeech::createUid();
        QCOMPARE(a.size(), 64);
        QVERIFY(
            QRegularExpression(
                QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                .match(a.left(36))
                .hasMatch());
        // The uid is a 36-character UUID followed by its own first 28 characters, which makes 64.
        QCOMPARE(a.mid(36), a.left(28));
        QVERIFY(a != BaiduSpeech::createUid());
    }
};

VOXMIRA_TEST_MAIN(TestSpeechFrame)
#include "tst_speechframe.moc"
