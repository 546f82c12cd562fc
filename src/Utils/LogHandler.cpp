#include "Utils/LogHandler.h"

#include "Platform/AppPaths.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QRecursiveMutex>
#include <QTextCodec>
#include <QTextStream>

namespace {

std::function<QDateTime()> &logClock()
{
    static std::function<QDateTime()> current = [] { return QDateTime::currentDateTime(); };
    return current;
}

// Recursive, so code that the handler calls may log on this thread without
// dead-locking.
QRecursiveMutex &logMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

} // namespace

namespace LogHandler {

QString logFilePath()
{
    return AppPaths::logDir() + QStringLiteral("/") + QStringLiteral("VoxmiraIntlLog.txt");
}

QString formatLine(const QDateTime &time, QtMsgType type, const QMessageLogContext &context,
                   const QString &message)
{
    const QString contextText =
        QStringLiteral("File:(%1) Line:(%2)")
            .arg(QString::fromUtf8(context.file ? context.file : ""), QString::number(context.line));
    return QStringLiteral("%1 %2 %3 %4")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), levelWord(type),
             contextText, message);
}

void setClockForTest(std::function<QDateTime()> newClock)
{
    QMutexLocker locker(&logMutex());
    if (newClock)
        logClock() = std::move(newClock);
    else
        logClock() = [] { return QDateTime::currentDateTime(); };
}

} // namespace LogHandler

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker locker(&logMutex());

    const QDateTime now = logClock()();
    // Secrets of the outside services stay out of the file even when a
    // message quotes a request that carries one.
    const QString line = LogHandler::formatLine(now, type, context,
                                                ServiceSettings::getInstance()->redacted(message));

    const QString dir = AppPaths::logDir();
    if (!QDir(dir).exists())
        QDir().mkpath(dir);

    const QString path = LogHandler::logFilePath();
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    PreferencesUtils *store = PreferencesUtils::getInstance();
    UserPreferences preferences = store->getUserPreferences();
    // When the settings cannot be stored the new day is remembered here, so
    // the day's file is not removed again with every message.
    static QString unstoredDay;
    if (today != preferences.dataLog && today != unstoredDay) {
        if (QFile::exists(path))
            QFile::remove(path);
        preferences.dataLog = today;
        // Qt sends a message raised from inside a message handler to
        // stderr, so receivers of this broadcast must not run in here.
        store->setUserPreferencesBroadcastLater(preferences);
        if (store->getUserPreferences().dataLog != today)
            unstoredDay = today;
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForLocale());
    stream << line << "\r\n";
    stream.flush();
    file.close();
}
