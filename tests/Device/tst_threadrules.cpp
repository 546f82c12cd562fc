// The device side's parts that belong to the GUI thread stop the program
// when called from another one, instead of racing on their state. Each case
// runs this binary again with --call, so that the stop ends only that run.

#include "Device/BatteryMonitor.h"
#include "Device/SettingsLoop.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QProcess>

#include <thread>

namespace {

// One call of the part named, on its own thread or on another.
int callOnce(const QByteArray &part, bool offThread)
{
    int argc = 1;
    char name[] = "tst_threadrules";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    BatteryMonitor battery;
    SettingsLoop loop(
        1000, [] {}, [] { return false; });
    const auto call = [&] {
        if (part == "battery")
            battery.batteryReported(3900);
        else
            loop.wake();
    };
    if (offThread)
        std::thread(call).join();
    else
        call();
    return 0;
}

}  // namespace

class TestThreadRules : public QObject
{
    Q_OBJECT

private slots:
    void callOffItsThreadStops_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("offThread");
        QTest::addColumn<QString>("stop");  // empty: the run ends normally
        QTest::newRow("battery monitor, another thread")
            << "battery" << true
            << "BatteryMonitor::batteryReported called off the thread it belongs to";
        QTest::newRow("battery monitor, its thread") << "battery" << false << QString();
        QTest::newRow("settings loop, another thread")
            << "loop" << true << "SettingsLoop::wake called off the thread it belongs to";
        QTest::newRow("settings loop, its thread") << "loop" << false << QString();
    }
    void callOffItsThreadStops()
    {
        QFETCH(QString, part);
        QFETCH(bool, offThread);
        QFETCH(QString, stop);
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(),
                  {"--call", part, offThread ? "off" : "on"});
        QVERIFY(run.waitForFinished(TestTiming::ms(30000)));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        if (stop.isEmpty()) {
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 0);
        } else {
            QCOMPARE(run.exitStatus(), QProcess::CrashExit);
            QVERIFY2(err.contains(stop), qPrintable(err));
        }
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--call") == 0)
        return callOnce(argv[2], qstrcmp(argv[3], "off") == 0);
    Sandbox::prepare();
    QStandardPaths::setTestModeEnabled(true);
    VoxmiraTestApplication app(argc, argv);
    TestThreadRules tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_threadrules.moc"
