#pragma once

#include "Platform/SingleInstance.h"
#include "Records/CommandWord.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QThread>

class Registry;

// One program that the system lists as installed.
struct RegeditApp
{
    QString name;     // "DisplayName"
    QString program;  // executable name
    QString folder;   // installation folder
};
Q_DECLARE_METATYPE(RegeditApp)

// Lists installed programs from the Uninstall key and the desktop's
// application entries, so a voice command can start one by its name.
class RegeditManager : public QThread, public SingleInstance<RegeditManager>
{
    Q_OBJECT
public:
    static RegeditManager *getInstance();

    static QString uninstallKey();

    // Reads the key and the desktop entries now, on the caller's thread; one
    // record per subkey, then one per application entry.
    QList<RegeditApp> getRegeditApps();

    // Looks up, on the instance's own thread, the folder of each folder-type
    // command word's program; answers through signalBuildRegeditApps.
    void buildRegeditApps(const QList<CommandWord> &words);

    // The folder of the entry that is the current group of settings.
    static QString folderOf(const Registry &entry);

signals:
    void signalBuildRegeditApps(QList<RegeditApp> apps);

protected:
    void run() override;

private:
    RegeditManager();

    QMutex mMutex;
    QList<CommandWord> mCommandWords;
};
