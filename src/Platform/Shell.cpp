#include "Platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QUrl>

#include <atomic>

namespace {
Shell *gTestInstance = nullptr;
}

Shell *Shell::instance()
{
    if (gTestInstance)
        return gTestInstance;
    static QMutex mutex;
    static std::atomic<Shell *> instance{nullptr};
    if (!instance) {
        QMutexLocker locker(&mutex);
        if (!instance) {
            if (qgetenv("VOXMIRA_SHELL").trimmed().toLower() == "journal")
                instance = new JournalShell;
            else
                instance = new SystemShell;
        }
    }
    return instance;
}

void Shell::setInstanceForTest(Shell *shell)
{
    gTestInstance = shell;
}

bool SystemShell::open(const QString &file, const QStringList &arguments)
{
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), arguments);
    if (!info.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
