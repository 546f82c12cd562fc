#pragma once

#include <QString>
#include <QStringList>

// A private XDG tree for tests of what the desktop lists and starts: the
// data home, one data folder (XDG_DATA_DIRS, set by the test's CMake entry)
// and the config home, plus a folder of stand-in programs.
namespace DesktopTree {

QString dataHome();
QString dataDir();
QString configHome();
QString binDir();

// Empties the tree.
void reset();

// Writes "<folder>/applications/<relative>" with a "Desktop Entry" group
// holding the given lines.
void application(const QString &folder, const QString &relative, const QStringList &lines);

// An executable stand-in program in binDir(); answers its path.
QString program(const QString &name);

}  // namespace DesktopTree
