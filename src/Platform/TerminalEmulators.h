#pragma once

#include <QString>
#include <QStringList>

// Terminal emulators, where the copy key Ctrl+C is an interrupt for the
// program running inside. A window is one when its class or its process
// names a terminal of the desktop (an application entry of the category
// "TerminalEmulator") or one of the usual terminals.
namespace TerminalEmulators {

// className: the class part of the window's WM_CLASS; pid: its process
// (0 when unknown).
bool isTerminal(const QString &className, qint64 pid);

}  // namespace TerminalEmulators
