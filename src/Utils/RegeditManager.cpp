/*
 * Collects program names and folders from the Uninstall registry key and from the desktop's
 * application entries. One path reads both sources on the caller's thread and returns a full list.
 * The other stores the command words under a mutex, starts the thread, and lets run() match them
 * against both sources and emit the result as a signal.
 */
#include "Utils/RegeditManager.h"

#include "Platform/DesktopEntries.h"
#include "Platform/Registry.h"

#include <QFileInfo>

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

RegeditManager *RegeditManager::getInstance()
{
    return sharedInstance([] { return new RegeditManager; });
}

RegeditManager::RegeditManager()
{
    // The signal is emitted from run(), so a queued connection to another thread can carry its
    // arguments only if these types are registered by name.
    qRegisterMetaType<RegeditApp>("RegeditApp");
    qRegisterMetaType<QList<RegeditApp>>("QList<RegeditApp>");
}

QString RegeditManager::uninstallKey()
{
    return QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
}

QString RegeditManager::folderOf(const Registry &entry)
{
    QString location = entry.value(QStringLiteral("InstallLocation")).toString();
    if (!location.isEmpty())
        return location.remove(QLatin1Char('"'));
    QString uninstall = entry.value(QStringLiteral("UninstallString")).toString();
    uninstall.remove(QLatin1Char('"'));
    const int backslash = uninstall.lastIndexOf(QLatin1Char('\\'));
    return backslash < 0 ? QString() : uninstall.left(backslash + 1);
}

namespace {
// The folder of the program a desktop entry starts, where the presenter
// looks for the program's file.
QString desktopFolderOf(const DesktopEntries::Entry &entry)
{
    return entry.program.isEmpty() ? QString() : QFileInfo(entry.program).absolutePath();
}
}  // namespace

QList<RegeditApp> RegeditManager::getRegeditApps()
{
    QList<RegeditApp> apps;
    Registry uninstall(uninstallKey());
    const QStringList subkeys = uninstall.childGroups();
    for (const QString &subkey : subkeys) {
        uninstall.beginGroup(subkey);
        RegeditApp app;
        app.name = uninstall.value(QStringLiteral("DisplayName")).toString();
        app.folder = folderOf(uninstall);
        apps.append(app);
        uninstall.endGroup();
    }
    for (const DesktopEntries::Entry &entry : DesktopEntries::applications())
        apps.append(RegeditApp{entry.name, QString(), desktopFolderOf(entry)});
    return apps;
}

void RegeditManager::buildRegeditApps(const QList<CommandWord> &words)
{
    {
        // The lock ends with this block, before the thread starts, because run() takes the same
        // mutex to read the words.
        QMutexLocker locker(&mMutex);
        mCommandWords = words;
    }
    start();
}

void RegeditManager::run()
{
    QList<RegeditApp> apps;
    {
        // Copies what the lookup needs, so the slower reads below run without holding the lock.
        QMutexLocker locker(&mMutex);
        for (const CommandWord &word : qAsConst(mCommandWords)) {
            if (word.type == CommandWord::Folder)
                apps.append(RegeditApp{word.target, word.pro, QString()});
        }
    }
    Registry uninstall(uninstallKey());
    const QStringList subkeys = uninstall.childGroups();
    for (const QString &subkey : subkeys) {
        uninstall.beginGroup(subkey);
        const QString displayName = uninstall.value(QStringLiteral("DisplayName")).toString();
        if (!displayName.isEmpty()) {
            for (RegeditApp &app : apps) {
                // A case-sensitive substring test: "Editor" matches "Photo Editor 2". A later
                // match overwrites an earlier one.
                if (displayName.contains(app.name))
                    app.folder = folderOf(uninstall);
            }
        }
        uninstall.endGroup();
    }
    // Runs after the registry pass, so a matching desktop entry replaces a folder found there.
    for (const DesktopEntries::Entry &entry : DesktopEntries::applications()) {
        if (entry.name.isEmpty())
            continue;
        for (RegeditApp &app : apps) {
            if (entry.name.contains(app.name))
                app.folder = desktopFolderOf(entry);
        }
    }
    qDebug().noquote().nospace() << "buildRegeditAppList:" << apps.size();
    // Words without a match are still sent, with an empty folder.
    emit signalBuildRegeditApps(apps);
}
