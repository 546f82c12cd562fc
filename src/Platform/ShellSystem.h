#pragma once

#include "Platform/Shell.h"

// Starts programs itself and opens documents through the desktop.
class SystemShell : public Shell
{
public:
    bool open(const QString &file, const QStringList &arguments) override;
};
