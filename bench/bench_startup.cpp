// Start-up, memory and idle cost of the whole program (VoxmiraIntl with the
// tray host, the receiver simulator and the loopback services of the
// end-to-end runs) beside reference programs started in the same run:
// - start to the first pass of the event loop and start to the tray icon
//   docked (medians of five starts), beside a program showing only a tray
//   icon;
// - processor time and wake-ups (context switches of all threads, and each
//   thread's share) while idle with the mouse ready, beside the same tray
//   program;
// - RSS and PSS after start and with the main window and the tray panel
//   opened, beside a program showing one window;
// - RSS and PSS after 20 dictations beside the same after the first.
// Run: bench/bench_startup [idle seconds, 60 by default]; without DISPLAY it
// runs itself on an Xvfb display of its own.
#include "BenchSandbox.h"
#include "EndToEndRig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

struct Usage
{
    double cpuSeconds = 0;
    // By thread id: the thread's name and its switches.
    QMap<QString, QPair<QString, qint64>> threads;
};

// The process's processor time, the time of threads that have ended
// included, and each living thread's switches. (A sum over the living
// threads would drop what a thread that ends meanwhile, such as an expiring
// pool thread, had counted before.)
Usage usageOf(qint64 pid)
{
    Usage u;
    const double tick = double(::sysconf(_SC_CLK_TCK));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // Fields after the command's closing parenthesis: state is field 3.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12)
            u.cpuSeconds = (f.at(11).toLongLong() + f.at(12).toLongLong()) / tick;
    }
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(base + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            QPair<QString, qint64> &thread = u.threads[task];
            for (const QByteArray &l : status.readAll().split('\n')) {
                const QByteArray value = l.mid(l.indexOf(':') + 1).trimmed();
                if (l.startsWith("Name:"))
                    thread.first = QString::fromUtf8(value);
                if (l.startsWith("voluntary_ctxt_switches:")
                    || l.startsWith("nonvoluntary_ctxt_switches:"))
                    thread.second += value.toLongLong();
            }
        }
    }
    return u;
}

// RSS and PSS in MB.
QPair<double, double> memoryOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    double rss = 0, pss = 0;
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &l : rollup.readAll().split('\n')) {
            const double kb = l.mid(l.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
            if (l.startsWith("Rss:"))
                rss = kb / 1024;
            else if (l.startsWith("Pss:"))
                pss = kb / 1024;
        }
    }
    return {rss, pss};
}

struct Idle
{
    double cpuPercent = 0;
    double wakeups = 0;
    // "name (thread id)" and its wake-ups per second, busiest first.
    QList<QPair<QString, double>> threads;
};

Idle idleOf(qint64 pid, int seconds)
{
    const Usage before = usageOf(pid);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    const Usage after = usageOf(pid);
    const double wall = clock.elapsed() / 1000.0;
    Idle idle{100.0 * (after.cpuSeconds - before.cpuSeconds) / wall, 0, {}};
    // The switches within the span of every thread alive at its end (one
    // started meanwhile from 0); the table shows those that lived through it.
    qint64 switches = 0;
    for (auto t = after.threads.cbegin(); t != after.threads.cend(); ++t) {
        const qint64 earlier = before.threads.value(t.key()).second;
        switches += t.value().second - earlier;
        if (!before.threads.contains(t.key()))
            continue;
        idle.threads.append({QStringLiteral("%1 (%2)").arg(t.value().first, t.key()),
                             (t.value().second - earlier) / wall});
    }
    idle.wakeups = switches / wall;
    std::sort(idle.threads.begin(), idle.threads.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
    return idle;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// A reference that measured nothing (an idle program may take no tick at
// all) has no ratio.
void row(const char *figure, const QString &program, const QString &reference, double r)
{
    const QString shown = r > 0 ? QString::asprintf("%.2fx", r) : QStringLiteral("-");
    std::printf("%-44s %-22s %-22s %7s\n", figure, qPrintable(program), qPrintable(reference),
                qPrintable(shown));
}

// The first pass of a program's event loop, seen from outside: a window
// manager's ping (_NET_WM_PING) to the program's windows (by their class) is
// answered by Qt's event loop once it runs, so the first answer marks it.
class FirstIdle
{
public:
    FirstIdle() : mX(xcb_connect(nullptr, nullptr))
    {
        mRoot = xcb_setup_roots_iterator(xcb_get_setup(mX)).data->root;
        // The answer goes to the root window for its structure watchers.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(mX, mRoot, XCB_CW_EVENT_MASK, &mask);
        mProtocols = atom("WM_PROTOCOLS");
        mPing = atom("_NET_WM_PING");
    }
    ~FirstIdle() { xcb_disconnect(mX); }

    // Milliseconds from the clock's start to the first answer; -1 when
    // none came within ms.
    qint64 wait(const QString &name, const QElapsedTimer &clock, int ms)
    {
        while (clock.elapsed() < ms) {
            const QList<xcb_window_t> windows = windowsOf(name);
            if (windows.isEmpty()) {
                QTest::qWait(5);
                continue;
            }
            for (const xcb_window_t window : windows)
                ping(window);
            QElapsedTimer sent;
            sent.start();
            while (sent.elapsed() < 200) {
                while (xcb_generic_event_t *e = xcb_poll_for_event(mX)) {
                    const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                    const bool answer = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                                        && m->data.data32[0] == mPing
                                        && windows.contains(m->data.data32[2]);
                    std::free(e);
                    if (answer)
                        return clock.elapsed();
                }
                ::usleep(500);
            }
        }
        return -1;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
            mX, xcb_intern_atom(mX, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    static QList<xcb_window_t> windowsOf(const QString &program)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--classname"),
                      QLatin1Char('^') + program + QLatin1Char('$')});
        QList<xcb_window_t> out;
        if (!search.waitForFinished(5000))
            return out;
        for (const QByteArray &id : search.readAllStandardOutput().split('\n'))
            if (id.trimmed().toUInt() != 0)
                out.append(id.trimmed().toUInt());
        return out;
    }

    void ping(xcb_window_t window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = mProtocols;
        event.data.data32[0] = mPing;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = window;
        xcb_send_event(mX, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(mX);
    }

    xcb_connection_t *mX;
    xcb_window_t mRoot = 0;
    xcb_atom_t mProtocols = 0;
    xcb_atom_t mPing = 0;
};

constexpr int kDictations = 20;
// Starts of each program for the start-up figures; one start alone varies
// by a third from run to run.
constexpr int kStarts = 5;

qint64 median(const QList<qint64> &times)
{
    return benchMedian(times);
}

// One long press: the running text typed into the text field, the final
// one when the key is let go.
bool dictate(EndToEndRig &rig)
{
    if (!rig.fieldCommand("clear") || !rig.focusField())
        return false;
    rig.ws->setTranscript(
        {QStringLiteral("hello"), QStringLiteral("hello word"), QStringLiteral("hello world")},
        QStringLiteral("hello world."));
    if (rig.sim(QStringLiteral("press 6")) != QLatin1String("ok"))
        return false;
    const bool running =
        waitFor([&] { return rig.fieldText().startsWith(QStringLiteral("hello world")); }, 20000);
    rig.sim(QStringLiteral("release 6"));
    return running
           && waitFor([&] { return rig.fieldText() == QLatin1String("hello world."); }, 20000);
}

void stop(QProcess &p)
{
    stopBenchProcess(p);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        QStringList args{QStringLiteral(BENCH_SELF)};
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return QProcess::execute(QStringLiteral(WITH_DISPLAY), args);
    }
    const int idleSeconds = argc > 1 ? qMax(1, atoi(argv[1])) : 60;
    // The end-to-end rig's folders, under the build tree.
    useBenchSandbox(BENCH_SANDBOX, "xcb");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    EndToEndRig rig;
    // The connection state as the program meets it on a user's machine.
    rig.fakeNetwork = false;
    if (!rig.setUp() || !waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
        std::fprintf(stderr, "cannot set up the tray host, simulator and services\n");
        return 1;
    }
    std::printf("bench_startup: idle over %d s; figures from one run on this machine\n",
                idleSeconds);

    // Start to the tray icon docked and start to the first pass of the event
    // loop: the median of kStarts starts of each program, the two taken in
    // turn so that a passing load touches both alike.
    QProcess reference;
    reference.setProgram(QStringLiteral(REFERENCE));
    reference.setArguments({QStringLiteral("tray")});
    const QString referenceName = QFileInfo(QStringLiteral(REFERENCE)).fileName();
    const QString programName = QStringLiteral("VoxmiraIntl");
    QElapsedTimer clock;
    FirstIdle firstIdle;
    QList<qint64> referenceDockedTimes, dockedTimes, referenceFirstIdleTimes, programFirstIdleTimes;
    for (int round = 0; round < kStarts; ++round) {
        clock.start();
        reference.start();
        if (!waitFor([&] { return !rig.trayIcon(referenceName).isNull(); }, 20000)) {
            std::fprintf(stderr, "the reference tray icon did not dock\n");
            return 1;
        }
        referenceDockedTimes << clock.elapsed();
        stop(reference);

        clock.restart();
        if (!rig.launchProgram()
            || !waitFor([&] { return !rig.trayIcon(programName).isNull(); }, 30000)) {
            std::fprintf(stderr, "the program's tray icon did not dock\n");
            return 1;
        }
        dockedTimes << clock.elapsed();
        stop(rig.program);
        rig.app.clearRequests();

        clock.restart();
        reference.start();
        referenceFirstIdleTimes << firstIdle.wait(referenceName, clock, 20000);
        stop(reference);

        clock.restart();
        if (!rig.launchProgram()) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        programFirstIdleTimes << firstIdle.wait(programName, clock, 30000);
        stop(rig.program);
        rig.app.clearRequests();
        // Both icons gone from the tray before the next round.
        waitFor(
            [&] {
                return rig.trayIcon(referenceName).isNull() && rig.trayIcon(programName).isNull();
            },
            5000);
    }
    const qint64 referenceDocked = median(referenceDockedTimes);
    const qint64 docked = median(dockedTimes);
    const qint64 referenceFirstIdle = median(referenceFirstIdleTimes);
    const qint64 programFirstIdle = median(programFirstIdleTimes);

    // Idle cost of the reference tray program.
    reference.start();
    if (!waitFor([&] { return !rig.trayIcon(referenceName).isNull(); }, 20000)) {
        std::fprintf(stderr, "the reference tray icon did not dock\n");
        return 1;
    }
    QTest::qWait(2000);
    const Idle referenceIdle = idleOf(reference.processId(), idleSeconds);
    stop(reference);
    QTest::qWait(1000);

    // The program.
    if (!rig.startProgram() || !waitFor([&] { return !rig.trayIcon().isNull(); }, 30000)) {
        std::fprintf(stderr, "the program's tray icon did not dock\n");
        return 1;
    }
    if (!rig.waitReady(30000)) {
        std::fprintf(stderr, "the mouse did not become ready\n");
        return 1;
    }
    const qint64 pid = rig.program.processId();
    QTest::qWait(3000);  // the start-up sequence's last replies
    const QPair<double, double> startMemory = memoryOf(pid);
    const Idle idle = idleOf(pid, idleSeconds);

    // Dictations driven through the simulator and the loopback recognition.
    QPair<double, double> afterOne, afterAll;
    int dictated = 0;
    waitFor([&] { return rig.ws->openClients() > 0; }, 10000);
    for (; dictated < kDictations; ++dictated) {
        if (!dictate(rig))
            break;
        QTest::qWait(500);
        if (dictated == 0)
            afterOne = memoryOf(pid);
    }
    QTest::qWait(2000);
    afterAll = memoryOf(pid);

    // The main window (left click) and the tray panel (right click).
    rig.click(rig.trayIcon(), 1);
    QTest::qWait(2000);
    rig.click(rig.trayIcon(), 3);
    QTest::qWait(2000);
    const QPair<double, double> openedMemory = memoryOf(pid);

    // The reference window.
    reference.setArguments({QStringLiteral("window")});
    reference.start();
    waitFor([&] { return reference.readAllStandardOutput().contains("idle"); }, 20000);
    QTest::qWait(2000);
    const QPair<double, double> referenceMemory = memoryOf(reference.processId());
    stop(reference);
    rig.tearDown();

    std::printf("%-44s %-22s %-22s %7s\n", "figure", "program", "reference", "ratio");
    row("start to the first idle event loop", QStringLiteral("%1 ms").arg(programFirstIdle),
        QStringLiteral("%1 ms").arg(referenceFirstIdle),
        programFirstIdle > 0 ? ratio(programFirstIdle, referenceFirstIdle) : 0);
    row("start to the tray icon docked", QStringLiteral("%1 ms").arg(docked),
        QStringLiteral("%1 ms").arg(referenceDocked), ratio(docked, referenceDocked));
    row("idle processor time (% of a core)", QString::number(idle.cpuPercent, 'f', 3),
        QString::number(referenceIdle.cpuPercent, 'f', 3),
        ratio(idle.cpuPercent, referenceIdle.cpuPercent));
    row("idle wake-ups per second", QString::number(idle.wakeups, 'f', 1),
        QString::number(referenceIdle.wakeups, 'f', 1), ratio(idle.wakeups, referenceIdle.wakeups));
    const auto megabytes = [](const QPair<double, double> &m) {
        return QStringLiteral("%1 / %2").arg(m.first, 0, 'f', 1).arg(m.second, 0, 'f', 1);
    };
    row("RSS / PSS after start (MB)", megabytes(startMemory), megabytes(referenceMemory),
        ratio(startMemory.second, referenceMemory.second));
    row("RSS / PSS, main window and panel opened", megabytes(openedMemory),
        megabytes(referenceMemory), ratio(openedMemory.second, referenceMemory.second));
    // Growth: the program after all dictations beside itself after the first.
    const QString all = QStringLiteral("RSS / PSS after %1 dictations (MB)").arg(dictated);
    row(qPrintable(all), megabytes(afterAll), megabytes(afterOne) + QStringLiteral(" after 1"),
        dictated > 0 ? ratio(afterAll.second, afterOne.second) : 0);
    if (dictated < kDictations)
        std::printf("(dictation %d of %d did not finish)\n", dictated + 1, kDictations);
    std::printf("\nidle wake-ups per second by thread of the program\n");
    for (const auto &t : idle.threads)
        std::printf("  %-40s %7.1f\n", qPrintable(t.first), t.second);
    return 0;
}
