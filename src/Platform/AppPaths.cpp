#include "Platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {
QString fromEnvironment(const char *name)
{
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::fromNativeSeparators(QString::fromLocal8Bit(value)));
}
}  // namespace

QString root()
{
    const QString overridden = fromEnvironment("VOXMIRA_ROOT");
    if (!overridden.isEmpty())
        return overridden;
#ifdef Q_OS_WIN
    return QStringLiteral("C:/VoxmiraIntl");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/VoxmiraIntl");
#endif
}

QString dataDir()
{
    return root() + QStringLiteral("/data");
}

QString logDir()
{
    return root() + QStringLiteral("/Log");
}

QString downloadDir()
{
    return root() + QStringLiteral("/Download");
}

QString programDir()
{
    const QString overridden = fromEnvironment("VOXMIRA_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath();
}

QString programStoreDir()
{
    const QString own = programDir();
    const QFileInfo info(own);
    if (info.isDir() && info.isWritable())
        return own;
    return dataDir();
}

}  // namespace AppPaths
