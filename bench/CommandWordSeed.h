#pragma once

// Fills the command-word database of the data root with n words in one
// transaction, as the program stores them (keyword and target in Base64),
// the way a user's list of that length lies on disk.
#include "Database/DBManager.h"
#include "Utils/CommonUtils.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

inline bool seedCommandWords(int n)
{
    DBManager *db = DBManager::getInstance();
    if (!db->open())  // makes the table
        return false;
    db->close();
    bool ok = true;
    {
        QSqlDatabase seed =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-seed"));
        seed.setDatabaseName(DBManager::databaseFilePath());
        ok = seed.open() && seed.transaction();
        QSqlQuery query(seed);
        ok = ok && query.exec(QStringLiteral("delete from command_word"));
        ok = ok
             && query.prepare(QStringLiteral(
                 "insert into command_word(keyword, target, type, pro) values(?, ?, ?, ?)"));
        for (int i = 0; ok && i < n; ++i) {
            query.bindValue(0, encodeBase64(QStringLiteral("open page %1").arg(i)));
            query.bindValue(1, encodeBase64(QStringLiteral("https://pages.invalid/%1").arg(i)));
            query.bindValue(2, 0);
            query.bindValue(3, QString());
            ok = query.exec();
        }
        ok = ok && seed.commit();
        seed.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-seed"));
    return ok;
}
