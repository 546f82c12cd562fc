// What the data folders hold (dictated text in the log, command words,
// settings, habits, the registry's stand-in) is readable by the user alone, whether the files are
// made now or were left open to others by an older run.
#include "Database/DBManager.h"
#include "Platform/AppPaths.h"
#include "Platform/Registry.h"
#include "TestMain.h"
#include "Utils/LogHandler.h"
#include "Utils/PreferencesUtils.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

struct Place
{
    QString path;
    bool folder;
};

QList<Place> places()
{
    return {{AppPaths::root(), true},
            {AppPaths::dataDir(), true},
            {AppPaths::logDir(), true},
            {LogHandler::logFilePath(), false},
            {PreferencesUtils::preferencesFilePath(), false},
            {PreferencesUtils::habitFilePath(), false},
            {DBManager::databaseFilePath(), false},
            {AppPaths::root() + QStringLiteral("/registry"), true},
            {Registry::hiveFile(QStringLiteral("HKEY_CURRENT_USER")), false}};
}

// The program's own work on each file: settings and habit stored, command
// words opened, one line logged, a registry value written.
void useEveryFile()
{
    UserPreferences preferences = PreferencesUtils::getInstance()->getUserPreferences();
    preferences.dpiValue = 2;
    PreferencesUtils::getInstance()->setUserPreferences(preferences);
    PreferencesUtils::getInstance()->updateUserHabit(5, QStringLiteral("https://a.test/"),
                                                     QStringLiteral("https://a.test/?q=*"));
    QVERIFY(DBManager::getInstance()->open());
    messageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("dictated words"));
    Registry run(
        QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
    run.setValue(QStringLiteral("VoxmiraIntl"), QStringLiteral("\"/opt/voxmira\""));
    QVERIFY(run.sync());
}

void verifyPrivate()
{
    for (const Place &place : places()) {
        QVERIFY2(QFileInfo::exists(place.path), qPrintable(place.path));
        QVERIFY2(
            modeOf(place.path) == (place.folder ? 0700 : 0600),
            qPrintable(place.path + QStringLiteral(": ") + QString::number(modeOf(place.path), 8)));
    }
}

}  // namespace

class TestPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ::umask(022); }

    // First, while nothing of the program has run in this process.
    void filesOfAnOlderRunAreTightened()
    {
        for (const Place &place : places()) {
            if (place.folder) {
                QVERIFY(QDir().mkpath(place.path));
                QVERIFY(QFile::setPermissions(place.path, QFileDevice::Permissions(0x7755)));
            } else {
                QFile file(place.path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.close();
                QVERIFY(file.setPermissions(QFileDevice::Permissions(0x6644)));
            }
        }
        QCOMPARE(modeOf(AppPaths::dataDir()), 0755);
        QCOMPARE(modeOf(PreferencesUtils::preferencesFilePath()), 0644);
        useEveryFile();
        verifyPrivate();
    }

    void newFilesArePrivate()
    {
        DBManager::getInstance()->close();
        QVERIFY(QDir(AppPaths::root()).removeRecursively());
        QFile::remove(PreferencesUtils::habitFilePath());
        useEveryFile();
        verifyPrivate();
        // A store replaces the settings file; the new one stays private.
        UserPreferences preferences = PreferencesUtils::getInstance()->getUserPreferences();
        preferences.dpiValue = 1;
        PreferencesUtils::getInstance()->setUserPreferences(preferences);
        QCOMPARE(modeOf(PreferencesUtils::preferencesFilePath()), 0600);
        const QStringList leftovers =
            QDir(AppPaths::dataDir()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
    }
};

VOXMIRA_TEST_MAIN(TestPrivateFiles)

#include "tst_privatefiles.moc"
