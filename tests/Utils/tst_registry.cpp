#include "Platform/Registry.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/RegeditManager.h"

#include <QSignalSpy>

// The registry stand-in and its two readers: auto start and installed
// programs.
class TestRegistry : public QObject
{
    Q_OBJECT

    static void writeRun(const QString &value)
    {
        Registry run(AppAutoRunUtils::runKey());
        run.setValue(AppAutoRunUtils::valueName(), value);
        QVERIFY(run.sync());
    }
    static QVariant readRun()
    {
        Registry run(AppAutoRunUtils::runKey());
        return run.value(AppAutoRunUtils::valueName());
    }
    static void addUninstall(const QString &subkey, const QList<QPair<QString, QString>> &values)
    {
        Registry entry(RegeditManager::uninstallKey() + QLatin1Char('\\') + subkey);
        for (const auto &value : values)
            entry.setValue(value.first, value.second);
        QVERIFY(entry.sync());
    }

private slots:
    void init() { Sandbox::reset(); }

    void hivesAreFilesUnderTheRoot()
    {
        Registry key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe"));
        key.setValue(QStringLiteral("."), QStringLiteral("C:\\Office\\EXCEL.EXE"));
        QVERIFY(key.sync());
        QCOMPARE(Registry::hiveFile(QStringLiteral("HKLM")),
                 Sandbox::root() + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.ini"));
        QVERIFY(QFile::exists(Registry::hiveFile(QStringLiteral("HKEY_LOCAL_MACHINE"))));
        Registry parent(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"));
        QCOMPARE(parent.childGroups(), QStringList{QStringLiteral("excel.exe")});
        parent.beginGroup(QStringLiteral("excel.exe"));
        QCOMPARE(parent.value(QStringLiteral(".")).toString(), QStringLiteral("C:\\Office\\EXCEL.EXE"));
        QVERIFY(!Registry(QStringLiteral("HKEY_NOWHERE\\x")).isValid());
    }

    void autoRunReading_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        const QString path = AppAutoRunUtils::programPath();
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("bare path") << path << true;
        QTest::newRow("quoted path") << (QLatin1Char('"') + path + QLatin1Char('"')) << true;
        QTest::newRow("other letter case") << path.toUpper() << false;
        QTest::newRow("other program") << QStringLiteral("C:\\Other\\other.exe") << false;
        QTest::newRow("path with arguments") << (path + QStringLiteral(" --hidden")) << false;
    }
    void autoRunReading()
    {
        QFETCH(QString, value);
        QFETCH(bool, on);
        if (!value.isEmpty())
            writeRun(value);
        QCOMPARE(AppAutoRunUtils::getInstance()->isAutoRun(), on);
    }

    void switchOnWritesQuotedPathOnce()
    {
        AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
        QSignalSpy spy(autoRun, &AppAutoRunUtils::signalChangeAutoRun);
        writeRun(AppAutoRunUtils::programPath().toUpper());
        QVERIFY(autoRun->setAutoRun(true));
        QVERIFY(autoRun->setAutoRun(true));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), true);
        QCOMPARE(readRun().toString(), QLatin1Char('"') + AppAutoRunUtils::programPath() + QLatin1Char('"'));
    }

    void switchOffLeavesEmptyValue()
    {
        AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
        writeRun(AppAutoRunUtils::programPath());
        QSignalSpy spy(autoRun, &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(autoRun->setAutoRun(false));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), false);
        QVERIFY(readRun().isValid());
        QCOMPARE(readRun().toString(), QString());
        QVERIFY(!autoRun->isAutoRun());
    }

    void switchOffLeavesOtherProgramAlone()
    {
        writeRun(QStringLiteral("C:\\Other\\other.exe"));
        QSignalSpy spy(AppAutoRunUtils::getInstance(), &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(AppAutoRunUtils::getInstance()->setAutoRun(false));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(readRun().toString(), QStringLiteral("C:\\Other\\other.exe"));
    }

    void installedFolders_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("uninstall");
        QTest::addColumn<QString>("folder");
        QTest::newRow("install location") << "D:\\Apps\\Tool" << "C:\\x\\unins.exe" << "D:\\Apps\\Tool";
        QTest::newRow("quoted install location") << "\"D:\\Apps\\Tool\"" << "" << "D:\\Apps\\Tool";
        QTest::newRow("quoted uninstaller with switch")
            << "" << "\"C:\\Program Files\\Tool\\unins000.exe\" /SILENT" << "C:\\Program Files\\Tool\\";
        QTest::newRow("backslash in the arguments")
            << "" << "\"C:\\Tool\\setup.exe\" /log=C:\\Temp\\x.log" << "C:\\Tool\\setup.exe /log=C:\\Temp\\";
        QTest::newRow("no backslash") << "" << "msiexec /x {1234}" << "";
    }
    void installedFolders()
    {
        QFETCH(QString, location);
        QFETCH(QString, uninstall);
        QFETCH(QString, folder);
        QList<QPair<QString, QString>> values = {{QStringLiteral("DisplayName"), QStringLiteral("Tool")}};
        if (!location.isEmpty())
            values.append({QStringLiteral("InstallLocation"), location});
        if (!uninstall.isEmpty())
            values.append({QStringLiteral("UninstallString"), uninstall});
        addUninstall(QStringLiteral("{TOOL}"), values);
        const QList<RegeditApp> apps = RegeditManager::getInstance()->getRegeditApps();
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.first().name, QStringLiteral("Tool"));
        QCOMPARE(apps.first().program, QString());
        QCOMPARE(apps.first().folder, folder);
    }

    void entryWithoutNameStillListed()
    {
        addUninstall(QStringLiteral("KB123"), {{QStringLiteral("InstallLocation"), QStringLiteral("C:\\KB")}});
        addUninstall(QStringLiteral("Editor"), {{QStringLiteral("DisplayName"), QStringLiteral("Editor 2")}});
        const QList<RegeditApp> apps = RegeditManager::getInstance()->getRegeditApps();
        QCOMPARE(apps.size(), 2);
        QStringList names;
        for (const RegeditApp &app : apps)
            names << app.name;
        names.sort();
        QCOMPARE(names, (QStringList{QString(), QStringLiteral("Editor 2")}));
        QVERIFY(RegeditManager::getInstance()->getRegeditApps().size() == 2);
    }

    void noUninstallKeyGivesEmptyList()
    {
        QVERIFY(RegeditManager::getInstance()->getRegeditApps().isEmpty());
    }

    void threadPathMatchesFolderWords()
    {
        addUninstall(QStringLiteral("A"), {{QStringLiteral("DisplayName"), QStringLiteral("Super Editor Pro")},
                                           {QStringLiteral("InstallLocation"), QStringLiteral("C:\\SE")}});
        addUninstall(QStringLiteral("B"), {{QStringLiteral("DisplayName"), QStringLiteral("Player")},
                                           {QStringLiteral("InstallLocation"), QStringLiteral("C:\\P")}});
        CommandWord folder;
        folder.type = CommandWord::Folder;
        folder.target = QStringLiteral("Editor");
        folder.pro = QStringLiteral("se.exe");
        CommandWord site;
        site.type = CommandWord::WebSite;
        site.target = QStringLiteral("Player");
        QSignalSpy spy(RegeditManager::getInstance(), &RegeditManager::signalBuildRegeditApps);
        RegeditManager::getInstance()->buildRegeditApps({folder, site});
        QVERIFY(spy.wait(5000));
        const auto apps = spy.first().first().value<QList<RegeditApp>>();
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.first().name, QStringLiteral("Editor"));
        QCOMPARE(apps.first().program, QStringLiteral("se.exe"));
        QCOMPARE(apps.first().folder, QStringLiteral("C:\\SE"));
        RegeditManager::getInstance()->wait();
    }
};

VOXMIRA_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
