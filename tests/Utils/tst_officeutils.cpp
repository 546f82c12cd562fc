/*
 * Tests how OfficeUtils finds and starts a word, spreadsheet or presentation program from registry
 * records, a fixed folder and desktop entries. scenario() sets up one named installation in the
 * sandbox, and opens() then creates an OfficeUtils, calls one open method and compares its answer
 * with what the journal shell recorded. The rows fix the order of preference: registry records
 * come before desktop entries, and Microsoft's suite before WPS. init() clears sandbox, desktop
 * tree and journal, so no row sees the installation or the starts of another.
 */
#include "DesktopTree.h"
#include "Platform/Registry.h"
#include "Platform/ShellJournal.h"
#include "Platform/SystemDrive.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/OfficeUtils.h"

#include <QDir>

// mShell is a member so that it lives as long as the test object, since Shell is given its address
// for the whole run.
class TestOfficeUtils : public QObject
{
    Q_OBJECT
    JournalShell mShell;

    static void set(const QString &key, const QString &name, const QString &value)
    {
        // Written through a Registry object of its own and synced, so the value is stored before
        // OfficeUtils looks for it.
        Registry registry(key);
        registry.setValue(name, value);
        QVERIFY(registry.sync());
    }
    // The name "." stands for the key's default value. Both values are written even when empty, so
    // a row can test a record with a Path but an empty default.
    static void appPath(const QString &program, const QString &defaultValue, const QString &path)
    {
        set(OfficeUtils::appPathsKey() + program, QStringLiteral("."), defaultValue);
        set(OfficeUtils::appPathsKey() + program, QStringLiteral("Path"), path);
    }
    // Writing one value makes the subkey exist. It marks a WPS program as present but gives no
    // folder; wpsVersion() adds that.
    static void wpsSubkey(const QString &subkey)
    {
        set(OfficeUtils::kingsoftKey() + subkey, QStringLiteral("Version"), subkey);
    }
    // The version is part of the key, and the expected paths depend on it: root "C:\WPS" with 6.0
    // leads to "C:\WPS\office6\wps.exe".
    static void wpsVersion(const QString &version, const QString &root)
    {
        set(OfficeUtils::kingsoftKey() + version + QStringLiteral("\\common"),
            QStringLiteral("InstallRoot"), root);
    }
    static void microsoftOffice()
    {
        set(OfficeUtils::microsoftKey() + QStringLiteral("16.0"), QStringLiteral("Version"),
            QStringLiteral("16"));
    }

    // An application entry of the suite in the private XDG data folder,
    // starting a stand-in program of that name.
    static void desktopEntry(const QString &id, const QString &program, const QString &arguments)
    {
        DesktopTree::application(DesktopTree::dataDir(), id,
                                 {QStringLiteral("Type=Application"), QStringLiteral("Name=") + id,
                                  QStringLiteral("Exec=") + DesktopTree::program(program)
                                      + QLatin1Char(' ') + arguments});
    }
    // The three entries share one program and differ in the switch, so the recorded arguments show
    // which entry was chosen.
    static void libreOffice(const QString &prefix = QStringLiteral("libreoffice-"),
                            const QString &program = QStringLiteral("libreoffice"))
    {
        desktopEntry(prefix + QStringLiteral("writer.desktop"), program,
                     QStringLiteral("--writer %U"));
        desktopEntry(prefix + QStringLiteral("calc.desktop"), program, QStringLiteral("--calc %U"));
        desktopEntry(prefix + QStringLiteral("impress.desktop"), program,
                     QStringLiteral("--impress %U"));
    }

    // A name without a branch, such as "none", sets up nothing and so stands for an empty machine.
    static void scenario(const QString &name)
    {
        if (name == QLatin1String("fixed folder")) {
            // Makes the folder but no program file in it. The row still expects a start, so the
            // folder alone is enough. The notepad record belongs to no suite and must not get in
            // the way.
            QDir().mkpath(
                SystemDrive::localPath(QStringLiteral("C:\\Program Files\\MS2007SP3\\Office12\\")));
            appPath(QStringLiteral("notepad.exe"), QStringLiteral("C:\\Windows\\notepad.exe"),
                    QString());
        } else if (name == QLatin1String("word in capitals")) {
            appPath(QStringLiteral("WINWORD.EXE"), QStringLiteral("C:\\Office\\WINWORD.EXE"),
                    QStringLiteral("C:\\Office\\"));
        } else if (name == QLatin1String("path ends in semicolon")) {
            // The default value is empty, so the program has to come from Path: the semicolon
            // goes, then a backslash and "excel.exe" are added.
            appPath(QStringLiteral("excel.exe"), QString(), QStringLiteral("C:\\Office;"));
        } else if (name == QLatin1String("path ends in backslash")) {
            appPath(QStringLiteral("powerpnt.exe"), QString(), QStringLiteral("C:\\Office\\"));
        } else if (name == QLatin1String("quoted path")) {
            // The quotes are part of the stored value. The result must match that of the row
            // without quotes.
            appPath(QStringLiteral("powerpnt.exe"), QString(), QStringLiteral("\"C:\\Office\\\""));
        } else if (name == QLatin1String("both suites")) {
            // Both suites offer a spreadsheet program here, so the start shows which one is
            // preferred.
            microsoftOffice();
            appPath(QStringLiteral("excel.exe"), QStringLiteral("C:\\MS\\EXCEL.EXE"),
                    QStringLiteral("C:\\MS"));
            wpsSubkey(QStringLiteral("et"));
            wpsVersion(QStringLiteral("9.0"), QStringLiteral("C:\\WPS"));
        } else if (name == QLatin1String("wps word only")) {
            wpsSubkey(QStringLiteral("wps"));
            wpsVersion(QStringLiteral("6.0"), QStringLiteral("C:\\WPS"));
        } else if (name == QLatin1String("wps 12.0")) {
            wpsSubkey(QStringLiteral("wps"));
            wpsVersion(QStringLiteral("12.0"), QStringLiteral("C:\\WPS"));
        } else if (name == QLatin1String("office key only")) {
            microsoftOffice();
        } else if (name == QLatin1String("libreoffice")) {
            libreOffice();
        } else if (name == QLatin1String("libreoffice of its makers")) {
            // Both the entry names and the program carry a version number, so neither can be found
            // by the exact name "libreoffice".
            libreOffice(QStringLiteral("libreoffice7.6-"), QStringLiteral("libreoffice7.6"));
        } else if (name == QLatin1String("wps for linux")) {
            desktopEntry(QStringLiteral("wps-office-wps.desktop"), QStringLiteral("wps"),
                         QStringLiteral("%F"));
            desktopEntry(QStringLiteral("wps-office-et.desktop"), QStringLiteral("et"),
                         QStringLiteral("%F"));
        } else if (name == QLatin1String("both on the desktop")) {
            libreOffice();
            desktopEntry(QStringLiteral("wps-office-et.desktop"), QStringLiteral("et"),
                         QStringLiteral("%F"));
        } else if (name == QLatin1String("record and desktop")) {
            // Only the spreadsheet program has a registry record. The other kinds must come from
            // the desktop entries.
            appPath(QStringLiteral("excel.exe"), QStringLiteral("C:\\MS\\EXCEL.EXE"),
                    QStringLiteral("C:\\MS"));
            libreOffice();
        } else if (name == QLatin1String("suite entry without its program")) {
            // The entry itself is complete, but its program does not exist, so it must not count
            // as an installed office.
            DesktopTree::application(
                DesktopTree::dataDir(), QStringLiteral("libreoffice-writer.desktop"),
                {QStringLiteral("Type=Application"), QStringLiteral("Name=Writer"),
                 QStringLiteral("Exec=/nonexistent/libreoffice --writer %U")});
        }
    }

private slots:
    void initTestCase() { Shell::setInstanceForTest(&mShell); }
    void init()
    {
        Sandbox::reset();
        DesktopTree::reset();
        mShell.clear();
    }

    // hasOffice and answer are separate columns because a suite can be present without the wanted
    // program: hasOffice() is then true while the open method returns false.
    void opens_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("hasOffice");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>(
            "started");  // "-" when nothing starts; "bin/" is the stand-in folder
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing installed") << "none"
                                           << "word" << false << false << "-" << QStringList();
        QTest::newRow("fixed folder")
            << "fixed folder"
            << "ppt" << true << true
            << SystemDrive::localPath("C:\\Program Files\\MS2007SP3\\Office12\\powerpnt.exe")
            << QStringList();
        QTest::newRow("word in capitals")
            << "word in capitals"
            << "word" << true << true << SystemDrive::localPath("C:\\Office\\WINWORD.EXE")
            << QStringList();
        QTest::newRow("path ends in semicolon")
            << "path ends in semicolon"
            << "excel" << true << true << SystemDrive::localPath("C:\\Office\\excel.exe")
            << QStringList();
        QTest::newRow("path ends in backslash")
            << "path ends in backslash"
            << "ppt" << true << true << SystemDrive::localPath("C:\\Office\\powerpnt.exe")
            << QStringList();
        QTest::newRow("quoted path")
            << "quoted path"
            << "ppt" << true << true << SystemDrive::localPath("C:\\Office\\powerpnt.exe")
            << QStringList();
        QTest::newRow("both suites prefer Microsoft")
            << "both suites"
            << "excel" << true << true << SystemDrive::localPath("C:\\MS\\EXCEL.EXE")
            << QStringList();
        QTest::newRow("wps word") << "wps word only"
                                  << "word" << true << true
                                  << SystemDrive::localPath("C:\\WPS\\office6\\wps.exe")
                                  << QStringList();
        // The "wps" subkey stands for the word program alone. The version key names a folder, but
        // without an "et" subkey no spreadsheet program is started.
        QTest::newRow("wps without spreadsheet")
            << "wps word only"
            << "excel" << true << false << "-" << QStringList();
        // Found by subkey name only: an empty path starts and still counts.
        QTest::newRow("wps 12.0 gives no path") << "wps 12.0"
                                                << "word" << true << true << "" << QStringList();
        // The version key alone counts as an installed office, but no record tells where a program
        // is.
        QTest::newRow("office key without programs")
            << "office key only"
            << "word" << true << false << "-" << QStringList();
        QTest::newRow("libreoffice writer")
            << "libreoffice"
            << "word" << true << true << "bin/libreoffice" << QStringList{"--writer"};
        QTest::newRow("libreoffice impress")
            << "libreoffice"
            << "ppt" << true << true << "bin/libreoffice" << QStringList{"--impress"};
        QTest::newRow("libreoffice of its makers")
            << "libreoffice of its makers"
            << "excel" << true << true << "bin/libreoffice7.6" << QStringList{"--calc"};
        QTest::newRow("wps for linux") << "wps for linux"
                                       << "excel" << true << true << "bin/et" << QStringList();
        QTest::newRow("wps for linux without presentations")
            << "wps for linux"
            << "ppt" << true << false << "-" << QStringList();
        // Both desktop suites have a spreadsheet entry, and the LibreOffice one must win.
        QTest::newRow("libreoffice before wps")
            << "both on the desktop"
            << "excel" << true << true << "bin/libreoffice" << QStringList{"--calc"};
        QTest::newRow("record before desktop")
            << "record and desktop"
            << "excel" << true << true << SystemDrive::localPath("C:\\MS\\EXCEL.EXE")
            << QStringList();
        // The choice is made for each program: the same scenario starts the recorded program for
        // "excel" but the desktop entry for "word".
        QTest::newRow("desktop fills the rest")
            << "record and desktop"
            << "word" << true << true << "bin/libreoffice" << QStringList{"--writer"};
        QTest::newRow("suite entry without its program")
            << "suite entry without its program"
            << "word" << false << false << "-" << QStringList();
    }
    void opens()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, program);
        QFETCH(bool, hasOffice);
        QFETCH(bool, answer);
        QFETCH(QString, started);
        QFETCH(QStringList, arguments);
        if (started.startsWith(QLatin1String("bin/")))
            started = DesktopTree::binDir() + started.mid(3);
        // The class name is needed because the fetched variable scenario hides the function. The
        // installation is set up before office is created, so it is there whenever OfficeUtils
        // reads it.
        TestOfficeUtils::scenario(scenario);
        OfficeUtils office;
        QCOMPARE(office.hasOffice(), hasOffice);
        bool result = false;
        if (program == QLatin1String("word"))
            result = office.openWord();
        else if (program == QLatin1String("excel"))
            result = office.openExcel();
        else
            result = office.openPPT();
        QCOMPARE(result, answer);
        // "-" asks for no start at all, while an empty text asks for one start with an empty file
        // name, as in the "wps 12.0" row.
        if (started == QLatin1String("-")) {
            QVERIFY(mShell.starts().isEmpty());
        } else {
            QCOMPARE(mShell.starts().size(), 1);
            QCOMPARE(mShell.starts().first().file, started);
            QCOMPARE(mShell.starts().first().arguments, arguments);
        }
    }

    // With two version keys present, the paths of 9.0 replace those of 6.0. The spreadsheet and
    // presentation paths are set too although only the "wps" subkey exists: they follow from the
    // version key. They stay Windows paths here, while a start records the local form.
    void laterVersionOverwritesPaths()
    {
        wpsSubkey(QStringLiteral("wps"));
        wpsVersion(QStringLiteral("6.0"), QStringLiteral("C:\\Old"));
        wpsVersion(QStringLiteral("9.0"), QStringLiteral("C:\\New"));
        OfficeUtils office;
        QCOMPARE(office.wpsWordPath(), QStringLiteral("C:\\New\\office9\\wps.exe"));
        QCOMPARE(office.wpsExcelPath(), QStringLiteral("C:\\New\\office9\\et.exe"));
        QCOMPARE(office.wpsPptPath(), QStringLiteral("C:\\New\\office9\\wpp.exe"));
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in this source
// file.
VOXMIRA_TEST_MAIN(TestOfficeUtils)
#include "tst_officeutils.moc"
