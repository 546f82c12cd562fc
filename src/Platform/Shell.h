#pragma once

#include "Platform/SingleInstance.h"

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
