/*
 * Exercises the preferences store through a real settings file in a sandbox. Most checks set up
 * the file, either through the store or by writing raw bytes behind its back, then load through
 * the store and compare the whole record, the file's bytes or the log. A load reads what the file
 * holds, while a store broadcasts its values even when writing fails, and the tests depend on that
 * difference. Failures are brought about by size limits, full disks, read-only folders, killed
 * helper processes and a fake data protection. The sandbox is reset before each test, because the
 * store itself is one shared instance.
 */
#include "FakeDataProtection.h"
#include "FileSystemFaults.h"
#include "LogCapture.h"
#include "Platform/AppPaths.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/CommonUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace {
// Reads the file with a reader of its own instead of asking the store, so it shows which keys are
// really written. The keys are sorted so that they can be compared with literal lists.
QStringList storedKeys()
{
    QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    // As the store reads it: Qt shares what it parsed of a file between readers.
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("config"));
    QStringList keys = settings.childKeys();
    keys.sort();
    return keys;
}

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray fileBytes()
{
    QFile file(PreferencesUtils::preferencesFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// One counter serves both raw writers for the whole run, so no two raw writes add the same number
// of blank lines.
int nextSerial()
{
    static int serial = 0;
    return ++serial;
}

void writeRaw(const QByteArray &text)
{
    // A test may write the file before it first asks for the store, so the folder cannot be taken
    // for granted.
    QDir().mkpath(QFileInfo(PreferencesUtils::preferencesFilePath()).path());
    QFile file(PreferencesUtils::preferencesFilePath());
    // A failing QVERIFY in a helper returns from the helper only; the calling test is marked as
    // failed but goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // QSettings keeps a parsed copy per file and re-reads it only when size
    // or time change; an edit of the same size within one tick would be
    // missed, so every raw write gets a size of its own.
    file.write(QByteArray(nextSerial(), '\n'));
}

// Writes the bytes as they are, last line end or not; the size is made a
// file's own by blank lines in front.
void writeRawTorn(const QByteArray &text)
{
    QDir().mkpath(QFileInfo(PreferencesUtils::preferencesFilePath()).path());
    QFile file(PreferencesUtils::preferencesFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(nextSerial(), '\n'));
    file.write(text);
}

// Every field changed from its default.
UserPreferences everyFieldChanged()
{
    // Each value has to differ from its default and still lie in the range a load accepts, or the
    // round trip could not compare equal. 74 and 46, for example, are the last positions accepted
    // for their two lists.
    UserPreferences p;
    p.recognitionLanguage = 74;
    p.voiceTranslateSourceLanguage = 2;
    p.voiceTranslateTargetLanguage = 46;
    p.lastVoiceTranslateTargetLanguage = 1;
    p.textTranslateLanguage = 3;
    p.voiceTranslateMode = 1;
    p.textTranslateMode = 1;
    p.checkUpdate = 0;
    p.checkAppAutoRun = 1;
    p.saveIpAddress = 5;
    p.savePid = 0x5678;
    p.saveVid = 0x1234;
    // The comma, the quotes and the characters beyond ASCII all need care in an INI file: an
    // unquoted comma, for one, would make Qt read a list.
    p.saveCustomerName = QString::fromUtf8("客户, \"名\"");
    // An equals sign here and a semicolon in the next value are INI syntax, and must come back as
    // plain text.
    p.saveHomeImage = QStringLiteral("home=1.png");
    p.saveExplainImage = QStringLiteral("explain;2.png");
    p.isClickMode = 1;
    p.isAutoSendMode = 0;
    p.isEnterSend = 0;
    p.isSpaceSend = 0;
    p.isDelLastSign = 1;
    p.isDelAllSign = 1;
    p.calendarPhrases = 0;
    p.dpiValue = 0;
    p.restRemind = 0;
    p.workTime = 60000;
    p.delayOpenDeviceTime = 500;
    p.keyType = 2;
    p.textReadingMode = 1;
    p.search = 0;
    p.pronPerson = 3;
    p.dataLog = QStringLiteral("2026-12-15");
    p.searchEngines = 3;
    p.audioOnOff = 1;
    p.pType = 2;
    p.httpHost = QStringLiteral("proxy.local");
    p.httpPort = QStringLiteral("3128");
    // The record holds credentials in Base64, so tests that look for leaks search the file for
    // this form and for the decoded text.
    p.httpUn = encodeBase64(QStringLiteral("user"));
    p.httpPw = encodeBase64(QStringLiteral("p@ss word"));
    p.httpRealm = QStringLiteral("realm");
    p.socks5Host = QStringLiteral("socks.local");
    p.socks5Port = QStringLiteral("1080");
    p.socks5Un = encodeBase64(QString::fromUtf8("用户"));
    p.socks5Pw = encodeBase64(QStringLiteral("s3cret"));
    p.bleDataSize = 0;
    p.viewLanguage = 2;
    return p;
}

// What a user has set and must never lose.
UserPreferences usersOwn()
{
    // Three fields differ from their defaults, so a failed store that emptied or reset the file
    // would show in a comparison with this record.
    UserPreferences p;
    p.recognitionLanguage = 5;
    p.httpHost = QStringLiteral("proxy.local");
    p.dataLog = QStringLiteral("2026-12-14");
    return p;
}

// The store keeps a file it found damaged under this name, so its absence shows that the file was
// taken as sound.
bool asideExists()
{
    return QFile::exists(PreferencesUtils::preferencesFilePath() + QStringLiteral(".corrupt"));
}
}  // namespace

// Qt Test runs a function that has a _data partner once for each row, and init before each of
// those runs. The store outlives them all, so anything a test connects to it or sets on it has to
// be undone or set again.
class TestPreferencesUtils : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Broadcasts that earlier tests left queued.
        QCoreApplication::sendPostedEvents();
        // The queued broadcasts go out before this, so that their receivers do not run against the
        // new sandbox.
        Sandbox::reset();
        // An interval this long keeps background tries out of the tests. Those that depend on the
        // tries set their own, and this line puts the long one back.
        PreferencesUtils::setRetryIntervalForTest(10000);
    }

    void defaults()
    {
        // No file exists yet, so these values come from the defaults alone.
        const UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
        QCOMPARE(p.recognitionLanguage, 31);
        QCOMPARE(p.voiceTranslateSourceLanguage, 30);
        QCOMPARE(p.voiceTranslateTargetLanguage, 0);
        QCOMPARE(p.lastVoiceTranslateTargetLanguage, 7);
        QCOMPARE(p.textTranslateLanguage, 12);
        QCOMPARE(p.dpiValue, 3);
        QCOMPARE(p.workTime, 7200000);
        QCOMPARE(p.delayOpenDeviceTime, 2000);
        QCOMPARE(p.bleDataSize, 1);
        QCOMPARE(p.viewLanguage, -1);
        for (int v : {p.checkUpdate, p.isAutoSendMode, p.isEnterSend, p.isSpaceSend,
                      p.calendarPhrases, p.restRemind, p.search})
            QCOMPARE(v, 1);
        for (int v :
             {p.voiceTranslateMode, p.textTranslateMode, p.checkAppAutoRun, p.saveIpAddress,
              p.savePid, p.saveVid, p.isClickMode, p.isDelLastSign, p.isDelAllSign, p.keyType,
              p.textReadingMode, p.pronPerson, p.searchEngines, p.audioOnOff, p.pType})
            QCOMPARE(v, 0);
        QVERIFY(p.dataLog.isEmpty() && p.httpUn.isEmpty() && p.saveCustomerName.isEmpty());
        // Ties the literal values above to a default-constructed record, which other tests use as
        // their expected starting point.
        QVERIFY(p == UserPreferences());
        // The constructor made the data folder; loading wrote nothing.
        QVERIFY(QDir(Sandbox::root() + QStringLiteral("/data")).exists());
        QVERIFY(!QFile::exists(PreferencesUtils::preferencesFilePath()));
    }

    void wholeRecordRoundTrip()
    {
        const UserPreferences changed = everyFieldChanged();
        PreferencesUtils::getInstance()->setUserPreferences(changed);
        // A load takes its values from the file, so this compares what went through writing and
        // parsing, not a copy held in memory.
        QVERIFY(PreferencesUtils::getInstance()->getUserPreferences() == changed);
        // One key for each of the 45 fields that everyFieldChanged sets. A new field needs a value
        // there and a higher count here.
        QCOMPARE(storedKeys().size(), 45);
        QCOMPARE(storedKeys().filter(QStringLiteral("recognitionLanguage")).size(), 1);

        // And back to the defaults: every key is rewritten to its default.
        PreferencesUtils::getInstance()->setUserPreferences(UserPreferences());
        QVERIFY(PreferencesUtils::getInstance()->getUserPreferences() == UserPreferences());
    }

    void onlyDifferingKeysWritten()
    {
        PreferencesUtils *store = PreferencesUtils::getInstance();
        store->setUserPreferences(UserPreferences());
        // With no file before, storing the defaults leaves no key at all.
        QCOMPARE(storedKeys(), QStringList());

        UserPreferences p;
        // Zero is a real choice here, as the default is 31, and must not be mistaken for a value
        // that was never set.
        p.recognitionLanguage = 0;
        store->setUserPreferences(p);
        QCOMPARE(storedKeys(), QStringList{QStringLiteral("recognitionLanguage")});
        QCOMPARE(store->getUserPreferences().recognitionLanguage, 0);

        QSignalSpy spy(store, &PreferencesUtils::signalPreferencesChange);
        p.dataLog = QStringLiteral("2026-01-02");
        store->setUserPreferences(p);
        // The second store changes only the day, and the key from the first one has to survive it.
        QCOMPARE(storedKeys(),
                 (QStringList{QStringLiteral("dataLog"), QStringLiteral("recognitionLanguage")}));
        // The signal is out before setUserPreferences returns, since no event loop runs in
        // between.
        QCOMPARE(spy.size(), 1);
        // The broadcast carries the whole record, not just the field that changed.
        const auto broadcast = spy.at(0).at(0).value<UserPreferences>();
        QVERIFY(broadcast == p);
    }

    void loadInsideReceiverSeesStore()
    {
        PreferencesUtils *store = PreferencesUtils::getInstance();
        // No dpiValue used here equals -100, so a receiver that never ran would fail the
        // comparison at the end.
        int seen = -100;
        // Receiver and store live in the same thread, so the lambda runs inside the store call.
        // Seeing 1 there proves that the file is written before the signal is emitted; the other
        // way round it would read the default, 3.
        const auto connection =
            connect(store, &PreferencesUtils::signalPreferencesChange, this,
                    [&](UserPreferences) { seen = store->getUserPreferences().dpiValue; });
        UserPreferences p;
        p.dpiValue = 1;
        store->setUserPreferences(p);
        // The lambda refers to local variables, while the store lives on after this function.
        disconnect(connection);
        QCOMPARE(seen, 1);
    }

    void outOfRangePositionsLoadDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // 74 is the last valid position, so 75 is the first that falls back to the default, 31.
        QTest::newRow("recognition too big") << "recognitionLanguage"
                                             << "75" << 31;
        QTest::newRow("recognition last row") << "recognitionLanguage"
                                              << "74" << 74;
        QTest::newRow("recognition negative") << "recognitionLanguage"
                                              << "-1" << 31;
        QTest::newRow("source too big") << "voiceTranslateSourceLanguage"
                                        << "500" << 30;
        QTest::newRow("target too big") << "voiceTranslateTargetLanguage"
                                        << "47" << 0;
        QTest::newRow("target last row") << "voiceTranslateTargetLanguage"
                                         << "46" << 46;
        QTest::newRow("last target") << "lastVoiceTranslateTargetLanguage"
                                     << "99" << 7;
        QTest::newRow("text target") << "textTranslateLanguage"
                                     << "-3" << 12;
        // For this key -1 is itself the default, meaning unset, and 3 is the last position
        // accepted.
        QTest::newRow("view language unset") << "viewLanguage"
                                             << "-1" << -1;
        QTest::newRow("view language too big") << "viewLanguage"
                                               << "4" << -1;
        QTest::newRow("view language japanese") << "viewLanguage"
                                                << "3" << 3;
        QTest::newRow("search engine") << "searchEngines"
                                       << "4" << 0;
        // Text that is no number converts to 0. That is a valid position, so the range check lets
        // it pass and the default of 31 is not used.
        QTest::newRow("not a number") << "recognitionLanguage"
                                      << "abc" << 0;
        // Only positions in a list are checked against a range; a plain number such as this loads
        // as stored, even when negative.
        QTest::newRow("plain integer not a position") << "workTime"
                                                      << "-5" << -5;
    }
    void outOfRangePositionsLoadDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        writeRaw("[config]\n" + key.toLatin1() + "=" + stored.toLatin1() + "\n");
        const UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
        // These values and the key names below are paired by index, so both lists need the same
        // order.
        const int values[] = {p.recognitionLanguage,
                              p.voiceTranslateSourceLanguage,
                              p.voiceTranslateTargetLanguage,
                              p.lastVoiceTranslateTargetLanguage,
                              p.textTranslateLanguage,
                              p.viewLanguage,
                              p.searchEngines,
                              p.workTime};
        const QStringList keys = {QStringLiteral("recognitionLanguage"),
                                  QStringLiteral("voiceTranslateSourceLanguage"),
                                  QStringLiteral("voiceTranslateTargetLanguage"),
                                  QStringLiteral("lastVoiceTranslateTargetLanguage"),
                                  QStringLiteral("textTranslateLanguage"),
                                  QStringLiteral("viewLanguage"),
                                  QStringLiteral("searchEngines"),
                                  QStringLiteral("workTime")};
        // Each key used by a data row must be in the list, because indexOf gives -1 for an unknown
        // one and that would read before the array.
        QCOMPARE(values[keys.indexOf(key)], expected);
    }

    void unusableFileGivesDefaultsAndStaysUntouched()
    {
        // A folder where the file should be cannot be read or replaced.
        QVERIFY(QDir().mkpath(PreferencesUtils::preferencesFilePath()));
        PreferencesUtils *store = PreferencesUtils::getInstance();
        // Failing to read is no error for the caller, who gets a complete record of defaults.
        QVERIFY(store->getUserPreferences() == UserPreferences());
        QSignalSpy spy(store, &PreferencesUtils::signalPreferencesChange);
        store->setUserPreferences(everyFieldChanged());
        QCOMPARE(spy.size(), 1);  // the running program still gets the values
        // The failed store must not have removed the folder to make room for its file.
        QVERIFY(QFileInfo(PreferencesUtils::preferencesFilePath()).isDir());
    }

    // A file that breaks off, or holds junk: every line that parses is
    // believed, the settings on the others load as their defaults.
    void damagedFileKeepsItsSoundLines_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("fellBack");  // the key whose line is lost, or empty
        // The fragment has no equals sign, yet the report is expected to name the full key that it
        // begins.
        QTest::newRow("cut mid-key")
            << QByteArray("lastVoiceTrans") << "lastVoiceTranslateTargetLanguage";
        // 72 would convert to a number, but without a line end it may be just the front of
        // 7200000, so the value is not believed.
        QTest::newRow("cut mid-value") << QByteArray("workTime=72") << "workTime";
        QTest::newRow("cut after the equals sign") << QByteArray("workTime=") << "workTime";
        // Half a protected value cannot be turned back into the credential, so the field loads
        // empty, its default.
        QTest::newRow("cut mid-credential") << QByteArray("httpPw=!dpapi!AAAA") << "httpPw";
        // The length is given because the data holds zero bytes, at which the constructor would
        // otherwise stop. 14 is the 13 bytes written out plus the literal's closing zero.
        QTest::newRow("stray binary tail")
            << QByteArray("\x00\x00\x00\x00\n\x8f\xff=\x01\x02\n\x00\x00", 14) << "";
        // Junk costs only its own line: the setting after it is still believed, so no key falls
        // back.
        QTest::newRow("binary line before a sound one")
            << QByteArray("\x01\x02junk\nworkTime=60000\n") << "";
        // Nothing follows the broken header, so no setting is lost, but the file still counts as
        // damaged.
        QTest::newRow("unterminated group") << QByteArray("[extr") << "";
        // The workTime line is sound in itself, but with the header above it broken its group is
        // unknown, so it is not believed.
        QTest::newRow("broken group, keys after it")
            << QByteArray("[config\nworkTime=60000\n") << "workTime";
        QTest::newRow("line without a value") << QByteArray("pronPerson\n") << "pronPerson";
        // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 cannot be its second byte.
        QTest::newRow("bad utf-8")
            << QByteArray("saveCustomerName=\xc3\x28\n") << "saveCustomerName";
    }
    void damagedFileKeepsItsSoundLines()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, fellBack);
        // Each line ends properly, so the tail of a row starts on a line of its own and cannot
        // spoil these three settings.
        const QByteArray sound = "[config]\ndpiValue=1\nhttpHost=proxy.local\n"
                                 "recognitionLanguage=5\n";
        const QByteArray damaged = sound + tail;
        writeRawTorn(damaged);
        PreferencesUtils *store = PreferencesUtils::getInstance();
        UserPreferences expected;
        expected.dpiValue = 1;
        expected.httpHost = QStringLiteral("proxy.local");
        expected.recognitionLanguage = 5;
        // Two rows hold this line. Only the one where no key fell back expects its value; after
        // the broken group header the default stays.
        if (tail.contains("\nworkTime=60000\n") && fellBack.isEmpty())
            expected.workTime = 60000;

        LogCapture log;
        // Starts as false, so that true can only come from the load.
        bool readable = false;
        const UserPreferences loaded = store->getUserPreferences(&readable);
        QVERIFY2(loaded == expected, fileBytes().toPercentEncoding().constData());
        QVERIFY(readable);  // what it holds may be stored again
        // A second load of the same damaged file, which must not add a second report to the count
        // below.
        QCOMPARE(store->getUserPreferences().recognitionLanguage, 5);
        const QStringList reports = log.lines().filter(QStringLiteral(" is damaged, "));
        QCOMPARE(reports.size(), 1);  // once, not with every load
        // The report ends with the name of the lost key. Rows that lose none are checked only for
        // the number of reports.
        QVERIFY2(fellBack.isEmpty() || reports[0].endsWith(fellBack), qPrintable(reports[0]));

        // The next store keeps the damaged file aside and writes a sound one
        // with what the damaged one held.
        UserPreferences changed = loaded;
        changed.pronPerson = 2;
        store->setUserPreferences(changed);
        QFile aside(PreferencesUtils::preferencesFilePath() + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The raw writer put blank lines in front, so the kept copy ends with the damaged text but
        // does not equal it.
        QVERIFY(aside.readAll().endsWith(damaged));
        QVERIFY(store->getUserPreferences() == changed);
        const QStringList kept =
            log.lines().filter(QStringLiteral(".corrupt, the defaults stand in for"));
        QCOMPARE(kept.size(), 1);
        // The message about the kept copy names the same lost key as the report made on loading.
        QVERIFY2(fellBack.isEmpty() || kept[0].endsWith(fellBack), qPrintable(kept[0]));
        // The tail is looked for as a whole. The row with the bare key still passes after
        // pronPerson=2 is written, as its tail has the line end directly after the name.
        QVERIFY(!fileBytes().contains(tail));
        // The store and the load after it add just one such line between them, so the new file was
        // not itself reported.
        QCOMPARE(log.lines().filter(QStringLiteral(" is damaged, ")).size(), 2);

        // The sound file takes the log's day like any other.
        QString error;
        QVERIFY(store->storeLogDay(QStringLiteral("2026-12-16"), &error));
        // Storing the day must rewrite nothing else, so the change made before it is still there.
        QCOMPARE(store->getUserPreferences().pronPerson, 2);
    }

    void damagedFileBehindASymbolicLink()
    {
        // The settings file is a link to one kept elsewhere: the damaged
        // bytes are kept aside as a file of their own, not as one more link.
        const QString elsewhere = Sandbox::root() + QStringLiteral("/elsewhere/preferences.ini");
        QVERIFY(QDir().mkpath(QFileInfo(elsewhere).path()));
        const QByteArray damaged = "[config]\nrecognitionLanguage=5\n\x01\x02junk\n";
        {
            // The inner scope closes the file, so its bytes are on disk before anything reads them
            // through the link.
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        const QString path = PreferencesUtils::preferencesFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::link(elsewhere, path));

        PreferencesUtils *store = PreferencesUtils::getInstance();
        UserPreferences p = store->getUserPreferences();
        QCOMPARE(p.recognitionLanguage, 5);
        p.pronPerson = 2;
        // This first store after the damaged load is what puts the damaged bytes aside.
        store->setUserPreferences(p);

        const QString aside = path + QStringLiteral(".corrupt");
        // Renaming the path would have moved the link itself, and a later write to its target
        // would then have changed the kept copy too.
        QVERIFY(!QFileInfo(aside).isSymLink());
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Exact equality is possible because this file was written without the blank lines that
        // the raw writers add.
        QCOMPARE(kept.readAll(), damaged);
        QVERIFY(store->getUserPreferences() == p);
        QFile::remove(elsewhere);
    }

    void handWrittenUtf8Value()
    {
        // Typed into the file by hand in UTF-8: read as it is, and a store
        // of another setting leaves it as it is.
        const QString name = QString::fromUtf8("Bürozimmer 会议室");
        writeRaw("[config]\nsaveCustomerName=" + name.toUtf8() + "\nrecognitionLanguage=5\n");
        PreferencesUtils *store = PreferencesUtils::getInstance();
        UserPreferences p = store->getUserPreferences();
        QCOMPARE(p.saveCustomerName, name);
        // Changing some other field makes the store rewrite the file while the name keeps its
        // value.
        p.pronPerson = 2;
        store->setUserPreferences(p);
        // The line ends on both sides make this match the whole line, so a name written back in
        // quotes or as escapes would fail.
        QVERIFY2(fileBytes().contains("\nsaveCustomerName=" + name.toUtf8() + "\n"),
                 fileBytes().constData());
        QCOMPARE(store->getUserPreferences().saveCustomerName, name);
        QVERIFY(!asideExists());
    }

    // A drive's folder typed into the file by hand reads as typed, and the
    // read leaves the file's other values as they are.
    void driveFolder_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("folder");
        // The file says D and the question is d: the case of the letter does not matter.
        QTest::newRow("UTF-8 by hand") << QString::fromUtf8("D=/media/jürgen/会议室").toUtf8()
                                       << QChar('d') << QString::fromUtf8("/media/jürgen/会议室");
        // The escape ends at the r, which is no hexadecimal digit, so \xfc becomes ü and the rest
        // of the name follows.
        QTest::newRow("escaped by an earlier version")
            << QByteArray("D=/media/j\\xfcrgen") << QChar('D')
            << QString::fromUtf8("/media/jürgen");
        // C falls back to the root folder when it has no line, while another letter without one
        // gives an empty string, as the next row shows.
        QTest::newRow("C unset") << QByteArray("D=/srv") << QChar('C') << QStringLiteral("/");
        QTest::newRow("unset") << QByteArray("D=/srv") << QChar('E') << QString();
    }
    void driveFolder()
    {
        QFETCH(QByteArray, line);
        QFETCH(QChar, letter);
        QFETCH(QString, folder);
        const QString name = QString::fromUtf8("Bürozimmer");
        writeRaw("[config]\nsaveCustomerName=" + name.toUtf8() + "\n[drives]\n" + line + "\n");
        // This read comes before the store's own. Since Qt shares a parsed file between readers,
        // the wrong codec here would garble the name checked next.
        QCOMPARE(PreferencesUtils::driveFolder(letter), folder);
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().saveCustomerName, name);
    }

    void valueStoredByAnEarlierVersion()
    {
        // Earlier versions let Qt write the file with no codec, which puts
        // every character beyond ASCII as an escape. It reads the same.
        const QString name = QString::fromUtf8("Bürozimmer 会议室");
        // The escapes decode one by one: \xfc is ü, and \x4f1a, \x8bae and \x5ba4 are the three
        // Chinese characters.
        writeRaw("[config]\nrecognitionLanguage=5\n"
                 "saveCustomerName=B\\xfcrozimmer \\x4f1a\\x8bae\\x5ba4\n");
        PreferencesUtils *store = PreferencesUtils::getInstance();
        UserPreferences p = store->getUserPreferences();
        QCOMPARE(p.saveCustomerName, name);
        QCOMPARE(p.recognitionLanguage, 5);
        p.pronPerson = 2;
        store->setUserPreferences(p);
        // The rewritten file may spell the name differently, but it has to read back as the same
        // record.
        QVERIFY(store->getUserPreferences() == p);
    }

    void failedStoreIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("nothing can be written") << 0;
        // -1 is no real limit; the test replaces it with the size of the file as it stands before
        // the failing store.
        QTest::newRow("the old file fits, the new one does not") << -1;
    }
    void failedStoreIsReportedAndChangesNothing()
    {
        QFETCH(int, limit);
        PreferencesUtils *store = PreferencesUtils::getInstance();
        store->setUserPreferences(usersOwn());
        // Taken before the failure, so the file can be compared byte for byte afterwards.
        const QByteArray before = fileBytes();
        UserPreferences changed = usersOwn();
        changed.dpiValue = 1;
        // With the limit set to the old file's size, only a longer file is sure to hit it.
        changed.saveCustomerName = QStringLiteral("a name that makes the file longer");

        LogCapture log;
        QSignalSpy spy(store, &PreferencesUtils::signalPreferencesChange);
        {
            // The limit holds to the end of this block, so the store, and the loads that follow
            // it, run while writes fail.
            ScopedFileSizeLimit failingWrites(limit < 0 ? before.size() : limit);
            QVERIFY(failingWrites.isActive());
            store->setUserPreferences(changed);
            // While writes still fail, the file can be read as it is.
            QVERIFY(store->getUserPreferences() == usersOwn());
            // Loading twice shows that the first load neither changed the file nor switched to the
            // values that could not be stored.
            QVERIFY(store->getUserPreferences() == usersOwn());
        }
        QCOMPARE(spy.size(), 1);  // the running program still gets the values
        const QStringList lines = log.lines().filter(QStringLiteral("preferences: cannot write "));
        // One line for the failed store; the loads made while writes fail add none.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(PreferencesUtils::preferencesFilePath()), qPrintable(lines[0]));
        QCOMPARE(fileBytes(), before);
        QVERIFY(store->getUserPreferences() == usersOwn());
        QVERIFY(!asideExists());

        // Once writes work again, a store writes what it is given, and only that.
        store->setUserPreferences(changed);
        QVERIFY(store->getUserPreferences() == changed);
    }

    void fullFilesystem()
    {
        const QString data = Sandbox::root() + QStringLiteral("/data");
        QVERIFY(QDir().mkpath(data));
        // The folder has to exist before a small filesystem can be mounted on it. Where mounting
        // is not possible, the test is skipped with the reason.
        ScopedSmallFilesystem disk(data, 64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        PreferencesUtils *store = PreferencesUtils::getInstance();
        // The first store runs while there is still room, so there is an older file to lose.
        store->setUserPreferences(usersOwn());
        QVERIFY(store->getUserPreferences() == usersOwn());
        const QString filler = data + QStringLiteral("/filler");
        QVERIFY(disk.fill(filler) > 0);

        LogCapture log;
        UserPreferences changed = usersOwn();
        changed.recognitionLanguage = 7;
        changed.socks5Host = QStringLiteral("socks.local");
        store->setUserPreferences(changed);
        QCOMPARE(log.lines().filter(QStringLiteral("preferences: cannot write ")).size(), 1);
        // The failed store must leave the old file whole, not cut short or empty.
        QVERIFY(store->getUserPreferences() == usersOwn());

        QVERIFY(QFile::remove(filler));
        // Free room alone changes nothing yet: the retry interval from init is long, so the old
        // values stay until the next store.
        QVERIFY(store->getUserPreferences() == usersOwn());
        store->setUserPreferences(changed);
        QVERIFY(store->getUserPreferences() == changed);
        // No half-written copy is left behind.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("preferences.ini")});
    }

    // A store that fails keeps the change and says so once; the change is
    // stored as soon as the disk takes it, with no store asked for.
    void failedStoreToldOnceAndStoredLater_data()
    {
        QTest::addColumn<bool>("fullDisk");  // else writes fail past a size
        QTest::newRow("writes fail") << false;
        QTest::newRow("full disk") << true;
    }
    void failedStoreToldOnceAndStoredLater()
    {
        QFETCH(bool, fullDisk);
        const QString data = AppPaths::dataDir();
        QVERIFY(QDir().mkpath(data));
        // Declared outside the inner block, so the disk stays mounted for the later tries and is
        // released when the test ends.
        QScopedPointer<ScopedSmallFilesystem> disk;
        if (fullDisk) {
            disk.reset(new ScopedSmallFilesystem(data, 64));
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->reason()));
        }
        // Short enough for several tries to fall within the wait below.
        PreferencesUtils::setRetryIntervalForTest(20);
        PreferencesUtils *store = PreferencesUtils::getInstance();
        store->setUserPreferences(usersOwn());
        // Both spies start after the first store, which went well, so they count only what
        // follows.
        QSignalSpy failed(store, &PreferencesUtils::signalStoreFailed);
        QSignalSpy broadcasts(store, &PreferencesUtils::signalPreferencesChange);
        UserPreferences changed = usersOwn();
        changed.recognitionLanguage = 7;
        // Builds on the first change, so the file must end up with both fields: the later try has
        // to store the newest record, not the first that failed.
        UserPreferences changedAgain = changed;
        changedAgain.dpiValue = 1;
        const QString filler = data + QStringLiteral("/filler");
        {
            // Used only by the row without a full disk. Leaving the block lifts the limit, just as
            // removing the filler frees the disk in the other row.
            QScopedPointer<ScopedFileSizeLimit> noWrites;
            if (fullDisk) {
                QVERIFY(disk->fill(filler) > 0);
            } else {
                noWrites.reset(new ScopedFileSizeLimit(0));
                QVERIFY(noWrites->isActive());
            }
            store->setUserPreferences(changed);
            QCOMPARE(failed.size(), 1);
            store->setUserPreferences(changedAgain);
            // Tries go on while the disk is full, and say nothing more.
            QTest::qWait(TestTiming::ms(100));
            // Neither the second failed store nor the tries during the wait tell the user again.
            QCOMPARE(failed.size(), 1);
            QVERIFY(store->getUserPreferences() == usersOwn());
            if (fullDisk)
                QVERIFY(QFile::remove(filler));
        }
        // QTRY_VERIFY keeps the event loop running while it waits, so the next try can take place;
        // no store is asked for here.
        QTRY_VERIFY(store->getUserPreferences() == changedAgain);
        // One broadcast for each of the two store calls made since the spy started.
        QCOMPARE(broadcasts.size(), 2);  // the later store broadcasts nothing new
        QCOMPARE(failed.size(), 1);
        // The trailing star also catches files named after a copy, such as its lock.
        QVERIFY(
            QDir(data).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden).isEmpty());

        // A failure after a store that went well is said again.
        {
            // The limit ends with this block, so the try that follows can write the file.
            ScopedFileSizeLimit noWrites(0);
            store->setUserPreferences(usersOwn());
        }
        // The successful store in between has reset the silence, so the new failure is signalled
        // once more.
        QCOMPARE(failed.size(), 2);
        QTRY_VERIFY(store->getUserPreferences() == usersOwn());
    }

    // A change that waits takes the day the log stores meanwhile.
    void waitingChangeKeepsTheLogDay()
    {
        // Far longer than QTRY_VERIFY waits by default, so the waiting change cannot reach the
        // file by its own timer within this test.
        PreferencesUtils::setRetryIntervalForTest(60000);
        PreferencesUtils *store = PreferencesUtils::getInstance();
        store->setUserPreferences(usersOwn());
        UserPreferences changed = usersOwn();
        changed.recognitionLanguage = 7;
        {
            ScopedFileSizeLimit noWrites(0);
            // This store fails, and its change is left waiting.
            store->setUserPreferences(changed);
        }
        QString error;
        // Writes work again by now. Storing the day must neither drop the waiting change nor be
        // overwritten by the older day inside it.
        QVERIFY(store->storeLogDay(QStringLiteral("2026-12-17"), &error));
        changed.dataLog = QStringLiteral("2026-12-17");
        // The expected record joins the two: recognitionLanguage 7 from the waiting change, and
        // the day stored after it.
        QTRY_VERIFY(store->getUserPreferences() == changed);
    }

    // A store killed half-way leaves its copy of the file, the copy's lock
    // or the settings library's copy of the copy; the next start removes those of processes that are gone, never
    // those of a running one.
    void leftoversOfKilledStoresRemovedAtStart()
    {
        const QString data = AppPaths::dataDir();
        QVERIFY(QDir().mkpath(data));
        // Lists the folder anew at each call. The pattern leaves out the settings file itself and
        // a copy kept aside.
        auto leftovers = [&] {
            return QDir(data).entryList({QStringLiteral("preferences.ini.*.tmp*")},
                                        QDir::Files | QDir::Hidden);
        };
        // Where in a store a kill lands is chance, so many rounds are needed to hit different
        // stages.
        for (int kill = 0; kill < 30; ++kill) {
            QProcess probe;
            probe.start(QStringLiteral(PREFERENCES_PROBE), {QStringLiteral("store")});
            // Killed as soon as it stores, wherever in a store it is then.
            QVERIFY(probe.waitForReadyRead(TestTiming::ms(20000)));
            probe.kill();
            QVERIFY(probe.waitForFinished());
        }
        // The number differs from run to run and may be zero, so the checks below are made
        // relative to it.
        const int killed = leftovers().size();
        qInfo().noquote() << "leftovers after 30 kills:" << killed;

        // Planted as well, so the start has both kinds to tell apart.
        QProcess gone;
        gone.start(QStringLiteral(PREFERENCES_PROBE), QStringList());
        QVERIFY(gone.waitForStarted());
        // Has to be read while the process runs, as QProcess reports 0 once it has ended.
        const qint64 gonePid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // The name carries the process id and a number. This test's own id is used, so the owner
        // counts as running for as long as the check lasts.
        const QString running = data + QStringLiteral("/preferences.ini.")
                                + QString::number(QCoreApplication::applicationPid())
                                + QStringLiteral("-3.tmp");
        const QString ended = data + QStringLiteral("/preferences.ini.") + QString::number(gonePid)
                              + QStringLiteral("-1.tmp");
        // The settings library writes the copy through a copy of its own,
        // named after it.
        for (const QString &path :
             {running, running + QStringLiteral(".lock"), running + QStringLiteral(".Qx7bZ0"),
              ended, ended + QStringLiteral(".lock"), ended + QStringLiteral(".aB3dEf")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(leftovers().size(), killed + 6);

        QProcess start;
        start.start(QStringLiteral(PREFERENCES_PROBE), {QStringLiteral("start")});
        QVERIFY(start.waitForFinished());
        QCOMPARE(start.exitCode(), 0);
        const QString said = QString::fromLocal8Bit(start.readAllStandardOutput());
        // Everything the kills left must go, plus the three files of the ended process. If the
        // kills left 4, there are 10 files before the start, 7 are removed and 3 stay.
        QVERIFY2(said.contains(QStringLiteral("preferences: removed ") + QString::number(killed + 3)
                               + QStringLiteral(" files left by interrupted stores")),
                 qPrintable(said));
        QStringList kept = leftovers();
        // The comparison is by character code, so the capital Q sorts ahead of the small l of the
        // lock.
        kept.sort();
        QCOMPARE(kept, (QStringList{QFileInfo(running).fileName(),
                                    QFileInfo(running).fileName() + QStringLiteral(".Qx7bZ0"),
                                    QFileInfo(running).fileName() + QStringLiteral(".lock")}));
        // No kill tore the file itself.
        LogCapture log;
        const int dpi = PreferencesUtils::getInstance()->getUserPreferences().dpiValue;
        QVERIFY(log.lines().filter(QStringLiteral(" is damaged")).isEmpty());
        // The default is 3, so 0 or 1 also shows that a complete store reached the file.
        QVERIFY2(dpi == 0 || dpi == 1, qPrintable(QString::number(dpi)));
    }

    void whatQtWritesIsAccepted_data()
    {
        // Lines a user or another program left in the file; Qt reads them and
        // writes its own form of them back with the next store.
        QTest::addColumn<QByteArray>("stray");
        // Rows without a header put their key ahead of any group, since the test writes the stray
        // text before [config].
        QTest::newRow("empty key before the group") << QByteArray("/=\n");
        QTest::newRow("empty key with a value") << QByteArray("/=x\n");
        QTest::newRow("key of another group") << QByteArray("other/key=1\n");
        QTest::newRow("key with blanks") << QByteArray("[extra]\nmy key=1\n");
        // The bytes are valid UTF-8 in both the key and the value, so they must not be taken for
        // damage.
        QTest::newRow("non-ASCII key and value")
            << QByteArray("[extra]\n\xe4\xbd\xa0=\xe5\xa5\xbd\n");
        QTest::newRow("list value") << QByteArray("[extra]\nlist=a, b\n");
        QTest::newRow("quoted value") << QByteArray("[extra]\nq=\" x;y \"\n");
        // Qt keeps [General] for keys without a group and writes a group really called General
        // with the percent sign.
        QTest::newRow("group named General") << QByteArray("[%General]\nx=1\n");
    }
    void whatQtWritesIsAccepted()
    {
        QFETCH(QByteArray, stray);
        writeRaw(stray + "[config]\nrecognitionLanguage=5\n");
        PreferencesUtils *store = PreferencesUtils::getInstance();
        UserPreferences p = store->getUserPreferences();
        QCOMPARE(p.recognitionLanguage, 5);
        p.dpiValue = 1;
        store->setUserPreferences(p);
        // What Qt just wrote is read back, not set aside as damaged.
        QVERIFY2(store->getUserPreferences() == p, fileBytes().constData());
        // A second round, now starting from a file that Qt has already rewritten in its own form.
        p.dpiValue = 2;
        store->setUserPreferences(p);
        QVERIFY(store->getUserPreferences() == p);
        QVERIFY(!asideExists());
    }

    void credentialsNeverInPlain_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("httpUn") << "httpUn";
        QTest::newRow("httpPw") << "httpPw";
        QTest::newRow("socks5Un") << "socks5Un";
        QTest::newRow("socks5Pw") << "socks5Pw";
    }
    void credentialsNeverInPlain()
    {
        QFETCH(QString, field);
        const UserPreferences p = everyFieldChanged();
        PreferencesUtils::getInstance()->setUserPreferences(p);
        const QByteArray bytes = fileBytes();
        // All four credentials are searched for, whichever field the row names, in Base64 and
        // decoded.
        for (const QString &secret : {p.httpUn, p.httpPw, p.socks5Un, p.socks5Pw}) {
            QVERIFY2(!bytes.contains(secret.toLatin1()), qPrintable(secret));
            QVERIFY(!bytes.contains(decodeBase64(secret).toUtf8()));
        }
        QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        // Read past the store, which would have removed the protection before returning the value.
        const QString stored = settings.value(QStringLiteral("config/") + field).toString();
        // The marker tells a protected value from the plain Base64 that older files may hold.
        QVERIFY(stored.startsWith(PreferencesUtils::protectedMarker()));
        QVERIFY(PreferencesUtils::getInstance()->getUserPreferences() == p);
    }

    void legacyPlainCredentialIsAcceptedThenProtected()
    {
        // Without the marker in front, this is the form the store has to accept as it is.
        const QString legacy = encodeBase64(QStringLiteral("olduser"));
        writeRaw("[config]\nhttpUn=" + legacy.toLatin1() + "\nhttpHost=h\n");
        PreferencesUtils *store = PreferencesUtils::getInstance();
        UserPreferences p = store->getUserPreferences();
        QCOMPARE(p.httpUn, legacy);
        QCOMPARE(p.httpHost, QStringLiteral("h"));

        // The next store protects it even though the value did not change.
        p.dpiValue = 2;
        store->setUserPreferences(p);
        // The Base64 text must be gone from the file, although this store changed only another
        // field.
        QVERIFY(!fileBytes().contains(legacy.toLatin1()));
        QCOMPARE(store->getUserPreferences().httpUn, legacy);
    }

    void credentialThatCannotBeUnprotectedLoadsEmpty()
    {
        ScopedFakeDataProtection protection;
        UserPreferences p;
        p.socks5Pw = encodeBase64(QStringLiteral("pw"));
        PreferencesUtils::getInstance()->setUserPreferences(p);
        // Loads once while protection works, so the empty result below can only come from the
        // failure set in between.
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().socks5Pw, p.socks5Pw);
        protection.fake.failUnprotect = true;
        // The field comes back empty, not as the protected text, which a caller would otherwise
        // take for a password.
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().socks5Pw, QString());
    }

    void credentialThatCannotBeProtectedIsNotStored()
    {
        ScopedFakeDataProtection protection;
        protection.fake.failProtect = true;
        UserPreferences p;
        p.httpPw = encodeBase64(QStringLiteral("topsecret"));
        p.httpHost = QStringLiteral("host");
        PreferencesUtils::getInstance()->setUserPreferences(p);
        QVERIFY(!fileBytes().contains(p.httpPw.toLatin1()));
        // The key is left out altogether, so a missing credential is not stored as an empty one
        // either.
        QVERIFY(!storedKeys().contains(QStringLiteral("httpPw")));
        // One credential that cannot be protected must not keep the other settings from being
        // stored.
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().httpHost,
                 QStringLiteral("host"));
    }

    void emptyCredentialStoredEmpty()
    {
        ScopedFakeDataProtection protection;
        UserPreferences p;
        // A value is stored first, so that clearing it has something to overwrite.
        p.httpUn = encodeBase64(QStringLiteral("u"));
        PreferencesUtils::getInstance()->setUserPreferences(p);
        p.httpUn.clear();
        PreferencesUtils::getInstance()->setUserPreferences(p);
        QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        QCOMPARE(settings.value(QStringLiteral("config/httpUn")).toString(), QString());
        // The comparison above would pass for a missing key as well, so this check shows that the
        // key is there with an empty value.
        QVERIFY(settings.contains(QStringLiteral("config/httpUn")));
    }

    void defaultHabit()
    {
        // The default habit's addresses are built from this host, so it has to be set before the
        // habits are asked for.
        Sandbox::writeServices({{QStringLiteral("webSearchHost"), QStringLiteral("search.test")}});
        const QMap<int, UserHabit> habits = PreferencesUtils::getInstance()->getUserHabits();
        QCOMPARE(habits.size(), 1);
        const UserHabit habit = habits.value(18);
        // A category missing from the map would give a blank habit, which this comparison would
        // catch.
        QCOMPARE(habit.serviceCategory, 18);
        QCOMPARE(habit.website, QStringLiteral("https://search.test/"));
        QCOMPARE(habit.searchUrl, QStringLiteral("https://search.test/s?ie=UTF-8&wd=*"));
    }

    void updateHabitReplacesDefault()
    {
        PreferencesUtils *store = PreferencesUtils::getInstance();
        const QMap<int, UserHabit> returned = store->updateUserHabit(
            18, QStringLiteral("https://a/"), QStringLiteral("https://a/?q=*"));
        const QMap<int, UserHabit> habits = store->getUserHabits();
        // The call returns the habits as they stand after the update, compared here with a fresh
        // read by number only.
        QCOMPARE(returned.size(), habits.size());
        QCOMPARE(habits.value(18).website, QStringLiteral("https://a/"));
        QCOMPARE(habits.value(18).searchUrl, QStringLiteral("https://a/?q=*"));
        QVERIFY(QFile::exists(Sandbox::programDir() + QStringLiteral("/user_habit_ini")));

        store->addUserHabit(UserHabit{5, QStringLiteral("w5"), QStringLiteral("s5*")});
        // Category 18 from the update and the new category 5; adding one keeps the other.
        QCOMPARE(store->getUserHabits().size(), 2);
        QCOMPARE(store->getUserHabits().value(5).searchUrl, QStringLiteral("s5*"));
    }

    // An installed program's folder cannot be written: habits go to the data
    // folder, and those kept beside the program before are still read.
    void habitsWhereTheProgramFolderCannotBeWritten()
    {
        PreferencesUtils *store = PreferencesUtils::getInstance();
        // These two go into the file beside the program, while that folder can still be written.
        store->addUserHabit(UserHabit{5, QStringLiteral("old5"), QStringLiteral("olds5*")});
        store->addUserHabit(UserHabit{6, QStringLiteral("old6"), QStringLiteral("olds6*")});
        ScopedReadOnlyFolder readOnly(Sandbox::programDir());
        // If the folder can be written in spite of this, there is nothing to test and the reason
        // is given.
        if (!readOnly.isReadOnly())
            QSKIP(qPrintable(readOnly.reason()));
        LogCapture log;
        store->addUserHabit(UserHabit{6, QStringLiteral("new6"), QStringLiteral("news6*")});
        const QMap<int, UserHabit> habits = store->getUserHabits();
        QCOMPARE(habits.value(5).website, QStringLiteral("old5"));
        // Category 6 is now in both files, and the entry in the data folder wins; category 5 is
        // found only in the older one.
        QCOMPARE(habits.value(6).website, QStringLiteral("new6"));
        QCOMPARE(habits.value(6).searchUrl, QStringLiteral("news6*"));
        QVERIFY(QFile::exists(AppPaths::dataDir() + QStringLiteral("/user_habit_ini")));
        // Falling back to the data folder counts as success, so nothing is logged.
        QVERIFY(log.lines().filter(QStringLiteral("addUserHabit: cannot write")).isEmpty());
    }

    void failedHabitStoreLoggedOnce()
    {
        // The folder must exist before it can be made read-only.
        QVERIFY(QDir().mkpath(AppPaths::dataDir()));
        ScopedReadOnlyFolder program(Sandbox::programDir());
        ScopedReadOnlyFolder data(AppPaths::dataDir());
        if (!program.isReadOnly() || !data.isReadOnly())
            QSKIP(qPrintable(program.reason() + data.reason()));
        LogCapture log;
        PreferencesUtils *store = PreferencesUtils::getInstance();
        store->addUserHabit(UserHabit{5, QStringLiteral("w5"), QStringLiteral("s5*")});
        store->addUserHabit(UserHabit{6, QStringLiteral("w6"), QStringLiteral("s6*")});
        // Both calls fail, but the log gets a line for the first only.
        QCOMPARE(log.lines().filter(QStringLiteral("addUserHabit: cannot write")).size(), 1);
    }

    void habitFileOddities()
    {
        QFile file(PreferencesUtils::habitFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Website and search address sit in separate groups and are joined by key, so here each
        // habit has just one of its halves.
        file.write("[habit_website]\n3=site3\nabc=siteX\n[habit_search_url]\n7=only-search*\n");
        file.close();
        const QMap<int, UserHabit> habits = PreferencesUtils::getInstance()->getUserHabits();
        QCOMPARE(habits.value(3).website, QStringLiteral("site3"));
        QCOMPARE(habits.value(0).website, QStringLiteral("siteX"));  // not a number: category 0
        QCOMPARE(habits.value(7).searchUrl, QStringLiteral("only-search*"));
        QCOMPARE(habits.value(7).website, QString());
        // The habit is found under 7, but its own category field stays 0 because there is no
        // website entry for it.
        QCOMPARE(habits.value(7).serviceCategory, 0);
        // The default habit is present even though the file does not mention it.
        QVERIFY(habits.contains(18));
    }
};

VOXMIRA_TEST_MAIN(TestPreferencesUtils)
#include "tst_preferencesutils.moc"
