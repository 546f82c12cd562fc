/*
 * Looks for installed word processors, spreadsheets and presentation programs in the registry and
 * in the desktop's application entries, and starts them on request. The constructor runs both
 * suite checks; each reads its registry keys first and then lets the desktop entries fill the
 * programs not yet flagged. Results are kept as suite flags plus a flag, path and argument list
 * per program. The three public open methods hand these to open(), which prefers the Microsoft
 * slot, and that slot may hold a LibreOffice program.
 */
#include "Utils/OfficeUtils.h"

#include "Platform/DesktopEntries.h"
#include "Platform/Registry.h"
#include "Platform/Shell.h"
#include "Platform/SystemDrive.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

OfficeUtils *OfficeUtils::getInstance()
{
    return sharedInstance([] { return new OfficeUtils; });
}

OfficeUtils::OfficeUtils()
{
    checkExistKingsoftOffice();
    checkExistMicrosoftOffice();
}

// Ends in a backslash because a subkey name is appended to it directly when the install root is
// read.
QString OfficeUtils::kingsoftKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\kingsoft\\Office\\");
}

QString OfficeUtils::microsoftKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\");
}

QString OfficeUtils::appPathsKey()
{
    return QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");
}

void OfficeUtils::checkExistKingsoftOffice()
{
    Registry office(kingsoftKey());
    const QStringList subkeys = office.childGroups();
    qDebug().noquote().nospace() << "checkExistKingsoftOffice: " << subkeys.size();
    // Without registry subkeys the suite can still be present through desktop entries, so that
    // check runs on this path too and may set the flag back to true.
    if (subkeys.isEmpty()) {
        mHasKingsoftOffice = false;
        checkDesktopKingsoftOffice();
        return;
    }
    mHasKingsoftOffice = true;
    for (const QString &subkey : subkeys) {
        // Only subkeys named "5.0" to "11.0" supply paths. For example, "6.0" with an InstallRoot
        // of "D:\WPS" gives "D:\WPS\office6\wps.exe" for the word processor.
        for (int version = 5; version <= 11; ++version) {
            if (subkey != QStringLiteral("%1.0").arg(version))
                continue;
            Registry common(kingsoftKey() + subkey + QStringLiteral("\\common"));
            const QString root = common.value(QStringLiteral("InstallRoot")).toString();
            qDebug().noquote().nospace() << "installRoot: " << root;
            const QString base = root + QStringLiteral("\\office") + QString::number(version);
            mWpsExcelPath = base + QStringLiteral("\\et.exe");
            mWpsWordPath = base + QStringLiteral("\\wps.exe");
            mWpsPptPath = base + QStringLiteral("\\wpp.exe");
            break;
        }
        // The per-program flags come from subkeys named after the programs, not from the version
        // subkeys. open() looks at these flags, so a path from a version subkey is not enough to
        // start a program.
        if (subkey.startsWith(QLatin1String("et"), Qt::CaseInsensitive))
            mHasWpsExcel = true;
        if (subkey.startsWith(QLatin1String("wpp"), Qt::CaseInsensitive))
            mHasWpsPpt = true;
        if (subkey.startsWith(QLatin1String("wps"), Qt::CaseInsensitive))
            mHasWpsWord = true;
    }
    checkDesktopKingsoftOffice();
}

void OfficeUtils::checkExistMicrosoftOffice()
{
    Registry office(microsoftKey());
    const QStringList subkeys = office.childGroups();
    qDebug().noquote().nospace() << "checkExistMicrosoftOffice: " << subkeys.size();
    if (subkeys.isEmpty()) {
        mHasMicrosoftOffice = false;
    } else {
        for (const QString &subkey : subkeys)
            qDebug().noquote().nospace() << "l: " << subkey;
        mHasMicrosoftOffice = true;
    }
    // App Paths goes before the desktop entries because checkDesktopLibreOffice() skips a program
    // that is already flagged. Either step can set mHasMicrosoftOffice to true after the branch
    // above cleared it.
    checkAppPaths();
    checkDesktopLibreOffice();
}

namespace {
// The word processor (0), spreadsheet (1) or presentation program (2) that
// an installed application entry of the suite opens, -1 for any other.
int officeProgramOf(const DesktopEntries::Entry &entry, const QRegularExpression &ids)
{
    // An entry that names no program gives nothing to start, so it must not claim a slot.
    if (entry.program.isEmpty())
        return -1;
    const QRegularExpressionMatch match = ids.match(entry.id);
    if (!match.hasMatch())
        return -1;
    const QString role = match.captured(1).toLower();
    if (role == QLatin1String("writer") || role == QLatin1String("wps"))
        return 0;
    if (role == QLatin1String("calc") || role == QLatin1String("et"))
        return 1;
    // Both patterns capture just three roles, so what remains here is "impress" or "wpp". A role
    // added to a pattern needs its own test above, or it would land here.
    return 2;
}
}  // namespace

// WPS Office for Linux, found by the application entries it installs; it
// fills what the registry record left unfound.
void OfficeUtils::checkDesktopKingsoftOffice()
{
    // The captured group is the role that officeProgramOf() reads: "wps-office-et.desktop" yields
    // "et" and so 1, the spreadsheet. Being static, the pattern is built once.
    static const QRegularExpression ids(
        QStringLiteral("^(?:wps-office-|com\\.wps\\.office\\.)(wps|et|wpp)\\.desktop$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const DesktopEntries::Entry &entry : DesktopEntries::applications()) {
        const int program = officeProgramOf(entry, ids);
        if (program < 0)
            continue;
        mHasKingsoftOffice = true;
        // The three arrays share the index order of officeProgramOf(): word processor,
        // spreadsheet, presentation. Changing the order in one place mixes up flags, paths and
        // arguments.
        bool *has[] = {&mHasWpsWord, &mHasWpsExcel, &mHasWpsPpt};
        QString *path[] = {&mWpsWordPath, &mWpsExcelPath, &mWpsPptPath};
        QStringList *arguments[] = {&mWpsWordArguments, &mWpsExcelArguments, &mWpsPptArguments};
        // The first find keeps the slot, whether it came from the registry or from an earlier
        // entry. Otherwise the arguments become the entry's command without its first element.
        if (*has[program])
            continue;
        *has[program] = true;
        *path[program] = entry.program;
        *arguments[program] = entry.command.mid(1);
    }
}

// On this desktop LibreOffice (Writer, Calc, Impress) stands where
// Microsoft's suite stands on Windows, found by its application entries and
// started with the arguments they give.
void OfficeUtils::checkDesktopLibreOffice()
{
    // Versioned names match as well: "libreoffice7.3-writer.desktop" gives "writer" and so 0.
    // Entries for other parts of the suite do not match and are ignored.
    static const QRegularExpression ids(
        QStringLiteral("^(?:libreoffice[0-9.]*[-_]|org\\.libreoffice\\.libreoffice\\.)"
                       "(writer|calc|impress)\\.desktop$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const DesktopEntries::Entry &entry : DesktopEntries::applications()) {
        const int program = officeProgramOf(entry, ids);
        if (program < 0)
            continue;
        mHasMicrosoftOffice = true;
        bool *has[] = {&mHasMsWord, &mHasMsExcel, &mHasMsPpt};
        QString *path[] = {&mMsWordPath, &mMsExcelPath, &mMsPptPath};
        QStringList *arguments[] = {&mMsWordArguments, &mMsExcelArguments, &mMsPptArguments};
        if (*has[program])
            continue;
        *has[program] = true;
        *path[program] = entry.program;
        *arguments[program] = entry.command.mid(1);
    }
}

namespace {
// The full path of program n from its App Paths entry (default value d,
// "Path" value p), tolerating the ways installers write "Path".
QString programPathOf(const QString &n, const QString &d, QString p)
{
    // An empty "Path" also ends here, since every string contains the empty one; this keeps p.at()
    // below from being called on an empty string. Otherwise a default value that includes the
    // folder is taken as the full path.
    if (d.contains(p))
        return d;
    const QChar last = p.at(p.size() - 1);
    const QChar first = p.at(0);
    if (last == QLatin1Char('\\'))
        return p + n;
    // "C:\Office;" with "winword.exe" becomes "C:\Office\winword.exe". Every semicolon in the
    // value is removed, not just the last.
    if (last == QLatin1Char(';'))
        return p.remove(QLatin1Char(';')) + QLatin1Char('\\') + n;
    // No separator is added here: the quoted folder brings its own trailing backslash, as in
    // "C:\Office\" between quotes.
    if (first == QLatin1Char('"') && last == QLatin1Char('"'))
        return p.remove(QLatin1Char('"')) + n;
    return p + QLatin1Char('\\') + n;
}
}  // namespace

bool OfficeUtils::checkAppPaths()
{
    Registry appPaths(appPathsKey());
    const QStringList subkeys = appPaths.childGroups();
    if (subkeys.isEmpty())
        return false;
    bool found = false;
    for (const QString &n : subkeys) {
        // Each beginGroup() needs its endGroup() before the next round, or the next name would be
        // looked up beneath this one.
        appPaths.beginGroup(n);
        const QString d = appPaths.value(QStringLiteral(".")).toString();
        const QString p = appPaths.value(QStringLiteral("Path")).toString();
        appPaths.endGroup();
        const QString e = programPathOf(n, d, p);
        // Key names are compared without regard to case, so "EXCEL.EXE" matches. If several keys
        // match one program, the last one read sets its path.
        if (n.startsWith(QLatin1String("excel.exe"), Qt::CaseInsensitive)) {
            mHasMsExcel = true;
            mMsExcelPath = e;
            found = true;
        } else if (n.startsWith(QLatin1String("powerpnt.exe"), Qt::CaseInsensitive)) {
            mHasMsPpt = true;
            mMsPptPath = e;
            found = true;
        } else if (n.startsWith(QLatin1String("winword.exe"), Qt::CaseInsensitive)) {
            mHasMsWord = true;
            mMsWordPath = e;
            found = true;
        }
    }
    // One program found is enough to skip the fixed folders below; programs without an entry are
    // left for the desktop check.
    if (found) {
        mHasMicrosoftOffice = true;
        return true;
    }
    const QStringList folders = {QStringLiteral("C:\\Program Files (x86)\\MS2007SP3\\Office12\\"),
                                 QStringLiteral("C:\\Program Files\\MS2007SP3\\Office12\\")};
    for (const QString &folder : folders) {
        // Just the folder is tested, not the three programs in it. The stored paths keep their
        // Windows form, which open() passes through SystemDrive::localPath() when starting.
        if (!QDir(SystemDrive::localPath(folder)).exists())
            continue;
        mHasMsWord = mHasMsPpt = mHasMsExcel = true;
        mMsWordPath = folder + QStringLiteral("winword.exe");
        mMsPptPath = folder + QStringLiteral("powerpnt.exe");
        mMsExcelPath = folder + QStringLiteral("excel.exe");
        mHasMicrosoftOffice = true;
        return true;
    }
    return false;
}

void OfficeUtils::refresh()
{
    mHasMicrosoftOffice = false;
    mHasKingsoftOffice = false;
    checkExistKingsoftOffice();
    checkExistMicrosoftOffice();
}

// True for a suite as a whole; a particular program may still be absent, which open() finds out
// from the flags it is given.
bool OfficeUtils::hasOffice()
{
    return mHasKingsoftOffice || mHasMicrosoftOffice;
}

// Returns false when no suite or neither variant of the program was found, and true once a start
// was requested. A null name leaves out the closing log line.
bool OfficeUtils::open(bool hasMs, const QString &msPath, const QStringList &msArguments,
                       bool hasWps, const QString &wpsPath, const QStringList &wpsArguments,
                       const char *name)
{
    if (!hasOffice())
        return false;
    QString path;
    QStringList arguments;
    // The registry checks set paths but no arguments; the lists are filled by the desktop checks.
    if (hasMs) {
        path = msPath;
        arguments = msArguments;
    } else if (hasWps) {
        path = wpsPath;
        arguments = wpsArguments;
    } else {
        return false;
    }
    // The shell's answer is not what the caller asks about: the program was
    // found, so the command is done.
    Shell::instance()->open(SystemDrive::localPath(path), arguments);
    if (name)
        qDebug().noquote().nospace() << name << " end: " << path;
    return true;
}

bool OfficeUtils::openWord()
{
    qDebug().noquote().nospace() << "openWord start";
    return open(mHasMsWord, mMsWordPath, mMsWordArguments, mHasWpsWord, mWpsWordPath,
                mWpsWordArguments, "openWord");
}

bool OfficeUtils::openExcel()
{
    return open(mHasMsExcel, mMsExcelPath, mMsExcelArguments, mHasWpsExcel, mWpsExcelPath,
                mWpsExcelArguments, nullptr);
}

bool OfficeUtils::openPPT()
{
    return open(mHasMsPpt, mMsPptPath, mMsPptArguments, mHasWpsPpt, mWpsPptPath, mWpsPptArguments,
                nullptr);
}
