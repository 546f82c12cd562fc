/*
 * Tests the log file behind LogHandler: line format, masking of service values, a new file for
 * each day, trimming, and behaviour when disk or settings fail. init() gives each test a reset
 * sandbox, a fixed clock and the handler under test, and cleanup() takes clock and handler away
 * again. The tests log through qDebug() or qWarning() and read the result back with logLines().
 * The current day is also kept as dataLog in the user's preferences, so several tests change or
 * check both places. Where a fresh process matters, the LOG_PROBE program is started instead.
 */
#include "FileSystemFaults.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/LogHandler.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <ctime>
#include <memory>

namespace {
QStringList logLines()
{
    // Opened without QIODevice::Text, so the "\r\n" endings reach the split unchanged. A file that
    // cannot be opened gives an empty list, the same as an empty file.
    QFile file(LogHandler::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The ending of the last line leaves an empty piece behind: "a\r\nb\r\n" splits into "a", "b"
    // and "", which must count as two lines. A last line without an ending stays in the list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QDateTime at(const char *text)
{
    // The text names no zone, so the result is in local time. A text that does not fit the pattern
    // gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(text),
                                 QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QByteArray fileBytes(const QString &path)
{
    // An unreadable path, a folder for example, gives the same empty array as an empty file, so
    // callers cannot tell the two apart.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile creates no folders, so the parent must be there before open().
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed check returns from this helper only. The calling test is marked as failed but runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// One run of the program that logs one line.
bool runProbe(const char *time, const char *message)
{
    // The child writes straight to this test's own output, so its messages show up in the test
    // log. False covers a child that did not start, ran longer than 20 seconds, crashed or
    // returned a code other than 0.
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(QStringLiteral(LOG_PROBE),
                {QString::fromLatin1(time), QString::fromLatin1(message)});
    // The exit code means something only after a normal exit, hence the order of the conditions.
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

// Sets three fields and leaves the others at their defaults. A later comparison can thus tell the
// user's stored settings from a freshly made UserPreferences.
UserPreferences usersOwn(const char *day)
{
    UserPreferences p;
    p.recognitionLanguage = 5;
    p.httpHost = QStringLiteral("proxy.local");
    p.dataLog = QString::fromLatin1(day);
    return p;
}

// The local time zone of this process, for the time of one test.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone)
        : mSaved(qgetenv("TZ")), mHad(qEnvironmentVariableIsSet("TZ"))
    {
        // The C library reads TZ when tzset() is called, so the variable is set first.
        qputenv("TZ", zone);
        tzset();
    }
    // Runs on early returns too, so a failed QVERIFY does not leave the zone to later tests.
    ~ScopedTimeZone()
    {
        if (mHad)
            qputenv("TZ", mSaved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray mSaved;
    // Separates a TZ that was set to an empty text from one that was not set, which the saved
    // bytes do not show clearly.
    bool mHad;
};
}  // namespace

// Qt Test fills the rows of a test from the slot with the same name and "_data", and wraps init()
// and cleanup() around each row. A test may therefore change the clock, the handler or the day
// limit without undoing it.
class TestLogHandler : public QObject
{
    Q_OBJECT
    QtMessageHandler mPrevious = nullptr;

private slots:
    void init()
    {
        // Deliver broadcasts that earlier tests left queued.
        QCoreApplication::sendPostedEvents();
        Sandbox::reset();
        LogHandler::setClockForTest([] { return at("2026-12-15 10:11:12.345"); });
        // Installed last, so a message sent while sandbox and clock are being prepared does not go
        // through the handler under test.
        mPrevious = qInstallMessageHandler(messageHandler);
    }
    void cleanup()
    {
        // Tests that already put the earlier handler back, as dayIsDecidedFromTheLogFile() does,
        // lose nothing by this second call.
        qInstallMessageHandler(mPrevious);
        LogHandler::setClockForTest(nullptr);
        LogHandler::setDayLimitForTest(0);
    }

    // The message holds "%2" in each row: if the line were built by chained QString::arg() calls,
    // a later argument could replace it. The expected text keeps it as it is.
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withContext");
        QTest::addColumn<QString>("line");
        const char *t = "2026-12-15 10:11:12.345";
        QTest::newRow("debug") << int(QtDebugMsg) << true
                               << QString::fromLatin1(t)
                                      + " Debug: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("warning") << int(QtWarningMsg) << true
                                 << QString::fromLatin1(t)
                                        + " Warning: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("critical") << int(QtCriticalMsg) << true
                                  << QString::fromLatin1(t)
                                         + " Critical: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("fatal") << int(QtFatalMsg) << true
                               << QString::fromLatin1(t)
                                      + " Fatal: File:(src/a.cpp) Line:(42) hello %2";
        // An info message has no level name, but the blanks on both sides of the missing name
        // stay.
        QTest::newRow("info, two blanks")
            << int(QtInfoMsg) << true
            << QString::fromLatin1(t) + "  File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("no context") << int(QtDebugMsg) << false
                                    << QString::fromLatin1(t) + " Debug: File:() Line:(0) hello %2";
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(bool, withContext);
        QFETCH(QString, line);
        const QMessageLogContext context =
            withContext ? QMessageLogContext("src/a.cpp", 42, "void f()", "default")
                        : QMessageLogContext();
        // Calls the formatter directly with its own time, so neither file nor test clock takes
        // part. This also lets the fatal row run, as qFatal() would end the process.
        QCOMPARE(LogHandler::formatLine(at("2026-12-15 10:11:12.345"), QtMsgType(type), context,
                                        QStringLiteral("hello %2")),
                 line);
    }

    void writesThroughHandler()
    {
        QVERIFY(!QFile::exists(LogHandler::logFilePath()));  // folder missing too
        // The first message has to create the folder as well as the file.
        qDebug().noquote().nospace() << "first " << 1;
        qWarning() << "second";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        // The path between "File:(" and the file name depends on how the compiler was called, so
        // the line is checked in pieces around it. The name is there only if Qt records message
        // contexts, which release builds do not do unless QT_MESSAGELOGCONTEXT is defined.
        QVERIFY(lines[0].startsWith(QStringLiteral("2026-12-15 10:11:12.345 Debug: File:(")));
        QVERIFY(lines[0].contains(QStringLiteral("tst_loghandler.cpp) Line:(")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" first 1")));
        QVERIFY(lines[1].contains(QStringLiteral(" Warning: ")));
        // Logging itself stored the day: nothing else in this test writes the preferences.
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().dataLog,
                 QStringLiteral("2026-12-15"));
    }

    void secretsNeverReachTheFile()
    {
        // Both values are put in the service settings first, and the message then carries them
        // inside a query. Each must come out as "***", while the parameter names and the unrelated
        // "x=1" stay.
        Sandbox::writeServices(
            {{QStringLiteral("baiduTtsClientSecret"), QStringLiteral("S3cr3tValue")},
             {QStringLiteral("baiduTtsClientId"), QStringLiteral("Cl1entId")}});
        qDebug().noquote().nospace() << "token?client_id=Cl1entId&client_secret=S3cr3tValue&x=1";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(QStringLiteral(" token?client_id=***&client_secret=***&x=1")),
                 qPrintable(lines[0]));
    }

    void dayRollOver()
    {
        qDebug() << "yesterday";
        qDebug() << "yesterday again";
        QCOMPARE(logLines().size(), 2);
        // One millisecond into the next day. The line that follows must empty the file first, so
        // the two lines from before are gone and the count drops from 2 to 1.
        LogHandler::setClockForTest([] { return at("2026-12-16 00:00:00.001"); });
        qDebug().noquote() << "today";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith(QStringLiteral("2026-12-16 00:00:00.001 Debug:")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" today")));
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().dataLog,
                 QStringLiteral("2026-12-16"));
    }

    void freshInstallationRemovesOldFile()
    {
        // The file is prepared with the earlier handler in place, so no message can start the
        // day's log before the old content is there.
        qInstallMessageHandler(mPrevious);
        QDir().mkpath(Sandbox::root() + QStringLiteral("/Log"));
        QFile old(LogHandler::logFilePath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old line\r\n");
        old.close();
        qInstallMessageHandler(messageHandler);
        // The old line carries no date and this test has stored no day, so the first message must
        // start the file afresh. Appending would give two lines.
        qDebug() << "new";
        QCOMPARE(logLines().size(), 1);
        QVERIFY(!logLines().first().contains(QStringLiteral("old line")));
    }

    void broadcastReceiverMessagesAreKept()
    {
        // A receiver of the day-change broadcast logs too; its line must land
        // in the new day's file, not be lost.
        PreferencesUtils *store = PreferencesUtils::getInstance();
        // The lambda counts by reference to this local variable, which is why the connection is
        // cut before the function ends.
        int received = 0;
        const auto connection = connect(store, &PreferencesUtils::signalPreferencesChange, this,
                                        [&](UserPreferences p) {
                                            ++received;
                                            // Writing the received day into the line lets the last
                                            // check show that the receiver was told the new day,
                                            // not the old one.
                                            qDebug().noquote() << "from receiver " + p.dataLog;
                                        });
        qDebug().noquote() << "starts the day";
        // Runs the event loop until the broadcast has arrived, since it may still be queued when
        // qDebug() returns.
        QTRY_COMPARE(received, 1);
        disconnect(connection);
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral(" starts the day")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" from receiver 2026-12-15")));
    }

    void unwritableSettingsDoNotWipeTheDay()
    {
        // Settings that cannot be stored: the day's file is started once,
        // not again with every line.
        QDir().mkpath(PreferencesUtils::preferencesFilePath());
        // A folder now stands at the settings path, so it cannot be written as a file. The stored
        // day stays out of date, yet "two" must not remove "one".
        qDebug().noquote() << "one";
        qDebug().noquote() << "two";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral(" one")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" two")));
    }

    void timeText_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("instants");  // UTC, logged in this order
        QTest::newRow("single digits")
            << QByteArray("UTC") << QStringList{QStringLiteral("2026-01-02T03:04:05.006Z")};
        // The last instant steps back into an earlier second. A text kept from the line before
        // would show 13 where 12 is due.
        QTest::newRow("same second, then the next")
            << QByteArray("UTC")
            << QStringList{QStringLiteral("2026-12-15T10:11:12.001Z"),
                           QStringLiteral("2026-12-15T10:11:12.999Z"),
                           QStringLiteral("2026-12-15T10:11:13.000Z"),
                           QStringLiteral("2026-12-15T10:11:12.500Z")};
        // The second instant starts a new day and so a new file, which is why timeText() looks at
        // the last line and not at a fixed index.
        QTest::newRow("new year") << QByteArray("UTC")
                                  << QStringList{QStringLiteral("2026-12-31T23:59:59.999Z"),
                                                 QStringLiteral("2027-01-01T00:00:00.000Z")};
        // This instant is -750 ms from the epoch. Plain integer division would give second 0 and
        // -750 ms, while the right split is second -1 and 250 ms, shown as 23:59:59.250.
        QTest::newRow("before the epoch")
            << QByteArray("UTC") << QStringList{QStringLiteral("1969-12-31T23:59:59.250Z")};
        // Tokyo is nine hours ahead: 14:59:59.999 UTC is 23:59:59.999 there, and 15:00 UTC is
        // already midnight of 2026-12-16. The day must change by local time.
        QTest::newRow("ahead of UTC, across local midnight")
            << QByteArray("Asia/Tokyo")
            << QStringList{QStringLiteral("2026-12-15T14:59:59.999Z"),
                           QStringLiteral("2026-12-15T15:00:00.000Z")};
        // Local time jumps from 01:59:59.999 to 03:00:00.000 between these two instants, so adding
        // the elapsed time to the earlier text would be an hour off.
        QTest::newRow("summer time starts")
            << QByteArray("Europe/Berlin")
            << QStringList{QStringLiteral("2026-03-29T00:59:59.999Z"),
                           QStringLiteral("2026-03-29T01:00:00.000Z")};
        // Local time falls back: the instants read 02:59:59.999, 02:00:00.000 and again
        // 02:59:59.999. The offset has to be found anew although the UTC hour before it looked the
        // same.
        QTest::newRow("summer time ends")
            << QByteArray("Europe/Berlin")
            << QStringList{QStringLiteral("2026-10-25T00:59:59.999Z"),
                           QStringLiteral("2026-10-25T01:00:00.000Z"),
                           QStringLiteral("2026-10-25T01:59:59.999Z")};
    }
    void timeText()
    {
        // Each line carries the local time of its instant, as Qt formats it.
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, instants);
        // With an unknown zone name the C library commonly falls back to UTC without a word, which
        // would make the row meaningless.
        if (zone != "UTC"
            && !QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
            QSKIP("no time zone data on this machine");
        ScopedTimeZone timeZone(zone);
        // One clock for the whole row, so the handler sees the instants one after the other.
        QVector<QDateTime> locals;
        for (const QString &text : instants) {
            const QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
            QVERIFY(instant.isValid());
            // Converted while timeZone is in force; before it, toLocalTime() would use the
            // machine's zone.
            locals << instant.toLocalTime();
        }
        // The clock stays installed until cleanup(), after this function has returned. It
        // therefore owns a copy of the list and a share of the index, not references to locals.
        // Once the loop has ended, value() gives an invalid time instead of reading past the end.
        auto next = std::make_shared<int>(0);
        LogHandler::setClockForTest([locals, next] { return locals.value(*next); });
        for (; *next < locals.size(); ++*next) {
            const QString text = instants.value(*next);
            qDebug().noquote() << text;
            const QString expected =
                locals.value(*next).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                + QStringLiteral(" Debug: ");
            const QString line = logLines().value(logLines().size() - 1);
            QVERIFY2(line.startsWith(expected) && line.endsWith(QLatin1Char(' ') + text),
                     qPrintable(line + QStringLiteral(" / ") + expected));
        }
    }

    void changesBetweenLinesAreSeen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("day stored by the program") << "store";
        QTest::newRow("day edited in the file") << "edit";
        QTest::newRow("settings file removed") << "removeSettings";
        QTest::newRow("log file removed") << "removeLog";
        QTest::newRow("log folder removed") << "removeFolder";
    }
    // "before" starts the file and stores the day, then one thing is changed from outside, and
    // "after" must be written by the state as it is now, not by what the handler remembers.
    void changesBetweenLinesAreSeen()
    {
        QFETCH(QString, change);
        PreferencesUtils *store = PreferencesUtils::getInstance();
        qDebug().noquote() << "before";
        QCOMPARE(store->getUserPreferences().dataLog, QStringLiteral("2026-12-15"));
        const QString settings = PreferencesUtils::preferencesFilePath();
        // The stored day now disagrees with the log file, whose line is from 2026-12-15.
        if (change == QLatin1String("store")) {
            UserPreferences p = store->getUserPreferences();
            p.dataLog = QStringLiteral("2026-12-01");
            store->setUserPreferences(p);
        } else if (change == QLatin1String("edit")) {
            // Another program's edit.
            QByteArray bytes = fileBytes(settings);
            // Without this check a replace that finds nothing would let the row pass without an
            // edit. The new text is one byte shorter, so the file's size changes even if its time
            // stamp does not.
            QVERIFY(bytes.contains("2026-12-15"));
            bytes.replace("2026-12-15", "2026-12-1");
            writeFile(settings, bytes);
        } else if (change == QLatin1String("removeSettings")) {
            QVERIFY(QFile::remove(settings));
        } else if (change == QLatin1String("removeLog")) {
            QVERIFY(QFile::remove(LogHandler::logFilePath()));
        } else {
            QVERIFY(QDir(Sandbox::root() + QStringLiteral("/Log")).removeRecursively());
        }
        qDebug().noquote() << "after";
        // Whichever change was made, the second line has put the right day back into the settings.
        QCOMPARE(store->getUserPreferences().dataLog, QStringLiteral("2026-12-15"));
        const QStringList lines = logLines();
        // last() must not be called on an empty list.
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.last().endsWith(QStringLiteral(" after")));
        // The file already holds this day's lines, whatever the settings said.
        if (change != QLatin1String("removeLog") && change != QLatin1String("removeFolder"))
            QCOMPARE(lines.size(), 2);
    }

    void dayIsDecidedFromTheLogFile_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("read-only data folder") << "readOnly";
        QTest::newRow("settings file is a folder") << "folder";
        QTest::newRow("damaged settings file") << "damaged";
    }
    void dayIsDecidedFromTheLogFile()
    {
        // Settings whose day can never be stored: every run of the program
        // appends to the day's log, and only a new day starts it afresh.
        QFETCH(QString, condition);
        // From here on the lines come from the probes. A message of this process must not reach
        // the log they are judged by.
        qInstallMessageHandler(mPrevious);
        const QString settings = PreferencesUtils::preferencesFilePath();
        const QString data = QFileInfo(settings).path();
        QByteArray before;
        // Unsets the variable on each way out, including the returns inside QVERIFY and QSKIP, so
        // that probes of later tests do not inherit it.
        struct ProbeEnvironment
        {
            ~ProbeEnvironment() { qunsetenv("LOG_PROBE_READ_ONLY"); }
        } readOnlyForProbes;
        if (condition == QLatin1String("readOnly")) {
            // Stores the day before the probes' first day. The settings stay readable but out of
            // date for each run that follows.
            PreferencesUtils::getInstance()->setUserPreferences(usersOwn("2026-12-14"));
            before = fileBytes(settings);
            // A read-only mount in the probes' own namespace: the program
            // makes its data folder 0700 at the start, so the permission
            // bits alone are no fault for it.
            qputenv("LOG_PROBE_READ_ONLY", QFile::encodeName(data));
            QProcess check;
            // A trial run that tells whether the read-only mount can be made here. Exit code 77
            // means it cannot, and the probe's standard error then gives the reason for the skip.
            check.start(QStringLiteral(LOG_PROBE), {QStringLiteral("check")});
            QVERIFY(check.waitForFinished(20000));
            if (check.exitCode() == 77)
                QSKIP(qPrintable(QString::fromLocal8Bit(check.readAllStandardError().trimmed())));
            QCOMPARE(check.exitCode(), 0);
        } else if (condition == QLatin1String("folder")) {
            // before stays empty in this case, so the byte comparison at the end is left out.
            QVERIFY(QDir().mkpath(settings));
        } else {
            before = QByteArray("[config]\nrecognitionLanguage=5\n\x01\x02junk\n");
            writeFile(settings, before);
        }

        // Each run that cannot store the day says so in the log.
        const int warnings = condition == QLatin1String("readOnly") ? 1 : 0;
        // Splits the log into ordinary lines and the number of store warnings, so the line counts
        // below hold for all three conditions.
        auto withoutWarnings = [](const QStringList &all) {
            QStringList lines;
            int found = 0;
            for (const QString &line : all) {
                if (line.contains(QStringLiteral(" Warning: "))
                    && line.contains(QStringLiteral("preferences: cannot write ")))
                    ++found;
                else
                    lines << line;
            }
            return qMakePair(lines, found);
        };

        // Each run is a new process and can remember nothing of the one before. The second can
        // keep the first one's line only by finding the day in the log file.
        QVERIFY(runProbe("2026-12-15 09:00:00.000", "first run"));
        QVERIFY(runProbe("2026-12-15 10:00:00.000", "second run"));
        auto lines = withoutWarnings(logLines());
        QCOMPARE(lines.second, 2 * warnings);
        QCOMPARE(lines.first.size(), 2);
        QVERIFY(lines.first[0].startsWith(QStringLiteral("2026-12-15 09:00:00.000 ")));
        QVERIFY(lines.first[0].endsWith(QStringLiteral(" first run")));
        QVERIFY(lines.first[1].endsWith(QStringLiteral(" second run")));

        // A new day empties the file and the earlier warnings go with it, so the expected number
        // falls from twice warnings to one time warnings.
        QVERIFY(runProbe("2026-12-16 08:00:00.000", "next day"));
        lines = withoutWarnings(logLines());
        QCOMPARE(lines.second, warnings);
        QCOMPARE(lines.first.size(), 1);
        QVERIFY(lines.first[0].endsWith(QStringLiteral(" next day")));
        // The settings are as they were; a damaged file is not set aside by the log.
        if (!before.isEmpty())
            QCOMPARE(fileBytes(settings), before);
        QVERIFY(!QFile::exists(settings + QStringLiteral(".corrupt")));
    }

    void failedStoreNeverWritesDefaults()
    {
        // A full disk: the program's store fails; the first line of the next
        // day removes the old log, which makes room again. The user's settings
        // must come through all of it.
        ScopedSmallFilesystem disk(Sandbox::root(), 64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        PreferencesUtils *store = PreferencesUtils::getInstance();
        // Stored with the day of the test clock, so the line after it has no need to store a day.
        store->setUserPreferences(usersOwn("2026-12-15"));
        qDebug().noquote() << "old day";
        // The filling goes to the log's own path, so the space comes free when the new day removes
        // that log.
        QVERIFY(disk.fill(LogHandler::logFilePath()) > 0);
        UserPreferences changed = usersOwn("2026-12-15");
        changed.dpiValue = 1;
        changed.socks5Host = QStringLiteral("socks.local");
        store->setUserPreferences(changed);
        // The failed store must leave the earlier values in force, not the changed ones and not
        // defaults.
        QVERIFY(store->getUserPreferences() == usersOwn("2026-12-15"));

        LogHandler::setClockForTest([] { return at("2026-12-16 00:00:01.000"); });
        qDebug().noquote() << "new day";
        qDebug().noquote() << "new day again";
        QCoreApplication::sendPostedEvents();
        const UserPreferences loaded = store->getUserPreferences();
        QCOMPARE(loaded.recognitionLanguage, 5);
        QCOMPARE(loaded.httpHost, QStringLiteral("proxy.local"));
        // usersOwn() does not set dpiValue, so 3 is the default; the refused change would have
        // made it 1.
        QCOMPARE(loaded.dpiValue, 3);
        const QStringList lines = logLines();
        // A warning stands among the two messages, so the number of lines is given as a lower
        // bound.
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines[0].startsWith(QStringLiteral("2026-12-16 ")));
        QVERIFY(lines.last().endsWith(QStringLiteral(" new day again")));
        // The new day could not be stored on the full disk, and the log says so once.
        QCOMPARE(loaded.dataLog, QStringLiteral("2026-12-15"));
        QCOMPARE(lines.filter(QStringLiteral(" Warning: "))
                     .filter(QStringLiteral("preferences: cannot write "))
                     .size(),
                 1);

        // With room again the program stores as usual.
        store->setUserPreferences(changed);
        QCOMPARE(store->getUserPreferences().dpiValue, 1);
        QCOMPARE(store->getUserPreferences().recognitionLanguage, 5);
    }

    // A log that cannot be written can tell nobody but standard error: it
    // does so once in a run, however many lines are lost.
    void unwritableLogSaysSoOnce_data()
    {
        QTest::addColumn<bool>("fullDisk");  // else a file stands where the folder should be
        QTest::newRow("no folder can be made") << false;
        QTest::newRow("full disk") << true;
    }
    void unwritableLogSaysSoOnce()
    {
        QFETCH(bool, fullDisk);
        const QString folder = Sandbox::root() + QStringLiteral("/Log");
        QScopedPointer<ScopedSmallFilesystem> disk;
        if (fullDisk) {
            // The folder has to exist first, as the small filesystem is mounted on it.
            QVERIFY(QDir().mkpath(folder));
            disk.reset(new ScopedSmallFilesystem(folder, 64));
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->reason()));
            // Today's lines already fill it, so nothing removes them.
            writeFile(LogHandler::logFilePath(), "2026-12-15 09:00:00.000 earlier\r\n");
            // With today's day stored, the probe's first line has no reason to start the file
            // afresh and free the space.
            PreferencesUtils::getInstance()->setUserPreferences(usersOwn("2026-12-15"));
            QVERIFY(disk->fill(LogHandler::logFilePath()) > 0);
        } else {
            writeFile(folder, "not a folder");
        }
        QProcess probe;
        // One process logs three messages, and all three are lost. The channels are not forwarded
        // as in runProbe(), because standard error is read here.
        probe.start(QStringLiteral(LOG_PROBE),
                    {QStringLiteral("2026-12-15 10:00:00.000"), QStringLiteral("one"),
                     QStringLiteral("two"), QStringLiteral("three")});
        QVERIFY(probe.waitForFinished(20000));
        // Losing the log must not make the program itself fail.
        QCOMPARE(probe.exitCode(), 0);
        const QStringList said = QString::fromLocal8Bit(probe.readAllStandardError())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("VoxmiraIntl: cannot write the log in ") + folder
                                    + QStringLiteral(": ")),
                 qPrintable(said[0]));
    }

    // A day that logs more than the limit keeps its newer lines: the older
    // half goes, whole lines only, and the top line says how much went.
    void dayKeepsToItsLimit()
    {
        // This is 262144 bytes, the number expected in the top line below.
        constexpr qint64 kLimit = 256 * 1024;
        LogHandler::setDayLimitForTest(kLimit);
        constexpr int kLines = 10000;  // about 1.3 MB
        for (int i = 0; i < kLines; ++i)
            qDebug().noquote().nospace() << "line " << i << " " << QString(60, QLatin1Char('r'));
        const qint64 size = QFileInfo(LogHandler::logFilePath()).size();
        QVERIFY2(size <= kLimit, qPrintable(QString::number(size)));
        // Trimming takes the older half, so the file should not fall to half the limit or less.
        QVERIFY(size > kLimit / 2);
        const QStringList lines = logLines();
        QVERIFY2(lines.first().startsWith(QStringLiteral("2026-12-15 10:11:12.345 Warning: "))
                     && lines.first().contains(QStringLiteral(") log trimmed: the oldest "))
                     && lines.first().endsWith(QStringLiteral(
                         " bytes of the day went, a day keeps at most 262144 bytes")),
                 qPrintable(lines.first()));
        QVERIFY(lines.last().endsWith(QStringLiteral(" line ") + QString::number(kLines - 1) + " "
                                      + QString(60, QLatin1Char('r'))));
        // What is kept runs unbroken up to the last line.
        const QRegularExpression shape(QStringLiteral(" line (\\d+) r{60}$"));
        int expected = -1;
        for (int i = 1; i < lines.size(); ++i) {
            const auto match = shape.match(lines.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
            const int n = match.captured(1).toInt();
            QVERIFY(expected < 0 || n == expected);
            expected = n + 1;
        }
        QCOMPARE(expected, kLines);
        // The day is still the file's own: the next line does not empty it.
        qDebug() << "after";
        QCOMPARE(logLines().size(), lines.size() + 1);
    }

    // A message far longer than any line keeps its beginning and says its length.
    void longMessageCut()
    {
        qDebug().noquote().nospace() << "payload:" << QString(1000000, QLatin1Char('p'));
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral(") payload:ppp")));
        // The length counts the whole message: 8 characters of "payload:" and 1000000 of filler.
        QVERIFY2(lines.first().endsWith(QStringLiteral("p… (1000008 characters)")),
                 qPrintable(lines.first().right(60)));
        // The 200 leaves room for time, level, file and line in front and for the length note at
        // the end.
        QVERIFY(lines.first().size() < LogHandler::LongestMessage + 200);
    }

    void threadsNeverInterleave()
    {
        constexpr int perThread = 150;
        auto writer = [](char tag) {
            return QThread::create([tag] {
                for (int i = 0; i < perThread; ++i)
                    qDebug().noquote().nospace()
                        << tag << "-" << i << "-" << QString(60, QLatin1Char(tag));
            });
        };
        // QThread::create() gives a thread that is not yet running and belongs to the caller. It
        // is deleted after wait() has succeeded, because destroying a running QThread aborts the
        // program.
        QThread *a = writer('a');
        QThread *b = writer('b');
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        delete a;
        delete b;
        const QStringList lines = logLines();
        // Two threads with 150 lines each must give exactly 300 lines: none lost, none joined.
        QCOMPARE(lines.size(), 2 * perThread);
        const QRegularExpression shape(QStringLiteral(
            "^2026-12-15 10:11:12\\.345 Debug: File:\\(.*\\) Line:\\(\\d+\\) ([ab])-\\d+-(a{60}|b{60})$"));
        for (const QString &line : lines) {
            const auto match = shape.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // The pattern alone would accept tag "a" followed by sixty "b", so the two letters are
            // compared as well.
            QCOMPARE(match.captured(2).at(0), match.captured(1).at(0));
        }
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here.
VOXMIRA_TEST_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
