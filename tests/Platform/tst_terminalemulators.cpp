// Terminal emulators told by their window's class or process, against the
// desktop's application entries.
#include "Platform/TerminalEmulators.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// initTestCase sets up two runnable programs and a desktop entry for each, one in the terminal
// category and one not. The rows then ask isTerminal() from its two sides: byClass gives a window
// class and no process, byProcess gives a live process and a class that does not tell. The editor
// is the control in both, as it differs from the terminal by its category.
class TestTerminalEmulators : public QObject
{
    Q_OBJECT
    QTemporaryDir mFolder;

    QString program(const QString &name) const { return mFolder.filePath(name); }

    // The id is the whole file name, with .desktop. The body lands in the [Desktop Entry] group
    // opened here, so it holds plain key lines only.
    void writeEntry(const QString &id, const QByteArray &body)
    {
        const QString folder =
            qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QLatin1Char('/') + id);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + body);
    }

private slots:
    void initTestCase()
    {
        // A terminal of the desktop that no list knows, and an editor.
        for (const char *name : {"fancyterm", "editorprog"}) {
            // A copy of sleep is a real program under a name of its own, which can be started and
            // stays alive as long as it is told.
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program(QLatin1String(name))));
        }
        // Id, window class and program name all differ, so each row of byClass can match by one of
        // them only. The argument after the program must not count as part of its name.
        writeEntry(QStringLiteral("org.example.Fancy.desktop"),
                   "Name=Fancy\nCategories=System;TerminalEmulator;\nStartupWMClass=FancyWM\nExec="
                       + QFile::encodeName(program(QStringLiteral("fancyterm"))) + " --tab\n");
        writeEntry(QStringLiteral("org.example.Editor.desktop"),
                   "Name=Editor\nCategories=Utility;TextEditor;\nExec="
                       + QFile::encodeName(program(QStringLiteral("editorprog"))) + " %F\n");
    }

    void byClass_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("XTerm") << "XTerm" << true;
        QTest::newRow("GNOME Terminal") << "Gnome-terminal" << true;
        QTest::newRow("Konsole, either case") << "Konsole" << true;
        // The whole name has to match; "XTerm" at its start is not enough.
        QTest::newRow("a name that only starts like one") << "XTermination" << false;
        QTest::newRow("no class") << "" << false;
        QTest::newRow("the class its entry names") << "FancyWM" << true;
        QTest::newRow("its entry's id") << "org.example.Fancy" << true;
        QTest::newRow("its program's name") << "fancyterm" << true;
        QTest::newRow("an editor's entry") << "org.example.Editor" << false;
        QTest::newRow("an editor's program") << "editorprog" << false;
    }
    void byClass()
    {
        QFETCH(QString, className);
        QFETCH(bool, terminal);
        // Process id 0 stands for no process, so the class alone decides.
        QCOMPARE(TerminalEmulators::isTerminal(className, 0), terminal);
    }

    // A window whose class says nothing ("xterm -class org.gnome.Ptyxis")
    // belongs to a terminal's process all the same.
    void byProcess_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("the terminal's program") << "fancyterm" << true;
        QTest::newRow("an editor's program") << "editorprog" << false;
    }
    void byProcess()
    {
        QFETCH(QString, name);
        QFETCH(bool, terminal);
        QProcess process;
        // Sleeps for 30 seconds, long enough to be still running when it is looked up.
        process.start(program(name), {QStringLiteral("30")});
        // processId() is valid only once the process has started.
        QVERIFY(process.waitForStarted());
        // Both rows pass the same class, so only the process can make their answers differ.
        QCOMPARE(
            TerminalEmulators::isTerminal(QStringLiteral("org.gnome.Ptyxis"), process.processId()),
            terminal);
        // Ends the sleep now instead of after its 30 seconds; the wait lets the process finish
        // before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
    }
};

VOXMIRA_TEST_MAIN(TestTerminalEmulators)
#include "tst_terminalemulators.moc"
