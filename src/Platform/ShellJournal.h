#pragma once

#include "Platform/Shell.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Records what would have been started or opened; opens answer as told.
class JournalShell : public Shell
{
public:
    struct Start
    {
        QString file;
        QStringList arguments;
    };
    struct Open
    {
        bool address = false;  // else a path
        QString target;        // an address as webAddress gives it
    };

    bool open(const QString &file, const QStringList &arguments) override
    {
        mStarts.append({file, arguments});
        return true;
    }
    void openAddress(const QString &address, QObject *context, ResultFunc done) override
    {
        mOpens.append({true, webAddress(address)});
        answer(context, done);
    }
    void openPath(const QString &path, QObject *context, ResultFunc done) override
    {
        mOpens.append({false, path});
        answer(context, done);
    }

    QList<Start> starts() const { return mStarts; }
    QList<Open> opens() const { return mOpens; }
    // From now on every open fails with this reason; empty: they succeed.
    void refuseOpens(const QString &reason) { mRefusal = reason; }
    void clear()
    {
        mStarts.clear();
        mOpens.clear();
        mRefusal.clear();
    }

private:
    void answer(QObject *context, const ResultFunc &done)
    {
        answerLater(context, done, {mRefusal.isEmpty(), mRefusal});
    }

    QList<Start> mStarts;
    QList<Open> mOpens;
    QString mRefusal;
};
