/*
 * Chooses the folder of a local socket, tells which user is at the far end of a connection, and
 * keeps a lock file that also carries a note. The lock lets one process hold the path, its holder
 * may clear a left-over socket with removeStale(), and the note tells others where to look. Lock
 * and note files are opened without following a link at the last step of the path, then judged
 * through the open descriptor, so the file checked is the one used. Ownership is measured against
 * the effective user id.
 */
#include "Platform/InstanceSocket.h"

#include "Platform/AppPaths.h"

#include <QDir>
#include <QFile>

#include <mutex>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace InstanceSocket {

namespace {

std::mutex gSeamMutex;
std::function<long long(qintptr)> gPeerUserForTest;

// The runtime folder as the base-directory rules ask for it: owned by the
// user, entered by no one else.
bool isPrivateFolder(const QString &folder)
{
    struct stat info
    {};
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)
        || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // The mask 077 holds the group and other bits: mode 0700 passes, while 0750 leaves 050 and is
    // refused.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0
           && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// A note is a path: anything longer is no note of ours.
constexpr qint64 kNoteMaxBytes = 4096;

}  // namespace

QString dataFolder()
{
    const QString own = AppPaths::root() + QStringLiteral("/run");
    AppPaths::makePrivateFolder(own);
    return own;
}

QString folder()
{
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(runtime))
        return runtime;
    return dataFolder();
}

QString path(const QString &name)
{
    return folder() + QLatin1Char('/') + name;
}

long long thisUser()
{
    return static_cast<long long>(::geteuid());
}

long long peerUser(qintptr descriptor)
{
    {
        std::lock_guard<std::mutex> lock(gSeamMutex);
        if (gPeerUserForTest)
            return gPeerUserForTest(descriptor);
    }
    if (descriptor < 0)
        return -1;
    ucred credential{};
    socklen_t size = sizeof(credential);
    // The size is checked as well because the struct starts zeroed: a field left unfilled would
    // read as uid 0, which is root.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credential, &size) != 0
        || size != sizeof(credential))
        return -1;
    return static_cast<long long>(credential.uid);
}

bool isThisUser(qintptr descriptor)
{
    // A failed lookup gives -1, which equals no user id: uid_t is unsigned and stays positive when
    // widened to long long.
    return peerUser(descriptor) == thisUser();
}

bool removeStale(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    // lstat looks at a link itself, so a link that points to a socket does not pass for one below
    // and stays.
    if (::lstat(name.constData(), &info) != 0)
        return true;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return ::unlink(name.constData()) == 0;
}

Lock takeLock(const QString &path, LockProblem *problem, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Takes the error as a value, since the lstat in here may overwrite errno. It looks at the
    // path afresh to tell a foreign object from a file that could not be made.
    auto unavailable = [&](int code) {
        struct stat info
        {};
        const bool notOwn = ::lstat(name.constData(), &info) == 0
                            && (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid());
        if (problem)
            *problem = notOwn ? LockProblem::NotOwnFile : LockProblem::CannotMake;
        if (error)
            *error = QString::fromLocal8Bit(::strerror(code));
        return Lock::Unavailable;
    };
    // Kept open and never closed: the lock lasts as long as the process and
    // goes with it, however it ends.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int code = errno;
    // flock needs no write access: a read-only folder's lock file still serves.
    if (fd < 0 && (code == EACCES || code == EROFS)) {
        // Without O_CREAT this only opens a file already there, and O_NONBLOCK keeps the open from
        // waiting for a writer if the path is a FIFO.
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // ENOENT would only say that no file was left there; the first error tells why none could
        // be made, so it is kept.
        if (fd < 0 && errno != ENOENT)
            code = errno;
    }
    if (fd < 0)
        return unavailable(code);
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return unavailable(EPERM);
    }
    if (problem)
        *problem = LockProblem::None;
    // The lock belongs to this one open, so a second call in the same process opens the file anew
    // and gets EWOULDBLOCK too. O_CLOEXEC keeps programs started later from carrying the lock on.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return Lock::HeldByOther;
        return unavailable(code);
    }
    return Lock::Taken;
}

bool writeNote(const QString &lockPath, const QString &note)
{
    // Closing this second descriptor does not drop the lock, because flock ties it to the open
    // made in takeLock(); an fcntl record lock would be lost here.
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray bytes = QFile::encodeName(note);
    struct stat info
    {};
    // The file is emptied only after the checks, which O_TRUNC in the open would have forestalled.
    // Emptying it first also leaves no tail of a longer, older note.
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
                    && ::ftruncate(fd, 0) == 0
                    && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

QString readNote(const QString &lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QString();
    struct stat info
    {};
    QByteArray bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && info.st_size > 0 && info.st_size <= kNoteMaxBytes) {
        bytes.resize(int(info.st_size));
        const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
        // Cuts the buffer to what was really read; a failed read gives -1 and leaves it empty.
        bytes.resize(got > 0 ? int(got) : 0);
    }
    ::close(fd);
    const QString note = QFile::decodeName(bytes);
    return QDir::isAbsolutePath(note) ? note : QString();
}

void setPeerUserForTest(std::function<long long(qintptr)> peerUser)
{
    std::lock_guard<std::mutex> lock(gSeamMutex);
    gPeerUserForTest = std::move(peerUser);
}

}  // namespace InstanceSocket
