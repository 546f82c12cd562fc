#include "Utils/LogHandler.h"

#include "Platform/AppPaths.h"
#include "Utils/CommonUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>
#include <QTextCodec>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <io.h>
#include <sys/stat.h>
#endif

namespace {

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("Debug:");
    case QtWarningMsg: return QStringLiteral("Warning:");
    case QtCriticalMsg: return QStringLiteral("Critical:");
    case QtFatalMsg: return QStringLiteral("Fatal:");
    default: return QString();
    }
}

// Everything of a line after the time: " Level: File:(f) Line:(n) message".
QString afterTime(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    const QString level = levelWord(type);
    QString text;
    text.reserve(24 + level.size() + file.size() + message.size());
    text += QLatin1Char(' ');
    text += level;
    text += QLatin1String(" File:(");
    text += file;
    text += QLatin1String(") Line:(");
    text += QString::number(context.line);
    text += QLatin1String(") ");
    text += message;
    return text;
}

QString timeFormat()
{
    return QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
}

std::filesystem::path fileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// What tells a changed settings file: one look at the file system, far
// cheaper than loading the settings.
struct FileStamp
{
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && time == other.time;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

FileStamp stampOf(const std::filesystem::path &path)
{
    FileStamp stamp;
    std::error_code error;
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error)
        return FileStamp();
    stamp.exists = true;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        stamp.size = std::uintmax_t(-1);  // a folder, or no regular file
    return stamp;
}

struct Handler;
void write(std::FILE *file, const QByteArray &bytes, const Handler &h);
QByteArray encoded(const QString &text);

// The size of an open file, -1 when it cannot be told.
qint64 sizeOf(std::FILE *file)
{
#ifdef Q_OS_WIN
    struct _stat64 info;
    return _fstat64(_fileno(file), &info) == 0 ? qint64(info.st_size) : -1;
#else
    struct stat info;
    return ::fstat(::fileno(file), &info) == 0 ? qint64(info.st_size) : -1;
#endif
}

struct Handler
{
    // Recursive, so code that the handler calls may log on this thread
    // without dead-locking.
    QRecursiveMutex mutex;
    std::function<qint64()> clock = [] { return QDateTime::currentMSecsSinceEpoch(); };

    // Looked up once, when the handler is first used.
    QString logDir;
    QString logPath;
    QByteArray encodedLogPath;
    std::filesystem::path settingsPath;

    // The settings as the handler last read them, and the file's stamp then.
    bool settingsRead = false;
    FileStamp settingsStamp;
    bool settingsReadable = false;
    QString dataLog;
    // A day that could not be stored: not tried again with every line.
    QString unstoredDay;

    // The local time down to the second, formatted once per second (the
    // offset from UTC can change only at a whole second).
    qint64 second = LLONG_MIN;
    QString day;        // "yyyy-MM-dd"
    QByteArray upToMs;  // "yyyy-MM-dd hh:mm:ss."

    Handler()
    {
        logDir = AppPaths::logDir();
        logPath = LogHandler::logFilePath();
        settingsPath = fileSystemPath(PreferencesUtils::preferencesFilePath());
        encodedLogPath = QFile::encodeName(logPath);
        // The log holds what the user said and selected: a folder and file
        // of an older run that others could read are tightened.
        if (QFileInfo::exists(logDir))
            AppPaths::makePrivateFolder(logDir);
        AppPaths::makePrivateFile(logPath);
    }

    void setTime(qint64 msecs)
    {
        const qint64 s = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        if (s == second)
            return;
        second = s;
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(s * 1000);
        day = local.toString(QStringLiteral("yyyy-MM-dd"));
        upToMs = local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.")).toLatin1();
    }

    QByteArray timeText(qint64 msecs) const
    {
        const int ms = int(msecs - second * 1000);
        QByteArray text = upToMs;
        text += char('0' + ms / 100);
        text += char('0' + ms / 10 % 10);
        text += char('0' + ms % 10);
        return text;
    }

    bool logFileIsOf(const QString &date)
    {
        QFile existing(logPath);
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        return existing.read(date.size()) == date.toLatin1();
    }

    // The day check, given the settings file's stamp as it was just before
    // this line. Returns a line to log about it, or an empty text.
    QString checkDay(const FileStamp &stamp)
    {
        if (!settingsRead || stamp != settingsStamp) {
            bool readable = false;
            const UserPreferences preferences =
                PreferencesUtils::getInstance()->getUserPreferences(&readable);
            settingsRead = true;
            settingsStamp = stamp;
            settingsReadable = readable;
            dataLog = preferences.dataLog;
            unstoredDay.clear();  // a changed file may take the day now
        }
        if (day == dataLog || day == unstoredDay)
            return QString();

        // Defaults that stand in for an unreadable file are never stored.
        QString error;
        const bool stored =
            settingsReadable && PreferencesUtils::getInstance()->storeLogDay(day, &error);
        if (stored) {
            dataLog = day;
            settingsRead = false;  // the stamp taken above is the file before the store
        } else {
            unstoredDay = day;
        }
        // The file itself tells whether it already holds this day: a day
        // that could not be stored must not empty it at every start.
        if (!logFileIsOf(day))
            remove();
        return error;
    }

    // The log file, opened for appending and written unbuffered; each line
    // opens and closes it again, so every line is on disk when the handler
    // returns. The C library does that with half the system calls of QFile.
    std::FILE *open() const
    {
#ifdef Q_OS_WIN
        std::FILE *file = _wfopen(reinterpret_cast<const wchar_t *>(logPath.utf16()), L"ab");
#else
        // Made for the user alone; close on exec.
        const int fd = ::open(encodedLogPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        std::FILE *file = fd < 0 ? nullptr : ::fdopen(fd, "ab");
        if (fd >= 0 && !file)
            ::close(fd);
#endif
        if (file)
            std::setvbuf(file, nullptr, _IONBF, 0);
        return file;
    }

    std::FILE *openCreatingFolder() const
    {
        std::FILE *file = open();
        if (!file) {
            AppPaths::makePrivateFolder(logDir);
            file = open();
        }
        if (!file)
            openError = errno;
        return file;  // null: the line is lost; logging that would log again
    }
    mutable int openError = 0;  // why the file last failed to open

    // Counts removals of the log file by the handler: a file opened before
    // one of them is no longer the log.
    std::atomic<int> removals{0};

    qint64 dayLimit = LogHandler::DayLimit;
    // The file's size as this handler wrote it, -1 before it was looked at:
    // the file itself is asked only when the count reaches the limit.
    qint64 knownSize = -1;

    // Keeps the day within its limit before line goes into file.
    void bound(std::FILE *file, qint64 line, const QByteArray &time)
    {
        if (knownSize < 0 || knownSize + line > dayLimit)
            knownSize = sizeOf(file);
        if (knownSize > 0 && knownSize + line > dayLimit) {
            trim(file, knownSize, time);
            knownSize = sizeOf(file);
        }
        knownSize = knownSize < 0 ? -1 : knownSize + line;
    }

    // Keeps the newer half of a file that has reached the day's limit, from
    // the start of a line, behind a line that says what went. In place, so
    // a file opened by another thread meanwhile still appends to the log.
    void trim(std::FILE *file, qint64 size, const QByteArray &time) const
    {
        QFile in(logPath);
        if (!in.open(QIODevice::ReadOnly) || !in.seek(qMax<qint64>(0, size - dayLimit / 2)))
            return;
        QByteArray rest = in.readAll();
        in.close();
        const int start = rest.indexOf("\r\n");
        rest = start < 0 ? QByteArray() : rest.mid(start + 2);
        const QMessageLogContext here(__FILE__, __LINE__, Q_FUNC_INFO, "default");
        const QString said = QStringLiteral("log trimmed: the oldest ")
                             + QString::number(size - rest.size())
                             + QStringLiteral(" bytes of the day went, a day keeps at most ")
                             + QString::number(dayLimit) + QStringLiteral(" bytes");
        const QByteArray notice =
            time + encoded(afterTime(QtWarningMsg, here, said) + QStringLiteral("\r\n"));
#ifdef Q_OS_WIN
        if (_chsize_s(_fileno(file), 0) != 0)
            return;
#else
        if (::ftruncate(::fileno(file), 0) != 0)
            return;
#endif
        write(file, notice + rest, *this);
    }

    void remove()
    {
        QFile::remove(logPath);
        ++removals;
        knownSize = -1;
    }
};

// A log that cannot be written can say so nowhere else: standard error hears
// it, once per process.
void reportUnwritable(const QString &folder, int error)
{
    static std::atomic_bool reported{false};
    if (reported.exchange(true))
        return;
    const QByteArray text = "VoxmiraIntl: cannot write the log in " + QFile::encodeName(folder)
                            + ": " + QByteArray(std::strerror(error)) + "\n";
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

void write(std::FILE *file, const QByteArray &bytes, const Handler &h)
{
    if (!file) {
        reportUnwritable(h.logDir, h.openError ? h.openError : EIO);
        return;
    }
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) != size_t(bytes.size()))
        reportUnwritable(h.logDir, errno ? errno : EIO);
}

// Threads that log at once hand the lock on quickly: a waiter asks again
// for a short while before it sleeps, so the holder never has to wake it.
void lockForLine(QRecursiveMutex &mutex)
{
    for (int i = 0; i < 200; ++i) {
        if (mutex.tryLock())
            return;
        std::this_thread::yield();
    }
    mutex.lock();
}

struct Unlock
{
    QRecursiveMutex &mutex;
    ~Unlock() { mutex.unlock(); }
};

Handler &handler()
{
    // Never destroyed: messages can come while statics are torn down.
    static Handler *instance = new Handler;
    return *instance;
}

QByteArray encoded(const QString &text)
{
    return QTextCodec::codecForLocale()->fromUnicode(text);
}

}  // namespace

namespace LogHandler {

QString logFilePath()
{
    return AppPaths::logDir() + QStringLiteral("/") + QStringLiteral("VoxmiraIntlLog.txt");
}

QString formatLine(const QDateTime &time, QtMsgType type, const QMessageLogContext &context,
                   const QString &message)
{
    return time.toString(timeFormat()) + afterTime(type, context, message);
}

void setDayLimitForTest(qint64 bytes)
{
    Handler &h = handler();
    QMutexLocker locker(&h.mutex);
    h.dayLimit = bytes > 0 ? bytes : DayLimit;
}

void setClockForTest(std::function<QDateTime()> newClock)
{
    Handler &h = handler();
    QMutexLocker locker(&h.mutex);
    if (newClock)
        h.clock = [newClock] { return newClock().toMSecsSinceEpoch(); };
    else
        h.clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    h.second = LLONG_MIN;
}

}  // namespace LogHandler

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The part of the line that does not depend on the time is built before
    // the lock, so threads that log at once wait less for each other.
    // Secrets of the outside services stay out of the file even when a
    // message quotes a request that carries one.
    const QString shown =
        ServiceSettings::getInstance()->redacted(logExcerpt(message, LogHandler::LongestMessage));
    const QByteArray tail = encoded(afterTime(type, context, shown) + QStringLiteral("\r\n"));

    Handler &h = handler();
    // A change of the settings file is seen by every line that starts after it.
    const FileStamp stamp = stampOf(h.settingsPath);

    // Opening and closing the file happen outside the lock; only writing the
    // line is serialised, and a file opened before the day's file was
    // started afresh is opened again.
    const int removals = h.removals.load();
    std::FILE *file = h.open();
    {
        lockForLine(h.mutex);
        const Unlock unlock{h.mutex};
        const qint64 now = h.clock();
        h.setTime(now);
        const QByteArray time = h.timeText(now);

        const QString problem = h.checkDay(stamp);
        if (!file || removals != h.removals.load()) {
            if (file)
                std::fclose(file);
            file = h.openCreatingFolder();
        }
        if (!problem.isEmpty()) {
            const QMessageLogContext here(__FILE__, __LINE__, Q_FUNC_INFO, "default");
            write(file,
                  time + encoded(afterTime(QtWarningMsg, here, problem) + QStringLiteral("\r\n")),
                  h);
        }
        const QByteArray line = time + tail;
        if (file)
            h.bound(file, line.size(), time);
        write(file, line, h);
    }
    if (file)
        std::fclose(file);
}
