#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The freedesktop.org desktop entries: the programs a Linux desktop lists
// as installed (the "applications" folders of the XDG data folders) and the
// programs it starts at login (the user's "autostart" folder).
namespace DesktopEntries {

struct Entry
{
    QString id;                      // desktop-file id, "libreoffice-writer.desktop"
    QString file;                    // where it was read
    QString name;                    // "Name"
    QStringList command;             // "Exec" as program and arguments, field codes left out
    QString program;                 // the program found on disk (absolute), empty when missing
    QHash<QString, QString> values;  // every key of the "Desktop Entry" group
};

// The "Desktop Entry" group of one file; false when it has none.
bool read(const QString &file, Entry *entry);

// An "Exec" value as the program and its arguments, with its quoting undone
// and field codes (%f, %U, ...) left out; the value is taken as it stands
// in the file, string escapes included. Never run through a shell.
QStringList splitExec(const QString &exec);
// One argument quoted for an "Exec" value as it is written to the file.
QString quoteExecArgument(const QString &argument);

// $XDG_DATA_HOME, then $XDG_DATA_DIRS, each followed by "/applications".
QStringList applicationFolders();
// The application entries of those folders, the first file of each id
// winning; entries marked hidden, and those whose "TryExec" program is
// missing, are left out.
QList<Entry> applications();

// Why the desktop's menu would not offer the entry to the user (kept out of
// menus, run in a terminal, not shown on this desktop); empty when it would.
QString notInMenu(const Entry &entry);

// The installed application that a name given from outside stands for: the
// first entry whose "Name" is it (letter case aside), else the first whose
// own program it names (as "Exec" writes it, its file name or its path).
// Entries whose program is missing never match, nor do those the menu does
// not offer; when only such an entry would have matched, refused (if given)
// says which and why.
bool findApplication(const QString &name, Entry *found, QString *refused = nullptr);
// Whether path is the program of an installed application called name that
// the menu offers; refused as for findApplication.
bool isApplicationProgram(const QString &name, const QString &path, QString *refused = nullptr);

// $XDG_CONFIG_HOME + "/autostart".
QString autostartFolder();
QString autostartFile(const QString &name);
// Writes the entry "name.desktop" that starts program at login.
bool writeAutostart(const QString &name, const QString &program);
bool removeAutostart(const QString &name);
// The program the user's autostart entry "name.desktop" starts, empty when
// there is none, the desktop was told to skip it, or the desktop would not
// find the program its "Exec" names.
QString autostartProgram(const QString &name);

}  // namespace DesktopEntries
