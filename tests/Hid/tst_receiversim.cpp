// DeviceManager against the receiver simulator running as its own process,
// reached through the "sim" HID backend chosen by VOXMIRA_HID.
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "Platform/DeviceNotifier.h"
#include "Platform/HidApi.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

class TestReceiverSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensAndPassesHandshake();
    void queryRound();
    void voiceKeyThroughClickMachine();
    void otherKeyStraight();
    void noticesOnCommand();
    void acknowledgesRemoteSet();
    void unplugAndReplug();
    void replugAtOnceTellsRemovalFirst();
    void closeWakesTheWaitingRead();

private:
    QString command(const QString &line);

    QProcess mSim;
    HidManager *mHid = nullptr;
    DeviceManager *mManager = nullptr;
    const int mVid = 0x3554;
    const int mPid = 0xF50D;
};

void TestReceiverSim::initTestCase()
{
    const QString socket = QDir::tempPath() + QStringLiteral("/receiver-sim.sock");
    qputenv("VOXMIRA_HID_SIM_SOCKET", socket.toLocal8Bit());
    mSim.setProgram(QStringLiteral(RECEIVER_SIM));
    mSim.setArguments({QStringLiteral("--socket"), socket});
    mSim.start();
    QVERIFY(mSim.waitForStarted());
    QVERIFY(mSim.waitForReadyRead(5000));
    QCOMPARE(QString::fromUtf8(mSim.readLine()).trimmed(), QStringLiteral("ready ") + socket);

    mHid = new HidManager(HidApi::instance());
    mHid->setReadTimeout(20);
    mManager = new DeviceManager(mHid);
}

void TestReceiverSim::cleanupTestCase()
{
    delete mManager;
    delete mHid;
    mSim.write("quit\n");
    if (!mSim.waitForFinished(3000))
        mSim.kill();
}

QString TestReceiverSim::command(const QString &line)
{
    mSim.write(line.toUtf8() + '\n');
    if (!mSim.canReadLine() && !mSim.waitForReadyRead(3000))
        return QString();
    return QString::fromUtf8(mSim.readLine()).trimmed();
}

void TestReceiverSim::opensAndPassesHandshake()
{
    QVERIFY(mManager->containsDev(mVid, mPid));
    QVERIFY(!mManager->containsDev(mVid, mPid + 1));
    QVERIFY(mManager->open(mVid, mPid));
    QCOMPARE(mHid->reportLength(), 33);
    QSignalSpy auth(mManager, &DeviceManager::signalAuthResult);
    mManager->deviceAuth();
    QTRY_COMPARE(auth.size(), 1);
    QCOMPARE(auth[0][0].toBool(), true);
    QVERIFY(mManager->isAuth());

    QCOMPARE(command(QStringLiteral("handshake bad")), QStringLiteral("ok"));
    mManager->deviceAuth();
    QTRY_COMPARE(auth.size(), 2);
    QCOMPARE(auth[1][0].toBool(), false);
    QVERIFY(!mManager->isAuth());
    QCOMPARE(command(QStringLiteral("handshake good")), QStringLiteral("ok"));
    mManager->deviceAuth();
    QTRY_VERIFY(mManager->isAuth());
}

void TestReceiverSim::queryRound()
{
    QSignalSpy active(mManager, &DeviceManager::signalMouseActive);
    QSignalSpy version(mManager, &DeviceManager::signalRemoteVersion);
    QSignalSpy dongle(mManager, &DeviceManager::signalDongleVersion);
    QSignalSpy module(mManager, &DeviceManager::signalModule);
    QSignalSpy flash(mManager, &DeviceManager::signalRemoteFlashID);
    QSignalSpy dpi(mManager, &DeviceManager::signalDpi);
    QSignalSpy lowbat(mManager, &DeviceManager::signalLowbatReport);
    QSignalSpy shake(mManager, &DeviceManager::signalShake);
    QSignalSpy lamp(mManager, &DeviceManager::signalLamplight);
    QSignalSpy sound(mManager, &DeviceManager::signalSoundEffect);
    mManager->getActive();
    mManager->getRemoteVersion();
    mManager->getDongleVersion();
    mManager->getModule();
    mManager->getRemoteFlashID();
    mManager->getDpi();
    mManager->getLowbatReport();
    mManager->getShake();
    mManager->getLamplight();
    mManager->getSoundEffect();
    QTRY_COMPARE(sound.size(), 1);
    QCOMPARE(active.size(), 1);
    QCOMPARE(version[0][0].toString(), QStringLiteral("0102030405060708090A0B0C0D0E0F10"));
    QCOMPARE(dongle[0][0].toString(), QStringLiteral("D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"));
    QCOMPARE(module[0], (QVariantList{1, 1, 1, 1}));
    QCOMPARE(flash.size(), 1);
    QCOMPARE(dpi[0][0].toInt(), 2);
    QCOMPARE(lowbat[0][0].toBool(), true);
    QCOMPARE(shake[0][0].toBool(), true);
    QCOMPARE(lamp[0][0].toInt(), 1);
    QCOMPARE(sound[0][0].toBool(), true);
}

void TestReceiverSim::voiceKeyThroughClickMachine()
{
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QSignalSpy longClick(mManager, &DeviceManager::signalLongClickListener);
    QCOMPARE(command(QStringLiteral("press 4")), QStringLiteral("ok"));
    QTRY_COMPARE(keys.size(), 1);
    QCOMPARE(keys[0], (QVariantList{4, 1}));
    QTRY_COMPARE(longClick.size(), 1);
    QCOMPARE(longClick[0], (QVariantList{4, 1}));
    QCOMPARE(command(QStringLiteral("release 4")), QStringLiteral("ok"));
    QTRY_COMPARE(longClick.size(), 2);
    QCOMPARE(longClick[1], (QVariantList{4, 0}));
    QCOMPARE(keys[1], (QVariantList{4, 0}));
}

void TestReceiverSim::otherKeyStraight()
{
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QSignalSpy fore(mManager, &DeviceManager::signalForeFinishKeyEvent);
    QCOMPARE(command(QStringLiteral("key 238 1")), QStringLiteral("ok"));
    QTRY_COMPARE(fore.size(), 1);
    QCOMPARE(fore[0], (QVariantList{238, 1}));
    QCOMPARE(keys.size(), 0);
}

void TestReceiverSim::noticesOnCommand()
{
    QSignalSpy active(mManager, &DeviceManager::signalMouseActive);
    QSignalSpy battery(mManager, &DeviceManager::signalBatteryValue);
    QSignalSpy low(mManager, &DeviceManager::signalLowbat);
    QSignalSpy shutdown(mManager, &DeviceManager::signalMouseShutdown);
    QSignalSpy charger(mManager, &DeviceManager::signalDevicePowerPlugIn);
    QCOMPARE(command(QStringLiteral("link off")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("battery 3800")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("lowbat 1")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("lowbat 2 shutdown")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("charger in")), QStringLiteral("ok"));
    QTRY_COMPARE(charger.size(), 1);
    QCOMPARE(active[0][0].toBool(), false);
    QCOMPARE(battery[0][0].toInt(), 3800);
    QCOMPARE(low.size(), 1);
    QCOMPARE(shutdown.size(), 1);
    QCOMPARE(charger[0][0].toBool(), true);
    QVERIFY(command(QStringLiteral("bogus")).startsWith(QLatin1String("error:")));
}

void TestReceiverSim::acknowledgesRemoteSet()
{
    QSignalSpy dpi(mManager, &DeviceManager::signalChangeMouseDpiKey);
    const QString before = command(QStringLiteral("status"));
    const int requestsBefore = before.section(QStringLiteral("requests="), 1).toInt();
    QCOMPARE(command(QStringLiteral("remoteset dpi 3")), QStringLiteral("ok"));
    QTRY_COMPARE(dpi.size(), 1);
    QCOMPARE(dpi[0][0].toInt(), 3);
    // The acknowledgement reaches the simulator as one more request.
    QTRY_COMPARE(command(QStringLiteral("status")).section(QStringLiteral("requests="), 1).toInt(),
                 requestsBefore + 1);
}

void TestReceiverSim::unplugAndReplug()
{
    QCOMPARE(command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QTRY_VERIFY(!mManager->isOpen());
    QVERIFY(!mManager->isAuth());
    QVERIFY(!mManager->containsDev(mVid, mPid));
    QCOMPARE(command(QStringLiteral("plug")), QStringLiteral("ok"));
    QVERIFY(mManager->open(mVid, mPid));
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QCOMPARE(command(QStringLiteral("key 3 1")), QStringLiteral("ok"));
    QTRY_COMPARE(keys.size(), 1);
    mManager->close();
}

// A plug right after the unplug (within the removal notice's delay) still
// reaches the watchers as removal, then arrival, as USB would tell it.
void TestReceiverSim::replugAtOnceTellsRemovalFirst()
{
    qputenv("VOXMIRA_DEVNOTIFY", "sim");
    QScopedPointer<DeviceNotifier> notifier(DeviceNotifier::create());
    QStringList order;
    connect(notifier.data(), &DeviceNotifier::signalDeviceArrival, this,
            [&order] { order << QStringLiteral("in"); });
    connect(notifier.data(), &DeviceNotifier::signalDeviceRemoval, this,
            [&order] { order << QStringLiteral("out"); });
    QVERIFY(notifier->start());
    // The watcher is registered once a status round trip has passed it.
    QTest::qWait(200);
    QCOMPARE(command(QStringLiteral("status")).left(9), QStringLiteral("plugged=1"));
    QCOMPARE(command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("plug")), QStringLiteral("ok"));
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, (QStringList{QStringLiteral("out"), QStringLiteral("in")}));
    // Nothing late follows.
    QTest::qWait(300);
    QCOMPARE(order.size(), 2);
}

// An idle reader waits long; closing does not wait that out.
void TestReceiverSim::closeWakesTheWaitingRead()
{
    mHid->setReadTimeout(60000);
    QVERIFY(mManager->open(mVid, mPid));
    QTest::qWait(100);  // the reader is inside its read
    QElapsedTimer clock;
    clock.start();
    mManager->close();
    QVERIFY(!mHid->isRunning());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    mHid->setReadTimeout(20);
}

VOXMIRA_TEST_MAIN(TestReceiverSim)
#include "tst_receiversim.moc"
