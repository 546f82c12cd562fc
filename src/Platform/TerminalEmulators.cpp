/*
 * Decides from a window's class and process id whether it belongs to a terminal emulator. The
 * class is first looked up in a fixed list. If that fails, the process id is resolved to its
 * program file, and each desktop entry of the terminal category is compared by its class names and
 * then by its program file.
 */
#include "Platform/TerminalEmulators.h"

#include "Platform/DesktopEntries.h"

#include <QFileInfo>

namespace TerminalEmulators {

namespace {

// Splitting on ";" makes this a match on a whole category: "X-TerminalEmulator" does not count,
// though a search in the plain string would accept it.
bool isTerminalEntry(const DesktopEntries::Entry &entry)
{
    return entry.values.value(QStringLiteral("Categories"))
        .split(QLatin1Char(';'), Qt::SkipEmptyParts)
        .contains(QStringLiteral("TerminalEmulator"));
}

// What a terminal's windows may carry as their class: the class the entry
// names, its own id and its program's name ("org.gnome.Ptyxis", "xterm").
QStringList classesOf(const DesktopEntries::Entry &entry)
{
    QStringList names;
    const QString wmClass = entry.values.value(QStringLiteral("StartupWMClass"));
    if (!wmClass.isEmpty())
        names << wmClass;
    // The id is taken to end in ".desktop", so "org.gnome.Ptyxis.desktop" gives
    // "org.gnome.Ptyxis"; the last eight characters go whatever they are.
    QString id = entry.id;
    id.chop(int(qstrlen(".desktop")));
    names << id;
    // Only the file name counts: "/usr/bin/xterm" gives "xterm". The first word of the command
    // stands in when the entry has no program.
    if (!entry.program.isEmpty())
        names << QFileInfo(entry.program).fileName();
    else if (!entry.command.isEmpty())
        names << QFileInfo(entry.command.first()).fileName();
    return names;
}

// The program file a process runs, its links resolved; empty when unknown.
QString programOf(qint64 pid)
{
    if (pid <= 0)
        return QString();
    // canonicalFilePath() is empty when the link cannot be resolved, as for a process that has
    // ended, so the caller gets the same answer as for pid 0.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
}

// The class part of WM_CLASS of the usual X11 terminal emulators.
const QStringList &knownClasses()
{
    static const QStringList classes{QStringLiteral("XTerm"),
                                     QStringLiteral("UXTerm"),
                                     QStringLiteral("URxvt"),
                                     QStringLiteral("Rxvt"),
                                     QStringLiteral("Gnome-terminal"),
                                     QStringLiteral("kgx"),
                                     QStringLiteral("konsole"),
                                     QStringLiteral("Yakuake"),
                                     QStringLiteral("Xfce4-terminal"),
                                     QStringLiteral("Mate-terminal"),
                                     QStringLiteral("Lxterminal"),
                                     QStringLiteral("qterminal"),
                                     QStringLiteral("Terminator"),
                                     QStringLiteral("Tilix"),
                                     QStringLiteral("Guake"),
                                     QStringLiteral("Tilda"),
                                     QStringLiteral("Alacritty"),
                                     QStringLiteral("kitty"),
                                     QStringLiteral("foot"),
                                     QStringLiteral("st-256color"),
                                     QStringLiteral("terminology"),
                                     QStringLiteral("org.wezfurlong.wezterm"),
                                     QStringLiteral("Sakura"),
                                     QStringLiteral("Eterm"),
                                     QStringLiteral("Deepin-terminal"),
                                     QStringLiteral("Cool-retro-term")};
    return classes;
}

}  // namespace

bool isTerminal(const QString &className, qint64 pid)
{
    // WM_CLASS spellings differ between versions of a terminal, so the case is ignored.
    if (!className.isEmpty() && knownClasses().contains(className, Qt::CaseInsensitive))
        return true;
    const QString program = programOf(pid);
    for (const DesktopEntries::Entry &entry : DesktopEntries::applications()) {
        if (!isTerminalEntry(entry))
            continue;
        if (!className.isEmpty() && classesOf(entry).contains(className, Qt::CaseInsensitive))
            return true;
        // Links are resolved on both sides, so an entry that names a link to the program still
        // matches. An empty program must be kept out: an entry whose file does not exist also
        // resolves to an empty path, and the two would compare equal.
        if (!program.isEmpty() && !entry.program.isEmpty()
            && QFileInfo(entry.program).canonicalFilePath() == program)
            return true;
    }
    return false;
}

}  // namespace TerminalEmulators
