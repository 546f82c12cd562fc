#pragma once

#include "Platform/Shell.h"

// Starts programs itself and hands documents, folders and web addresses to
// the desktop's opener, "xdg-open", whose answer it waits for.
class SystemShell : public Shell
{
public:
    bool open(const QString &file, const QStringList &arguments) override;
    void openAddress(const QString &address, QObject *context, ResultFunc done) override;
    void openPath(const QString &path, QObject *context, ResultFunc done) override;

    // The opener tells a target it cannot open at once; one still running
    // after this has handed the target on (the generic opener waits for the
    // program it started).
    static constexpr int kOpenerAnswerMs = 5000;
};
