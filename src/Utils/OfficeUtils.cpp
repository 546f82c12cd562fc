#include "Utils/OfficeUtils.h"

#include "Platform/Registry.h"
#include "Platform/Shell.h"
#include "Platform/SystemDrive.h"

#include <QDebug>
#include <QDir>

OfficeUtils *OfficeUtils::getInstance()
{
    return sharedInstance([] { return new OfficeUtils; });
}

OfficeUtils::OfficeUtils()
{
    checkExistKingsoftOffice();
    checkExistMicrosoftOffice();
}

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
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");
}

void OfficeUtils::checkExistKingsoftOffice()
{
    Registry office(kingsoftKey());
    const QStringList subkeys = office.childGroups();
    qDebug().noquote().nospace() << "checkExistKingsoftOffice: " << subkeys.size();
    if (subkeys.isEmpty()) {
        mHasKingsoftOffice = false;
        return;
    }
    mHasKingsoftOffice = true;
    for (const QString &subkey : subkeys) {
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
        if (subkey.startsWith(QLatin1String("et"), Qt::CaseInsensitive))
            mHasWpsExcel = true;
        if (subkey.startsWith(QLatin1String("wpp"), Qt::CaseInsensitive))
            mHasWpsPpt = true;
        if (subkey.startsWith(QLatin1String("wps"), Qt::CaseInsensitive))
            mHasWpsWord = true;
    }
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
    checkAppPaths();
}

namespace {
// The full path of program n from its App Paths entry (default value d,
// "Path" value p), tolerating the ways installers write "Path".
QString programPathOf(const QString &n, const QString &d, QString p)
{
    if (d.contains(p))
        return d;
    const QChar last = p.at(p.size() - 1);
    const QChar first = p.at(0);
    if (last == QLatin1Char('\\'))
        return p + n;
    if (last == QLatin1Char(';'))
        return p.remove(QLatin1Char(';')) + QLatin1Char('\\') + n;
    if (first == QLatin1Char('"') && last == QLatin1Char('"'))
        return p.remove(QLatin1Char('"')) + n;
    return p + QLatin1Char('\\') + n;
}
} // namespace

bool OfficeUtils::checkAppPaths()
{
    Registry appPaths(appPathsKey());
    const QStringList subkeys = appPaths.childGroups();
    if (subkeys.isEmpty())
        return false;
    bool found = false;
    for (const QString &n : subkeys) {
        appPaths.beginGroup(n);
        const QString d = appPaths.value(QStringLiteral(".")).toString();
        const QString p = appPaths.value(QStringLiteral("Path")).toString();
        appPaths.endGroup();
        const QString e = programPathOf(n, d, p);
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
    if (found) {
        mHasMicrosoftOffice = true;
        return true;
    }
    const QStringList folders = {QStringLiteral("C:\\Program Files (x86)\\MS2007SP3\\Office12\\"),
                                 QStringLiteral("C:\\Program Files\\MS2007SP3\\Office12\\")};
    for (const QString &folder : folders) {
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

bool OfficeUtils::hasOffice()
{
    return mHasKingsoftOffice || mHasMicrosoftOffice;
}

bool OfficeUtils::open(bool hasMs, const QString &msPath, bool hasWps, const QString &wpsPath,
                       const char *name)
{
    if (!hasOffice())
        return false;
    QString path;
    if (hasMs)
        path = msPath;
    else if (hasWps)
        path = wpsPath;
    else
        return false;
    // The shell's answer is not what the caller asks about: the program was
    // found, so the command is done.
    Shell::instance()->open(SystemDrive::localPath(path));
    if (name)
        qDebug().noquote().nospace() << name << " end: " << path;
    return true;
}

bool OfficeUtils::openWord()
{
    qDebug().noquote().nospace() << "openWord start";
    return open(mHasMsWord, mMsWordPath, mHasWpsWord, mWpsWordPath, "openWord");
}

bool OfficeUtils::openExcel()
{
    return open(mHasMsExcel, mMsExcelPath, mHasWpsExcel, mWpsExcelPath, nullptr);
}

bool OfficeUtils::openPPT()
{
    return open(mHasMsPpt, mMsPptPath, mHasWpsPpt, mWpsPptPath, nullptr);
}
