/*
 * Reads freedesktop desktop entries, searches them for installed programs, and writes and reads
 * back the user's autostart entries. Files are parsed by read(); applications() runs it over the
 * XDG folders, and findApplication() and isApplicationProgram() search that list through
 * firstOffered(), which asks notInMenu() about each match. An "Exec" value has two layers:
 * quoteExecArgument() applies the quoting and then the string escapes, and splitExec() undoes them
 * in the opposite order. Nothing is cached, so each search reads the environment and the folders
 * again.
 */
#include "Platform/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace DesktopEntries {

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
QString baseFolder(const char *variable, const QString &underHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + underHome;
}

// The list form of baseFolder(). Relative parts are dropped, so "/a:b:/c/" gives "/a" and "/c";
// the fallback is used only when no part is left.
QStringList baseFolders(const char *variable, const QStringList &fallback)
{
    QStringList folders;
    for (const QString &folder :
         qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    }
    return folders.isEmpty() ? fallback : folders;
}

// The escapes of the string value type: \s \n \t \r \\.
QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Takes both characters of the pair at once, so an escaped backslash followed by "n"
        // yields a backslash and an "n", not a newline.
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        // Unknown pairs keep their backslash. splitExec() relies on this: a "\$" that was written
        // without doubling the backslash still reaches its quote handling intact.
        default:
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

// The reverse of unescape(). Spaces are written plainly, without the "\s" that unescape() also
// accepts.
QString escape(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c; break;
        }
    }
    return out;
}

// A program named in an entry, as the desktop would find it: a path as it
// stands, a bare name along PATH.
QString findProgram(const QString &name)
{
    if (name.isEmpty())
        return QString();
    // A relative path with a slash gives an empty result, since it would depend on the folder the
    // program was started in.
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? info.absoluteFilePath()
                                                                         : QString();
    }
    return QStandardPaths::findExecutable(name);
}

}  // namespace

// Fills *entry only when the group was found, so a false return leaves it as it was. The values
// are stored still escaped; whoever takes one from entry->values has to undo the escapes, as is
// done here for "Name" and, inside splitExec(), for "Exec".
bool read(const QString &file, Entry *entry)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&in);
    stream.setCodec("UTF-8");
    bool inGroup = false;
    bool found = false;
    QHash<QString, QString> values;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Any other group header turns collecting off, so an "Exec" of a "Desktop Action"
            // group does not replace the main one.
            inGroup = line.mid(1, line.size() - 2) == kGroup;
            found = found || inGroup;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of several equal keys wins. A translated key such as "Name[de]" is a key of
        // its own and does not touch "Name".
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    if (!found)
        return false;
    entry->file = file;
    entry->id = QFileInfo(file).fileName();
    entry->name = unescape(values.value(QStringLiteral("Name")));
    entry->command = splitExec(values.value(QStringLiteral("Exec")));
    // value(0) is an empty string when "Exec" is missing or has no words, and findProgram() then
    // returns an empty path.
    entry->program = findProgram(entry->command.value(0));
    entry->values = values;
    return true;
}

// Walks the unescaped value once, collecting one argument in current. For example, "/opt/a b/x" in
// double quotes followed by %U gives the single argument /opt/a b/x.
QStringList splitExec(const QString &exec)
{
    const QString s = unescape(exec);
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty argument from no argument: a pair of quotes with nothing between sets it and
    // yields an empty string, while a field code standing alone leaves it unset and adds nothing.
    bool started = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Comes before the quote handling, so field codes are also resolved inside quotes. A "%"
        // as the last character is kept as plain text.
        if (c == QLatin1Char('%') && i + 1 < s.size()) {
            // "%%" is a percent sign; every other field code stands for
            // files, addresses or the entry itself, none of which are given.
            if (s.at(++i) == QLatin1Char('%')) {
                current += c;
                started = true;
            }
        } else if (quoted) {
            // Inside quotes a backslash is dropped only before a double quote, backtick, dollar
            // sign or backslash; before any other character it is kept.
            if (c == QLatin1Char('\\') && i + 1 < s.size()
                && QStringLiteral("\"`$\\").contains(s.at(i + 1))) {
                current += s.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else if (c == QLatin1Char('"')) {
            // Quotes do not end an argument, so quoted and unquoted pieces without a space between
            // them are joined into one.
            quoted = true;
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

// The result survives splitExec() unchanged. For /opt/a$b the loop makes "/opt/a\$b" and escape()
// then doubles the backslash, giving "/opt/a\\$b" in the file; reading removes one backslash as an
// escape and the other as quoting.
QString quoteExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (QStringLiteral("\"`$\\").contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
        // A single "%" would be read back as the start of a field code, so it is doubled.
        if (c == QLatin1Char('%'))
            quoted += c;
    }
    quoted += QLatin1Char('"');
    return escape(quoted);
}

// The user's own folder comes first. applications() lets the first file of an id win, so this
// order is what allows a user's entry to override a system one.
QStringList applicationFolders()
{
    QStringList folders{baseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"))};
    folders += baseFolders("XDG_DATA_DIRS",
                           {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (QString &folder : folders)
        folder += QStringLiteral("/applications");
    return folders;
}

QList<Entry> applications()
{
    QList<Entry> entries;
    QSet<QString> seen;
    for (const QString &folder : applicationFolders()) {
        const QDir root(folder);
        QStringList files;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
        // The iterator promises no order. Sorting makes it predictable which entry of a folder
        // comes first, and the searches below return the first match.
        files.sort();
        for (const QString &relative : qAsConst(files)) {
            // An id is its path below the folder with "-" for "/"; the first
            // folder that has it wins, even when it hides the entry.
            const QString id = QString(relative).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // Recorded before the file is read, so a file that cannot be parsed also masks the
            // ones with its id in later folders.
            seen.insert(id);
            Entry entry;
            if (!read(root.filePath(relative), &entry))
                continue;
            // Replaces the bare file name that read() put there, which lacks the subfolder part.
            entry.id = id;
            if (entry.values.value(QStringLiteral("Type")) != QLatin1String("Application")
                || entry.values.value(QStringLiteral("Hidden")) == QLatin1String("true"))
                continue;
            const QString tryExec = unescape(entry.values.value(QStringLiteral("TryExec")));
            if (!tryExec.isEmpty() && findProgram(tryExec).isEmpty())
                continue;
            entries.append(entry);
        }
    }
    return entries;
}

namespace {

bool isTrue(const Entry &entry, const char *key)
{
    return entry.values.value(QLatin1String(key)) == QLatin1String("true");
}

// The desktops a list value of the entry names ("GNOME;Unity;").
QStringList desktopList(const Entry &entry, const char *key)
{
    return entry.values.value(QLatin1String(key)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The first matching entry the menu offers; else false, with the first
// matching one it does not offer named in refused.
template <typename Matches>
bool firstOffered(const QList<Entry> &entries, Matches matches, Entry *found, QString *refused)
{
    for (const Entry &entry : entries) {
        if (!matches(entry))
            continue;
        const QString why = notInMenu(entry);
        if (why.isEmpty()) {
            if (found)
                *found = entry;
            return true;
        }
        if (refused && refused->isEmpty())
            *refused = entry.id + QStringLiteral(" is ") + why;
    }
    return false;
}

}  // namespace

// The order of the checks decides which reason is given when several apply.
QString notInMenu(const Entry &entry)
{
    if (isTrue(entry, "NoDisplay"))
        return QStringLiteral("kept out of menus");
    if (isTrue(entry, "Terminal"))
        return QStringLiteral("a terminal program");
    const QStringList current =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Either list may hold several names: with XDG_CURRENT_DESKTOP "ubuntu:GNOME", an "OnlyShowIn"
    // of "GNOME;Unity;" matches through GNOME. With the variable unset nothing matches, so entries
    // with "OnlyShowIn" are refused and "NotShowIn" has no effect.
    const auto onCurrent = [&current](const QStringList &desktops) {
        return std::any_of(current.begin(), current.end(),
                           [&desktops](const QString &d) { return desktops.contains(d); });
    };
    const QStringList only = desktopList(entry, "OnlyShowIn");
    if ((!only.isEmpty() && !onCurrent(only)) || onCurrent(desktopList(entry, "NotShowIn")))
        return QStringLiteral("not shown on this desktop");
    return QString();
}

bool findApplication(const QString &name, Entry *found, QString *refused)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return false;
    QList<Entry> entries = applications();
    // Done before matching, so an entry without its program can neither be found nor be named as
    // the refused one.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry &entry) { return entry.program.isEmpty(); }),
                  entries.end());
    QString byName;
    // All names are tried before any program, so an entry called like the wanted text beats an
    // earlier one whose program file has that name. If the only name matches are refused, the
    // program pass still gets its chance.
    if (firstOffered(
            entries,
            [&wanted](const Entry &entry) {
                return entry.name.compare(wanted, Qt::CaseInsensitive) == 0;
            },
            found, &byName))
        return true;
    QString byProgram;
    const bool ok = firstOffered(
        entries,
        [&wanted](const Entry &entry) {
            return entry.command.value(0) == wanted || entry.program == wanted
                   || QFileInfo(entry.program).fileName() == wanted;
        },
        found, &byProgram);
    // The refusal from the name pass is preferred, as the closer match.
    if (!ok && refused)
        *refused = byName.isEmpty() ? byProgram : byName;
    return ok;
}

bool isApplicationProgram(const QString &name, const QString &path, QString *refused)
{
    // Links are resolved on both sides, so a path and an entry that reach the same file by
    // different links agree. The result is empty for a path that does not exist, which ends the
    // check here.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    QString why;
    const bool ok = firstOffered(
        applications(),
        [&name, &canonical](const Entry &entry) {
            // Unlike in findApplication(), the name has to match in letter case too.
            return entry.name == name && !entry.program.isEmpty()
                   && QFileInfo(entry.program).canonicalFilePath() == canonical;
        },
        nullptr, &why);
    if (!ok && refused)
        *refused = why;
    return ok;
}

QString autostartFolder()
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/autostart");
}

QString autostartFile(const QString &name)
{
    return autostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

namespace {
// The program of an "Exec" value as desktops look it up before they start
// anything: the first word with its quoting undone but "%%" left as it
// stands (GLib, for one, drops an entry whose first word is no program).
QString programAsLookedUp(const QString &exec)
{
    // Doubling each "%" makes splitExec() hand them back unchanged: "/opt/50%%/x" becomes
    // "/opt/50%%%%/x" and comes out as "/opt/50%%/x", the path a desktop would look for.
    return splitExec(QString(exec).replace(QLatin1Char('%'), QStringLiteral("%%"))).value(0);
}

// "%%" in the first word would make desktops look for a program that does
// not exist: such a program is started through env, whose own path holds none.
QString autostartExec(const QString &program)
{
    const QString quoted = quoteExecArgument(program);
    // For /opt/50%/x the value is env "/opt/50%%/x": the lookup sees only env, and the doubled
    // sign becomes a single one when the arguments are expanded.
    return program.contains(QLatin1Char('%')) ? QStringLiteral("env ") + quoted : quoted;
}
}  // namespace

bool writeAutostart(const QString &name, const QString &program)
{
    if (!QDir().mkpath(autostartFolder()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
    // earlier entry as it was.
    QSaveFile file(autostartFile(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text = QLatin1Char('[') + kGroup + QStringLiteral("]\n")
                         + QStringLiteral("Type=Application\n") + QStringLiteral("Name=")
                         + escape(name) + QLatin1Char('\n') + QStringLiteral("Exec=")
                         + autostartExec(program) + QLatin1Char('\n')
                         + QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    file.write(text.toUtf8());
    // Also reports a failed write: after one, commit() returns false, which is why the result of
    // write() is not checked.
    return file.commit();
}

// An entry that is not there counts as removed, so calling this twice succeeds.
bool removeAutostart(const QString &name)
{
    QFile file(autostartFile(name));
    return !file.exists() || file.remove();
}

QString autostartProgram(const QString &name)
{
    Entry entry;
    if (!read(autostartFile(name), &entry))
        return QString();
    if (entry.values.value(QStringLiteral("Type")) != QLatin1String("Application")
        || entry.values.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || entry.values.value(QStringLiteral("X-GNOME-Autostart-enabled"))
               == QLatin1String("false"))
        return QString();
    // An entry that the desktop drops starts nothing.
    if (findProgram(programAsLookedUp(entry.values.value(QStringLiteral("Exec")))).isEmpty())
        return QString();
    // Undoes the form autostartExec() writes, env followed by exactly one argument, so the caller
    // gets back the program it passed to writeAutostart().
    if (entry.command.value(0) == QLatin1String("env") && entry.command.size() == 2)
        return entry.command.value(1);
    return entry.command.value(0);
}

}  // namespace DesktopEntries
