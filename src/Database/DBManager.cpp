/*
 * Stores command words in one SQLite table and reads them back. The constructor only prepares the
 * connection; open() must succeed first, since each operation begins with isOpen() and returns
 * false on a closed database. Operations build a local query on the shared connection and hand
 * statement and values to runStatement, while commandWordFromRow turns result rows into records.
 * Adding and updating announce themselves with signalChangeCommand once the statement has
 * succeeded.
 */
#include "Database/DBManager.h"

#include "Platform/AppPaths.h"
#include "Utils/CommonUtils.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Run at each open, so "if not exists" is what leaves an existing table and its rows alone.
const char *const kCreateTable =
    "create table if not exists command_word(id integer primary key autoincrement, "
    "keyword varchar(200), target varchar(200), type int, pro varchar(200))";

// The columns in the order commandWordFromRow reads them.
const char *const kSelectRows = "select id, keyword, target, type, pro from command_word ";

// The query must already stand on a row. Columns are read by position, so a change to the order in
// kSelectRows has to be made here too. Only keyword and target are decoded; pro is stored as plain
// text.
CommandWord commandWordFromRow(const QSqlQuery &query)
{
    CommandWord word;
    word.id = query.value(0).toInt();
    word.keyword = decodeBase64(query.value(1).toString());
    word.target = decodeBase64(query.value(2).toString());
    word.type = query.value(3).toInt();
    word.pro = query.value(4).toString();
    return word;
}

// Every value goes in as a bound parameter, never into the statement text.
// A failed prepare leaves its own error on the query.
bool runStatement(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    // Positions count from 0 in the order of the question marks: in the update statement the id is
    // the fifth value and is bound at 4.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

void logCommandWord(const CommandWord &word)
{
    qDebug().noquote().nospace() << "id" << word.id;
    qDebug().noquote().nospace() << "keyword" << word.keyword;
    qDebug().noquote().nospace() << "pro" << word.pro;
    qDebug().noquote().nospace() << "target" << word.target;
    qDebug().noquote().nospace() << "type" << word.type;
}

}  // namespace

DBManager *DBManager::getInstance()
{
    return sharedInstance([] { return new DBManager; });
}

QString DBManager::databaseFolder()
{
    return AppPaths::dataDir() + QStringLiteral("/db");
}

QString DBManager::databaseFilePath()
{
    // No separator: the file lies beside the folder, named "db" + Base64.
    return databaseFolder() + encodeBase64(QStringLiteral("voxmira_db"));
}

DBManager::DBManager()
{
    // No connection name is given, so this becomes Qt's default connection for the process. A
    // second addDatabase without a name would replace it.
    mDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    const QString folder = databaseFolder();
    if (!QDir(folder).exists())
        AppPaths::makePrivateFolder(folder);
    // Only names the file; nothing is opened until open().
    mDatabase.setDatabaseName(databaseFilePath());
}

bool DBManager::open()
{
    qDebug().noquote().nospace() << "DBManager::open";
    // The command words are the user's own: the file is made (or tightened)
    // for the user alone before the database writes into it; its journals
    // take its mode.
    AppPaths::makePrivateFile(databaseFilePath(), true);
    if (!mDatabase.open()) {
        qDebug().noquote().nospace() << "open database failed!";
        return false;
    }
    QSqlQuery query(mDatabase);
    // When this fails the connection itself stays open, so isOpen() would still report true after
    // open() has returned false.
    if (!query.exec(QString::fromLatin1(kCreateTable))) {
        qDebug().noquote().nospace() << "create command word failed!";
        return false;
    }
    qDebug().noquote().nospace() << "open database success";
    return true;
}

void DBManager::close()
{
    qDebug().noquote().nospace() << "DBManager::close";
    // Closing a database that is not open does nothing, so callers may close after a failed
    // open().
    if (mDatabase.isOpen())
        mDatabase.close();
}

bool DBManager::isOpen()
{
    if (mDatabase.isOpen())
        return true;
    qDebug().noquote().nospace() << "db close";
    return false;
}

bool DBManager::addCommandWord(const CommandWord &commandWord)
{
    if (!isOpen())
        return false;
    QSqlQuery query(mDatabase);
    // The id of the given record is not used: SQLite assigns the new one.
    if (!runStatement(query,
                      QStringLiteral("insert into command_word(keyword, target, type, pro) "
                                     "values(?, ?, ?, ?)"),
                      {encodeBase64(commandWord.keyword), encodeBase64(commandWord.target),
                       commandWord.type, commandWord.pro})) {
        qDebug().noquote().nospace() << query.lastError().text() << "addCommandWord failed!";
        return false;
    }
    // Comes after the insert, so a slot that reads the table at once already finds the new word.
    emit signalChangeCommand();
    return true;
}

bool DBManager::deleteCommandWord(int id)
{
    if (!isOpen())
        return false;
    QSqlQuery query(mDatabase);
    // An id that matches no row is no SQL error, so the result is true then as well. No change
    // signal is sent from here.
    if (!runStatement(query, QStringLiteral("delete from command_word where id=?"), {id})) {
        qDebug().noquote().nospace() << query.lastError().text();
        return false;
    }
    return true;
}

bool DBManager::queryCommandWord(int id, CommandWord *commandWord)
{
    if (!isOpen())
        return false;
    QSqlQuery query(mDatabase);
    if (!runStatement(query, QString::fromLatin1(kSelectRows) + QStringLiteral("where id=?"),
                      {id})) {
        qDebug().noquote().nospace() << query.lastError().text() << "queryCommandWord failed!";
        return false;
    }
    // No row with this id: the result is false, without a log line, and the caller's record stays
    // untouched.
    if (!query.next())
        return false;
    // A null pointer is allowed and turns the call into a test of whether the id exists.
    if (commandWord)
        *commandWord = commandWordFromRow(query);
    return true;
}

bool DBManager::queryCommandWordList(QList<CommandWord> *commandWords)
{
    if (!isOpen())
        return false;
    QSqlQuery query(mDatabase);
    // Rows are read once from first to last, so Qt need not cache them. The setting has to come
    // before the statement is run.
    query.setForwardOnly(true);
    // Ids grow with each insert, so the newest word comes first.
    if (!runStatement(query, QString::fromLatin1(kSelectRows) + QStringLiteral("order by id desc"),
                      {})) {
        qDebug().noquote().nospace() << query.lastError().text() << "queryCommandWordList failed!";
        return false;
    }
    // Read everything first so a failing step leaves the caller's list alone.
    QList<CommandWord> rows;
    while (query.next())
        rows.append(commandWordFromRow(query));
    // next() returns false both at the end of the rows and on a failure; only the error tells the
    // two apart.
    if (query.lastError().isValid()) {
        qDebug().noquote().nospace() << query.lastError().text() << "queryCommandWordList failed!";
        return false;
    }
    // Rows are added behind whatever the list already holds, so a caller wanting just the table
    // passes an empty list.
    if (commandWords)
        commandWords->append(rows);
    return true;
}

bool DBManager::updateCommandWord(const CommandWord &commandWord)
{
    if (!isOpen())
        return false;
    logCommandWord(commandWord);
    QSqlQuery query(mDatabase);
    // As with the delete, an unknown id changes nothing yet counts as success, and the signal
    // below is still sent.
    if (!runStatement(query,
                      QStringLiteral("update command_word set keyword=? , target=?, type=?, "
                                     "pro=? where id=?"),
                      {encodeBase64(commandWord.keyword), encodeBase64(commandWord.target),
                       commandWord.type, commandWord.pro, commandWord.id})) {
        qDebug().noquote().nospace() << query.lastError().text() << "updateCommandWord failed!";
        return false;
    }
    // The changed word was logged above; the rest of a long table is not.
    qDebug().noquote().nospace() << "update success!!!";
    emit signalChangeCommand();
    return true;
}
