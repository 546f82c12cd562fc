#pragma once

#include "Platform/Shell.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records what would have been started.
class JournalShell : public Shell
{
public:
    struct Start
    {
        QString file;
        QStringList arguments;
    };

    bool open(const QString &file, const QStringList &arguments) override
    {
        mStarts.append({file, arguments});
        return true;
    }
    QList<Start> starts() const { return mStarts; }
    void clear() { mStarts.clear(); }

private:
    QList<Start> mStarts;
};
