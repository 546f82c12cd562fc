// Start to the tray icon docked of the whole program (VoxmiraIntl on the
// end-to-end rig) with 100, 1 000 and 10 000 command words stored, beside
// the same with none: medians of five starts, the lists taken in turn in
// every round so that a passing load touches each alike.
// Run: bench/bench_commandwords; without DISPLAY it runs itself on an Xvfb
// display of its own.
#include "BenchSandbox.h"
#include "CommandWordSeed.h"
#include "EndToEndRig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kStarts = 5;

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QProcess::execute(QStringLiteral(WITH_DISPLAY), {QStringLiteral(BENCH_SELF)});
    useBenchSandbox(BENCH_SANDBOX, "xcb");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    EndToEndRig rig;
    if (!rig.setUp()
        || !QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
        std::fprintf(stderr, "cannot set up the tray host, simulator and services\n");
        return 1;
    }
    const QList<int> lists{0, 100, 1000, 10000};
    QMap<int, QList<qint64>> docked;
    for (int round = 0; round < kStarts; ++round) {
        for (int n : lists) {
            if (!seedCommandWords(n)) {
                std::fprintf(stderr, "cannot seed %d words\n", n);
                return 1;
            }
            QElapsedTimer clock;
            clock.start();
            if (!rig.launchProgram()
                || !QTest::qWaitFor([&] { return !rig.trayIcon().isNull(); }, 120000)) {
                std::fprintf(stderr, "the tray icon did not dock with %d words\n", n);
                return 1;
            }
            docked[n] << clock.elapsed();
            stopBenchProcess(rig.program);
            rig.app.clearRequests();
            if (!QTest::qWaitFor([&] { return rig.trayIcon().isNull(); }, 5000))
                std::fprintf(stderr, "the tray icon stayed after the end\n");
        }
    }
    std::printf("bench_commandwords: start to the tray icon docked, median of %d starts; one "
                "run on this machine\n",
                kStarts);
    std::printf("%-8s %14s %16s\n", "words", "docked (ms)", "beside none (ms)");
    const qint64 none = benchMedian(docked.value(0));
    for (int n : lists) {
        const qint64 t = benchMedian(docked.value(n));
        std::printf("%-8d %14lld %16lld\n", n, static_cast<long long>(t),
                    static_cast<long long>(t - none));
    }
    rig.tearDown();
    return 0;
}
