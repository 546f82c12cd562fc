#include "Utils/RegeditManager.h"

#include "Platform/Registry.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

RegeditManager *RegeditManager::getInstance()
{
    return sharedInstance([] { return new RegeditManager; });
}

RegeditManager::RegeditManager()
{
    qRegisterMetaType<RegeditApp>("RegeditApp");
    qRegisterMetaType<QList<RegeditApp>>("QList<RegeditApp>");
}

QString RegeditManager::uninstallKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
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
    return apps;
}

void RegeditManager::buildRegeditApps(const QList<CommandWord> &words)
{
    {
        QMutexLocker locker(&mMutex);
        mCommandWords = words;
    }
    start();
}

void RegeditManager::run()
{
    QList<RegeditApp> apps;
    {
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
                if (displayName.contains(app.name))
                    app.folder = folderOf(uninstall);
            }
        }
        uninstall.endGroup();
    }
    qDebug().noquote().nospace() << "buildRegeditAppList:" << apps.size();
    emit signalBuildRegeditApps(apps);
}
