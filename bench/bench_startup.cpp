// Start-up, memory and idle cost of the whole program (VoxmiraIntl with the
// tray host, the receiver simulator and the loopback services of the
// end-to-end runs) beside reference programs started in the same run:
// - start to the tray icon docked, beside a program showing only a tray icon;
// - processor time and wake-ups (context switches of all threads) while
//   idle with the mouse ready, beside the same tray program;
// - RSS and PSS after start and with the main window and the tray panel
//   opened, beside a program showing one window.
// Run: bench/bench_startup [idle seconds, 60 by default]; without DISPLAY it
// runs itself on an Xvfb display of its own.
#include "EndToEndRig.h"
#include "Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

struct Usage
{
    double cpuSeconds = 0;
    qint64 switches = 0;
};

// Summed over the process's threads.
Usage usageOf(qint64 pid)
{
    Usage u;
    const double tick = double(::sysconf(_SC_CLK_TCK));
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(base + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            // Fields after the command's closing parenthesis: state is field 3.
            const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (f.size() > 12)
                u.cpuSeconds += (f.at(11).toLongLong() + f.at(12).toLongLong()) / tick;
        }
        QFile status(base + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &l : status.readAll().split('\n'))
                if (l.startsWith("voluntary_ctxt_switches:")
                    || l.startsWith("nonvoluntary_ctxt_switches:"))
                    u.switches += l.mid(l.indexOf(':') + 1).trimmed().toLongLong();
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
};

Idle idleOf(qint64 pid, int seconds)
{
    const Usage before = usageOf(pid);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    const Usage after = usageOf(pid);
    const double wall = clock.elapsed() / 1000.0;
    return {100.0 * (after.cpuSeconds - before.cpuSeconds) / wall,
            (after.switches - before.switches) / wall};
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

void stop(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    p.waitForFinished(2000);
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
    const QByteArray sandbox = BENCH_SANDBOX;
    const QList<QPair<const char *, QByteArray>> folders{{"VOXMIRA_TEST_SANDBOX", ""},
                                                         {"VOXMIRA_ROOT", "/root"},
                                                         {"VOXMIRA_PROGRAM_DIR", "/program"},
                                                         {"HOME", "/home"},
                                                         {"TMPDIR", "/tmp"},
                                                         {"XDG_RUNTIME_DIR", "/runtime"},
                                                         {"XDG_CONFIG_HOME", "/config"},
                                                         {"XDG_DATA_HOME", "/data"}};
    for (const auto &f : folders)
        qputenv(f.first, sandbox + f.second);
    for (const char *proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        qputenv(proxy, QByteArray());
    qputenv("no_proxy", "*");
    qputenv("QT_QPA_PLATFORM", "xcb");
    Sandbox::prepare();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    EndToEndRig rig;
    if (!rig.setUp() || !waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
        std::fprintf(stderr, "cannot set up the tray host, simulator and services\n");
        return 1;
    }
    std::printf("bench_startup: idle over %d s; figures from one run on this machine\n",
                idleSeconds);

    // The reference tray program.
    QProcess reference;
    reference.setProgram(QStringLiteral(REFERENCE));
    reference.setArguments({QStringLiteral("tray")});
    QElapsedTimer clock;
    clock.start();
    reference.start();
    const QString referenceName = QFileInfo(QStringLiteral(REFERENCE)).fileName();
    if (!waitFor([&] { return !rig.trayIcon(referenceName).isNull(); }, 20000)) {
        std::fprintf(stderr, "the reference tray icon did not dock\n");
        return 1;
    }
    const qint64 referenceDocked = clock.elapsed();
    QTest::qWait(2000);
    const Idle referenceIdle = idleOf(reference.processId(), idleSeconds);
    stop(reference);

    // The program.
    clock.restart();
    if (!rig.startProgram() || !waitFor([&] { return !rig.trayIcon().isNull(); }, 30000)) {
        std::fprintf(stderr, "the program's tray icon did not dock\n");
        return 1;
    }
    const qint64 docked = clock.elapsed();
    if (!rig.waitReady(30000)) {
        std::fprintf(stderr, "the mouse did not become ready\n");
        return 1;
    }
    const qint64 pid = rig.program.processId();
    QTest::qWait(3000);  // the start-up sequence's last replies
    const QPair<double, double> startMemory = memoryOf(pid);
    const Idle idle = idleOf(pid, idleSeconds);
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
    return 0;
}
