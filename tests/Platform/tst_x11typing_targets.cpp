#include "InputMethodSession.h"
#include "Platform/DesktopWindows.h"
#include "Platform/InputSynth.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The desktop as the X server tells it, with a hook that runs right after
// each look at the focus: the user moving it between the look and the key.
class LookThenMove : public DesktopWindows
{
public:
    explicit LookThenMove(DesktopWindows *real) : mReal(real) {}
    std::function<void()> afterLook;

    bool foregroundWindow(Window *window) override
    {
        const bool found = mReal->foregroundWindow(window);
        moved();
        return found;
    }
    quint64 focusWindow() override
    {
        const quint64 window = mReal->focusWindow();
        moved();
        return window;
    }
    QRect desktopRect() override { return mReal->desktopRect(); }
    bool guiThreadCaret(QPoint *point) override { return mReal->guiThreadCaret(point); }
    bool focusCaret(QPoint *point) override { return mReal->focusCaret(point); }
    bool isWindowShown(quint64 handle) override { return mReal->isWindowShown(handle); }
    bool giveFocus(const Window &window) override { return mReal->giveFocus(window); }
    bool showDesktop() override { return mReal->showDesktop(); }

private:
    void moved()
    {
        if (afterLook)
            afterLook();
    }
    DesktopWindows *mReal;
};

// The plain Xlib target (tests/Platform/xlib_target.cpp), another program
// on the display with a habit of real programs.
class XlibProgram
{
public:
    ~XlibProgram()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished(2000);
        }
    }

    // Starts it; with focus, gives it the focus and waits until it has it.
    // Empty when it runs, else what went wrong.
    QString start(const QStringList &arguments, bool focus = true,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        mProcess.setProcessEnvironment(environment);
        mProcess.setProgram(QStringLiteral(XLIB_TARGET));
        mProcess.setArguments(arguments);
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start();
        if (!mProcess.waitForStarted(TestTiming::ms(5000)))
            return QStringLiteral("the Xlib target did not start");
        if (!readUntil("window:"))
            return QStringLiteral("the Xlib target showed no window");
        mFocus = value("focus:");
        mWindow = value("window:");
        if (arguments.contains(QStringLiteral("--xim")) && !mOutput.contains("xim\n"))
            return QStringLiteral("the Xlib target found no input method");
        if (!focus)
            return QString();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QString::fromLatin1(mFocus)});
        if (!xdotool.waitForFinished(TestTiming::ms(5000)) || xdotool.exitCode() != 0)
            return QStringLiteral("xdotool windowfocus failed");
        if (!readUntil("ready"))
            return QStringLiteral("the Xlib target did not get the focus");
        return QString();
    }
    // Its own window, and the one it reads the keys in.
    ::Window window() const { return ::Window(mWindow.toULong()); }
    ::Window focusWindow() const { return ::Window(mFocus.toULong()); }
    bool waitFor(const QString &text) { return TypingTarget::waitForTextInLoop(mProcess, text); }
    TypingTarget::Report finish() { return TypingTarget::finishReport(mProcess); }
    // The text it holds now.
    QString shownText()
    {
        const int from = mOutput.size();
        mProcess.write("show\n");
        for (;;) {
            const int at = mOutput.indexOf("text:", from);
            if (at >= 0 && mOutput.indexOf('\n', at) > at)
                return QString::fromUtf8(
                    QByteArray::fromHex(mOutput.mid(at + 5, mOutput.indexOf('\n', at) - at - 5)));
            if (!mProcess.waitForReadyRead(TestTiming::ms(5000)))
                return QString();
            mOutput += mProcess.readAllStandardOutput();
        }
    }
    // Waits for its count-th line that reads line.
    bool waitForLine(const QByteArray &line, int count)
    {
        while (mOutput.count(line + '\n') < count) {
            if (!mProcess.waitForReadyRead(TestTiming::ms(20000)))
                return false;
            mOutput += mProcess.readAllStandardOutput();
        }
        return true;
    }

private:
    bool readUntil(const QByteArray &line)
    {
        while (!mOutput.contains(line) || !mOutput.endsWith('\n')) {
            if (!mProcess.waitForReadyRead(TestTiming::ms(5000)))
                return false;
            mOutput += mProcess.readAllStandardOutput();
        }
        return true;
    }
    QByteArray value(const QByteArray &name) const
    {
        const int at = mOutput.indexOf(name) + name.size();
        return mOutput.mid(at, mOutput.indexOf('\n', at) - at).trimmed();
    }

    QProcess mProcess;
    QByteArray mOutput;
    QByteArray mWindow;
    QByteArray mFocus;
};

// Another process of the program typing (tests/Platform/x11_typist.cpp).
class Typist
{
public:
    ~Typist()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            ::kill(pid_t(mProcess.processId()), SIGCONT);
            mProcess.kill();
            mProcess.waitForFinished(2000);
        }
    }
    // Starts typing text; guard, when set, is the top-level window keys
    // may go to. False when it did not start.
    bool start(const QString &text, ::Window guard = 0)
    {
        QStringList arguments;
        if (guard)
            arguments << QStringLiteral("--guard") << QString::number(guard);
        arguments << QString::fromLatin1(text.toUtf8().toHex());
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(QStringLiteral(X11_TYPIST), arguments);
        if (!mProcess.waitForStarted(TestTiming::ms(5000)))
            return false;
        while (!mProcess.canReadLine()) {
            if (!mProcess.waitForReadyRead(TestTiming::ms(10000)))
                return false;
        }
        return mProcess.readLine().trimmed() == "typing";
    }
    pid_t pid() const { return pid_t(mProcess.processId()); }
    // Whether it stands stopped, as the process table says.
    bool stopped() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        return end > 0 && line.mid(end + 2, 1) == "T";
    }
    bool finished()
    {
        return mProcess.waitForFinished(TestTiming::ms(120000))
               && mProcess.exitStatus() == QProcess::NormalExit && mProcess.exitCode() == 0
               && mProcess.readAllStandardOutput().contains("typed");
    }
    void kill()
    {
        mProcess.kill();
        mProcess.waitForFinished(TestTiming::ms(5000));
    }

private:
    QProcess mProcess;
};

// Characters of which no two are alike and none is on the keyboard map.
QString distinctCjk(int count, uint first = 0x5000)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(ushort(first + uint(i) * 13));
    return text;
}

// The text the typing queue reports as not typed, joined.
QString joined(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

// Stops the input method now and then, as a busy machine does, from a
// thread of its own until end(): runs of runFrom to runTo ms between stops
// of stopFrom to stopTo ms. stoppedFirst: stopped from the start, for 1 to 3 s.
class MethodStalls
{
public:
    MethodStalls(InputMethod &method, quint32 seed, int runFrom, int runTo, int stopFrom,
                 int stopTo, bool stoppedFirst = false)
    {
        if (stoppedFirst)
            method.hold(true);
        mThread = std::thread([this, &method, seed, runFrom, runTo, stopFrom, stopTo,
                               stoppedFirst] {
            QRandomGenerator random(seed);
            std::unique_lock<std::mutex> lock(mMutex);
            const auto nap = [&](int ms) {
                return mWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return mEnded; });
            };
            if (stoppedFirst) {
                nap(random.bounded(1000, 3000));
                method.hold(false);
            }
            while (!nap(random.bounded(runFrom, runTo))) {
                method.hold(true);
                nap(random.bounded(stopFrom, stopTo));
                method.hold(false);
            }
        });
    }
    ~MethodStalls() { end(); }
    MethodStalls(const MethodStalls &) = delete;
    MethodStalls &operator=(const MethodStalls &) = delete;

    void end()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mEnded = true;
        }
        mWake.notify_one();
        if (mThread.joinable())
            mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mEnded = false;
    std::thread mThread;
};
}  // namespace

// Typing through XTest into programs with the habits of real ones, each a
// plain Xlib client on this test's own display (no window manager), through
// the typing queue as the program types.
class TestX11TypingTargets : public QObject
{
    Q_OBJECT

    Display *mDisplay = nullptr;

    // Types text through a queue of its own and waits until it is done.
    void typeAndWait(const QString &text)
    {
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        queue.typeText(text);
        QVERIFY(idle.wait(TestTiming::ms(60000)));
    }
    // Types text into target and checks that it received expected (text
    // itself when empty); report gets all it saw.
    void typeInto(XlibProgram *target, const QString &text, QString expected,
                  TypingTarget::Report *report)
    {
        if (expected.isEmpty())
            expected = text;
        typeAndWait(text);
        target->waitFor(expected);
        *report = target->finish();
        QVERIFY(report->ok);
        QCOMPARE(report->text, expected);
    }

    // The codes the typists' records on the root window say are lent.
    QVector<KeyCode> lentCodesOnRecord()
    {
        QVector<KeyCode> codes;
        const ::Window root = DefaultRootWindow(mDisplay);
        int count = 0;
        Atom *atoms = XListProperties(mDisplay, root, &count);
        for (int i = 0; i < count; ++i) {
            char *name = XGetAtomName(mDisplay, atoms[i]);
            const bool record = name && QByteArray(name).startsWith("_VOXMIRA_LENT_KEYCODES_");
            if (name)
                XFree(name);
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            if (record
                && XGetWindowProperty(mDisplay, root, atoms[i], 0, 3 * 256, False, XA_CARDINAL,
                                      &type, &format, &items, &after, &data)
                       == Success
                && format == 32) {
                const long *values = reinterpret_cast<const long *>(data);
                for (unsigned long v = 0; v + 2 < items; v += 3)
                    codes.append(KeyCode(values[v]));
            }
            if (data)
                XFree(data);
        }
        if (atoms)
            XFree(atoms);
        return codes;
    }

    // Waits for the typist's end and checks that target got text.
    void typedBy(Typist *typist, XlibProgram *target, const QString &text)
    {
        QVERIFY(typist->finished());
        target->waitFor(text);
        const TypingTarget::Report report = target->finish();
        QVERIFY(report.ok);
        QCOMPARE(report.text, text);
    }

private slots:
    void initTestCase()
    {
        const QString missing = TypingTarget::missing(QStringLiteral("to focus the target window"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        WinUtils::setTypingPauseForTest(10);
        mDisplay = XOpenDisplay(nullptr);
        QVERIFY(mDisplay);
    }
    void cleanupTestCase()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    // These two type from other processes of the program; first, while
    // this one lends no key code yet (lent codes stay lent until the
    // program ends, and none would be spare for them).

    // A program killed while typing leaves its lent codes holding their
    // characters, and may leave one of them down (killed between its press
    // and release: the server then drops the next press of that code); the
    // next start gives them back, and types new characters on them.
    void codesOfAKilledProgramComeBack_data()
    {
        QTest::addColumn<bool>("keyDown");
        QTest::newRow("between two keys") << false;
        QTest::newRow("with a lent key down") << true;
    }
    void codesOfAKilledProgramComeBack()
    {
        QFETCH(bool, keyDown);
        XlibProgram first;
        QString failed = first.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString killedIn = distinctCjk(200);
        Typist killed;
        QVERIFY(killed.start(killedIn));
        QVERIFY(first.waitFor(killedIn.left(40)));
        killed.kill();
        QVERIFY(first.finish().ok);
        // Every code the killed program lent goes up first, as it may have
        // left one down already; then the row's own stays down.
        const QVector<KeyCode> lent = lentCodesOnRecord();
        QVERIFY(!lent.isEmpty());
        for (const KeyCode code : lent)
            XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        // A key left down repeats its old character into whatever has the
        // focus until it is released; what is tested is the next start's
        // first character on it.
        XAutoRepeatOff(mDisplay);
        auto repeatBack = qScopeGuard([this] {
            XAutoRepeatOn(mDisplay);
            XSync(mDisplay, False);
        });
        if (keyDown)
            XTestFakeKeyEvent(mDisplay, lent.first(), True, CurrentTime);
        XSync(mDisplay, False);

        XlibProgram second;
        failed = second.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString text = distinctCjk(200, 0x7000);
        Typist again;
        QVERIFY(again.start(text));
        typedBy(&again, &second, text);
    }

    // Stopped at any moment while typing (Ctrl+Z in its terminal), the
    // program never stops holding the server: every other client keeps
    // its answers. Continued, it types on, every character right.
    void stoppedWhileTypingHoldsNoOneUp()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString text = TypingTarget::mixedText(600);
        Typist typist;
        QVERIFY(typist.start(text, target.window()));
        QRandomGenerator random(66);
        qint64 worstMs = 0;
        for (int stop = 0; stop < 40; ++stop) {
            // A moment anywhere in the typing.
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(2000, 30000)));
            ::kill(typist.pid(), SIGTSTP);
            QVERIFY(pollUntil([&] { return typist.stopped(); }));
            // A held server answers no one: the wait is cut short by a
            // continue after a second.
            std::mutex mutex;
            std::condition_variable answered;
            bool done = false;
            std::thread watchdog([&] {
                std::unique_lock<std::mutex> lock(mutex);
                if (!answered.wait_for(lock, std::chrono::milliseconds(1000), [&] { return done; }))
                    ::kill(typist.pid(), SIGCONT);
            });
            QElapsedTimer clock;
            clock.start();
            XSync(mDisplay, False);
            const qint64 tookMs = clock.elapsed();
            {
                std::lock_guard<std::mutex> lock(mutex);
                done = true;
            }
            answered.notify_one();
            watchdog.join();
            worstMs = qMax(worstMs, tookMs);
            ::kill(typist.pid(), SIGCONT);
            QVERIFY(pollUntil([&] { return !typist.stopped(); }));
        }
        // A few milliseconds even on two busy cores; a held server would
        // take the watchdog's second.
        QVERIFY2(worstMs <= TestTiming::ms(100),
                 qPrintable(QStringLiteral("an answer took %1 ms").arg(worstMs)));
        typedBy(&typist, &target, text);
    }

    // The user presses and lets go of Control and Shift while a dictation
    // types, revisions and all: no typed key and no Backspace carries them,
    // and what the user holds is down again after each key.
    void usersModifiersNeverReachTypedKeys_data()
    {
        QTest::addColumn<QVector<KeySym>>("held");
        QTest::addColumn<bool>("nowAndThen");
        QTest::newRow("Control held") << QVector<KeySym>{XK_Control_L} << false;
        QTest::newRow("Shift held") << QVector<KeySym>{XK_Shift_L} << false;
        QTest::newRow("Alt and Super held") << QVector<KeySym>{XK_Alt_L, XK_Super_L} << false;
        QTest::newRow("Control and Shift now and then")
            << QVector<KeySym>{XK_Control_L, XK_Shift_R} << true;
    }
    void usersModifiersNeverReachTypedKeys()
    {
        QFETCH(QVector<KeySym>, held);
        QFETCH(bool, nowAndThen);
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVector<KeyCode> codes;
        for (const KeySym sym : held)
            codes << XKeysymToKeycode(mDisplay, sym);
        // The user: from a connection and a thread of its own, at moments
        // of its own.
        std::atomic<bool> typing{true};
        std::thread user([&] {
            Display *display = XOpenDisplay(nullptr);
            if (!display)
                return;
            QRandomGenerator random(7);
            bool down = false;
            do {
                down = !down;
                for (const KeyCode code : qAsConst(codes))
                    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
                XFlush(display);
                if (!nowAndThen)
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(300, 5000)));
            } while (typing);
            if (down && nowAndThen) {
                for (const KeyCode code : qAsConst(codes))
                    XTestFakeKeyEvent(display, code, False, CurrentTime);
            }
            XCloseDisplay(display);
        });
        if (!nowAndThen) {
            user.join();
            XSync(mDisplay, False);
        }
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        QString first;
        QString final;
        while (final.size() < 300) {
            first +=
                QStringLiteral("we went to the park, ") + distinctCjk(3, 0x5000 + final.size());
            final += QStringLiteral("we went to the park, ") + distinctCjk(3, 0x5000 + final.size())
                     + QString::fromUtf8(" é ü, ñ. ");
        }
        // Typed, then revised: Backspaces take back all after the first
        // difference.
        queue.typeOver(first + QStringLiteral("and then"));
        QVERIFY(idle.wait(TestTiming::ms(60000)));
        queue.typeOver(final);
        QVERIFY(idle.wait(TestTiming::ms(60000)));
        bool stillHeld = true;
        if (!nowAndThen) {
            char down[32];
            XQueryKeymap(mDisplay, down);
            for (const KeyCode code : qAsConst(codes))
                stillHeld = stillHeld && (down[code / 8] & (1 << (code % 8)));
            for (const KeyCode code : qAsConst(codes))
                XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
            XSync(mDisplay, False);
        }
        typing = false;
        if (user.joinable())
            user.join();
        target.waitFor(final);
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        QCOMPARE(report.text, final);
        QCOMPARE(report.modified, 0);
        QVERIFY2(stillHeld, "the user's keys were not put back");
    }

    // The user holds a key the text needs ('e', 1.5 s, and again at moments
    // of its own) while it is typed: the program's own 'e's all arrive, and
    // the user's presses too. With the server's repeat off, each hold is one
    // 'e' of the user's.
    void aKeyTheUserHolds_data()
    {
        QTest::addColumn<bool>("nowAndThen");
        QTest::newRow("held 1.5 s") << false;
        QTest::newRow("pressed now and then") << true;
    }
    void aKeyTheUserHolds()
    {
        QFETCH(bool, nowAndThen);
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        XAutoRepeatOff(mDisplay);
        XSync(mDisplay, False);
        auto repeatOn = qScopeGuard([this] {
            XAutoRepeatOn(mDisplay);
            XSync(mDisplay, False);
        });
        const KeyCode e = XKeysymToKeycode(mDisplay, XK_e);
        QString text;
        while (text.size() < 600)
            text += QStringLiteral("over the feet, here we see three trees; ")
                    + distinctCjk(2, 0x5100 + uint(text.size()));
        std::atomic<bool> typing{true};
        std::atomic<int> holds{0};
        std::thread user([&] {
            Display *display = XOpenDisplay(nullptr);
            if (!display)
                return;
            QRandomGenerator random(4);
            do {
                // A user's pace, not a wait for anything.
                std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(20, 200)));
                XTestFakeKeyEvent(display, e, True, CurrentTime);
                XFlush(display);
                ++holds;
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(nowAndThen ? random.bounded(5, 120) : 1500));
                XTestFakeKeyEvent(display, e, False, CurrentTime);
                XFlush(display);
            } while (nowAndThen && typing);
            XCloseDisplay(display);
        });
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        queue.typeText(text);
        QVERIFY(idle.wait(TestTiming::ms(120000)));
        typing = false;
        user.join();
        XSync(mDisplay, False);
        const int userEs = holds;
        QString expected = text;
        // Where the user's 'e's went among the text's cannot be told: the
        // count and everything else can.
        QTRY_COMPARE_WITH_TIMEOUT(QString(target.shownText()).remove(QLatin1Char('e')),
                                  QString(expected).remove(QLatin1Char('e')),
                                  TestTiming::ms(20000));
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        QCOMPARE(QString(report.text).remove(QLatin1Char('e')),
                 QString(expected).remove(QLatin1Char('e')));
        QCOMPARE(int(report.text.count(QLatin1Char('e'))),
                 int(expected.count(QLatin1Char('e'))) + userEs);
    }

    // A connection being opened on another thread of the program (the
    // selection reader opens its own) holds Xlib's global lock until its
    // server answers; here a server on loopback that never does. Typing
    // goes on meanwhile: waiting for that lock inside a hold of the server
    // would wait for ever where the answer awaited is the held display's.
    void typesWhileAnotherThreadOpensADisplay()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The backends' own connections and a first look at the focus
        // before: those wait for the lock too, though outside any hold.
        QVERIFY(InputSynth::instance());
        QVERIFY(DesktopWindows::instance());
        DesktopWindows::instance()->focusWindow();
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        auto closeListener = qScopeGuard([&] { ::close(listener); });
        int number = -1;
        for (int n = 40; n < 100 && number < 0; ++n) {
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(quint16(6000 + n));
            if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                number = n;
        }
        QVERIFY2(number >= 0, "no free X port on loopback");
        QVERIFY(::listen(listener, 1) == 0);
        std::thread opener([number] {
            const QByteArray name = "127.0.0.1:" + QByteArray::number(number);
            if (Display *display = XOpenDisplay(name.constData()))
                XCloseDisplay(display);
        });
        pollfd incoming = {listener, POLLIN, 0};
        const bool connected = ::poll(&incoming, 1, int(TestTiming::ms(10000))) == 1;
        const int peer = connected ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        // The silent server gives up on its own after a bound, so that a
        // typist that waits for it comes back to be judged.
        std::mutex mutex;
        std::condition_variable done;
        bool typed = false;
        std::atomic<bool> gaveUp{false};
        std::thread server([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!done.wait_for(lock, std::chrono::milliseconds(TestTiming::ms(20000)),
                               [&] { return typed; }))
                gaveUp = true;
            if (peer >= 0)
                ::shutdown(peer, SHUT_RDWR);
        });
        const QString text = QStringLiteral("typed meanwhile, é ü ñ \u4e2d");
        typeAndWait(text);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            typed = true;
        }
        done.notify_all();
        server.join();
        opener.join();
        if (peer >= 0)
            ::close(peer);
        QVERIFY2(peer >= 0, "the connection did not reach the silent server");
        QVERIFY2(!gaveUp, "typing waited for a connection being opened elsewhere");
        target.waitFor(text);
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        QCOMPARE(report.text, text);
    }

    // Caps Lock on: letters come out in the case asked for, from the map
    // and on lent codes, those without a capital included; it stays on.
    void capsLockGivesTheCaseAskedFor()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const KeyCode capsLock = XKeysymToKeycode(mDisplay, XK_Caps_Lock);
        const auto toggle = [&] {
            XTestFakeKeyEvent(mDisplay, capsLock, True, CurrentTime);
            XTestFakeKeyEvent(mDisplay, capsLock, False, CurrentTime);
            XSync(mDisplay, False);
        };
        const auto locked = [&] {
            XkbStateRec state;
            return XkbGetState(mDisplay, XkbUseCoreKbd, &state) == Success
                   && (state.locked_mods & LockMask);
        };
        toggle();
        auto unlock = qScopeGuard(toggle);
        QVERIFY(locked());
        const QString text = QString::fromUtf8(
            "café naïve Straße señor über, ÉÜÑ CAFÉ ß ÿ ø Øre abc ABC 42 déjà vu");
        TypingTarget::Report report;
        typeInto(&target, text, QString(), &report);
        QVERIFY(locked());
    }

    // A program that applies a keyboard-map change on a later turn of its
    // loop than the one that read it: a lent code is pressed only once its
    // new meaning is surely in use there, confirmed by a ping answered
    // after the change, or by the time rule where no ping is answered.
    void newMappingReadLate_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("answers pings") << QStringList{QStringLiteral("--late-map")};
        QTest::newRow("answers no pings")
            << QStringList{QStringLiteral("--late-map"), QStringLiteral("--no-ping")};
        QTest::newRow("busy, answers pings") << QStringList{
            QStringLiteral("--late-map"), QStringLiteral("--busy"), QStringLiteral("20")};
    }
    void newMappingReadLate()
    {
        QFETCH(QStringList, arguments);
        XlibProgram target;
        const QString failed = target.start(arguments);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingTarget::Report report;
        typeInto(&target, distinctCjk(60) + QStringLiteral(" ok ") + distinctCjk(60, 0x6100),
                 QString(), &report);
    }

    // A line feed and a tab go out as Return and Tab, the keys every
    // program takes; "\r\n" as one Return. None lends a key code.
    void controlCharactersFromTheKeymap()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingTarget::Report report;
        typeInto(&target, QStringLiteral("one\ntwo\tthree\r\nfour\n"),
                 QStringLiteral("one\ntwo\tthree\nfour\n"), &report);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(report.mappings, 0);
    }

    // A program that takes at most one key a millisecond (a Backspace in
    // the same millisecond as the release of the one before it is dropped
    // as its repeat) gets every correction.
    void correctionsReachASlowProgram()
    {
        XlibProgram target;
        const QString failed = target.start({QStringLiteral("--key-per-ms")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        const QString first = QStringLiteral("the weather today is fine and warm, said the man");
        queue.typeOver(first);
        QVERIFY(idle.wait(TestTiming::ms(10000)));
        const QString second = QStringLiteral("the whether");
        queue.typeOver(second);
        queue.typeOver(QStringLiteral("the weather is fine"));
        QVERIFY(idle.wait(TestTiming::ms(10000)));
        target.waitFor(QStringLiteral("the weather is fine"));
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        QCOMPARE(report.text, QStringLiteral("the weather is fine"));
        QCOMPARE(report.dropped, 0);
    }

    // The focus moves to another program's window while a text types:
    // nothing more goes out, what was typed stays, and the rest is handed
    // back as not typed. The window manager's active window may lag behind
    // the focus, and a child window may hold it.
    void focusMovesToAnotherProgram_data()
    {
        QTest::addColumn<bool>("activeWindowLags");
        // The focus moves right after the typing looked at it, before the
        // key goes out.
        QTest::addColumn<bool>("betweenLookAndKey");
        QTest::newRow("active window lags") << true << false;
        QTest::newRow("no window manager") << false << false;
        QTest::newRow("between the look and the key") << false << true;
    }
    void focusMovesToAnotherProgram()
    {
        QFETCH(bool, activeWindowLags);
        QFETCH(bool, betweenLookAndKey);
        XlibProgram other;
        QString failed = other.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        XlibProgram first;
        failed = first.start({QStringLiteral("--child-focus")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const Atom active = XInternAtom(mDisplay, "_NET_ACTIVE_WINDOW", False);
        const ::Window root = DefaultRootWindow(mDisplay);
        if (activeWindowLags) {
            const ::Window top = first.window();
            XChangeProperty(mDisplay, root, active, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&top), 1);
        }
        XSync(mDisplay, False);

        QString text;
        while (text.size() < 200)
            text += QStringLiteral("typed into the first window, ");
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        QSignalSpy notTyped(&queue, &TypingQueue::signalNotTyped);
        const auto moveFocus = [&] {
            XSetInputFocus(mDisplay, other.focusWindow(), RevertToParent, CurrentTime);
            XSync(mDisplay, False);
        };
        LookThenMove desktop(DesktopWindows::instance());
        bool armed = false;
        desktop.afterLook = [&] {
            if (armed) {
                armed = false;
                moveFocus();
            }
        };
        if (betweenLookAndKey)
            DesktopWindows::setInstanceForTest(&desktop);
        queue.typeText(text);
        QVERIFY(first.waitFor(text.left(20)));
        if (betweenLookAndKey)
            armed = true;
        else
            moveFocus();
        QVERIFY(idle.wait(TestTiming::ms(10000)));
        DesktopWindows::setInstanceForTest(nullptr);
        if (activeWindowLags)
            XDeleteProperty(mDisplay, root, active);
        const TypingTarget::Report into = other.finish();
        const TypingTarget::Report typed = first.finish();
        QVERIFY(into.ok && typed.ok);
        QVERIFY2(into.text.isEmpty(), qPrintable(into.text + QStringLiteral(" / ") + typed.text));
        QVERIFY2(text.startsWith(typed.text), qPrintable(typed.text));
        QVERIFY(typed.text.size() >= 20);
        QCOMPARE(joined(notTyped), text.mid(typed.text.size()));
    }

    // The focus is on a window of one program embedded in another's, which
    // answers pings: its answers tell nothing of the embedded program, which
    // reads late.
    void embeddedWindowOfAnotherProgram()
    {
        XlibProgram host;
        QString failed = host.start({}, false);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        XlibProgram embedded;
        failed = embedded.start({QStringLiteral("--embed"), QString::number(host.window()),
                                 QStringLiteral("--late-map"), QStringLiteral("--busy"),
                                 QStringLiteral("10")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingTarget::Report report;
        typeInto(&embedded, distinctCjk(80), QString(), &report);
    }

    // A text that ends with a character the map lacks leaves nothing
    // unread on the typing connection, however much the desktop changes
    // afterwards.
    void nothingPilesUpAfterATextEnds()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString text = QString::fromUtf8("今天天气很好。");
        typeAndWait(text);
        QVERIFY(target.waitFor(text));
        // Another program's window moving about the desktop.
        const ::Window root = DefaultRootWindow(mDisplay);
        const ::Window moving = XCreateSimpleWindow(mDisplay, root, 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(mDisplay, moving);
        for (int i = 0; i < 300; ++i) {
            XMoveWindow(mDisplay, moving, i % 200, i % 100);
            if (i % 30 == 0)
                XSync(mDisplay, False);
        }
        XSync(mDisplay, False);
        // The server has written everything for the typing connection; the
        // event loop reads what is its to read.
        QTRY_COMPARE_WITH_TIMEOUT(unreadX11TypingBytesForTest(), 0, TestTiming::ms(2000));
        XDestroyWindow(mDisplay, moving);
        XSync(mDisplay, False);
        QVERIFY(target.finish().ok);
    }

    // A program that reads its keys through an X input method (English,
    // passing every key on) looks each up only when the method sends it
    // back, seconds later while the method is stopped: a lent code gets
    // another character only once its keys are back, whatever the
    // program's pings say.
    void throughAnInputMethodThatStalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("answers pings") << QStringList{QStringLiteral("--xim")} << false;
        QTest::newRow("answers no pings")
            << QStringList{QStringLiteral("--xim"), QStringLiteral("--no-ping")} << false;
        // The keymap's characters before the first lent one wait in the
        // method too, and come back first.
        QTest::newRow("stopped as the typing starts")
            << QStringList{QStringLiteral("--xim")} << true;
    }
    void throughAnInputMethodThatStalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, stoppedFirst);
        const QString missing = inputMethodMissing(false);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        InputMethod method;
        QString failed = method.start(mDisplay);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=ibus"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        XlibProgram target;
        failed = target.start(arguments, true, environment);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Many more characters the map lacks than it has spare codes.
        const QString text = TypingTarget::mixedText(300) + distinctCjk(120, 0x6200);
        // Stops of 0.35 to 4 s, now and then, as a busy method has them.
        MethodStalls stalls(method, 66, 300, 2000, 350, 4000, stoppedFirst);
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        queue.typeText(text);
        QVERIFY(idle.wait(TestTiming::ms(120000)));
        // The keys still in the method come back.
        stalls.end();
        target.waitFor(text);
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        const QVector<uint> got = report.text.toUcs4();
        const QVector<uint> want = text.toUcs4();
        int wrong = qAbs(got.size() - want.size());
        QStringList where;
        for (int i = 0; i < qMin(got.size(), want.size()); ++i) {
            if (got.at(i) == want.at(i))
                continue;
            ++wrong;
            if (where.size() < 8)
                where << QStringLiteral("%1: U+%2 for U+%3")
                             .arg(i)
                             .arg(got.at(i), 4, 16, QLatin1Char('0'))
                             .arg(want.at(i), 4, 16, QLatin1Char('0'));
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 of %2 characters wrong (%3): '%4'")
                                            .arg(wrong)
                                            .arg(want.size())
                                            .arg(where.join(QStringLiteral(", ")))
                                            .arg(report.text)));
    }

    // The input method takes the keys and hands none back (stopped here,
    // as an engine that keeps them): once the bound for an answer has
    // passed, the typing says so.
    void aMethodThatKeepsTheKeys()
    {
        // Its XIM front end is the method itself: stopped, it hands nothing
        // back (ibus's front end is a process of its own).
        const QString missing = fcitx5Missing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        InputMethod method(InputMethod::Fcitx5);
        QString failed = method.start(mDisplay);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        XlibProgram target;
        failed = target.start({QStringLiteral("--xim")}, true, environment);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        QSignalSpy notBack(&queue, &TypingQueue::signalKeysNotBack);
        const QString first = QStringLiteral("we went ") + distinctCjk(4, 0x6600);
        queue.typeText(first);
        QVERIFY(idle.wait(TestTiming::ms(30000)));
        QVERIFY(target.waitFor(first));
        QVERIFY(notBack.isEmpty());
        method.hold(true);
        auto goOn = qScopeGuard([&] { method.hold(false); });
        queue.typeText(distinctCjk(200, 0x6700));
        // The bound is 30 s.
        QVERIFY(notBack.wait(TestTiming::ms(45000)));
    }

    // The input method is killed while a program reads its keys through
    // it, and started again; the program connects again by itself. The
    // method, slow now as on a busy machine, gets keys of characters the
    // map lacks: each lent code gets another character only once its keys
    // are back through the new method too.
    void throughAnInputMethodThatRestarts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("ibus") << int(InputMethod::Ibus);
        QTest::newRow("fcitx5") << int(InputMethod::Fcitx5);
    }
    void throughAnInputMethodThatRestarts()
    {
        QFETCH(int, kind);
        const QString missing =
            kind == InputMethod::Ibus ? inputMethodMissing(false) : fcitx5Missing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        InputMethod method{InputMethod::Kind(kind)};
        QString failed = method.start(mDisplay);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XMODIFIERS"), kind == InputMethod::Ibus
                                                             ? QStringLiteral("@im=ibus")
                                                             : QStringLiteral("@im=fcitx"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        XlibProgram target;
        failed = target.start({QStringLiteral("--xim")}, true, environment);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        const auto type = [&](const QString &text) {
            idle.clear();
            queue.typeText(text);
            return idle.wait(TestTiming::ms(120000));
        };
        const QString through = TypingTarget::mixedText(120);
        QVERIFY(type(through));
        QVERIFY(target.waitFor(through));
        method.kill();
        QVERIFY(target.waitForLine("xim gone", 1));
        // Read by the program itself meanwhile.
        const QString alone = TypingTarget::mixedText(120).mid(7);
        QVERIFY(type(alone));
        QVERIFY(target.waitFor(through + alone));
        failed = method.restart();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(target.waitForLine("xim", 2));
        // Stops of 0.2 to 1.5 s, now and then.
        MethodStalls stalls(method, 77, 200, 800, 200, 1500);
        const QString after = distinctCjk(200, 0x6500);
        QVERIFY(type(after));
        stalls.end();
        target.waitFor(through + alone + after);
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        const QString got = report.text.right(after.size());
        int wrong = 0;
        for (int i = 0; i < after.size(); ++i)
            wrong += i >= got.size() || got.at(i) != after.at(i) ? 1 : 0;
        QVERIFY2(report.text == through + alone + after,
                 qPrintable(QStringLiteral("%1 of %2 characters after the restart wrong: '%3'")
                                .arg(wrong)
                                .arg(after.size())
                                .arg(report.text)));
    }
};

VOXMIRA_TEST_MAIN(TestX11TypingTargets)
#include "tst_x11typing_targets.moc"
