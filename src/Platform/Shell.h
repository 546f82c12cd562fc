#pragma once

#include "Platform/SingleInstance.h"

#include <QList>
#include <QString>
#include <QStringList>

// Starts programs and opens documents the way the desktop shell does. The
// file and its arguments stay separate: nothing is ever parsed as a command
// line.
class Shell : public SingleInstance<Shell>
{
public:
    virtual ~Shell() = default;

    // Starts an executable file with the arguments, or opens any other file
    // with its associated program. False when nothing could be started.
    virtual bool open(const QString &file, const QStringList &arguments = QStringList()) = 0;

    // The system shell, or a journal when VOXMIRA_SHELL is "journal"; tests
    // may replace it (ownership stays with the caller, nullptr restores it).
    static Shell *instance();
};

class SystemShell : public Shell
{
public:
    bool open(const QString &file, const QStringList &arguments) override;
};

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
