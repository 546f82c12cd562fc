// Start-up as a user sees it: real processes of the program against the
// instance that this test process runs (its application object is a
// SingleApplication on the same socket name).
#include "LogCapture.h"
#include "Platform/InstanceSocket.h"
#include "Sandbox.h"
#include "SingleApplication.h"
#include "TestTiming.h"
#include "Utils/PreferencesUtils.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The defaults describe a start that never ended by itself: exitCode stays -1, which no test takes
// for success, unless finished is true.
struct Run
{
    int exitCode = -1;
    bool finished = false;
};

// Runs the program to its end and reports how it went. A start that outlasts timeoutMs is killed
// and reaped before the return, so it cannot go on to disturb the next test.
Run runProgram(const QProcessEnvironment &env, const QStringList &args = {}, int timeoutMs = 20000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Connected before the start, so the end is recorded however soon it comes. A program that
    // cannot be launched emits no finished signal and so counts as a timeout.
    QSignalSpy finished(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    process.start(QStringLiteral(VOXMIRA_EXECUTABLE), args);
    Run run;
    // Spin the event loop so this instance can answer the second start.
    run.finished = finished.wait(timeoutMs);
    if (run.finished)
        run.exitCode = process.exitCode();
    else
        process.kill(), process.waitForFinished();
    return run;
}

// Reads the setting from the file under the given root, as the program left it. A missing key
// gives -100, which differs from the rows 0 to 3 that the tests expect.
int storedViewLanguage(const QString &root)
{
    QSettings settings(root + QStringLiteral("/data/preferences.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("config/viewLanguage"), -100).toInt();
}

// Leaves a socket file behind as a crashed instance would.
bool leaveStaleSocket(const QString &path)
{
    // Returns false when the socket cannot be made or bound, so that a caller does not go on to
    // test against a name that is not there.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Copies at most what sun_path holds, with its closing zero. This small fixed size is why the
    // folders used for sockets have such short names.
    qstrncpy(address.sun_path, name.constData(), sizeof(address.sun_path));
    // Binding creates the file, and closing the descriptor does not remove it. With nobody
    // listening behind the name, a later connect is refused, which is what marks it as stale.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// A start of the program on a runtime folder and data root of its own.
struct OwnStart
{
    // Socket paths are short on Unix; keep these near the temp root.
    QTemporaryDir runtime{QDir::tempPath() + QStringLiteral("/s-XXXXXX")};
    // Takes the program's data, Log and run folders. Both folders are new for each OwnStart and go
    // with it, so starts made from one object can meet each other but not the instance in this
    // test process.
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/r-XXXXXX")};
    // A copy that a test may change before it calls start().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    OwnStart()
    {
        // QTemporaryDir makes its folder for the owner alone, and the program accepts a runtime
        // folder only when others may not enter it.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("VOXMIRA_ROOT"), root.path());
    }
    bool isValid() const { return runtime.isValid() && root.isValid(); }
    // The log doubles as a signal: only a start that became the running instance writes it. Tests
    // wait for it to appear, or check that it never did.
    QString logPath() const { return root.path() + QStringLiteral("/Log/VoxmiraIntlLog.txt"); }

    // started: the program is running; a wrapper that stops itself first
    // when held, so several can be let go at the same moment.
    void start(QProcess *process, bool held = false) const { start(process, env, held); }
    // Takes the environment as an argument, which hides the member of the same name, so that
    // starts sharing one OwnStart can still differ. When held, sh receives the executable as $0,
    // stops itself, and once continued replaces itself by exec. The process id stays the same
    // throughout, so isStopped(), SIGCONT and stop() all reach the right process.
    void start(QProcess *process, const QProcessEnvironment &env, bool held) const
    {
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        if (held)
            process->start(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("kill -STOP $$; exec \"$0\""),
                            QStringLiteral(VOXMIRA_EXECUTABLE)});
        else
            process->start(QStringLiteral(VOXMIRA_EXECUTABLE), QStringList());
    }
};

// Ends a process in whatever state it is: not running, held by SIGSTOP, or running. It has ended
// when this returns, so files it wrote can be read and its folders removed.
void stop(QProcess *process)
{
    // Also guards the kill below: processId() is 0 for a process that does not run, and kill()
    // with 0 signals the caller's whole process group, this test included.
    if (process->state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process->processId()), SIGCONT);
    // A stopped process does not act on SIGTERM until it is continued, so SIGCONT has to go first;
    // otherwise a held start would use up the five seconds and be killed.
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished();
    }
}

// Whether the process stopped itself (its state in /proc is "T").
bool isStopped(const QProcess &process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The line looks like "4242 (sh) T 1 ...". The name in brackets may itself hold spaces or
    // brackets, so the last ')' is looked for: here it is at 8, and the state is the one character
    // at 10.
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    // No bracket gives -1 and so false, as does an unreadable file.
    return end > 0 && line.mid(end + 2, 1) == "T";
}

// A window may go while it is looked at: that is no fault of the test.
int ignoreXError(Display *, XErrorEvent *)
{
    // Xlib ignores the value. What counts is that the handler returns, since the default one ends
    // the process on an error such as BadWindow.
    return 0;
}

// The shown top-level windows of a process on the X display.
QList<unsigned long> shownWindowsOf(Display *display, qint64 pid)
{
    // Looks only at the direct children of the root window, where top-level windows sit as long as
    // no window manager puts them into frames. An empty list means that nothing is shown yet, so
    // callers poll.
    QList<unsigned long> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        // Asks for a single item. A window without the property yields no data and is passed over.
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data)
                != Success
            || !data)
            continue;
        // Xlib hands out 32-bit properties as an array of unsigned long, whatever the width of
        // long, hence the cast. Anything but exactly one item becomes owner 0, which matches no
        // started process.
        const unsigned long owner = items == 1 ? *reinterpret_cast<unsigned long *>(data) : 0;
        XFree(data);
        XWindowAttributes attributes;
        // The attributes are fetched only for windows of the wanted process. IsViewable then
        // leaves out those that exist but are not mapped, so a hidden helper window does not pass
        // for a message.
        if (qint64(owner) == pid && XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable)
            found << children[i];
    }
    XFree(children);
    return found;
}

// Closes a window as its title bar's close button would.
void closeWindow(Display *display, unsigned long window)
{
    // Sends the WM_DELETE_WINDOW request instead of destroying the window, so the program gets an
    // ordinary close event, can leave its message box and reach its own exit code.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Xlib buffers requests. Without the flush the message could stay in this process while the
    // test waits for the program to end.
    XFlush(display);
}

}  // namespace

// Tests come in two kinds. Some use this process as the running instance: they point mMainWindow
// at a local widget, connect or start the program, and look at the widget. They must set
// mMainWindow back to nullptr before the widget goes, as the application outlives it. Others use
// folders of their own, so that the started programs settle among themselves who runs. Qt calls
// initTestCase() once, and init() before each test and data row.
class TestSingleApplication : public QObject
{
    Q_OBJECT
    SingleApplication *app() { return static_cast<SingleApplication *>(qApp); }

    // Opened before any start connects and held for the whole run: Xvfb
    // resets itself when its last client goes, and a connection made
    // meanwhile finds no display.
    std::unique_ptr<Display, int (*)(Display *)> mDisplay{nullptr, XCloseDisplay};

private slots:
    void initTestCase()
    {
        // Without DISPLAY the pointer stays null, and the test that needs windows skips itself.
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            mDisplay.reset(XOpenDisplay(nullptr));
    }
    // Preferences left by an earlier test would spoil the check that a later start stores none.
    // Only the data folder goes; the run folder beside it holds the lock file of this process's
    // instance and must stay.
    void init() { QDir(Sandbox::root() + QStringLiteral("/data")).removeRecursively(); }

    void thisProcessIsTheRunningInstance()
    {
        // isRunning() speaks of another instance, so it is false in the process that is the
        // instance.
        QVERIFY(!app()->isRunning());
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QCOMPARE(InstanceSocket::path(QStringLiteral("VoxmiraIntl")),
                 runtime + QStringLiteral("/VoxmiraIntl"));
        QVERIFY(QFile::exists(runtime + QStringLiteral("/VoxmiraIntl")));
        // QLocalServer puts a bare name into the temp folder. The socket must not be there, as
        // that folder is shared with other users.
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/VoxmiraIntl")));
        // Where every start of this user looks, whatever its runtime folder.
        QCOMPARE(
            InstanceSocket::readNote(Sandbox::root() + QStringLiteral("/run/VoxmiraIntl.lock")),
            runtime + QStringLiteral("/VoxmiraIntl"));
    }

    // Each row gives the mode of the runtime folder and whether folder() may choose it. A folder
    // that is not used must be replaced by the run folder under the data root.
    void socketFolderIsPrivate_data()
    {
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<bool>("runtimeUsed");
        QTest::newRow("private runtime folder") << 0700 << true;
        QTest::newRow("runtime folder others may enter") << 0755 << false;
        // Root writes where the mode says no.
        QTest::newRow("read-only runtime folder") << 0500 << (::geteuid() == 0);
    }
    void socketFolderIsPrivate()
    {
        QFETCH(int, runtimeMode);
        QFETCH(bool, runtimeUsed);
        QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/x-XXXXXX"));
        QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)), 0);
        // The variable is changed for the one call only and put back before the first check,
        // because a failed QCOMPARE returns at once and would leave later tests with the wrong
        // folder.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString folder = InstanceSocket::folder();
        qputenv("XDG_RUNTIME_DIR", saved);
        const QString fallback = Sandbox::root() + QStringLiteral("/run");
        QCOMPARE(folder, runtimeUsed ? runtime.path() : fallback);
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type bits. A runtime folder that is used keeps the mode it had,
        // while the fallback has to be 0700.
        QCOMPARE(int(info.st_mode & 0777), runtimeUsed ? runtimeMode : 0700);
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    }

    void connectionOfAnotherUserIsRefused()
    {
        // A connection whose peer credential names another account neither
        // raises the window nor is read.
        QWidget window;
        app()->mMainWindow = &window;
        LogCapture log;
        // Replaces the lookup of the peer's user id, so a connection made by this very process
        // appears to come from another account.
        InstanceSocket::setPeerUserForTest([](qintptr) { return InstanceSocket::thisUser() + 1; });
        QLocalSocket other;
        other.connectToServer(InstanceSocket::path(QStringLiteral("VoxmiraIntl")));
        // The kernel completes the connection as soon as it is queued, so this succeeds before the
        // instance's handler has run. The refusal comes later, in the event loop.
        QVERIFY(other.waitForConnected(5000));
        other.write("--x");
        QVERIFY(other.waitForBytesWritten(5000));
        // Client and instance share this thread. The polling macros run the event loop, and that
        // is what lets the instance take up the connection and refuse it.
        QTRY_VERIFY(log.lines().contains(
            QStringLiteral("single instance: a connection from another user is refused")));
        QTRY_COMPARE(other.state(), QLocalSocket::UnconnectedState);
        InstanceSocket::setPeerUserForTest(nullptr);
        // The refused connection shows no window.
        QTest::qWait(TestTiming::ms(50));
        QVERIFY(!window.isVisible());
        app()->mMainWindow = nullptr;
    }

    void nameHeldByAnotherUserIsNotAnInstance_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("this user's instance") << false;
        QTest::newRow("another user's listener") << true;
    }
    // Covers the three outcomes of handOver() against a listener made here: an instance of this
    // user, a name held by someone else, and no listener at all.
    void nameHeldByAnotherUserIsNotAnInstance()
    {
        QFETCH(bool, otherUser);
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/h-XXXXXX"));
        const QString path = folder.path() + QStringLiteral("/VoxmiraIntl");
        QLocalServer listener;
        QVERIFY(listener.listen(path));
        if (otherUser)
            InstanceSocket::setPeerUserForTest(
                [](qintptr) { return InstanceSocket::thisUser() + 1; });
        QString report;
        // Connects while the listener is not yet accepting. The connection waits in the listener's
        // queue, so handOver() can finish in the same thread and the other end is picked up
        // afterwards.
        const SingleApplication::HandOver result =
            SingleApplication::handOver(path, QStringLiteral("--last"), &report);
        InstanceSocket::setPeerUserForTest(nullptr);
        QVERIFY(listener.waitForNewConnection(5000));
        QLocalSocket *accepted = listener.nextPendingConnection();
        QVERIFY(accepted);
        // Once the sender has gone, whatever it wrote has arrived, and it can still be read after
        // the disconnect. The state is looked at first because the socket may already be seen as
        // closed.
        if (accepted->state() == QLocalSocket::ConnectedState)
            accepted->waitForDisconnected(5000);
        if (otherUser) {
            QCOMPARE(result, SingleApplication::HandOver::HeldByOther);
            QCOMPARE(report, QStringLiteral("single instance: ") + path
                                 + QStringLiteral(" is held by another user, running without it"));
            // The argument must not reach a listener of another account: nothing at all was
            // written to it.
            QCOMPARE(accepted->readAll(), QByteArray());
        } else {
            QCOMPARE(result, SingleApplication::HandOver::Handed);
            QCOMPARE(accepted->readAll(), QByteArray("--last"));
        }
        // Closing the server also removes its socket file, so the same path now has to be reported
        // as free.
        listener.close();
        QCOMPARE(SingleApplication::handOver(path, QString(), &report),
                 SingleApplication::HandOver::NoInstance);
    }

    void staleSocketOfAnotherUserStays()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another account needs root");
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/o-XXXXXX"));
        const QString mine = folder.path() + QStringLiteral("/mine");
        const QString theirs = folder.path() + QStringLiteral("/theirs");
        QVERIFY(leaveStaleSocket(mine) && leaveStaleSocket(theirs));
        QCOMPARE(::lchown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        // The test runs as root, who could delete both files. That the second one stays therefore
        // shows that removeStale() goes by the owner, not by what the file system permits.
        QVERIFY(InstanceSocket::removeStale(mine));
        QVERIFY(!QFileInfo::exists(mine));
        QVERIFY(!InstanceSocket::removeStale(theirs));
        QVERIFY(QFileInfo::exists(theirs));
    }

    // The runtime column chooses the environment of the second start: "same" leaves it as it is,
    // "none" takes XDG_RUNTIME_DIR away, and "read-only" points it to a folder that cannot be
    // written. In the last two the start has to find this instance through the note in the data
    // root's lock file.
    void secondStartRaisesWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<QString>("runtime");
        QTest::newRow("hidden, no argument") << QStringList() << false << "same";
        QTest::newRow("minimised, with argument")
            << QStringList{QStringLiteral("--x")} << true << "same";
        // A terminal after su, a cron job: this instance is found all the same.
        QTest::newRow("without XDG_RUNTIME_DIR") << QStringList() << false << "none";
        QTest::newRow("read-only runtime folder") << QStringList() << true << "read-only";
    }
    void secondStartRaisesWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, minimised);
        QFETCH(QString, runtime);
        QWidget window;
        window.resize(200, 100);
        // In the other rows the window is never shown, so they test raising a hidden one.
        if (minimised)
            window.showMinimized();
        app()->mMainWindow = &window;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir readOnly(QDir::tempPath() + QStringLiteral("/q-XXXXXX"));
        if (runtime == QLatin1String("none"))
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime == QLatin1String("read-only")) {
            QCOMPARE(::chmod(QFile::encodeName(readOnly.path()).constData(), 0500), 0);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), readOnly.path());
        }
        // The window is raised while this call runs the event loop. The mode is given back before
        // the first check, since a failed check returns and the temporary folder could otherwise
        // not be cleared.
        const Run run = runProgram(env, args);
        ::chmod(QFile::encodeName(readOnly.path()).constData(), 0700);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QTRY_VERIFY(window.isVisible());
        // A minimised window counts as visible in Qt, so isVisible() alone would not show that it
        // was brought back.
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
        app()->mMainWindow = nullptr;
        // The second process never installs the log handler.
        QVERIFY(!QFile::exists(Sandbox::root() + QStringLiteral("/Log/VoxmiraIntlLog.txt")));
    }

    void laterStartDoesNotHoldTheEventLoop_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("writes nothing, then goes") << QByteArray();
        QTest::newRow("writes its argument") << QByteArray("--x");
    }
    void laterStartDoesNotHoldTheEventLoop()
    {
        // A later start that keeps its connection open: the running instance
        // handles it without waiting on the GUI thread, and brings the window
        // up once the start has written or gone.
        QFETCH(QByteArray, message);
        QWidget window;
        app()->mMainWindow = &window;
        // The server is a child of the application object; the test uses it only to learn when a
        // connection has come in.
        auto *server = app()->findChild<QLocalServer *>();
        QVERIFY(server);
        // Qt calls directly connected slots in the order they were connected. The instance
        // connected its own first, so the spy's record comes after that handler, and the check
        // that follows rests on this.
        QSignalSpy accepted(server, &QLocalServer::newConnection);
        QLocalSocket later;
        later.connectToServer(InstanceSocket::path(QStringLiteral("VoxmiraIntl")));
        QVERIFY(later.waitForConnected(5000));
        // The instance's own handler has run when the spy sees the signal;
        // one that waited for the start's data has shown the window by then.
        QVERIFY(accepted.wait(5000));
        QVERIFY(!window.isVisible());
        // An empty message stands for a start that leaves without a word. The disconnect alone
        // must then bring up the window, as a written argument does in the other row.
        if (message.isEmpty()) {
            later.disconnectFromServer();
        } else {
            later.write(message);
            QVERIFY(later.waitForBytesWritten(5000));
        }
        QTRY_VERIFY(window.isVisible());
        app()->mMainWindow = nullptr;
    }

    // The value -1 in the stored column means that no setting is written beforehand. The expected
    // rows are 1 for mainland Chinese, 2 for Taiwan and Hong Kong, 3 for Japanese and 0 for the
    // rest.
    void viewLanguageFromLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("japanese") << "ja_JP.UTF-8" << -1 << 3;
        QTest::newRow("us english") << "en_US.UTF-8" << -1 << 0;
        QTest::newRow("german") << "de_DE.UTF-8" << -1 << 0;
        QTest::newRow("mainland chinese") << "zh_CN.UTF-8" << -1 << 1;
        QTest::newRow("taiwan") << "zh_TW.UTF-8" << -1 << 2;
        QTest::newRow("hong kong") << "zh_HK.UTF-8" << -1 << 2;
        QTest::newRow("chosen stays") << "ja_JP.UTF-8" << 2 << 2;
        // A stored 0 is a choice and not an unset value: the locale alone would give 1 here.
        QTest::newRow("english chosen stays") << "zh_CN.UTF-8" << 0 << 0;
    }
    void viewLanguageFromLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, stored);
        QFETCH(int, expected);
        OwnStart own;
        QVERIFY(own.isValid());
        if (stored != -1) {
            // The block matters: QSettings writes the file when it is destroyed, which has to
            // happen before the program starts and reads it.
            QSettings settings(own.root.path() + QStringLiteral("/data/preferences.ini"),
                               QSettings::IniFormat);
            settings.setValue(QStringLiteral("config/viewLanguage"), stored);
        }
        // LC_ALL takes precedence over LANG. Both are set, so neither can keep a value inherited
        // from the machine that runs the tests.
        own.env.insert(QStringLiteral("LC_ALL"), locale);
        own.env.insert(QStringLiteral("LANG"), locale);
        // The running instance stores the default before it opens the log.
        QProcess running;
        own.start(&running);
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own.logPath()), 15000);
        // The process is ended first, so the file is read when nothing can write to it any more.
        stop(&running);
        QCOMPARE(storedViewLanguage(own.root.path()), expected);
    }

    void laterStartLeavesTheSettingsAlone()
    {
        // This process is the running instance: a later start hands over
        // before it reads or stores a setting.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
        // With this locale a start that went on to become an instance would store row 3, so a
        // missing preferences file shows that it stopped before that.
        const Run run = runProgram(env);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(Sandbox::root() + QStringLiteral("/data/preferences.ini")));
    }

    void oneInstanceWhateverTheRuntimeFolder_data()
    {
        QTest::addColumn<QString>("runtime");
        // How many processes are let go together in a round; exactly one of them may remain.
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("rounds");
        QTest::newRow("the same runtime folder") << "same" << 2 << 3;
        QTest::newRow("read-only runtime folder") << "read-only" << 8 << 10;
        QTest::newRow("with and without XDG_RUNTIME_DIR") << "with and without" << 4 << 10;
        // Meaningful for root too, whom no mode keeps out.
        QTest::newRow("runtime folder's names taken") << "names taken" << 4 << 5;
        // flock needs no write access: the lock file a read-only data folder
        // keeps still serves, read-only itself.
        QTest::newRow("read-only data folder with its lock file") << "read-only data" << 4 << 5;
    }
    // Each round builds fresh folders, holds the starts at a stop, releases them together and then
    // counts. A round is good when one process still runs and the others ended normally with exit
    // code 0. The rounds are added up and compared at the end, so the output tells how often it
    // went wrong and not just that it did.
    void oneInstanceWhateverTheRuntimeFolder()
    {
        // Let go together, all find no instance yet; one runs, the others
        // hand over to it or end. Several rounds, as the moment varies.
        QFETCH(QString, runtime);
        QFETCH(int, starts);
        QFETCH(int, rounds);
        int single = 0;
        for (int round = 0; round < rounds; ++round) {
            OwnStart own;
            QVERIFY(own.isValid());
            const QByteArray folder = QFile::encodeName(own.runtime.path());
            if (runtime == QLatin1String("read-only"))
                QCOMPARE(::chmod(folder.constData(), 0500), 0);
            // Folders where the lock and the socket would go.
            if (runtime == QLatin1String("names taken")) {
                // A folder under each name keeps the program from creating its lock and socket
                // there, even as root.
                QVERIFY(QDir(own.runtime.path()).mkpath(QStringLiteral("VoxmiraIntl.lock")));
                QVERIFY(QDir(own.runtime.path()).mkpath(QStringLiteral("VoxmiraIntl")));
            }
            const bool readOnlyData = runtime == QLatin1String("read-only data");
            const QByteArray rootFolder = QFile::encodeName(own.root.path());
            if (readOnlyData) {
                // Order matters: the lock file and its folder are made while the root is still
                // writable, and then the modes are taken down from the inside out.
                QVERIFY(QDir(own.root.path()).mkpath(QStringLiteral("run")));
                QFile left(own.root.path() + QStringLiteral("/run/VoxmiraIntl.lock"));
                QVERIFY(left.open(QIODevice::WriteOnly));
                left.close();
                // Left read-only too (a copy from a read-only medium, say).
                QCOMPARE(::chmod(QFile::encodeName(left.fileName()).constData(), 0400), 0);
                QCOMPARE(
                    ::chmod(QFile::encodeName(own.root.path() + QStringLiteral("/run")).constData(),
                            0500),
                    0);
                QCOMPARE(::chmod(rootFolder.constData(), 0500), 0);
            }
            std::vector<std::unique_ptr<QProcess>> processes;
            for (int i = 0; i < starts; ++i) {
                QProcessEnvironment env = own.env;
                // Every second start goes without the variable: of four, numbers 1 and 3. These
                // share only the data folder with the others, so a lock in the runtime folder
                // alone would not keep them apart.
                if ((runtime == QLatin1String("with and without") || readOnlyData) && i % 2 == 1)
                    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                processes.emplace_back(new QProcess);
                own.start(processes.back().get(), env, true);
            }
            // Waits until each process is really held before the first is released. Otherwise an
            // early one could be up and running before the last has begun, and there would be no
            // race to test.
            for (auto &process : processes) {
                QVERIFY(process->waitForStarted());
                QTRY_VERIFY(isStopped(*process));
            }
            for (auto &process : processes)
                ::kill(pid_t(process->processId()), SIGCONT);

            // Counts afresh at each call. The counts change while the macros below run the event
            // loop, through which QProcess learns that a child has ended.
            auto ended = [&processes] {
                return int(std::count_if(processes.begin(), processes.end(), [](auto &p) {
                    return p->state() == QProcess::NotRunning;
                }));
            };
            // Uses >= so that the wait also ends when nobody is left. With 4 starts both 3 and 4
            // pass here; the exact comparison further down then tells the good case from the bad.
            QTRY_VERIFY_WITH_TIMEOUT(ended() >= starts - 1, 30000);
            // A read-only data folder takes no log (root writes there all the same).
            if (!readOnlyData || ::geteuid() == 0)
                QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own.logPath()), 15000);
            // Counted again, as the survivor may have ended while the log was awaited.
            bool one = ended() == starts - 1;
            for (auto &process : processes) {
                if (process->state() == QProcess::NotRunning)
                    one = one && process->exitStatus() == QProcess::NormalExit
                          && process->exitCode() == 0;
                // Does nothing for those that have ended, and stops the survivor so that its
                // folders can be removed.
                stop(process.get());
            }
            single += one ? 1 : 0;
            ::chmod(folder.constData(), 0700);
            ::chmod(rootFolder.constData(), 0700);
            ::chmod(QFile::encodeName(own.root.path() + QStringLiteral("/run")).constData(), 0700);
        }
        qInfo().noquote() << runtime << ": one instance in" << single << "of" << rounds
                          << "rounds of" << starts << "starts";
        QCOMPARE(single, rounds);
    }

    // Each row spoils the lock in the data folder in its own way. The lock column picks the
    // preparation, runtime tells whether the starts get XDG_RUNTIME_DIR, and said is the text
    // expected right after the lock's path.
    void startRefusedWithoutTheDataFolderLock_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<QString>("said");
        const QString notOwn = QStringLiteral(
            " is not this user's own file (a link, a folder or another account's file), this "
            "start cannot keep a second instance out and ends");
        // Two starts whose runtime folders differ find only the data folder
        // in common: without its lock each would run.
        QTest::newRow("a link at the lock") << "link" << true << notOwn;
        QTest::newRow("a folder at both locks") << "folders" << true << notOwn;
        QTest::newRow("another account's lock file") << "other account" << true << notOwn;
        // The run folder is missing and cannot be created in a read-only root, so opening the lock
        // inside it reports a missing path and not a denied one.
        QTest::newRow("read-only data folder, no XDG_RUNTIME_DIR")
            << "read-only" << false
            << QStringLiteral(" cannot be made (No such file or directory), this start cannot "
                              "keep a second instance out and ends");
    }
    void startRefusedWithoutTheDataFolderLock()
    {
        // Each start says why on the screen, runs nothing (no log) and,
        // once the user has closed the message, exits with an error.
        QFETCH(QString, lock);
        QFETCH(bool, runtime);
        QFETCH(QString, said);
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("the message is looked for on an X display (run under xvfb-run)");
        if (lock == QLatin1String("other account") && ::geteuid() != 0)
            QSKIP("giving a file to another account needs root");
        if (lock == QLatin1String("read-only") && ::geteuid() == 0)
            QSKIP("root writes where the mode says no");
        Display *const display = mDisplay.get();
        QVERIFY(display);
        // Holds for the whole process. It has to be in place before the windows are listed, since
        // one of them may vanish between the listing and the query.
        XSetErrorHandler(ignoreXError);
        OwnStart own;
        QTemporaryDir secondRuntime(QDir::tempPath() + QStringLiteral("/t-XXXXXX"));
        QVERIFY(own.isValid() && secondRuntime.isValid());
        const QString run = own.root.path() + QStringLiteral("/run");
        const QString lockPath = run + QStringLiteral("/VoxmiraIntl.lock");
        const QString target = own.root.path() + QStringLiteral("/target");
        // For the read-only row the run folder must stay missing, because the expected message
        // depends on it.
        if (lock != QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(run));
            QCOMPARE(::chmod(QFile::encodeName(run).constData(), 0700), 0);
        }
        if (lock == QLatin1String("link")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(QFile::link(target, lockPath));
        } else if (lock == QLatin1String("folders")) {
            QVERIFY(QDir().mkpath(lockPath));
            // Takes the lock name in the runtime folder of the first start as well, so that this
            // start finds neither lock usable.
            QVERIFY(QDir(own.runtime.path()).mkpath(QStringLiteral("VoxmiraIntl.lock")));
        } else if (lock == QLatin1String("other account")) {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QCOMPARE(::chown(QFile::encodeName(lockPath).constData(), 65534, 65534), 0);
        } else {
            QCOMPARE(::chmod(QFile::encodeName(own.root.path()).constData(), 0500), 0);
        }

        std::vector<std::unique_ptr<QProcess>> processes;
        // A failed check leaves no start behind.
        const std::shared_ptr<void> stopAll(nullptr, [&processes](void *) {
            for (auto &process : processes)
                stop(process.get());
        });
        for (int i = 0; i < 2; ++i) {
            QProcessEnvironment env = own.env;
            // The message has to be a real window on the X display, even when the tests themselves
            // run with another Qt platform plugin.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            if (!runtime)
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            else if (i == 1)
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), secondRuntime.path());
            processes.emplace_back(new QProcess);
            processes.back()->setProcessEnvironment(env);
            // The output is not forwarded here, unlike in the other tests, because the error text
            // is read from the process further down.
            processes.back()->start(QStringLiteral(VOXMIRA_EXECUTABLE), QStringList());
            QVERIFY(processes.back()->waitForStarted());
        }
        for (auto &process : processes) {
            QList<unsigned long> shown;
            // Also stops waiting when the process has ended, so a start that fails early is
            // reported at once with its exit code and error output instead of after the full time.
            QTRY_VERIFY_WITH_TIMEOUT(
                process->state() != QProcess::Running
                    || !(shown = shownWindowsOf(display, process->processId())).isEmpty(),
                TestTiming::ms(20000));
            if (shown.isEmpty())
                QFAIL(qPrintable(QStringLiteral("the start showed no message; exit code %1: ")
                                     .arg(process->exitCode())
                                 + QString::fromLocal8Bit(process->readAllStandardError())));
            // Still running with its message open: the program has to wait for the user before it
            // exits.
            QCOMPARE(process->state(), QProcess::Running);
            for (unsigned long window : qAsConst(shown))
                closeWindow(display, window);
        }
        for (auto &process : processes) {
            // One may have ended while the other's message was looked for.
            QVERIFY(process->state() == QProcess::NotRunning
                    || process->waitForFinished(TestTiming::ms(10000)));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            // An error, unlike the 0 of a start that handed over to an instance.
            QCOMPARE(process->exitCode(), 1);
            const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
            QVERIFY2(errors.contains(QStringLiteral("single instance: ") + lockPath + said),
                     qPrintable(errors));
        }
        QVERIFY(!QFile::exists(own.logPath()));
        // The link must be refused and left as it was: it still points to the target, and nothing
        // was written through it.
        if (lock == QLatin1String("link")) {
            QCOMPARE(QFileInfo(lockPath).symLinkTarget(), target);
            QCOMPARE(QFileInfo(target).size(), 0);
        }
        ::chmod(QFile::encodeName(own.root.path()).constData(), 0700);
    }

    void liveSocketIsNeverRemoved()
    {
        // An instance that holds the lock and listens, but whose queue of
        // connections is full: a later start cannot reach it, and must not
        // take its name for a stale one.
        OwnStart own;
        QVERIFY(own.isValid());
        const QString socketPath = own.runtime.path() + QStringLiteral("/VoxmiraIntl");
        // Takes the same lock file that an instance would, next to its socket. The lock belongs to
        // this descriptor, so it holds until the close at the end of the test.
        const int lock = ::open(QFile::encodeName(socketPath + QStringLiteral(".lock")).constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(),
                 sizeof(address.sun_path));
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        // A backlog of 0 leaves the smallest queue, and since nothing ever accepts, a connection
        // put in it stays there.
        QCOMPARE(::listen(listener, 0), 0);
        QList<int> filling;
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, as a connect to a full queue would otherwise hang the test. Some of
            // the four are meant to fail, so their results are not looked at.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
            filling << fd;
        }
        struct stat before
        {};
        QCOMPARE(::stat(address.sun_path, &before), 0);

        const Run run = runProgram(own.env);
        QVERIFY(run.finished);
        // The start gives up in good order: the held lock tells it that an instance exists, though
        // it cannot be reached.
        QCOMPARE(run.exitCode, 0);
        struct stat after
        {};
        QCOMPARE(::stat(address.sun_path, &after), 0);
        // The same inode shows that the file was not taken away and replaced by a new socket of
        // the same name.
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!QFile::exists(own.logPath()));
        for (int fd : qAsConst(filling))
            ::close(fd);
        ::close(listener);
        ::close(lock);
    }

    // Checks the mapping itself, without starting a process. Chinese is split by script and
    // country: China and Singapore give 1, Macau gives 2.
    void viewLanguageRows_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("row");
        QTest::newRow("zh") << QLocale(QLocale::Chinese, QLocale::China) << 1;
        QTest::newRow("zh singapore") << QLocale(QLocale::Chinese, QLocale::Singapore) << 1;
        QTest::newRow("zh macau") << QLocale(QLocale::Chinese, QLocale::Macau) << 2;
        // The script decides here, as the country says nothing about which Chinese is written.
        QTest::newRow("zh hant") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript,
                                            QLocale::UnitedStates)
                                 << 2;
        QTest::newRow("ja") << QLocale(QLocale::Japanese, QLocale::Japan) << 3;
        QTest::newRow("fr") << QLocale(QLocale::French, QLocale::France) << 0;
        QTest::newRow("c") << QLocale::c() << 0;
    }
    void viewLanguageRows()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, row);
        QCOMPARE(viewLanguageForLocale(locale), row);
    }

    void staleNameIsRemovedAndNextStartRuns()
    {
        // Socket paths are short on Unix; keep this one near the temp root.
        QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/s-XXXXXX"));
        QTemporaryDir root(QDir::tempPath() + QStringLiteral("/r-XXXXXX"));
        QVERIFY(tmp.isValid() && root.isValid());
        const QString socketPath = tmp.path() + QStringLiteral("/VoxmiraIntl");
        // Has to be there before the program starts, since the test is about a start that finds
        // the name taken by nobody.
        QVERIFY(leaveStaleSocket(socketPath));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
        // Needed besides the runtime folder: under the sandbox root the start would find the note
        // of this process's instance and hand over to it.
        env.insert(QStringLiteral("VOXMIRA_ROOT"), root.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QStringLiteral(VOXMIRA_EXECUTABLE), QStringList());
        QVERIFY(first.waitForStarted());

        // It became the running instance: it writes the log, first of all
        // the documents-folder line.
        const QString logPath = root.path() + QStringLiteral("/Log/VoxmiraIntlLog.txt");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(logPath), 15000);
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Trimmed because the log ends its lines with a carriage return and a line feed, which
        // would defeat the endsWith() below.
        const QString firstLine = QString::fromUtf8(log.readLine()).trimmed();
        QVERIFY2(firstLine.contains(QStringLiteral(" Debug: File:(")), qPrintable(firstLine));
        QVERIFY2(firstLine.endsWith(QStringLiteral("DocumentsLocation path: ")
                                    + QString::fromLocal8Bit(qgetenv("HOME"))
                                    + QStringLiteral("/Documents")),
                 qPrintable(firstLine));

        // A third start now finds it and hands over.
        const Run third = runProgram(env);
        QVERIFY(third.finished);
        QCOMPARE(third.exitCode, 0);
        // Handing over must not end or replace the instance that was found.
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished();
        }
    }

    void damagedSettingsAreReportedInTheLog()
    {
        QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/s-XXXXXX"));
        QTemporaryDir root(QDir::tempPath() + QStringLiteral("/r-XXXXXX"));
        QVERIFY(tmp.isValid() && root.isValid());
        const QString settings = root.path() + QStringLiteral("/data/preferences.ini");
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/data")));
        // One sound setting comes before the bytes that are no valid line, so the test can tell
        // whether what was readable survives.
        const QByteArray damaged("[config]\nrecognitionLanguage=5\n\x01\x02junk\n");
        {
            // The file is closed at the end of the block, which puts the bytes on disk before the
            // program reads them.
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
        env.insert(QStringLiteral("VOXMIRA_ROOT"), root.path());
        QProcess running;
        running.setProcessEnvironment(env);
        running.setProcessChannelMode(QProcess::ForwardedChannels);
        running.start(QStringLiteral(VOXMIRA_EXECUTABLE), QStringList());
        QVERIFY(running.waitForStarted());

        // Found before the log existed, the damage is in the log all the same.
        const QString logPath = root.path() + QStringLiteral("/Log/VoxmiraIntlLog.txt");
        // Reads the whole log anew at each call and gives an empty text while there is none, so it
        // can be polled from before the log exists.
        auto logText = [&logPath] {
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("DocumentsLocation path: ")),
                                 15000);
        const QString report = QStringLiteral("preferences: ") + settings
                               + QStringLiteral(" is damaged, the defaults stand in for");
        // Keeps the lines that contain the report. Exactly one may remain: the damage is reported,
        // and not repeated at each access.
        const QStringList lines = logText().split(QStringLiteral("\r\n")).filter(report);
        QVERIFY2(lines.size() == 1, qPrintable(logText()));
        QVERIFY2(lines[0].contains(QStringLiteral(" Warning: File:(")), qPrintable(lines[0]));
        // What the sound lines held is kept when start-up stores; the
        // damaged file is kept aside.
        QSettings kept(settings, QSettings::IniFormat);
        QCOMPARE(kept.value(QStringLiteral("config/recognitionLanguage")).toInt(), 5);
        QFile file(settings + QStringLiteral(".corrupt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The copy must match byte for byte, junk included, so nothing of the user's file is lost
        // when the repaired one takes its place.
        QCOMPARE(file.readAll(), damaged);

        running.terminate();
        if (!running.waitForFinished(5000)) {
            running.kill();
            running.waitForFinished();
        }
    }
};

// Written out instead of using a ready-made test main, because app() casts qApp to
// SingleApplication and the tests need this process to be the running instance.
int main(int argc, char *argv[])
{
    // Has to come before the application object, which takes its socket name and lock as it is set
    // up and would otherwise do so outside the sandbox.
    Sandbox::prepare();
    // Applies to this process only. The started programs do not inherit it, which is why their log
    // is expected to name the Documents folder under HOME.
    QStandardPaths::setTestModeEnabled(true);
    SingleApplication app(argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
