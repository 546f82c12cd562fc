// The main controller with its own device tick against the receiver
// simulator in a second process: the HID "sim" backend carries the reports,
// the simulator's plug and unplug reach the controller as USB notices.
#include "AppServerScript.h"
#include "FakeHttpServer.h"
#include "FakeMainWindowView.h"
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/DeviceNotifier.h"
#include "Platform/HidApi.h"
#include "PresenterTestSupport.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

// Runs one controller through a chain of tests that share a single set-up: initTestCase starts the
// HTTP fake, the simulator process, the controller and the notifier once, and the slots then run
// in declaration order, each from the state the one before it left. Commands travel to the
// simulator over its standard input, and each is answered with one line. Their effects come back
// through the controller and are read from the recording window and from the server's list of
// requests. Since they arrive asynchronously, the tests poll with QTRY before they compare.
class TestMainWindowPresenterSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensAndReachesReady();
    void batteryReachesTheTray();
    void unplugAndReplug();
    void startUpRequestsAndHeartbeat();

private:
    QString command(const QString &line);
    QStringList messages() const;
    int lastTrayCode() const
    {
        // The default of -1 keeps "no status shown yet" apart from tray code 0, which the tests
        // expect for a connected mouse.
        return mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0, -1).toInt();
    }

    QProcess mSim;
    FakeHttpServer mServer;
    FakeMainWindowView *mView = nullptr;
    MainWindowPresenter *mP = nullptr;
    DeviceNotifier *mNotifier = nullptr;
};

void TestMainWindowPresenterSim::initTestCase()
{
    Sandbox::reset();
    QVERIFY(mServer.listen());
    mServer.setReply(QStringLiteral("/DravelVoxmiraV2EN/deviceOpenTime/query"),
                     FakeReply::json(R"({"code":1,"data":{"id":2,"time":100}})"));
    // The rest of the start-up requests, answered as a server would.
    const QString prefix = QStringLiteral("/DravelVoxmiraV2EN/");
    mServer.setReply(
        prefix + QStringLiteral("version/appVersion"),
        FakeReply::json(R"({"code":1,"data":{"id":1,"version":"2.1.3.0","description":""}})"));
    mServer.setReply(
        prefix + QStringLiteral("deviceInfo/query"),
        FakeReply::json(
            R"({"code":1,"data":[{"id":1,"vid":"3554","pid":"F50D","customerName":"M1",)"
            R"("url":"https://example.invalid/M1","enable":1}]})"));
    mServer.setReply(prefix + QStringLiteral("server/ipAddress"), FakeReply::json("192.0.2.7"));
    mServer.setReply(QStringLiteral("/service/getIpInfo.php"),
                     FakeReply::json(R"({"data":{"ip":"192.0.2.7"}})"));
    // The ids 12 here and 34 in the registration reply differ on purpose: the heartbeat test finds
    // 12 under "ip" and 34 under "device", so a mix-up would show.
    mServer.setReply(prefix + QStringLiteral("ipinfo/upload"),
                     FakeReply::json(R"({"code":1,"data":{"id":12}})"));
    mServer.setReply(prefix + QStringLiteral("device/register"),
                     FakeReply::json(R"({"code":1,"data":{"id":34}})"));
    mServer.setReply(prefix + QStringLiteral("calendarPhrases/getCalendarPhrases"),
                     FakeReply::json(R"({"code":1,"data":{"id":1}})"));
    mServer.setReply(prefix + QStringLiteral("directui/queryAll"),
                     FakeReply::json(R"({"code":1,"data":[]})"));
    mServer.setReply(prefix + QStringLiteral("heartbeat/heartbeat"),
                     FakeReply::json(R"({"code":1,"data":{}})"));
    AppServerScript::serveAppAndIpLookup(mServer);

    const QString socket = QDir::tempPath() + QStringLiteral("/receiver-sim.sock");
    // The simulator gets the socket path as an argument, this process through its environment.
    // Both must name the same path, and the variable is set before the controller exists.
    qputenv("VOXMIRA_HID_SIM_SOCKET", socket.toLocal8Bit());
    mSim.setProgram(QStringLiteral(RECEIVER_SIM));
    mSim.setArguments({QStringLiteral("--socket"), socket});
    mSim.start();
    QVERIFY(mSim.waitForStarted());
    // The "ready" line tells that the simulator is up, so the controller doesn't start against a
    // socket that isn't there yet. Reading it here also keeps it from being taken for the reply to
    // the first command.
    QVERIFY(mSim.waitForReadyRead(5000));
    QCOMPARE(QString::fromUtf8(mSim.readLine()).trimmed(), QStringLiteral("ready ") + socket);

    // The mouse this computer met before, found again by its ids.
    UserPreferences prefs;
    // The same ids as the strings "3554" and "F50D" in the device list below. They are stored
    // before the controller is constructed, so they are in place when it starts looking for its
    // mouse.
    prefs.saveVid = 0x3554;
    prefs.savePid = 0xF50D;
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    DeviceManager::getInstance()->transport()->setReadTimeout(20);

    mView = new FakeMainWindowView;
    mP = new MainWindowPresenter(mView);
    mP->setInternetState(true);
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"))});
    mNotifier = DeviceNotifier::create();
    // Connected before start(), so that a notice sent as soon as the notifier runs isn't lost.
    connect(mNotifier, &DeviceNotifier::signalDeviceArrival, mP, &MainWindowPresenter::deviceIn);
    connect(mNotifier, &DeviceNotifier::signalDeviceRemoval, mP, &MainWindowPresenter::deviceOut);
    QVERIFY(mNotifier->start());
}

void TestMainWindowPresenterSim::cleanupTestCase()
{
    // The controller goes first because it works on the raw view pointer. The simulator is told to
    // quit after the transport is closed, so nothing here is still using the device when it
    // disappears.
    delete mP;
    delete mView;
    delete mNotifier;
    DeviceManager::getInstance()->close();
    mSim.write("quit\n");
    if (!mSim.waitForFinished(3000))
        mSim.kill();
}

// Sends one command and returns its reply line without the line end. An empty string means no
// reply came within three seconds, which fails the caller's comparison with "ok". The
// canReadLine() test comes first because waitForReadyRead() waits for new data and would sit out
// its timeout if the reply were already buffered. Each command must take exactly one line, or the
// later replies would be off by one.
QString TestMainWindowPresenterSim::command(const QString &line)
{
    mSim.write(line.toUtf8() + '\n');
    if (!mSim.canReadLine() && !mSim.waitForReadyRead(3000))
        return QString();
    return QString::fromUtf8(mSim.readLine()).trimmed();
}

QStringList TestMainWindowPresenterSim::messages() const
{
    return mView->messages();
}

void TestMainWindowPresenterSim::opensAndReachesReady()
{
    // Attached before the long wait, so an emission during it is counted; the QTRY_COMPARE below
    // allows for one that comes after the device is ready.
    QSignalSpy deviceInfo(mP, &MainWindowPresenter::signalGetDeviceInfo);
    QTRY_VERIFY_WITH_TIMEOUT(mP->isDeviceInfoReady(), 20000);
    QCOMPARE(mP->getDeviceType(), 1);
    QCOMPARE(mServer.requestsTo(QStringLiteral("/DravelVoxmiraV2EN/deviceOpenTime/query")).size(),
             1);
    QCOMPARE(mView->lastArgs(QStringLiteral("showConnectType")), QVariantList{false});
    QVERIFY(messages().contains(QStringLiteral("Device is Connected")));
    QCOMPARE(lastTrayCode(), 0);
    QTRY_COMPARE(deviceInfo.size(), 1);
    QCOMPARE(mView->lastArgs(QStringLiteral("setMenuDeviceName")),
             QVariantList{QStringLiteral("M1")});
    // The tick thread never touches the window itself.
    QCOMPARE(mView->offThreadCalls(), 0);
}

void TestMainWindowPresenterSim::batteryReachesTheTray()
{
    QCOMPARE(command(QStringLiteral("battery 3650")), QStringLiteral("ok"));
    QTRY_COMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")),
                 (QVariantList{0, QStringLiteral("50%")}));
    // No "lowbat 0" follows: the next battery report alone must take the tray from code 5 back to
    // code 0, now with 63%.
    QCOMPARE(command(QStringLiteral("lowbat 1")), QStringLiteral("ok"));
    QTRY_COMPARE(lastTrayCode(), 5);
    QCOMPARE(mView->lastArgs(QStringLiteral("showLowbatView")), QVariantList{0});
    QCOMPARE(command(QStringLiteral("battery 3800")), QStringLiteral("ok"));
    QTRY_COMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")),
                 (QVariantList{0, QStringLiteral("63%")}));
}

void TestMainWindowPresenterSim::unplugAndReplug()
{
    // The first connection already left this message in the list, so the replug is proved by one
    // more than before, not by a fixed number.
    const int connectedBefore = messages().count(QStringLiteral("Device is Connected"));
    QCOMPARE(command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(mP->getDeviceType(), 0, 5000);
    // Compared without waiting: by the time the device type reads 0, the tray and the menu name
    // must have been reset too.
    QCOMPARE(lastTrayCode(), 1);
    QCOMPARE(mView->lastArgs(QStringLiteral("setMenuDeviceName")), QVariantList{QString()});

    QCOMPARE(command(QStringLiteral("plug")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(mP->getDeviceType(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(messages().count(QStringLiteral("Device is Connected")),
                              connectedBefore + 1, 10000);
    QCOMPARE(lastTrayCode(), 0);
    QCOMPARE(mView->offThreadCalls(), 0);
}

void TestMainWindowPresenterSim::startUpRequestsAndHeartbeat()
{
    // The poller's first report starts the sequence; the registration waits
    // for the simulated mouse's identifiers.
    const QString prefix = QStringLiteral("/DravelVoxmiraV2EN/");
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowPresenterProbe::sequenceFinished(mP), 20000);
    const QList<RecordedRequest> registrations =
        mServer.requestsTo(prefix + QStringLiteral("device/register"));
    // One registration in the whole run, although the test before unplugged and replugged the
    // mouse.
    QCOMPARE(registrations.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(registrations.value(0).body).object();
    QVERIFY(!body.value(QStringLiteral("remoteFlashID")).toString().isEmpty());
    QVERIFY(!body.value(QStringLiteral("dongleFlashID")).toString().isEmpty());
    QVERIFY(MainWindowPresenterProbe::heartbeatTimer(mP)->isActive());
    // Changing the interval of a running timer restarts it with the new value, so two beats fit
    // into the default wait. The check is for at least two, as the timer goes on beating between
    // polls.
    MainWindowPresenterProbe::heartbeatTimer(mP)->setInterval(50);
    QTRY_VERIFY(mServer.requestsTo(prefix + QStringLiteral("heartbeat/heartbeat")).size() >= 2);
    const QJsonObject beat =
        QJsonDocument::fromJson(
            mServer.requestsTo(prefix + QStringLiteral("heartbeat/heartbeat")).value(0).body)
            .object();
    QCOMPARE(beat.value(QStringLiteral("device")).toInt(), 34);
    QCOMPARE(beat.value(QStringLiteral("ip")).toInt(), 12);
    QCOMPARE(beat.value(QStringLiteral("remoteFlashID")),
             body.value(QStringLiteral("remoteFlashID")));
}

VOXMIRA_TEST_MAIN(TestMainWindowPresenterSim)
#include "tst_mainwindowpresenter_sim.moc"
