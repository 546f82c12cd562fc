/*
 * Pins the language, key-name and command tables and the lookups built on them. Selected rows are
 * compared field by field at fixed positions, loops over whole tables check rules that tie rows or
 * tables together, and the shortcut tests run lookups in both directions. Positions are written as
 * literals, so inserting or moving a table row shifts expectations in several tests at once, along
 * with the counts in rowCounts(). The tables are only read, so the tests need no order among
 * themselves.
 */
#include "TestMain.h"
#include "Utils/LanguageTables.h"

#include <QSet>

class TestLanguageTables : public QObject
{
    Q_OBJECT
private slots:
    void rowCounts()
    {
        QCOMPARE(int(SpeechLanguages.size()), 75);
        QCOMPARE(int(GoogleTranslateLanguages.size()), 47);
        QCOMPARE(int(BaiduTranslateLanguages.size()), 31);
        QCOMPARE(int(KeyNames.size()), 115);
        QCOMPARE(int(ViewLanguages.size()), 4);
        QCOMPARE(int(VoiceCommandHints.size()), 6);
        // A short initialiser would leave default rows at the end.
        QVERIFY(!SpeechLanguages.back().id.isEmpty());
        QVERIFY(!GoogleTranslateLanguages.back().code.isEmpty());
        QVERIFY(!BaiduTranslateLanguages.back().code.isEmpty());
        QVERIFY(!KeyNames.back().name.isEmpty());
        QVERIFY(!ViewLanguages.back().name.isEmpty());
        // A hint's index field has to equal its position in the table, so a reordered table fails
        // here even if its size is unchanged.
        for (int i = 0; i < VoiceCommandHintCount; ++i) {
            QCOMPARE(VoiceCommandHints[i].index, i);
            QVERIFY(VoiceCommandHints[i].sentence.startsWith(QString::fromUtf8("您可以这样说：")));
        }
    }

    void speechRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("englishName");
        QTest::addColumn<QString>("chineseName");
        QTest::addColumn<QString>("shortCode");
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("value");
        // The position serves both as the row's tag in test output and as the index speechRows()
        // looks up. fromUtf8() is needed for the Chinese names and for letters such as the å in
        // Bokmål.
        auto row = [](int r, const char *id, const char *en, const char *zh, const char *code,
                      int engine, bool flag, int value) {
            QTest::addRow("%d", r)
                << r << QString::fromUtf8(id) << QString::fromUtf8(en) << QString::fromUtf8(zh)
                << QString::fromUtf8(code) << engine << flag << value;
        };
        row(0, "ar-EG", "Arabic(Egypt)", "阿拉伯语（埃及）", "ar", 3, false, 0);
        row(12, "bn-BD", "Bengali(Bangladesh)", "孟加拉语语（孟加拉国）", "bn", 3, false, 0);
        // Rows 14 and 17 carry digits as their id and engine 0, while the other rows sampled here
        // have a language tag and engine 3.
        row(14, "16372", "Cantonese(Simplified, HongKong)", "粤语 (简体,中国香港)", "can", 0, true,
            1);
        row(15, "zh-HK", "Cantonese(Traditional, HongKong)", "粤语 (繁体,中国香港)", "canT", 3,
            false, 1);
        row(16, "zh-CN", "Chinese(Simplified, China)", "普通话（简体,中国大陆）", "zh", 3, false,
            1);
        row(17, "15362", "Chinese 1(Simplified, China)", "普通话 1（简体,中国大陆）", "zh", 0, true,
            1);
        // The id repeats that of row 16; the short codes zhT and zh keep the two apart, so the id
        // cannot serve as a unique key.
        row(18, "zh-CN", "Chinese(Traditional, Taiwan)", "普通话（繁体,中国台湾）", "zhT", 3, false,
            1);
        row(31, "en-US", "English(United States)", "英语(美国)", "en", 3, true, 0);
        row(32, "fil-PH", "Filipino(Philippines) ", "菲律宾语（菲律宾）", "fil", 3, false, 0);
        row(39, "hu-HU", "Hungarian(Hungary)", "匈牙利语（匈牙利语）", "hu", 3, false, 0);
        row(40, "is-IS", "Icelandic(Iceland) ", "冰岛语（冰岛）", "is", 3, false, 0);
        row(41, "id-ID", "Indonesian (Indonesia)", "印度尼西亚语（印尼）", "id", 3, false, 0);
        row(49, "nb-NO", "Norwegian Bokmål(Norway)", "挪威博克马尔语（挪威）", "nb", 3, false, 0);
        row(74, "vi-VN", "Vietnamese(Vietnam)", "越南语（越南）", "vi", 3, false, 0);
    }
    void speechRows()
    {
        QFETCH(int, row);
        const SpeechLanguage &l = SpeechLanguages[row];
        QTEST(l.id, "id");
        QTEST(l.englishName, "englishName");
        QTEST(l.chineseName, "chineseName");
        QTEST(l.shortCode, "shortCode");
        QTEST(l.engine, "engine");
        QTEST(l.flag, "flag");
        QTEST(l.value, "value");
    }

    void speechInvariants()
    {
        QList<int> speechServerRows;
        QList<int> valueRows;
        for (int i = 0; i < SpeechLanguageCount; ++i) {
            if (SpeechLanguages[i].engine == 0)
                speechServerRows << i;
            if (SpeechLanguages[i].value != 0)
                valueRows << i;
        }
        // Comparing the whole list of positions proves both directions: rows 14 and 17 have engine
        // 0, and no other row does.
        QCOMPARE(speechServerRows, (QList<int>{14, 17}));
        QCOMPARE(SpeechLanguages[14].id.toInt(), 16372);
        QCOMPARE(SpeechLanguages[17].id.toInt(), 15362);
        QCOMPARE(valueRows, (QList<int>{14, 15, 16, 17, 18}));
    }

    // Every recognition row pairs with exactly one translation row.
    void shortCodesPair()
    {
        QSet<QString> speechCodes;
        for (const SpeechLanguage &l : SpeechLanguages) {
            speechCodes.insert(l.shortCode);
            // Counts the translation rows with this short code; 0 would leave the speech row
            // without a partner and 2 would make it ambiguous. Speech rows may share a code, as 16
            // and 17 share zh: 75 rows use 47 codes.
            int matches = 0;
            for (const TranslateLanguage &t : GoogleTranslateLanguages)
                matches += t.shortCode == l.shortCode;
            QCOMPARE(matches, 1);
        }
        QSet<QString> googleCodes;
        for (const TranslateLanguage &t : GoogleTranslateLanguages)
            googleCodes.insert(t.shortCode);
        // A set drops duplicates, so equal sizes prove the translation codes are unique. Equal
        // sets then prove the reverse of the loop above: no translation row lacks a recognition
        // row.
        QCOMPARE(googleCodes.size(), GoogleTranslateLanguageCount);
        QCOMPARE(googleCodes, speechCodes);

        // Traced through both tables: speech row 18 has short code zhT, found at translation row
        // 7, whose code is zh-TW. Rows 14 and 15 lead to 4 and 5 the same way. The match is
        // case-sensitive, and an unknown or empty code gives -1.
        QCOMPARE(googleTranslatePositionOfShortCode(SpeechLanguages[18].shortCode), 7);
        QCOMPARE(GoogleTranslateLanguages[7].code, QStringLiteral("zh-TW"));
        QCOMPARE(googleTranslatePositionOfShortCode(SpeechLanguages[14].shortCode), 4);
        QCOMPARE(googleTranslatePositionOfShortCode(SpeechLanguages[15].shortCode), 5);
        QCOMPARE(googleTranslatePositionOfShortCode(QStringLiteral("ZH")), -1);
        QCOMPARE(googleTranslatePositionOfShortCode(QString()), -1);
    }

    void googleRows()
    {
        QList<int> silent;
        QList<int> codeDiffers;
        for (int i = 0; i < GoogleTranslateLanguageCount; ++i) {
            const TranslateLanguage &t = GoogleTranslateLanguages[i];
            if (!t.speakable)
                silent << i;
            if (t.code != t.shortCode)
                codeDiffers << i;
        }
        QCOMPARE(silent, (QList<int>{4, 5, 8, 13, 30, 40}));
        // Outside these four rows the code equals the short code. Rows 4 and 5 both have the code
        // zh-HK, so going from a code back to a row is ambiguous and the short code has to
        // identify it.
        QCOMPARE(codeDiffers, (QList<int>{4, 5, 6, 7}));
        const TranslateLanguage &first = GoogleTranslateLanguages[0];
        QCOMPARE(first.code + first.englishName + first.chineseName,
                 QString::fromUtf8("arArabic阿拉伯语"));
        QCOMPARE(GoogleTranslateLanguages[2].chineseName, QString::fromUtf8("孟加拉语语"));
        QCOMPARE(GoogleTranslateLanguages[4].code, QStringLiteral("zh-HK"));
        QCOMPARE(GoogleTranslateLanguages[5].code, QStringLiteral("zh-HK"));
        QCOMPARE(GoogleTranslateLanguages[12].code, QStringLiteral("en"));
        QCOMPARE(GoogleTranslateLanguages[30].englishName, QString::fromUtf8("Norwegian Bokmål"));
        const TranslateLanguage &last = GoogleTranslateLanguages[46];
        QCOMPARE(last.code + last.englishName + last.chineseName + last.shortCode,
                 QString::fromUtf8("viVietnamese越南语vi"));
    }

    void baiduRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("chineseName");
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("englishName");
        auto row = [](int r, const char *code, const char *zh, const char *abbr,
                      const QString &en) {
            QTest::addRow("%d", r) << r << QString::fromUtf8(code) << QString::fromUtf8(zh)
                                   << QString::fromUtf8(abbr) << en;
        };
        row(0, "en", "英语", "英", QStringLiteral("English"));
        // Rows 3 and 4 share code and abbreviation and differ in their names, so a lookup by code
        // cannot tell them apart.
        row(3, "yue", "粤语简体", "粤", QStringLiteral("Cantonese simplified"));
        row(4, "yue", "粤语繁体", "粤", QStringLiteral("Cantonese traditional"));
        row(18, "pl", "波兰语", "波", QStringLiteral("Polski"));
        // U+200E is the invisible left-to-right mark. It is part of the stored name, and writing
        // it as a code point keeps it visible here; without it the comparison fails.
        row(20, "est", "爱沙尼亚语", "爱", QStringLiteral("Eesti keel") + QChar(0x200E));
        row(30, "ta", "泰米尔语", "新", QStringLiteral("Tamil"));
    }
    void baiduRows()
    {
        QFETCH(int, row);
        const BaiduLanguage &l = BaiduTranslateLanguages[row];
        QTEST(l.code, "code");
        QTEST(l.chineseName, "chineseName");
        QTEST(l.abbreviation, "abbreviation");
        QTEST(l.englishName, "englishName");
    }

    void keyRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<QString>("name");
        auto row = [](int r, int qt, int vk, const char *name) {
            QTest::addRow("%d", r) << r << qt << vk << QString::fromUtf8(name);
        };
        row(0, Qt::Key_Cancel, 0x03, "Cancel");
        row(10, Qt::Key_Escape, 0x1B, "Esc");
        row(21, Qt::Key_Print, 0x2A, "Print");
        // Pinning the first and last row of a run fixes where the run lies: the digits 0x30 to
        // 0x39 take rows 26 to 35, and F1 to F24, 0x70 to 0x87, take rows 81 to 104, 24 of each.
        row(26, Qt::Key_0, 0x30, "0");
        row(35, Qt::Key_9, 0x39, "9");
        row(36, Qt::Key_A, 0x41, "A");
        row(61, Qt::Key_Z, 0x5A, "Z");
        // Two virtual keys share one Qt key and one name, as the keypad digits from row 65 share
        // theirs with the main keyboard. Row order therefore decides lookups by Qt key or name.
        row(62, Qt::Key_Meta, 0x5B, "Win");
        row(63, Qt::Key_Meta, 0x5C, "Win");
        row(64, Qt::Key_Sleep, 0x5F, "Sleep");
        row(65, Qt::Key_0, 0x60, "0");
        row(74, Qt::Key_9, 0x69, "9");
        row(77, Qt::Key_Enter, 0x6C, "Enter");
        row(81, Qt::Key_F1, 0x70, "F1");
        row(104, Qt::Key_F24, 0x87, "F24");
        row(108, Qt::Key_Apostrophe, 0xDE, "'");
        row(111, Qt::Key_Backslash, 0xDC, "\\");
        row(114, Qt::Key_QuoteLeft, 0xC0, "`");
    }
    void keyRows()
    {
        QFETCH(int, row);
        QTEST(KeyNames[row].qtKey, "qtKey");
        QTEST(KeyNames[row].virtualKey, "virtualKey");
        QTEST(KeyNames[row].name, "name");
    }

    void keyLookups()
    {
        // First match wins: main-keyboard digits, the left Windows key.
        QCOMPARE(virtualKeyOfQtKey(Qt::Key_1), 0x31);
        QCOMPARE(virtualKeyOfQtKey(Qt::Key_Meta), 0x5B);
        QCOMPARE(virtualKeyOfQtKey(Qt::Key_Enter), 0x6C);
        // AltGr has no row: a missing key gives 0 here, and the lookups that return a name give an
        // empty string.
        QCOMPARE(virtualKeyOfQtKey(Qt::Key_AltGr), 0);
        QCOMPARE(keyNameOfVirtualKey(0x61), QStringLiteral("1"));
        QCOMPARE(keyNameOfVirtualKey(0x5C), QStringLiteral("Win"));
        QCOMPARE(keyNameOfVirtualKey(0xBD), QString());
        QCOMPARE(keyNameOfQtKey(Qt::Key_Escape), QStringLiteral("Esc"));
        QCOMPARE(keyNameOfQtKey(Qt::Key_AltGr), QString());
        QCOMPARE(qtKeyOfKeyName(QStringLiteral("Win")), int(Qt::Key_Meta));
        QCOMPARE(qtKeyOfKeyName(QStringLiteral("win")), 0);
        QCOMPARE(qtKeyOfKeyName(QStringLiteral("7")), int(Qt::Key_7));
        QCOMPARE(qtKeyOfKeyName(QStringLiteral("-")), int(Qt::Key_Minus));
        QCOMPARE(qtKeyOfKeyName(QString()), 0);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("names");
        // The stored form is decimal virtual-key codes joined by "#,#": 17, 18 and 65 are 0x11,
        // 0x12 and 0x41, which the key table names Control, Alt and A.
        QTest::newRow("ctrl alt a") << "17#,#18#,#65"
                                    << "Control+Alt+A";
        QTest::newRow("ctrl c") << "17#,#67"
                                << "Control+C";
        QTest::newRow("keypad digit") << "97"
                                      << "1";
        // A dropped code takes its separator with it: the result is Control+C, not Control++C.
        QTest::newRow("unknown code left out") << "17#,#999#,#67"
                                               << "Control+C";
        QTest::newRow("not a number left out") << "17#,#x"
                                               << "Control";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shortcuts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, names);
        QCOMPARE(keyNamesOfShortcut(stored), names);
    }

    void shortcutRoundTrip()
    {
        const QString stored = shortcutOfQtKeys({Qt::Key_Control, Qt::Key_Alt, Qt::Key_A});
        QCOMPARE(stored, QStringLiteral("17#,#18#,#65"));
        QCOMPARE(keyNamesOfShortcut(stored), KeyNames[6].name + QLatin1Char('+') + KeyNames[7].name
                                                 + QLatin1Char('+') + KeyNames[36].name);
        // Qt::Key_Meta becomes 91, which is 0x5B, the first of the two Win rows. AltGr has no
        // virtual key and is left out, and D is 0x44, or 68.
        QCOMPARE(shortcutOfQtKeys({Qt::Key_Meta, Qt::Key_AltGr, Qt::Key_D}),
                 QStringLiteral("91#,#68"));
        QCOMPARE(shortcutOfQtKeys({}), QString());
        // Names back to Qt keys and on to the stored form.
        QList<int> keys;
        // Splitting on '+' works because none of these three names contains one. Not each shortcut
        // survives the trip: the keypad code 97 is shown as 1, which leads to Qt::Key_1 and is
        // stored as 49.
        for (const QString &name : keyNamesOfShortcut(stored).split(QLatin1Char('+')))
            keys << qtKeyOfKeyName(name);
        QCOMPARE(shortcutOfQtKeys(keys), stored);
    }

    void viewLanguages()
    {
        // The names, catalogues and locales are parallel lists in table order, indexed together
        // below, so a new view language needs an entry in each. The names are also what
        // viewLanguagePositionOfName() searches for.
        const QStringList names = {QStringLiteral("Enlish"), QString::fromUtf8("简体中文"),
                                   QString::fromUtf8("繁體中文"), QString::fromUtf8("日本語")};
        const QStringList catalogues = {QStringLiteral("lang_En.qm"), QStringLiteral("lang_Zh.qm"),
                                        QStringLiteral("lang_Zh_Tw.qm"),
                                        QStringLiteral("lang_Jp.qm")};
        const QList<int> locales = {31, 25, 208, 59};
        for (int i = 0; i < ViewLanguageCount; ++i) {
            QCOMPARE(ViewLanguages[i].name, names[i]);
            QCOMPARE(ViewLanguages[i].catalogue, catalogues[i]);
            QCOMPARE(ViewLanguages[i].locale, locales[i]);
            QCOMPARE(viewLanguagePositionOfName(names[i]), i);
        }
        QCOMPARE(viewLanguagePositionOfName(QStringLiteral("English")), -1);
    }

    void officeWords()
    {
        QCOMPARE(OfficeCommandWords.word, QString::fromUtf8("新建word#打开word#word"));
        QCOMPARE(OfficeCommandWords.excel, QString::fromUtf8("新建excel#打开excel#excel"));
        QCOMPARE(OfficeCommandWords.ppt, QString::fromUtf8("新建PPT#打开PPT#PPT"));
        QCOMPARE(VoiceCommandHints[0].sentence,
                 QString::fromUtf8("您可以这样说：打开京东网，我想看CCTV6直播，去京东买冰箱，"
                                   "去腾讯视频搜战狼2，帮我订一张深圳飞北海飞机票。"));
    }

    void boundsChecked_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("valid");
        QTest::newRow("first") << 0 << true;
        // 74 is the last valid position of the 75 speech rows, so this row and the next check both
        // sides of the bound.
        QTest::newRow("last") << 74 << true;
        QTest::newRow("count") << 75 << false;
        QTest::newRow("negative") << -1 << false;
        QTest::newRow("huge") << 1000000 << false;
    }
    void boundsChecked()
    {
        QFETCH(int, position);
        QFETCH(bool, valid);
        const SpeechLanguage *row = tableRow(SpeechLanguages, position);
        // tableRow() answers a position outside the table with a null pointer, which callers have
        // to test before use; inside, it points at the table's own row, not at a copy.
        QCOMPARE(row != nullptr, valid);
        if (row)
            QCOMPARE(row, &SpeechLanguages[position]);
        // The bound comes from the table passed in: 4 is too large for the view languages, though
        // it would be valid for the speech table.
        QVERIFY(!tableRow(ViewLanguages, ViewLanguageCount));
        QVERIFY(!tableRow(ViewLanguages, -1));
        QCOMPARE(tableRow(KeyNames, KeyNameCount - 1), &KeyNames.back());
    }
};

VOXMIRA_TEST_MAIN(TestLanguageTables)
#include "tst_languagetables.moc"
