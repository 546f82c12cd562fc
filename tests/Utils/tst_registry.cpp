#include "DesktopTree.h"
#include "Platform/DesktopEntries.h"
#include "Platform/Registry.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/RegeditManager.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

// The registry stand-in and its two readers, auto start and installed
// programs, with the desktop's autostart and application entries behind
// them.
class TestRegistry : public QObject
{
    Q_OBJECT

    static void writeRun(const QString &value)
    {
        Registry run(AppAutoRunUtils::runKey());
        run.setValue(AppAutoRunUtils::valueName(), value);
        // A failed check in a static helper returns from the helper alone: the test is marked as
        // failed but its remaining lines still run.
        QVERIFY(run.sync());
    }
    // Opens the key anew for each read. A missing value comes back as an invalid QVariant, an
    // emptied one as a valid but empty string, and the switch-off tests rely on that difference.
    static QVariant readRun()
    {
        Registry run(AppAutoRunUtils::runKey());
        return run.value(AppAutoRunUtils::valueName());
    }
    // The autostart entry as some writer left it.
    static void writeAutostartEntry(const QString &program, const QString &extraLine = QString())
    {
        // QFile::open() creates no folders, so the autostart folder has to exist first.
        QDir().mkpath(DesktopEntries::autostartFolder());
        QFile file(DesktopEntries::autostartFile(AppAutoRunUtils::valueName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Built by hand rather than with writeAutostart(), so a test can add a line such as
        // Hidden=true or have a program path quoted in a way writeAutostart() must avoid. An empty
        // extraLine merely leaves a blank line at the end.
        file.write(("[Desktop Entry]\nType=Application\nName=Voxmira\nExec="
                    + DesktopEntries::quoteExecArgument(program) + "\n" + extraLine + "\n")
                       .toUtf8());
    }
    static bool autostartEntryExists()
    {
        // Looks at the file's presence alone; an entry that starts some other program also answers
        // true.
        return QFile::exists(DesktopEntries::autostartFile(AppAutoRunUtils::valueName()));
    }
    // Writes just the values it is given, so a caller can leave out DisplayName or InstallLocation
    // to test an incomplete record.
    static void addUninstall(const QString &subkey, const QList<QPair<QString, QString>> &values)
    {
        Registry entry(RegeditManager::uninstallKey() + QLatin1Char('\\') + subkey);
        for (const auto &value : values)
            entry.setValue(value.first, value.second);
        QVERIFY(entry.sync());
    }

private slots:
    // Runs once, ahead of the first init(). The test folder goes in front of the inherited PATH,
    // so its own "viewer" is found before a system program of that name, while tools such as gio
    // can still be found.
    void initTestCase()
    {
        // Programs named without a folder are looked up along PATH.
        qputenv("PATH", (DesktopTree::binDir() + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH"));
    }
    // Qt Test calls this before every test function and, for data-driven tests, before every row,
    // so no row sees the Run value or entry of the row before it.
    void init()
    {
        Sandbox::reset();
        DesktopTree::reset();
    }

    void hivesAreFilesUnderTheRoot()
    {
        Registry key(QStringLiteral(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe"));
        key.setValue(QStringLiteral("."), QStringLiteral("C:\\Office\\EXCEL.EXE"));
        QVERIFY(key.sync());
        // The short name HKLM and the full name must lead to the same hive file.
        QCOMPARE(Registry::hiveFile(QStringLiteral("HKLM")),
                 Sandbox::root() + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.ini"));
        QVERIFY(QFile::exists(Registry::hiveFile(QStringLiteral("HKEY_LOCAL_MACHINE"))));
        // The key path ends in a backslash here, which must not hide the child or add an empty
        // group. The child's name has a dot in it and must come back whole.
        Registry parent(QStringLiteral(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"));
        QCOMPARE(parent.childGroups(), QStringList{QStringLiteral("excel.exe")});
        parent.beginGroup(QStringLiteral("excel.exe"));
        QCOMPARE(parent.value(QStringLiteral(".")).toString(),
                 QStringLiteral("C:\\Office\\EXCEL.EXE"));
        // A path whose first part is not a known hive gives an invalid object.
        QVERIFY(!Registry(QStringLiteral("HKEY_NOWHERE\\x")).isValid());
    }

    void autoRunReading_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>(
            "entry");  // the autostart entry: none, program, other, or a line it adds
        QTest::addColumn<bool>("on");
        const QString path = AppAutoRunUtils::programPath();
        const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
        // An empty value means that no Run value is written at all, not that an empty one is
        // stored.
        QTest::newRow("missing") << QString() << "none" << false;
        QTest::newRow("bare path") << path << "program" << true;
        QTest::newRow("quoted path") << quoted << "program" << true;
        // The path is compared with regard to letter case, so the same path in capitals counts as
        // off.
        QTest::newRow("other letter case") << path.toUpper() << "program" << false;
        QTest::newRow("other program")
            << QStringLiteral("C:\\Other\\other.exe") << "program" << false;
        // The value must be the path and nothing more, with or without quotes; one added argument
        // makes it count as off.
        QTest::newRow("path with arguments")
            << (path + QStringLiteral(" --hidden")) << "program" << false;
        // The desktop would not start it at login.
        QTest::newRow("no autostart entry") << quoted << "none" << false;
        QTest::newRow("entry starts another program") << quoted << "other" << false;
        QTest::newRow("entry switched off in the desktop")
            << quoted << "X-GNOME-Autostart-enabled=false" << false;
        QTest::newRow("entry hidden") << quoted << "Hidden=true" << false;
        // The reverse of "no autostart entry": the desktop would start the program, but without
        // the Run value the answer is still off.
        QTest::newRow("entry only in the desktop") << QString() << "program" << false;
    }
    void autoRunReading()
    {
        QFETCH(QString, value);
        QFETCH(QString, entry);
        QFETCH(bool, on);
        if (!value.isEmpty())
            writeRun(value);
        // "none" matches neither branch and writes no file. "program" gives a plain entry for this
        // program, and any other text, such as "Hidden=true", is added to that entry as a line of
        // its own.
        if (entry == QLatin1String("other"))
            writeAutostartEntry(QStringLiteral("/usr/bin/other"));
        else if (entry != QLatin1String("none"))
            writeAutostartEntry(AppAutoRunUtils::programPath(),
                                entry == QLatin1String("program") ? QString() : entry);
        QCOMPARE(AppAutoRunUtils::getInstance()->isAutoRun(), on);
    }

    void switchOnWritesQuotedPathOnce()
    {
        AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
        QSignalSpy spy(autoRun, &AppAutoRunUtils::signalChangeAutoRun);
        // A path in capitals reads as off, so the first setAutoRun(true) has work to do and
        // signals. The second finds auto start already on and stays silent, which makes one signal
        // for two calls.
        writeRun(AppAutoRunUtils::programPath().toUpper());
        QVERIFY(autoRun->setAutoRun(true));
        QVERIFY(autoRun->setAutoRun(true));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), true);
        QCOMPARE(readRun().toString(),
                 QLatin1Char('"') + AppAutoRunUtils::programPath() + QLatin1Char('"'));
        DesktopEntries::Entry entry;
        // The literal name pins the file that the switch writes, whatever valueName() returns.
        QVERIFY(
            DesktopEntries::read(DesktopEntries::autostartFile(QStringLiteral("Voxmira")), &entry));
        QCOMPARE(entry.values.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.command, QStringList{AppAutoRunUtils::programPath()});
        QCOMPARE(entry.program, QFileInfo(AppAutoRunUtils::programPath()).absoluteFilePath());
    }

    void switchOnRepairsAMissingEntry()
    {
        // The Run value is already right and just the desktop entry is missing. That state reads
        // as off, so switching on must write the entry and signal the change instead of stopping
        // at the good registry value.
        writeRun(QLatin1Char('"') + AppAutoRunUtils::programPath() + QLatin1Char('"'));
        QSignalSpy spy(AppAutoRunUtils::getInstance(), &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(AppAutoRunUtils::getInstance()->setAutoRun(true));
        QCOMPARE(spy.count(), 1);
        QVERIFY(autostartEntryExists());
        QVERIFY(AppAutoRunUtils::getInstance()->isAutoRun());
    }

    void entryThatCannotBeWrittenAnswersFalse()
    {
        // With a plain file in its place the folder cannot be created, so the entry cannot be
        // written. The call answers false and auto start still reads as off, yet the signal is
        // expected once.
        QFile blocker(DesktopEntries::autostartFolder());  // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy spy(AppAutoRunUtils::getInstance(), &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(!AppAutoRunUtils::getInstance()->setAutoRun(true));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!AppAutoRunUtils::getInstance()->isAutoRun());
    }

    void strayEntryGoesWhenSwitchedOff()
    {
        // Without a Run value auto start is already off, so no signal may come. The entry must go
        // all the same, and no empty Run value may be left behind where there was none.
        writeAutostartEntry(AppAutoRunUtils::programPath());
        QSignalSpy spy(AppAutoRunUtils::getInstance(), &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(AppAutoRunUtils::getInstance()->setAutoRun(false));
        QCOMPARE(spy.count(), 0);
        QVERIFY(!autostartEntryExists());
        QVERIFY(!readRun().isValid());
    }

    void switchOffLeavesEmptyValue()
    {
        AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
        // The unquoted path counts as on too, so this switch-off is a real change and signals once
        // with false.
        writeRun(AppAutoRunUtils::programPath());
        writeAutostartEntry(AppAutoRunUtils::programPath());
        QSignalSpy spy(autoRun, &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(autoRun->setAutoRun(false));
        QVERIFY(!autostartEntryExists());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), false);
        // The value is emptied, not removed: it is still there and valid, but holds no text.
        QVERIFY(readRun().isValid());
        QCOMPARE(readRun().toString(), QString());
        QVERIFY(!autoRun->isAutoRun());
    }

    void switchOffLeavesOtherProgramAlone()
    {
        // Both halves belong to another program, so this one is already off: the call succeeds,
        // sends no signal and leaves the value and the entry as they were.
        writeRun(QStringLiteral("C:\\Other\\other.exe"));
        writeAutostartEntry(QStringLiteral("/usr/bin/other"));
        QSignalSpy spy(AppAutoRunUtils::getInstance(), &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(AppAutoRunUtils::getInstance()->setAutoRun(false));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(readRun().toString(), QStringLiteral("C:\\Other\\other.exe"));
        QVERIFY(autostartEntryExists());
    }

    void percentInTheProgramPath()
    {
        // A program in a folder whose name holds "%": the entry must be one
        // the desktop loads, and it must start that program.
        const QString folder = DesktopTree::binDir() + QStringLiteral("/100% sure");
        QVERIFY(QDir().mkpath(folder));
        const QString marker = DesktopTree::binDir() + QStringLiteral("/started");
        const QString program = folder + QStringLiteral("/vox");
        {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // "$0" is the path the script was started by, so the marker file shows which program
            // really ran.
            file.write("#!/bin/sh\necho \"$0\" > '" + marker.toUtf8() + "'\n");
            // Closed before it is started, since Linux refuses to run a file that is still open
            // for writing.
            file.close();
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        QVERIFY(DesktopEntries::writeAutostart(QStringLiteral("Voxmira"), program));
        QCOMPARE(DesktopEntries::autostartProgram(QStringLiteral("Voxmira")), program);

        // Desktops look the first word up before "%%" becomes "%".
        DesktopEntries::Entry entry;
        QVERIFY(
            DesktopEntries::read(DesktopEntries::autostartFile(QStringLiteral("Voxmira")), &entry));
        const QString exec = entry.values.value(QStringLiteral("Exec"));
        // splitExec() turns "%%" into "%", so each "%" is doubled first to cancel that out and get
        // the first word just as it stands in the file. A raw "100%%" becomes "100%%%%" and comes
        // back as "100%%", a folder that does not exist, so the lookup below would fail. An empty
        // command gives an empty word, which fails too.
        const QString lookedUp =
            DesktopEntries::splitExec(QString(exec).replace(QLatin1Char('%'), QStringLiteral("%%")))
                .value(0);
        QVERIFY2(!QStandardPaths::findExecutable(lookedUp).isEmpty(), qPrintable(exec));

        // The entry as GLib's desktops read and start it, where the tool is here.
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        // This part is skipped without a failure where gio is not installed.
        if (!gio.isEmpty()) {
            QProcess launch;
            launch.start(gio, {QStringLiteral("launch"),
                               DesktopEntries::autostartFile(QStringLiteral("Voxmira"))});
            QVERIFY(launch.waitForFinished(10000));
            QCOMPARE(launch.exitCode(), 0);
            // Gives an empty array as long as the marker does not exist. The trim takes off the
            // line break that echo adds.
            auto startedBy = [&marker] {
                QFile started(marker);
                return started.open(QIODevice::ReadOnly) ? started.readAll().trimmed()
                                                         : QByteArray();
            };
            // gio may return before the script has written its marker, so the comparison is
            // repeated until it holds or times out.
            QTRY_COMPARE(startedBy(), program.toUtf8());
        }

        // An entry written with "%%" in the program itself is one the desktop
        // drops: it does not count as switched on.
        writeAutostartEntry(program);
        // The file is there and names an existing program, but the answer is empty because the
        // desktop would not load it.
        QCOMPARE(DesktopEntries::autostartProgram(QStringLiteral("Voxmira")), QString());

        // The program deleted (its build folder removed): the entry stays
        // behind, naming nothing the desktop can start.
        const QString built = DesktopTree::binDir() + QStringLiteral("/build/src/VoxmiraIntl");
        QVERIFY(QDir().mkpath(QFileInfo(built).path()));
        QVERIFY(QFile::copy(program, built));
        QVERIFY(DesktopEntries::writeAutostart(QStringLiteral("Voxmira"), built));
        // Checked once while the program exists, so that the empty answer further down can come
        // from nothing but its removal.
        QCOMPARE(DesktopEntries::autostartProgram(QStringLiteral("Voxmira")), built);
        QVERIFY(QDir(DesktopTree::binDir() + QStringLiteral("/build")).removeRecursively());
        QVERIFY(QFile::exists(DesktopEntries::autostartFile(QStringLiteral("Voxmira"))));
        QCOMPARE(DesktopEntries::autostartProgram(QStringLiteral("Voxmira")), QString());
    }

    // "Exec" values are taken apart as the desktop does, never by a shell.
    void execLines_data()
    {
        QTest::addColumn<QString>("exec");  // as it stands in the file
        QTest::addColumn<QStringList>("command");
        // A field code that stands alone, like %U, leaves no empty argument behind.
        QTest::newRow("field codes left out")
            << "libreoffice --writer %U" << QStringList{"libreoffice", "--writer"};
        QTest::newRow("quoted program")
            << "\"/opt/WPS Office/wps\" %F" << QStringList{"/opt/WPS Office/wps"};
        // "%%" becomes a plain "%", while %c inside a word is cut out and the rest, "--name=",
        // stays an argument.
        QTest::newRow("percent sign")
            << "tool 100%% --name=%c" << QStringList{"tool", "100%", "--name="};
        QTest::newRow("escapes in quotes") << "\"a\\\\b\" \"say \\\"hi\\\"\" \"\\\\$HOME\""
                                           << QStringList{"a\\b", "say \"hi\"", "$HOME"};
        QTest::newRow("semicolon stays an argument")
            << "sh -c x;rm" << QStringList{"sh", "-c", "x;rm"};
        // No text gives no arguments, not one empty argument.
        QTest::newRow("empty") << "" << QStringList{};
    }
    void execLines()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, command);
        QCOMPARE(DesktopEntries::splitExec(exec), command);
    }

    void execQuotingRoundTrips_data()
    {
        QTest::addColumn<QString>("program");
        // Unquoted, this path would fall apart at the blank into "/opt/Vox" and
        // "Mira/VoxmiraIntl".
        QTest::newRow("blanks") << "/opt/Vox Mira/VoxmiraIntl";
        QTest::newRow("quote") << "/opt/a\"b/VoxmiraIntl";
        QTest::newRow("shell characters") << "/opt/$HOME`id`;x/VoxmiraIntl";
        QTest::newRow("backslash") << "/opt/back\\slash/VoxmiraIntl";
        QTest::newRow("percent") << "/opt/100%/VoxmiraIntl";
    }
    void execQuotingRoundTrips()
    {
        QFETCH(QString, program);
        // Comparing with a list of one also catches a path that was split into several words.
        QCOMPARE(DesktopEntries::splitExec(DesktopEntries::quoteExecArgument(program)),
                 QStringList{program});
    }

    void installedFolders_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("uninstall");
        QTest::addColumn<QString>("folder");
        // InstallLocation wins over the uninstall command and is taken as it is, with no backslash
        // added.
        QTest::newRow("install location") << "D:\\Apps\\Tool"
                                          << "C:\\x\\unins.exe"
                                          << "D:\\Apps\\Tool";
        QTest::newRow("quoted install location") << "\"D:\\Apps\\Tool\""
                                                 << ""
                                                 << "D:\\Apps\\Tool";
        // With no location the folder comes from the uninstall command: the quotes go, then
        // everything after the last backslash. The backslash itself stays, unlike in the rows with
        // a location.
        QTest::newRow("quoted uninstaller with switch")
            << ""
            << "\"C:\\Program Files\\Tool\\unins000.exe\" /SILENT"
            << "C:\\Program Files\\Tool\\";
        QTest::newRow("backslash in the arguments")
            << ""
            << "\"C:\\Tool\\setup.exe\" /log=C:\\Temp\\x.log"
            << "C:\\Tool\\setup.exe /log=C:\\Temp\\";
        // With no backslash there is no folder to take, but the program is still listed, with an
        // empty one.
        QTest::newRow("no backslash") << ""
                                      << "msiexec /x {1234}"
                                      << "";
    }
    void installedFolders()
    {
        QFETCH(QString, location);
        QFETCH(QString, uninstall);
        QFETCH(QString, folder);
        QList<QPair<QString, QString>> values = {
            {QStringLiteral("DisplayName"), QStringLiteral("Tool")}};
        // An empty column leaves the value out of the key altogether, so the reader meets a
        // missing value and not an empty one.
        if (!location.isEmpty())
            values.append({QStringLiteral("InstallLocation"), location});
        if (!uninstall.isEmpty())
            values.append({QStringLiteral("UninstallString"), uninstall});
        addUninstall(QStringLiteral("{TOOL}"), values);
        const QList<RegeditApp> apps = RegeditManager::getInstance()->getRegeditApps();
        // Counts on init() having left no application entries, since those would be listed as
        // well.
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.first().name, QStringLiteral("Tool"));
        // The plain list leaves the program empty; it is filled in buildRegeditApps() from a
        // command word.
        QCOMPARE(apps.first().program, QString());
        QCOMPARE(apps.first().folder, folder);
    }

    void entryWithoutNameStillListed()
    {
        addUninstall(QStringLiteral("KB123"),
                     {{QStringLiteral("InstallLocation"), QStringLiteral("C:\\KB")}});
        addUninstall(QStringLiteral("Editor"),
                     {{QStringLiteral("DisplayName"), QStringLiteral("Editor 2")}});
        const QList<RegeditApp> apps = RegeditManager::getInstance()->getRegeditApps();
        QCOMPARE(apps.size(), 2);
        QStringList names;
        for (const RegeditApp &app : apps)
            names << app.name;
        // Sorted because the order of the keys is not what is tested here; the empty name comes
        // first.
        names.sort();
        QCOMPARE(names, (QStringList{QString(), QStringLiteral("Editor 2")}));
        // Asking again must give two programs, not four: the list is not added to from call to
        // call.
        QVERIFY(RegeditManager::getInstance()->getRegeditApps().size() == 2);
    }

    void desktopEntriesFollowTheRecord()
    {
        const QString editor = DesktopTree::program(QStringLiteral("editor"));
        // The path is not needed, just the file: the viewer entry below names its program without
        // a folder and has to find it along PATH.
        DesktopTree::program(QStringLiteral("viewer"));
        addUninstall(QStringLiteral("{TOOL}"),
                     {{QStringLiteral("DisplayName"), QStringLiteral("Tool")},
                      {QStringLiteral("InstallLocation"), QStringLiteral("C:\\Tool")}});
        // The data home comes first and hides the same id further on.
        DesktopTree::application(DesktopTree::dataHome(), QStringLiteral("editor.desktop"),
                                 {QStringLiteral("Type=Application"), QStringLiteral("Name=Editor"),
                                  QStringLiteral("Exec=") + editor + QStringLiteral(" %F")});
        DesktopTree::application(DesktopTree::dataDir(), QStringLiteral("editor.desktop"),
                                 {QStringLiteral("Type=Application"),
                                  QStringLiteral("Name=System Editor"),
                                  QStringLiteral("Exec=/usr/bin/editor")});
        // Lies in a subfolder, so entries must be searched for below the top level too. Its folder
        // in the result comes from finding "viewer" along PATH.
        DesktopTree::application(DesktopTree::dataDir(), QStringLiteral("graphics/viewer.desktop"),
                                 {QStringLiteral("Type=Application"),
                                  QStringLiteral("Name=Image Viewer"),
                                  QStringLiteral("Exec=viewer %U")});
        // Its program exists, so Hidden=true alone keeps it off the list.
        DesktopTree::application(DesktopTree::dataDir(), QStringLiteral("gone.desktop"),
                                 {QStringLiteral("Type=Application"), QStringLiteral("Name=Gone"),
                                  QStringLiteral("Exec=") + editor, QStringLiteral("Hidden=true")});
        // Exec would work here, but TryExec names a program that is not there, and that is enough
        // to drop the entry.
        DesktopTree::application(
            DesktopTree::dataDir(), QStringLiteral("notinstalled.desktop"),
            {QStringLiteral("Type=Application"), QStringLiteral("Name=Not Installed"),
             QStringLiteral("Exec=") + editor, QStringLiteral("TryExec=/nonexistent/tool")});
        DesktopTree::application(DesktopTree::dataDir(), QStringLiteral("site.desktop"),
                                 {QStringLiteral("Type=Link"), QStringLiteral("Name=Site"),
                                  QStringLiteral("URL=https://example.invalid/")});
        // Exec points nowhere too, but without a TryExec line the entry stays listed, with an
        // empty folder.
        DesktopTree::application(DesktopTree::dataDir(), QStringLiteral("broken.desktop"),
                                 {QStringLiteral("Type=Application"), QStringLiteral("Name=Broken"),
                                  QStringLiteral("Exec=/nonexistent/broken")});
        QStringList seen;
        for (const RegeditApp &app : RegeditManager::getInstance()->getRegeditApps()) {
            QVERIFY(app.program.isEmpty());
            seen << app.name + QLatin1Char('|') + app.folder;
        }
        // The order is part of the check: the registry's record first, then the data home, then
        // the system data folder. "System Editor" is absent because the data home has the same id.
        QCOMPARE(seen, (QStringList{QStringLiteral("Tool|C:\\Tool"),
                                    QStringLiteral("Editor|") + DesktopTree::binDir(),
                                    QStringLiteral("Broken|"),
                                    QStringLiteral("Image Viewer|") + DesktopTree::binDir()}));
    }

    void noUninstallKeyGivesEmptyList()
    {
        // With neither an uninstall key nor application entries, the result is an empty list.
        QVERIFY(RegeditManager::getInstance()->getRegeditApps().isEmpty());
    }

    void threadPathMatchesFolderWords()
    {
        addUninstall(QStringLiteral("A"),
                     {{QStringLiteral("DisplayName"), QStringLiteral("Super Editor Pro")},
                      {QStringLiteral("InstallLocation"), QStringLiteral("C:\\SE")}});
        addUninstall(QStringLiteral("B"),
                     {{QStringLiteral("DisplayName"), QStringLiteral("Player")},
                      {QStringLiteral("InstallLocation"), QStringLiteral("C:\\P")}});
        DesktopTree::application(
            DesktopTree::dataDir(), QStringLiteral("viewer.desktop"),
            {QStringLiteral("Type=Application"), QStringLiteral("Name=Image Viewer"),
             QStringLiteral("Exec=") + DesktopTree::program(QStringLiteral("viewer"))});
        // A folder word is matched against part of a program's name: "Viewer" finds "Image
        // Viewer", which comes from a desktop entry, and "Editor" finds "Super Editor Pro" from
        // the registry.
        CommandWord viewer;
        viewer.type = CommandWord::Folder;
        viewer.target = QStringLiteral("Viewer");
        CommandWord folder;
        folder.type = CommandWord::Folder;
        folder.target = QStringLiteral("Editor");
        folder.pro = QStringLiteral("se.exe");
        // "Player" is an installed program too, but a web site word must not be looked up, so this
        // one adds nothing to the result.
        CommandWord site;
        site.type = CommandWord::WebSite;
        site.target = QStringLiteral("Player");
        // Set up before the build starts, so that the signal cannot be missed.
        QSignalSpy spy(RegeditManager::getInstance(), &RegeditManager::signalBuildRegeditApps);
        RegeditManager::getInstance()->buildRegeditApps({folder, site, viewer});
        QVERIFY(spy.wait(5000));
        const auto apps = spy.first().first().value<QList<RegeditApp>>();
        // Three words go in and two programs come out. The count is checked first, so at(1) below
        // stays within the list.
        QCOMPARE(apps.size(), 2);
        QCOMPARE(apps.at(1).folder, DesktopTree::binDir());
        // The result has the name and program of the command word, "Editor" and "se.exe", and
        // takes just the folder from the installed program.
        QCOMPARE(apps.first().name, QStringLiteral("Editor"));
        QCOMPARE(apps.first().program, QStringLiteral("se.exe"));
        QCOMPARE(apps.first().folder, QStringLiteral("C:\\SE"));
        // The signal can arrive while the thread is still ending. Waiting here keeps it from
        // running on into the next test.
        RegeditManager::getInstance()->wait();
    }
};

// The moc file has to be included after this because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code is not built in and the link fails.
VOXMIRA_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
