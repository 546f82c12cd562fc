/*
 * Drives a real desktop session for end-to-end tests: a window manager, a text editor and a
 * terminal run as child processes, and short-lived command-line tools type keys, move the focus
 * and read back what arrived. The window manager has to run first, since startEditor and
 * editorText work through activate, which asks it for the focus. Editor text comes back through
 * the clipboard, terminal text through a file that a shell inside the terminal fills. Waits poll
 * until a condition holds or time runs out, and failure shows as false or an empty value.
 */
#include "DesktopPrograms.h"

#include "TestTiming.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace {

// Put on the clipboard before a copy, so that a changed clipboard shows the copy has arrived.
const QByteArray kMarker = "<voxmira clipboard marker>";

// Callers pass unscaled milliseconds; the scaling happens here, so scaling them beforehand would
// stretch a wait twice.
bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, TestTiming::ms(ms));
}

// Gives the program's output, or nothing if it fails to start, overruns its time or exits with an
// error. A caller can't tell these from a program that printed nothing.
QByteArray run(const QString &program, const QStringList &arguments, int ms = 5000,
               const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    // Tests for null, not empty: input that is empty but not null still closes the channel, so a
    // program reading to the end of its input gets to finish.
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(TestTiming::ms(ms))) {
        process.kill();
        process.waitForFinished(1000);
        return QByteArray();
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

bool managed()
{
    // xprop prints "window id" only when the root window carries this property, which a window
    // manager sets once it has taken over the screen.
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains("window id");
}

// A folder of its own for a program's settings, so nothing touches the
// test's home and no earlier run's state comes back.
QProcessEnvironment environmentIn(const QString &name)
{
    const QString home = QDir::tempPath() + QLatin1Char('/') + name;
    // Wipes whatever is there, so two programs running at once need different names.
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/.config"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // No input method between the keys and the text, no settings daemon and
    // no accessibility bus to wait for.
    env.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("gtk-im-context-simple"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

}  // namespace

DesktopPrograms::~DesktopPrograms()
{
    stop();
}

QString DesktopPrograms::missing()
{
    for (const char *program : {"openbox", "mousepad", "xterm", "xclip", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("needs ") + QLatin1String(program)
                   + QStringLiteral(" (tools/install-deps.sh)");
    }
    return QString();
}

bool DesktopPrograms::startWindowManager()
{
    mManager.setProgram(QStringLiteral("openbox"));
    mManager.setArguments({QStringLiteral("--sm-disable")});
    mManager.setProcessEnvironment(environmentIn(QStringLiteral("openbox")));
    // It warns about the menu file Debian's package leaves to a menu generator.
    mManager.setStandardErrorFile(QProcess::nullDevice());
    mManager.start();
    // A started process does not yet manage windows, hence the second wait.
    return mManager.waitForStarted(TestTiming::ms(5000)) && waitFor(managed, 10000);
}

// Returns the window's id as xdotool prints it, or empty after the time limit. With several
// matches, one per line, the first is taken: "123\n456\n" gives "123".
QByteArray DesktopPrograms::waitForWindow(const QProcess &process, const QString &className) const
{
    QByteArray id;
    waitFor(
        [&] {
            const QList<QByteArray> found =
                run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(process.processId()),
                     QStringLiteral("--class"), className})
                    .trimmed()
                    .split('\n');
            id = found.value(0).trimmed();
            return !id.isEmpty();
        },
        15000);
    return id;
}

bool DesktopPrograms::startEditor()
{
    mEditor.setProgram(QStringLiteral("mousepad"));
    // Keeps the window in the process started here, whose id waitForWindow searches by.
    mEditor.setArguments({QStringLiteral("--disable-server")});
    mEditor.setProcessEnvironment(environmentIn(QStringLiteral("mousepad")));
    mEditor.setStandardOutputFile(QProcess::nullDevice());
    mEditor.setStandardErrorFile(QProcess::nullDevice());
    mEditor.start();
    if (!mEditor.waitForStarted(TestTiming::ms(5000)))
        return false;
    mEditorWindow = waitForWindow(mEditor, QStringLiteral("Mousepad"));
    if (mEditorWindow.isEmpty() || !activate(mEditorWindow))
        return false;
    // Reads keys once a typed one comes back.
    return waitFor(
        [&] {
            // Each round clears the editor even when the read failed. Otherwise a key that arrived
            // late would leave "xx" after the next round, and the comparison could never succeed.
            keys({QStringLiteral("x")});
            const bool read = editorText() == QLatin1String("x");
            return clearEditor() && read;
        },
        15000);
}

bool DesktopPrograms::startTerminal(const QString &xmodifiers)
{
    // Must differ from the "xterm" folder, which environmentIn empties further down.
    const QString dir = QDir::tempPath() + QStringLiteral("/terminal");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    mTerminalFile = dir + QStringLiteral("/read.bytes");
    // Created after stty has switched to raw mode, so once it exists typed bytes are neither
    // echoed nor held back until Enter.
    const QString ready = dir + QStringLiteral("/ready");
    // Appended to, so clearTerminal can empty the file under the reader.
    const QString script =
        QStringLiteral("stty raw -echo && : > '%1' && exec cat >> '%2'").arg(ready, mTerminalFile);
    mTerminal.setProgram(QStringLiteral("xterm"));
    mTerminal.setArguments({QStringLiteral("-u8"), QStringLiteral("-geometry"),
                            QStringLiteral("60x8+20+430"), QStringLiteral("-e"),
                            QStringLiteral("sh"), QStringLiteral("-c"), script});
    QProcessEnvironment environment = environmentIn(QStringLiteral("xterm"));
    // When empty, the value inherited from the test's own environment stays.
    if (!xmodifiers.isEmpty())
        environment.insert(QStringLiteral("XMODIFIERS"), xmodifiers);
    mTerminal.setProcessEnvironment(environment);
    mTerminal.setStandardOutputFile(QProcess::nullDevice());
    mTerminal.setStandardErrorFile(QProcess::nullDevice());
    mTerminal.start();
    if (!mTerminal.waitForStarted(TestTiming::ms(5000)))
        return false;
    mTerminalWindow = waitForWindow(mTerminal, QStringLiteral("XTerm"));
    return !mTerminalWindow.isEmpty() && waitFor([&] { return QFile::exists(ready); }, 10000);
}

void DesktopPrograms::stop()
{
    // The window manager goes last, after the programs whose windows it manages. Those not running
    // are skipped, so a second call, as from the destructor, does nothing.
    for (QProcess *p : {&mEditor, &mTerminal, &mManager}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

// Names no window: the keys go to whichever has the focus, so activate the right one first.
bool DesktopPrograms::keys(const QStringList &names) const
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + names);
    return xdotool.waitForFinished(TestTiming::ms(10000)) && xdotool.exitCode() == 0;
}

QByteArray DesktopPrograms::focusedWindow() const
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
}

bool DesktopPrograms::activate(const QByteArray &window)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    // The focus decides, not the exit code of the call above. The ids are compared as text, both
    // in the form xdotool prints.
    return waitFor([&] { return focusedWindow() == window; }, 5000);
}

// An empty result means either an empty document or a failed read. With "ab" in the editor, "abx"
// is copied, the "x" is cut from the copy and BackSpace removes it from the document.
QString DesktopPrograms::editorText()
{
    if (!activate(mEditorWindow))
        return QString();
    const auto clipboard = [] {
        return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
    };
    // xclip owns the clipboard only once its background half runs: on a busy
    // machine that may be after the editor's copy, which it would then undo.
    run(QStringLiteral("xclip"),
        {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000,
        kMarker);
    if (!waitFor([&] { return clipboard() == kMarker; }, 10000))
        return QString();
    // An empty document would copy nothing, which no wait can tell from a
    // slow copy: a last character makes it never empty, and goes again.
    if (!keys({QStringLiteral("ctrl+End"), QStringLiteral("x"), QStringLiteral("ctrl+a"),
               QStringLiteral("ctrl+c")}))
        return QString();
    QByteArray text = kMarker;
    const bool copied = waitFor(
        [&] {
            text = clipboard();
            return text != kMarker;
        },
        10000);
    // The caret back at the end, the selection and the character gone.
    keys({QStringLiteral("ctrl+End"), QStringLiteral("BackSpace")});
    // A failed xclip call also yields something other than the marker, namely nothing, and ends
    // the wait; the missing "x" at the end exposes it.
    if (!copied || !text.endsWith('x'))
        return QString();
    text.chop(1);
    return QString::fromUtf8(text);
}

// True means the keys were sent, not that the editor has already handled them.
bool DesktopPrograms::clearEditor()
{
    return activate(mEditorWindow) && keys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
}

QByteArray DesktopPrograms::terminalBytes() const
{
    QFile file(mTerminalFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replays the raw bytes as a line of typing: a, b, 0x7f, c gives "ac". Bytes are gathered in
// pending and decoded together, because a character may take several; the control bytes tested for
// never occur inside a UTF-8 sequence, so flushing at them splits none.
QString DesktopPrograms::terminalText() const
{
    QString text;
    QByteArray pending;
    const auto flush = [&] {
        text += QString::fromUtf8(pending);
        pending.clear();
    };
    for (const char byte : terminalBytes()) {
        if (byte == '\x7f') {
            flush();
            // A character outside the basic plane, such as an emoji, takes two QChars, and one
            // backspace has to remove both. On empty text the chop does nothing.
            if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate())
                text.chop(2);
            else
                text.chop(1);
        } else if (byte == '\r' || byte == '\n') {
            flush();
            text += QLatin1Char('\n');
        } else {
            pending += byte;
        }
    }
    flush();
    return text;
}

// Bytes still on their way from the terminal land after the cut, so wait for earlier typing to
// arrive before calling this.
void DesktopPrograms::clearTerminal()
{
    QFile file(mTerminalFile);
    if (file.open(QIODevice::ReadWrite))
        file.resize(0);
}
