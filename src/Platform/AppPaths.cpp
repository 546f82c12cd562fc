/*
 * Works out where the program keeps its files and makes those places private to the user. The
 * data, log and download folders hang off root(), so overriding that one moves them all, while the
 * program's own folder has a separate override. The environment is read again on each call and
 * nothing is cached. The path functions only build strings; folders and files are created by
 * makePrivateFolder and makePrivateFile alone.
 */
#include "Platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace AppPaths {

namespace {
QString fromEnvironment(const char *name)
{
    // A variable set to an empty value counts as unset, so callers fall back to their default.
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

bool makePrivateFolder(const QString &path)
{
    const QString target = QDir::cleanPath(path);
    const QString top = root();
    // The missing folders, nearest the root first; those that existed before,
    // above the data root, keep what they had.
    QStringList missing;
    // Climbs until an existing folder is met. With only /a there, /a/b/c gives the list /a/b,
    // /a/b/c. A parent equal to its folder means the top was reached, which ends the loop.
    for (QString folder = target; !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    if (!QDir().mkpath(target))
        return false;
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    bool ok = true;
    for (const QString &folder : qAsConst(missing)) {
        // The added slash keeps a sibling whose name merely begins like the root from matching.
        // The permission call stands before "&& ok" so that one failure does not skip the
        // remaining folders.
        if (folder == top || folder.startsWith(top + QLatin1Char('/')) || folder == target)
            ok = QFile::setPermissions(folder, owner) && ok;
    }
    // A target that existed before is not in the missing list, so it gets its mode here.
    return QFile::setPermissions(target, owner) && ok;
}

bool makePrivateFile(const QString &path, bool create)
{
    const QByteArray name = QFile::encodeName(path);
#ifdef Q_OS_UNIX
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from hanging on a pipe without a writer.
    const int fd = ::open(name.constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0),
                          S_IRUSR | S_IWUSR);
    // Without create, a file that does not exist is a success: there is nothing to protect.
    if (fd < 0)
        return !create && errno == ENOENT;
    struct stat info
    {};
    // The mode given to open applies only to a new file, so an existing one needs fchmod. Both
    // calls use the descriptor and so act on the file that was opened, even if the path is
    // replaced meanwhile.
    const bool ok =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
#else
    if (create && !QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return !QFile::exists(path)
           || QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

QString programStoreDir()
{
    const QString own = programDir();
    const QFileInfo info(own);
    if (info.isDir() && info.isWritable())
        return own;
    return dataDir();
}

QString expandHome(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    // For "~ann/x" the slash is at 4, the name is "ann" and the rest "/x"; a bare "~" gives an
    // empty name and no rest.
    const int slash = path.indexOf(QLatin1Char('/'));
    const QString name = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    if (name.isEmpty())
        return QDir::homePath() + rest;
#ifdef Q_OS_UNIX
    const QByteArray user = name.toLocal8Bit();
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? int(size) : 16384, Qt::Uninitialized);
    struct passwd entry = {};
    struct passwd *found = nullptr;
    int error = 0;
    // ERANGE means the buffer was too small for the entry: it is doubled and the lookup repeated,
    // up to 1 MiB.
    for (;;) {
        error = getpwnam_r(user.constData(), &entry, buffer.data(), size_t(buffer.size()), &found);
        if (error != ERANGE || buffer.size() >= (1 << 20))
            break;
        buffer.resize(buffer.size() * 2);
    }
    // An unknown user gives error 0 with found null. The folder name points into buffer, so it is
    // copied out here.
    if (error == 0 && found && found->pw_dir && *found->pw_dir)
        return QString::fromLocal8Bit(found->pw_dir) + rest;
#endif
    return path;
}

}  // namespace AppPaths
