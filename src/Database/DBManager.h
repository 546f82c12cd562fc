#pragma once

#include "Platform/SingleInstance.h"
#include "Records/CommandWord.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>

// The command-word store, an SQLite file in the data folder. Callers open,
// run one operation and close again. Keyword and target are kept as Base64.
class DBManager : public QObject, public SingleInstance<DBManager>
{
    Q_OBJECT
public:
    static DBManager *getInstance();

    static QString databaseFolder();    // the (empty) "db" folder
    static QString databaseFilePath();  // beside it: "db" + Base64 of the name

    bool open();
    void close();

    bool addCommandWord(const CommandWord &commandWord);
    bool deleteCommandWord(int id);
    bool queryCommandWord(int id, CommandWord *commandWord);
    bool queryCommandWordList(QList<CommandWord> *commandWords);
    bool updateCommandWord(const CommandWord &commandWord);

signals:
    void signalChangeCommand();

private:
    DBManager();
    bool isOpen();

    QSqlDatabase mDatabase;
};
