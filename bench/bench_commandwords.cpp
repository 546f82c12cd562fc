// Start to the tray icon docked of the whole program (VoxmiraIntl on the
// end-to-end rig) with 100, 1 000 and 10 000 command words stored, beside
// the same with none: medians of five starts, the lists taken in turn in
// every round so that a passing load touches each alike.
// Run: bench/bench_commandwords; without DISPLAY it runs itself on an Xvfb
// display of its own.
#include "CommandWordSeed.h"
#include "EndToEndRig.h"
#include "Sandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kStarts = 5;

qint64 median(QList<qint64> times)
{
    times.removeAll(-1);
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? -1 : times.at(times.size() / 2);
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
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QProcess::execute(QStringLiteral(WITH_DISPLAY), {QStringLiteral(BENCH_SELF)});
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
            stop(rig.program);
            rig.app.clearRequests();
            if (!QTest::qWaitFor([&] { return rig.trayIcon().isNull(); }, 5000))
                std::fprintf(stderr, "the tray icon stayed after the end\n");
        }
    }
    std::printf("bench_commandwords: start to the tray icon docked, median of %d starts; one "
                "run on this machine\n",
                kStarts);
    std::printf("%-8s %14s %16s\n", "words", "docked (ms)", "beside none (ms)");
    const qint64 none = median(docked.value(0));
    for (int n : lists) {
        const qint64 t = median(docked.value(n));
        std::printf("%-8d %14lld %16lld\n", n, static_cast<long long>(t),
                    static_cast<long long>(t - none));
    }
    rig.tearDown();
    return 0;
}
