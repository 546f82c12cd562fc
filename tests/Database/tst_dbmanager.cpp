/*
 * Runs the command word table through the DBManager singleton against a real database file in the
 * sandbox's data folder. Each case starts with the database closed and its file gone, opens it
 * itself where it needs to, and is closed again afterwards. Results are judged by the return
 * value, the rows read back, the count of signalChangeCommand and the exact log lines. Since the
 * singleton lives through all cases, leaving it open or leaving the file behind would carry state
 * from one case into the next.
 */
#include "Database/DBManager.h"
#include "LogCapture.h"
#include "Platform/AppPaths.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/CommonUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {
// The id is not set here. Cases that update a row set it afterwards, since the id picks the row to
// change.
CommandWord word(const QString &keyword, const QString &target, int type,
                 const QString &pro = QString())
{
    CommandWord w;
    w.keyword = keyword;
    w.target = target;
    w.type = type;
    w.pro = pro;
    return w;
}

// As a list of strings, all five fields are compared at once and a mismatch is shown in readable
// form.
QStringList fields(const CommandWord &w)
{
    return {QString::number(w.id), w.keyword, w.target, QString::number(w.type), w.pro};
}

// The lines an update writes to the log: label and value without a separator, so id 1 gives "id1".
// The order differs from fields(), with pro before target and type last.
QStringList logLines(const CommandWord &w)
{
    return {QStringLiteral("id") + QString::number(w.id), QStringLiteral("keyword") + w.keyword,
            QStringLiteral("pro") + w.pro, QStringLiteral("target") + w.target,
            QStringLiteral("type") + QString::number(w.type)};
}
}  // namespace

class TestDBManager : public QObject
{
    Q_OBJECT

    DBManager *db() { return DBManager::getInstance(); }

private slots:
    void initTestCase()
    {
        // The sandbox has to be reset before the first call of db(), because building the instance
        // already creates a folder under the data path.
        Sandbox::reset();
        QDir().mkpath(AppPaths::dataDir());
        // Building the instance makes the (empty) "db" folder.
        db();
        QVERIFY(QDir(AppPaths::dataDir() + QStringLiteral("/db")).exists());
    }

    void init()
    {
        // The connection is closed before its file is deleted. Two removals are needed: the first
        // deletes an ordinary database file, the second the folder that cannotOpen() puts at the
        // same path.
        db()->close();
        QFile::remove(DBManager::databaseFilePath());
        QDir(DBManager::databaseFilePath()).removeRecursively();
        QFile(AppPaths::dataDir())
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs even when a failed check has left the case early, so an open connection does not reach
    // the next one.
    void cleanup() { db()->close(); }

    void fileLayout()
    {
        QCOMPARE(DBManager::databaseFilePath(),
                 Sandbox::root() + QStringLiteral("/data/dbdm94bWlyYV9kYg=="));
        LogCapture log;
        QVERIFY(db()->open());
        QVERIFY(db()->addCommandWord(word(QStringLiteral("k"), QStringLiteral("t"), 0)));
        db()->close();
        // The whole log is compared: two lines from opening, one from closing and none from a
        // successful add. A new log message in any of these calls fails here.
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("DBManager::open"),
                                           QStringLiteral("open database success"),
                                           QStringLiteral("DBManager::close")}));
        QVERIFY(QFileInfo(DBManager::databaseFilePath()).isFile());
        // The database file lies directly in the data folder, so this folder stays empty.
        QVERIFY(QDir(DBManager::databaseFolder()).isEmpty());
    }

    void emptyTable()
    {
        QVERIFY(db()->open());
        QList<CommandWord> list;
        QVERIFY(db()->queryCommandWordList(&list));
        QVERIFY(list.isEmpty());
        CommandWord out;
        // Finding no row answers false, just as a failed statement does.
        QVERIFY(!db()->queryCommandWord(1, &out));
    }

    void addQueryList()
    {
        QSignalSpy changed(db(), &DBManager::signalChangeCommand);
        QVERIFY(db()->open());
        const QList<CommandWord> added = {
            word(QStringLiteral("baidu"), QStringLiteral("https://example.invalid/"), 0),
            word(QString::fromUtf8("打开文档"), QStringLiteral("/home/u/a b.txt"), 1),
            word(QStringLiteral("copy"), QString(), 3, QStringLiteral("17#,#67")),
        };
        for (const CommandWord &w : added)
            QVERIFY(db()->addCommandWord(w));
        QCOMPARE(changed.count(), 3);

        QList<CommandWord> list;
        // The query appends to the list it is given and does not clear it, so this entry must stay
        // in front.
        list << word(QStringLiteral("already there"), QString(), 2);
        QVERIFY(db()->queryCommandWordList(&list));
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].keyword, QStringLiteral("already there"));
        for (int i = 0; i < 3; ++i) {
            // Rows come back newest first. With three added, list[1] is the last one, added[2]
            // with id 3, and list[3] is added[0] with id 1. The ids start at 1 because the file is
            // new.
            CommandWord expected = added[2 - i];
            expected.id = 3 - i;
            QCOMPARE(fields(list[i + 1]), fields(expected));
        }

        CommandWord one;
        QVERIFY(db()->queryCommandWord(2, &one));
        QCOMPARE(one.keyword, QString::fromUtf8("打开文档"));
        QCOMPARE(one.type, 1);
        QVERIFY(!db()->queryCommandWord(99, &one));
        QCOMPARE(one.id, 2);  // a miss leaves the record alone

        // Stays after closing and opening again.
        db()->close();
        QVERIFY(db()->open());
        // Without this the three rows would be appended to the four entries already there.
        list.clear();
        QVERIFY(db()->queryCommandWordList(&list));
        QCOMPARE(list.size(), 3);
    }

    void updateLogsTheChangedWord()
    {
        QVERIFY(db()->open());
        QVERIFY(db()->addCommandWord(word(QStringLiteral("a"), QStringLiteral("x"), 0)));
        QVERIFY(db()->addCommandWord(word(QStringLiteral("b"), QStringLiteral("y"), 1)));
        // The spy and the log start after the two adds, so they see the update alone.
        QSignalSpy changed(db(), &DBManager::signalChangeCommand);
        LogCapture log;
        CommandWord changedWord =
            word(QStringLiteral("c"), QString(), 3, QStringLiteral("17#,#18"));
        // Selects the first row; every other field of it is replaced, and the target becomes
        // empty.
        changedWord.id = 1;
        QVERIFY(db()->updateCommandWord(changedWord));
        QCOMPARE(changed.count(), 1);

        // The changed word alone: a table of thousands is not logged whole.
        const QStringList expected =
            logLines(changedWord) + QStringList{QStringLiteral("update success!!!")};
        QCOMPARE(log.lines(), expected);

        CommandWord out;
        QVERIFY(db()->queryCommandWord(1, &out));
        QCOMPARE(fields(out), fields(changedWord));
    }

    void deleteRows()
    {
        QVERIFY(db()->open());
        QVERIFY(db()->addCommandWord(word(QStringLiteral("a"), QStringLiteral("x"), 0)));
        QVERIFY(db()->addCommandWord(word(QStringLiteral("b"), QStringLiteral("y"), 0)));
        QSignalSpy changed(db(), &DBManager::signalChangeCommand);
        QVERIFY(db()->deleteCommandWord(1));
        // Deleting an id that does not exist still counts as success: true means that the
        // statement ran, not that a row went away.
        QVERIFY(db()->deleteCommandWord(42));
        // Unlike adding and updating, deleting sends no change signal, so a listener does not
        // learn of it that way.
        QCOMPARE(changed.count(), 0);
        QList<CommandWord> list;
        QVERIFY(db()->queryCommandWordList(&list));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, 2);
    }

    // What lies in the file: Base64 keyword and target, plain type and pro.
    void storedAsBase64()
    {
        // An outside tool reads the file, because DBManager would decode the texts on the way and
        // hide how they are stored.
        const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite.isEmpty())
            QSKIP("the sqlite3 tool is not installed (package sqlite3)");
        QVERIFY(db()->open());
        QVERIFY(db()->addCommandWord(word(QString::fromUtf8("打开百度"),
                                          QStringLiteral("https://a.invalid/?q=1"), 3,
                                          QStringLiteral("17#,#65"))));
        // Closed first, so that the tool reads a finished file that no connection holds.
        db()->close();

        QProcess tool;
        tool.start(sqlite,
                   {DBManager::databaseFilePath(),
                    QStringLiteral("select id, keyword, target, type, pro from command_word")});
        QVERIFY(tool.waitForFinished(10000));
        const QString row = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
        // The tool prints the columns of a row joined by "|". The keyword and target are encoded
        // here with the program's own function.
        QCOMPARE(row, QStringLiteral("1|") + encodeBase64(QString::fromUtf8("打开百度"))
                          + QStringLiteral("|")
                          + encodeBase64(QStringLiteral("https://a.invalid/?q=1"))
                          + QStringLiteral("|3|17#,#65"));
        // The literal pins down encodeBase64 itself, which the comparison above takes for granted:
        // UTF-8 bytes in the standard alphabet, 12 bytes giving 16 characters.
        QCOMPARE(encodeBase64(QString::fromUtf8("打开百度")), QStringLiteral("5omT5byA55m+5bqm"));
    }

    // Texts are data, never SQL.
    void hostileTextsKept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote and drop") << "x'); drop table command_word; --";
        QTest::newRow("double quotes") << "say \"hi\" 'there'";
        QTest::newRow("or 1=1") << "1 or 1=1";
        // Holds the markers of QString::arg and of positional and named SQL parameters, which must
        // come through as plain text.
        QTest::newRow("placeholder") << "%1 ? :id";
    }
    void hostileTextsKept()
    {
        QFETCH(QString, text);
        QVERIFY(db()->open());
        QVERIFY(db()->addCommandWord(word(text, text, 4, text)));
        // The keyword is doubled, so the updated row cannot be mistaken for the one first
        // inserted.
        CommandWord update = word(text + text, text, 4, text);
        update.id = 1;
        // A second row shows whether the update stays within its own id; a condition widened by
        // the text would change this row too.
        QVERIFY(db()->addCommandWord(word(QStringLiteral("other"), QString(), 0)));
        QVERIFY(db()->updateCommandWord(update));
        QList<CommandWord> list;
        QVERIFY(db()->queryCommandWordList(&list));
        QCOMPARE(list.size(), 2);
        QCOMPARE(fields(list[1]), fields(update));
        QCOMPARE(list[0].keyword, QStringLiteral("other"));
    }

    void withoutOpen_data()
    {
        // The numbers are the case labels of the switches in withoutOpen() and
        // failingStatements(), which share these rows. A new operation needs a row here and a
        // branch in both.
        QTest::addColumn<int>("operation");
        QTest::newRow("add") << 0;
        QTest::newRow("delete") << 1;
        QTest::newRow("query") << 2;
        QTest::newRow("list") << 3;
        QTest::newRow("update") << 4;
    }
    void withoutOpen()
    {
        QFETCH(int, operation);
        QSignalSpy changed(db(), &DBManager::signalChangeCommand);
        LogCapture log;
        CommandWord w = word(QStringLiteral("k"), QStringLiteral("t"), 0);
        w.id = 1;
        QList<CommandWord> list;
        // Starts as true, so a number without a branch fails the check below instead of passing
        // unnoticed.
        bool result = true;
        switch (operation) {
        case 0: result = db()->addCommandWord(w); break;
        case 1: result = db()->deleteCommandWord(1); break;
        case 2: result = db()->queryCommandWord(1, &w); break;
        case 3: result = db()->queryCommandWordList(&list); break;
        case 4: result = db()->updateCommandWord(w); break;
        }
        QVERIFY(!result);
        db()->close();
        // The first line comes from the refused operation, the second from the close() just above.
        QCOMPARE(log.lines(),
                 (QStringList{QStringLiteral("db close"), QStringLiteral("DBManager::close")}));
        QCOMPARE(changed.count(), 0);
        // A refused call does not open or create the database by itself.
        QVERIFY(!QFile::exists(DBManager::databaseFilePath()));
    }

    // A statement that fails answers false, logs and changes nothing.
    void failingStatements_data() { withoutOpen_data(); }
    void failingStatements()
    {
        QFETCH(int, operation);
        QVERIFY(db()->open());
        // Drops the table behind the manager's back through Qt's default connection, the one
        // DBManager works on. The connection stays open, so each operation gets as far as its
        // statement and fails there. The query object is a temporary and holds nothing afterwards.
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("drop table command_word"));
        QSignalSpy changed(db(), &DBManager::signalChangeCommand);
        LogCapture log;
        CommandWord w = word(QStringLiteral("k"), QStringLiteral("t"), 0);
        w.id = 1;
        QList<CommandWord> list{word(QStringLiteral("kept"), QString(), 0)};
        bool result = true;
        QString suffix;
        switch (operation) {
        case 0:
            result = db()->addCommandWord(w);
            suffix = QStringLiteral("addCommandWord failed!");
            break;
        // Sets no suffix, so for a delete only the database's own error text is checked.
        case 1: result = db()->deleteCommandWord(1); break;
        case 2:
            result = db()->queryCommandWord(1, &w);
            suffix = QStringLiteral("queryCommandWord failed!");
            break;
        case 3:
            result = db()->queryCommandWordList(&list);
            suffix = QStringLiteral("queryCommandWordList failed!");
            break;
        case 4:
            result = db()->updateCommandWord(w);
            suffix = QStringLiteral("updateCommandWord failed!");
            break;
        }
        QVERIFY(!result);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!log.lines().isEmpty());
        const QString last = log.lines().last();
        QVERIFY2(last.contains(QStringLiteral("no such table")), qPrintable(last));
        QVERIFY2(last.endsWith(suffix), qPrintable(last));
        // A failed query leaves the caller's list and record as they were.
        QCOMPARE(list.size(), 1);
        QCOMPARE(w.keyword, QStringLiteral("k"));
    }

    void cannotOpen()
    {
        // A folder where the file should be: nothing can open it.
        QVERIFY(QDir().mkpath(DBManager::databaseFilePath()));
        LogCapture log;
        QVERIFY(!db()->open());
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("DBManager::open"),
                                           QStringLiteral("open database failed!")}));
        // After a failed opening the manager counts as closed, and operations are refused.
        QVERIFY(!db()->addCommandWord(word(QStringLiteral("k"), QString(), 0)));
    }

    void unwritableFolder()
    {
        QFile data(AppPaths::dataDir());
        // Without the write right no new file can be created in the folder. This relies on init()
        // having deleted the database file, as one that already exists is not being created.
        QVERIFY(data.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        // Writable again however the case ends, or the sandbox (and the build
        // folder with it) could not be deleted by the user.
        struct Writable
        {
            // Refers to "data", which is declared earlier and therefore destroyed later, so the
            // reference is still valid in the destructor.
            QFile &folder;
            ~Writable()
            {
                folder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        } writable{data};
        QFile probe(AppPaths::dataDir() + QStringLiteral("/probe"));
        // Root may write in spite of the permissions. The opening would then succeed and the case
        // would prove nothing, so a trial file decides whether to skip.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QSKIP("running with rights that ignore folder permissions (root)");
        }
        LogCapture log;
        QVERIFY(!db()->open());
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("DBManager::open"),
                                           QStringLiteral("open database failed!")}));
    }
};

VOXMIRA_TEST_MAIN(TestDBManager)
#include "tst_dbmanager.moc"
