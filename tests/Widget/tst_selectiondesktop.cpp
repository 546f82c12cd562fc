// Selecting text in real programs on a display of its own: a terminal
// running a program that counts its interrupts, a GTK editor, and the same
// with Shift held. The toolbar gets the selection, nothing is pressed in the
// program, and the user's clipboard stays with the program that holds it.
#include "LogCapture.h"
#include "Platform/DesktopWindows.h"
#include "Platform/InputSynth.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/PresenterRig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QX11Info>

#include <memory>

using namespace InputHook;

namespace {

// Counts its interrupts until a line ending in "done" comes, then writes the
// count. With a third argument it asks for the mouse's reports, as htop, mc
// or vim with the mouse do, and the terminal then selects nothing.
const char kCounter[] = R"(import signal, sys
count = 0
def interrupted(number, frame):
    global count
    count += 1
signal.signal(signal.SIGINT, interrupted)
if len(sys.argv) > 2:
    sys.stdout.write("\033[?1000h")
print("select these words please", flush=True)
open(sys.argv[1] + ".ready", "w").close()
for line in sys.stdin:
    if line.strip().endswith("done"):
        open(sys.argv[1], "w").write(str(count))
        break
)";

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(TestTiming::ms(10000)))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    return run(QStringLiteral("xdotool"), arguments, output);
}

}  // namespace

class TestSelectionDesktop : public QObject
{
    Q_OBJECT
    PresenterRig mRig;
    std::unique_ptr<InputSynth> mKeys;
    QTemporaryDir mFolder;
    QProcess mClipboard;  // xclip, holding the user's clipboard

    // The visible window of a process, focused; empty when there is none.
    QString focusWindowOf(const QProcess &program)
    {
        QByteArray ids;
        if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program.processId())},
                     &ids))
            return QString();
        const QString window =
            QString::fromLatin1(ids).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
        if (window.isEmpty()
            || !xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}))
            return QString();
        return window;
    }

    // A drag over the window from one point to another (window coordinates),
    // seen by the program's hook as the user's gesture.
    bool drag(const QString &window, const QPoint &from, const QPoint &to)
    {
        const auto move = [&window](const QPoint &at) {
            return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                            QString::number(at.x()), QString::number(at.y())});
        };
        if (!move(from))
            return false;
        // The press's time on the display's clock, as the hook has it.
        mRig.hook.mouse(WM_LBUTTONDOWN, from.x(), from.y(), quint32(QX11Info::getTimestamp()));
        if (!xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) || !move(to)
            || !xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}))
            return false;
        mRig.hook.mouse(WM_LBUTTONUP, to.x(), to.y());
        return true;
    }

    // The end of the gesture's road: the toolbar with the selection, and
    // neither a copy nor a change of the clipboard.
    void expectToolbarWith(const LogCapture &log, const QString &text)
    {
        const QString shown = QStringLiteral("selection offered, shown: ");
        QTRY_VERIFY2_WITH_TIMEOUT(!log.lines().filter(shown).isEmpty(),
                                  qPrintable(log.lines().join(QLatin1Char('\n'))),
                                  TestTiming::ms(5000));
        QVERIFY(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        // The text goes to the bubble, never into the log.
        QVERIFY(log.lines().filter(text).isEmpty());
        mRig.presenter->onToShowTextTranslate();
        const QString bubble = QStringLiteral("setTextTranslateSourceText(") + text;
        QTRY_VERIFY_WITH_TIMEOUT(!mRig.view->actions().filter(bubble).isEmpty(),
                                 TestTiming::ms(5000));
        QVERIFY(log.lines().filter(QStringLiteral("ClipboardUtils::cacheClipboard")).isEmpty());
        QCOMPARE(mClipboard.state(), QProcess::Running);
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        for (const char *tool : {"xterm", "mousepad", "xdotool", "xclip", "python3"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     tool);  // tools/install-deps.sh installs them
        QVERIFY(mRig.setUp());
        // The program's own hands and eyes on this display.
        mKeys.reset(createX11InputSynth());
        QVERIFY(mKeys);
        InputSynth::setInstanceForTest(mKeys.get());
        DesktopWindows::setInstanceForTest(nullptr);
    }
    void cleanupTestCase()
    {
        InputSynth::setInstanceForTest(&mRig.journal);
        DesktopWindows::setInstanceForTest(&mRig.desktop);
    }
    void init()
    {
        mRig.newPresenter([](UserPreferences &p) {
            p.textTranslateMode = 1;
            p.textTranslateLanguage = 12;
        });
        // The user's clipboard, held by another program until it is taken.
        mClipboard.start(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-i"),
                          QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(mClipboard.waitForStarted());
        mClipboard.write("the user's clipboard");
        mClipboard.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                QByteArray held;
                return run(QStringLiteral("xclip"),
                           {QStringLiteral("-o"), QStringLiteral("-selection"),
                            QStringLiteral("clipboard")},
                           &held)
                       && held == "the user's clipboard";
            }(),
            TestTiming::ms(5000));
    }
    void cleanup()
    {
        mClipboard.kill();
        mClipboard.waitForFinished();
        mRig.dropPresenter();
    }

    // A terminal none of the usual names gives away; a copy key would
    // interrupt the program in it. One at a path of its own under a class of
    // its own, its program taking the mouse, makes no selection: nothing is
    // offered and no key is pressed.
    void terminal_data()
    {
        QTest::addColumn<bool>("mouseReports");
        QTest::newRow("selecting") << false;
        QTest::newRow("unknown terminal, the program takes the mouse") << true;
    }
    void terminal()
    {
        QFETCH(bool, mouseReports);
        const QString script = mFolder.filePath(QStringLiteral("count.py"));
        const QString count = mFolder.filePath(QStringLiteral("interrupts"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kCounter);
        file.close();
        QFile::remove(count);
        QFile::remove(count + QStringLiteral(".ready"));
        QString program = QStringLiteral("xterm");
        QString terminalClass = QStringLiteral("org.gnome.Ptyxis");
        QStringList extra;
        if (mouseReports) {
            program = mFolder.filePath(QStringLiteral("myterm"));
            QFile::remove(program);
            QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("xterm")), program));
            terminalClass = QStringLiteral("MyTerm");
            extra << QStringLiteral("mouse");
        }
        QProcess terminal;
        terminal.start(program,
                       QStringList{QStringLiteral("-class"), terminalClass,
                                   QStringLiteral("-geometry"), QStringLiteral("60x8+0+0"),
                                   QStringLiteral("-e"), QStringLiteral("python3"), script, count}
                           + extra);
        QVERIFY(terminal.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(count + QStringLiteral(".ready")),
                                 TestTiming::ms(10000));
        const QString window = focusWindowOf(terminal);
        QVERIFY(!window.isEmpty());
        if (!mouseReports)
            QVERIFY(WinUtils::getInstance()->isForegroundTerminal());

        LogCapture log;
        QVERIFY(drag(window, QPoint(3, 7), QPoint(100, 7)));
        if (mouseReports) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                !log.lines().filter(QStringLiteral("no selection offered")).isEmpty(),
                qPrintable(log.lines().join(QLatin1Char('\n'))), TestTiming::ms(5000));
            QVERIFY(!mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
            QVERIFY(log.lines().filter(QStringLiteral("ClipboardUtils::cacheClipboard")).isEmpty());
        } else {
            expectToolbarWith(log, QStringLiteral("select these"));
        }

        // Keys reach the program in order: once it has read this line, it
        // had every interrupt before it.
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("done\n")}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(count), TestTiming::ms(10000));
        QFile counted(count);
        QVERIFY(counted.open(QIODevice::ReadOnly));
        QCOMPARE(counted.readAll(), QByteArray("0"));
        terminal.kill();
        terminal.waitForFinished();
    }

    void editor_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::newRow("drag") << false;
        QTest::newRow("drag with Shift held") << true;
    }
    void editor()
    {
        QFETCH(bool, shift);
        const QString home = mFolder.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        const QString document = mFolder.filePath(QStringLiteral("notes.txt"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same line all the way down: run as root, mousepad shows a
        // warning bar above the text, which moves the lines down, and the
        // drag must find one either way.
        for (int i = 0; i < 40; ++i)
            file.write("alpha beta gamma delta\n");
        file.close();
        QProcess editor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("gtk-im-context-simple"));
        editor.setProcessEnvironment(env);
        editor.start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server"), document});
        QVERIFY(editor.waitForStarted());
        const QString window = focusWindowOf(editor);
        QVERIFY(!window.isEmpty());

        LogCapture log;
        if (shift)
            QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}));
        const bool dragged = drag(window, QPoint(2, 120), QPoint(140, 120));
        if (shift)
            QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}));
        QVERIFY(dragged);
        expectToolbarWith(log, QStringLiteral("alpha beta"));
        editor.kill();
        editor.waitForFinished();
    }
};

VOXMIRA_TEST_MAIN(TestSelectionDesktop)
#include "tst_selectiondesktop.moc"
