/*
 * Maps drive-letter paths to folders under the data root, except on Windows, where paths pass
 * through untouched.
 */
#include "Platform/SystemDrive.h"

#include "Platform/AppPaths.h"

#include <QDir>

namespace SystemDrive {

QString localPath(const QString &windowsPath)
{
#ifdef Q_OS_WIN
    return windowsPath;
#else
    if (windowsPath.size() < 2 || !windowsPath.at(0).isLetter()
        || windowsPath.at(1) != QLatin1Char(':'))
        return windowsPath;
    QString rest = windowsPath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // ".." must not climb out of the drive folder.
    const QString drive =
        AppPaths::root() + QStringLiteral("/drive_") + windowsPath.at(0).toLower();
    const QString cleaned = QDir::cleanPath(QStringLiteral("/") + rest);
    // A bare "C:" or "c:\" cleans to "/" and gives the drive folder without a trailing slash;
    // "C:\Temp" gives drive_c/Temp under the root.
    return cleaned == QLatin1String("/") ? drive : drive + cleaned;
#endif
}

}  // namespace SystemDrive
