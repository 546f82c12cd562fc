/*
 * Checks the free string helpers: emptiness and equality, Base64 in both directions, and breaking
 * long lines. Qt Test runs the private slots, and a slot ending in _data fills the table whose
 * rows its namesake fetches one by one. Encoding and decoding share one table, while irregular
 * Base64 input has its own.
 */
#include "TestMain.h"
#include "Utils/CommonUtils.h"

class TestCommonUtils : public QObject
{
    Q_OBJECT
private slots:
    void emptyAndEqual()
    {
        QVERIFY(isEmptyString(QString()));
        QVERIFY(isEmptyString(QStringLiteral("")));
        QVERIFY(!isEmptyString(QStringLiteral(" ")));
        QVERIFY(isEqualString(QStringLiteral("Abc"), QStringLiteral("Abc")));
        QVERIFY(!isEqualString(QStringLiteral("a"), QStringLiteral("A")));
        QVERIFY(isEqualString(QString(), QStringLiteral("")));
    }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("base64");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one pad") << "ab"
                                 << "YWI=";
        QTest::newRow("two pads") << "a"
                                  << "YQ==";
        QTest::newRow("no pad") << "abc"
                                << "YWJj";
        QTest::newRow("database name") << "voxmira_db"
                                       << "dm94bWlyYV9kYg==";
        // Base64 works on the UTF-8 bytes: four characters of three bytes give 12 bytes, hence 16
        // digits and no padding.
        QTest::newRow("chinese") << QString::fromUtf8("简体中文") << "566A5L2T5Lit5paH";
        QTest::newRow("plus and slash") << "~~~???"
                                        << "fn5+Pz8/";
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QString, base64);
        QCOMPARE(encodeBase64(text), base64);
        QCOMPARE(decodeBase64(base64), text);
    }

    void decodeLenient_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("padding missing") << "YQ"
                                         << "a";
        QTest::newRow("junk characters skipped") << "Y*W\nI="
                                                 << "ab";
        QTest::newRow("stops at nul") << "YQBi"
                                      << "a";  // "a\0b"
        QTest::newRow("empty") << ""
                               << "";
    }
    void decodeLenient()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QCOMPARE(decodeBase64(input), text);
    }

    void breakLongLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("broken");
        // The limit is 5 and the first line is five characters plus a carriage return, so the
        // return does not count towards it.
        QTest::newRow("short stays") << "ab cd\r\nef"
                                     << "ab cd\r\nef";
        QTest::newRow("each line on its own") << "abcd\nab"
                                              << "abcd\nab";
        // The blank at index 5, just past the limit, is replaced by the newline, not kept beside
        // it.
        QTest::newRow("at the last blank") << "ab cd ef gh"
                                           << "ab cd\nef gh";
        QTest::newRow("no blank: hard") << "abcdefghij"
                                        << "abcde\nfghij";
        // Breaking at the leading blank would leave an empty first line, so the line is cut hard
        // after five characters.
        QTest::newRow("a blank at the start is none") << " abcdefgh"
                                                      << " abcd\nefgh";
        // The emoji takes two UTF-16 units at indexes 4 and 5, so a cut at 5 would split the pair;
        // the break moves to 4.
        QTest::newRow("never inside a pair")
            << QString::fromUtf8("abcd😀ef") << QString::fromUtf8("abcd\n😀ef");
    }
    void breakLongLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, broken);
        // The leading :: reaches the free function, since the slot of the same name hides it
        // inside the class.
        QCOMPARE(::breakLongLines(text, 5), broken);
    }

    void roundTripAnyText()
    {
        const QString samples[] = {QString::fromUtf8("こんにちは 世界"), QStringLiteral("a=b&c"),
                                   QString::fromUtf8("😀 emoji"), QStringLiteral("  ")};
        for (const QString &sample : samples)
            QCOMPARE(decodeBase64(encodeBase64(sample)), sample);
    }
};

VOXMIRA_TEST_MAIN(TestCommonUtils)
#include "tst_commonutils.moc"
