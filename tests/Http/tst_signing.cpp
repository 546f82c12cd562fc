/*
 * Checks how translation requests are built and signed, how replies are read, and how the fake
 * media player changes state. The helper tests pin URL encoding, MD5 hex and template filling by
 * themselves; the request tests then rebuild the expected signature with md5Hex and the keys
 * stored by init(). Because the salt differs from call to call, those tests read it back out of
 * the finished request before computing the signature. The expected values therefore depend on the
 * exact keys in init() and on the order in which the signed parts are joined.
 */
#include "Http/BaiduTranslate.h"
#include "Platform/MediaPlayerFake.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/SignUtils.h"
#include "Utils/ZevazoVivSign.h"
#include "ZevazoViv/ZevazoVivTranslate.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QUrlQuery>

class TestSigning : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // settings left by another.
    void init()
    {
        // The reset comes first, since it would otherwise be free to undo the services written
        // next. The same key strings are repeated literally in the expected signatures below, so
        // change both together.
        Sandbox::reset();
        Sandbox::writeServices(
            {{QStringLiteral("zevazovivAppKey"), QStringLiteral("KEY0123456789a")},
             {QStringLiteral("zevazovivAppSecret"), QStringLiteral("s3cr3t")},
             {QStringLiteral("baiduTranslateAppId"), QStringLiteral("20240101000000001")},
             {QStringLiteral("baiduTranslateKey"), QStringLiteral("BaiduKey0123456789ab")}});
    }

    void urlEncodeCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("unreserved") << QStringLiteral("Az09-._~") << QStringLiteral("Az09-._~");
        QTest::newRow("blank") << QStringLiteral("a b") << QStringLiteral("a%20b");
        QTest::newRow("reserved") << QStringLiteral("&#+%=/?:;,")
                                  << QStringLiteral("%26%23%2B%25%3D%2F%3F%3A%3B%2C");
        // One character becomes three escapes, because the UTF-8 bytes are encoded, not the UTF-16
        // unit.
        QTest::newRow("chinese") << QString(QChar(0x4F60)) << QStringLiteral("%E4%BD%A0");
        QTest::newRow("empty") << QString() << QString();
    }
    void urlEncodeCases()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(urlEncode(text), encoded);
    }

    void md5HexCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("abc") << QStringLiteral("abc")
                             << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        // UTF-8 bytes of U+4F60 are E4 BD A0.
        QTest::newRow("utf8") << QString(QChar(0x4F60))
                              << QString::fromLatin1(
                                     QCryptographicHash::hash(QByteArray("\xE4\xBD\xA0"),
                                                              QCryptographicHash::Md5)
                                         .toHex());
    }
    void md5HexCases()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(md5Hex(text), digest);
    }

    void fillTemplateIsOnePass()
    {
        // The first value itself contains %2 and %3. Replacing one marker after another would turn
        // its %2 into x; a single pass leaves inserted text alone, so a stays %2C%3 and c stays
        // %1.
        QCOMPARE(fillTemplate(QStringLiteral("a=%1&b=%2&c=%3"),
                              {QStringLiteral("%2C%3"), QStringLiteral("x"), QStringLiteral("%1")}),
                 QStringLiteral("a=%2C%3&b=x&c=%1"));
    }

    void zevazovivEnvelopeIsCompactAndSorted()
    {
        QJsonObject body;
        // Inserted z first: QJsonObject orders its keys, so a comes out ahead of z whatever the
        // insertion order. The exact bytes matter here, including the lack of whitespace.
        body.insert(QStringLiteral("z"), 1);
        body.insert(QStringLiteral("a"), QStringLiteral("x"));
        QCOMPARE(
            ZevazoVivSign::envelope(body, ZevazoVivSign::sysWindows()),
            QByteArray(R"({"body":{"a":"x","z":1},"sys":"windows","sysVer":"1.0.0","ver":"1.0"})"));
        // The parts are joined without separators between app key and secret: KEY0123456789a, a,
        // b, s3cr3t.
        QCOMPARE(ZevazoVivSign::sign({QStringLiteral("a"), QStringLiteral("b")}),
                 md5Hex(QStringLiteral("KEY0123456789aabs3cr3t")));
    }

    void translateParams_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << QStringLiteral("hello world") << QStringLiteral("hello world");
        QTest::newRow("empty") << QString() << QString();
        // Content ends at the first NUL: of "ab", NUL, "cd" only "ab" is sent, and the signature
        // must cover that shortened text too.
        QTest::newRow("nul") << (QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))
                             << QStringLiteral("ab");
    }
    void translateParams()
    {
        QFETCH(QString, content);
        QFETCH(QString, sent);
        // Taken before the call, so the salt, a time in seconds, cannot be smaller. The check
        // below allows two seconds for the call itself.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QByteArray params = ZevazoVivTranslate::getInstance()->getParams(
            content, QStringLiteral("zh"), QStringLiteral("zh-HK"));
        // The secret may enter the request only through the hash.
        QVERIFY(!params.contains(QByteArray("s3cr3t")));
        QVERIFY(!params.contains(' ') || content.contains(QLatin1Char(' ')));
        const QJsonObject root = QJsonDocument::fromJson(params).object();
        QCOMPARE(root.value(QStringLiteral("sys")).toString(), QStringLiteral("windows"));
        const QJsonObject body = root.value(QStringLiteral("body")).toObject();
        // keys() returns sorted names, so this list must stay alphabetical; an extra or absent
        // field fails it.
        QCOMPARE(body.keys(),
                 (QStringList{QStringLiteral("appKey"), QStringLiteral("content"),
                              QStringLiteral("salt"), QStringLiteral("sign"),
                              QStringLiteral("sourceLang"), QStringLiteral("tragetLang")}));
        QCOMPARE(body.value(QStringLiteral("content")).toString(), sent);
        const QString salt = body.value(QStringLiteral("salt")).toString();
        QVERIFY(salt.toLongLong() >= before && salt.toLongLong() <= before + 2);
        // Signed order is app key, content, salt, source language, target language, secret;
        // "zhzh-HK" is zh followed by zh-HK.
        QCOMPARE(body.value(QStringLiteral("sign")).toString(),
                 md5Hex(QStringLiteral("KEY0123456789a") + sent + salt
                        + QStringLiteral("zhzh-HKs3cr3t")));
    }

    void translateReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << QByteArray(
            R"({"code":8000,"msg":"ok","body":{"translatedText":"hi"}})")
                                 << true << QStringLiteral("hi");
        // The return value tells only whether the reply was JSON. A code other than 8000 still
        // gives true, but its text is dropped even when the body carries one.
        QTest::newRow("service error")
            << QByteArray(R"({"code":8001,"msg":"bad sign","body":{"translatedText":"x"}})") << true
            << QString();
        QTest::newRow("no code") << QByteArray(R"({"body":{"translatedText":"x"}})") << true
                                 << QString();
        QTest::newRow("8000 without body") << QByteArray(R"({"code":8000})") << true << QString();
        QTest::newRow("array") << QByteArray("[]") << true << QString();
        QTest::newRow("not json") << QByteArray("<html>") << false << QString();
        QTest::newRow("text not a string")
            << QByteArray(R"({"code":8000,"body":{"translatedText":5}})") << true << QString();
    }
    void translateReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QString result;
        QCOMPARE(ZevazoVivTranslate::getInstance()->parseResult(reply, &result), ok);
        QCOMPARE(result, text);
    }

    void baiduUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("reserved") << QStringLiteral("a&b#c+d%e f");
        // Text that looks like template markers must reach the query unchanged.
        QTest::newRow("placeholders") << QStringLiteral("%2 and %5, ok");
        QTest::newRow("chinese") << QStringLiteral("你好");
        QTest::newRow("empty") << QString();
    }
    void baiduUrl()
    {
        QFETCH(QString, text);
        const QString raw = BaiduTranslate::getInstance()->getTranslateUrl(
            QStringLiteral("auto"), QStringLiteral("zh"), text);
        const QUrl url(raw);
        QCOMPARE(url.path(), QStringLiteral("/api/trans/vip/translate"));
        const QUrlQuery query(url);
        // An unescaped & in the text would add items, and an unescaped # would cut off everything
        // after it.
        QCOMPARE(query.queryItems().size(), 6);
        QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), text);
        QCOMPARE(query.queryItemValue(QStringLiteral("from")), QStringLiteral("auto"));
        QCOMPARE(query.queryItemValue(QStringLiteral("to")), QStringLiteral("zh"));
        const QString salt = query.queryItemValue(QStringLiteral("salt"));
        // The salt is a decimal from 0 to 99999 without leading zeros.
        QVERIFY(QRegularExpression(QStringLiteral("^(0|[1-9][0-9]{0,4})$")).match(salt).hasMatch());
        // The signature covers the raw text, while the URL carries it percent-encoded.
        QCOMPARE(query.queryItemValue(QStringLiteral("sign")),
                 md5Hex(QStringLiteral("20240101000000001") + text + salt
                        + QStringLiteral("BaiduKey0123456789ab")));
        // Compared on the raw string, since QUrl may normalise escapes while parsing.
        QVERIFY(raw.contains(QStringLiteral("q=") + urlEncode(text) + QStringLiteral("&from=")));
    }

    void fakePlayerStates()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("abc");
        // Pushes the buffered bytes to disk, so that a reader opening the file by name finds them.
        file.flush();
        FakeMediaPlayer player;
        QSignalSpy spy(&player, &MediaPlayer::signalStateChanged);
        player.play();  // no media: nothing happens
        QCOMPARE(spy.count(), 0);
        player.setMedia(QUrl::fromLocalFile(file.fileName()));
        player.play();
        QCOMPARE(player.state(), QMediaPlayer::PlayingState);
        player.finish();
        QCOMPARE(player.state(), QMediaPlayer::StoppedState);
        // One change to playing and one to stopped; the play() without media added none.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(player.played(), QList<QByteArray>{QByteArray("abc")});
    }
};

VOXMIRA_TEST_MAIN(TestSigning)
#include "tst_signing.moc"
