/*
 * Makes file writes really fail, through a process-wide size limit, a tiny tmpfs, permission bits
 * or a read-only mount, so that error paths meet real kernel errors. The scoped classes set up
 * their fault in the constructor and remember whether it took hold; the destructor lifts it only
 * if it did. A setup that fails does not throw, so callers must check the state before relying on
 * the fault. enterReadOnlyFolder is different: it moves the process into a new mount namespace,
 * and nothing here brings it back.
 */
#include "FileSystemFaults.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Reads errno, so call it straight after the failing call, before another one can overwrite it.
QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ")
           + QString::fromLocal8Bit(std::strerror(errno));
}

bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
}  // namespace

ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &mPrevious) != 0)
        return;
    rlimit limit = mPrevious;
    // Only the soft limit moves: the hard one stays, so the destructor can raise the soft one
    // again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    mActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    if (mActive)
        setrlimit(RLIMIT_FSIZE, &mPrevious);
}

ScopedSmallFilesystem::ScopedSmallFilesystem(const QString &folder, int kibibytes) : mFolder(folder)
{
    const QByteArray target = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) == 0)
        mMounted = true;
    else
        mReason = systemError("cannot mount a small tmpfs (needs root)");
}

ScopedSmallFilesystem::~ScopedSmallFilesystem()
{
    if (mMounted)
        ::umount2(QFile::encodeName(mFolder).constData(), MNT_DETACH);
}

qint64 ScopedSmallFilesystem::fill(const QString &path) const
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return 0;
    const QByteArray block(512, 'x');
    qint64 written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n <= 0)
            break;
        written += n;
    }
    // Whatever is left is less than a block: use it up byte by byte.
    while (::write(fd, "x", 1) == 1)
        ++written;
    ::close(fd);
    return written;
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder(const QString &folder) : mFolder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::geteuid() != 0) {
        mReadOnly = ::chmod(path.constData(), 0555) == 0;
        if (!mReadOnly)
            mReason = systemError("cannot change the folder's permissions");
        return;
    }
    // A bind mount ignores the read-only flag when it is created, so it takes this mount and then
    // a remount.
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        mReason = systemError("cannot bind-mount the folder (root without mount rights)");
        return;
    }
    // Set before the remount, so the destructor detaches the bind mount even if making it
    // read-only fails.
    mMounted = true;
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
        != 0) {
        mReason = systemError("cannot make the bind mount read-only");
        return;
    }
    mReadOnly = true;
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    const QByteArray path = QFile::encodeName(mFolder);
    if (mMounted)
        ::umount2(path.constData(), MNT_DETACH);
    else if (mReadOnly)
        ::chmod(path.constData(), 0755);
}

QString enterReadOnlyFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // Read before unshare: in a new user namespace without a map these calls give the overflow id
    // instead.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    bool ownUser = false;
    // Root tries a mount namespace alone; an ordinary user, or root refused that, needs a user
    // namespace as well. setgroups must be denied before an unprivileged process may write
    // gid_map. For uid 1000 the map reads "1000 1000 1": inside id, outside id, count.
    if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return systemError("cannot enter a user and mount namespace of its own");
        ownUser = true;
        // The same ids inside as outside, so files keep their owner.
        if (!writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile("/proc/self/uid_map",
                              QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map",
                              QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return systemError("cannot map the user into its namespace");
    }
    // Nothing mounted here may reach the namespace the process came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("cannot make the mounts private");
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return systemError("cannot bind-mount the folder");
    // A user namespace may not clear the flags the mount came with.
    struct statvfs info
    {};
    if (::statvfs(path.constData(), &info) != 0)
        return systemError("cannot read the mount's flags");
    // Pairs each statvfs flag with its mount flag. A folder on a nosuid,nodev mount gets MS_NOSUID
    // and MS_NODEV added to the remount; leaving them out would make the kernel refuse it in a
    // user namespace.
    const struct
    {
        unsigned long has, keeps;
    } kept[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    for (const auto &flag : kept) {
        if (info.f_flag & flag.has)
            flags |= flag.keeps;
    }
    if (::mount(nullptr, path.constData(), nullptr, flags, nullptr) != 0)
        return systemError("cannot make the bind mount read-only");
    if (ownUser) {
        // The namespace's capabilities would let it past the permission bits.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 spreads the capability bits over two structs, and zeroes clear them all. This
        // comes last because the mounts above need those capabilities.
        __user_cap_data_struct none[2]{};
        if (::syscall(SYS_capset, &header, none) != 0)
            return systemError("cannot drop the namespace's capabilities");
    }
    return QString();
}

// Exactly one of the two pointers is set, and the accessors rely on that. The size limit ignores
// folder; 64 kibibytes becomes 65536 bytes.
ScopedFailingWrites::ScopedFailingWrites(Kind kind, const QString &folder, int kibibytes)
{
    if (kind == FileSizeLimit)
        mLimit = std::make_unique<ScopedFileSizeLimit>(qint64(kibibytes) * 1024);
    else
        mSmall = std::make_unique<ScopedSmallFilesystem>(folder, kibibytes);
}

bool ScopedFailingWrites::isActive() const
{
    return mLimit ? mLimit->isActive() : mSmall->isMounted();
}

QString ScopedFailingWrites::reason() const
{
    return mLimit ? QStringLiteral("cannot set a file size limit") : mSmall->reason();
}
