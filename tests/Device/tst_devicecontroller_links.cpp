// The device controller on its own, with no main controller: it hears the
// receiver's answers from the link itself.
#include "BLE/BLEManager.h"
#include "Device/DeviceController.h"
#include "FakeReceiver.h"
#include "FastIntervals.h"
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "HidWrites.h"
#include "LoopWait.h"
#include "Platform/BleLibraryFake.h"
#include "Platform/HidApiFake.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestDeviceControllerLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        HidApi::setInstanceForTest(&mHid);
        BleLibrary::setInstanceForTest(&mBle);
        DeviceManager::getInstance()->transport()->setReadTimeout(20);
    }
    void cleanupTestCase() { DeviceManager::getInstance()->close(); }
    // A failed test leaves no receiver open for the next.
    void cleanup() { DeviceManager::getInstance()->close(); }

    void chainRunsOnTheLinksAnswers();
    void gainUpkeepRests_data();
    void gainUpkeepRests();
    void gainOfBleNotKept();

private:
    // The receiver opened and through its handshake.
    bool openReceiver(FakeReceiver &receiver);

    FakeHidApi mHid;
    FakeBleLibrary mBle;
};

void TestDeviceControllerLinks::chainRunsOnTheLinksAnswers()
{
    FakeReceiver receiver;
    mHid.plug();
    receiver.attach(&mHid);
    DeviceController controller;
    UserPreferences prefs;
    prefs.saveVid = 0x3554;
    prefs.savePid = 0xF50D;
    controller.setPreferences(prefs);
    controller.setOpenTime(1, 0);
    QSignalSpy ready(&controller, &DeviceController::signalDeviceInfoReady);
    QSignalSpy handshake(&controller, &DeviceController::signalHandshakeDone);
    QSignalSpy switches(&controller, &DeviceController::signalSwitchReported);

    for (int i = 0; i < 300 && ready.isEmpty(); ++i) {
        controller.onTimerDeviceController();
        // The links' reader threads answer between ticks.
        QTest::qWait(4);
    }
    QCOMPARE(ready.size(), 1);
    QVERIFY(!handshake.isEmpty());  // a tick may ask again before the answer is in
    QCOMPARE(controller.deviceType(), 1);
    QCOMPARE(controller.openLink(),
             static_cast<DeviceMessageHandler *>(DeviceManager::getInstance()));
    const DeviceController::DeviceStatus st = controller.status();
    QVERIFY(st.auth);
    QVERIFY(st.remoteFlashIDReceived);
    QVERIFY(st.dpi.received);
    QVERIFY(st.lowbatReport.received);
    QVERIFY(!switches.isEmpty());
    QCOMPARE(switches.first().at(0).value<DeviceController::SwitchId>(),
             DeviceController::LowbatReport);

    controller.stopSettingsLoop();
    DeviceManager::getInstance()->close();
}

void TestDeviceControllerLinks::gainUpkeepRests_data()
{
    QTest::addColumn<int>("reported");  // the mouse's next gain report, -1 none
    QTest::addColumn<int>("step");      // a gain step of the recognition, 0 none
    QTest::addColumn<int>("command");   // what the upkeep then sends
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("sent");       // at least this often
    QTest::addColumn<int>("confirmed");  // the mouse's report after it, -1 none
    const int set = int(DeviceCommand::SetAudioVolume);
    const int get = int(DeviceCommand::GetAudioVolume);
    QTest::newRow("the mouse reports another gain: the target is written")
        << 25 << 0 << set << 30 << 1 << 30;
    // The step writes once itself, the upkeep again until the mouse has it.
    QTest::newRow("a gain step moves the target") << -1 << 2 << set << 32 << 2 << 32;
    QTest::newRow("the gain unknown again: asked") << 0 << 0 << get << 0 << 1 << -1;
}

// The receiver's own gain reports reach the upkeep, which keeps no timer
// awake once the receiver has the wanted gain; what makes the two differ, or
// the gain unknown, starts it again.
void TestDeviceControllerLinks::gainUpkeepRests()
{
    QFETCH(int, reported);
    QFETCH(int, step);
    QFETCH(int, command);
    QFETCH(int, value);
    QFETCH(int, sent);
    QFETCH(int, confirmed);
    FastIntervals fast(0.1);
    FakeReceiver receiver;
    QVERIFY(openReceiver(receiver));
    DeviceController controller;
    const QTimer *upkeep = controller.findChild<QTimer *>(QStringLiteral("gainUpkeep"));
    QVERIFY(upkeep);
    QVERIFY(!upkeep->isActive());  // until the voice input wants it
    controller.startGainUpkeep();
    QCOMPARE_IN_LOOP(controller.audioVolume(), 30);
    QVERIFY_IN_LOOP(!upkeep->isActive());

    mHid.clearWrites();
    DeviceManager *device = DeviceManager::getInstance();
    if (reported >= 0)
        emit device->signalAudioVolume(reported);
    if (step != 0)
        controller.onChangeVolume(step);
    QVERIFY_IN_LOOP(upkeep->isActive());
    QVERIFY_IN_LOOP(HidWrites::count(mHid, DeviceCommand(command), value) >= sent);
    if (confirmed >= 0)
        emit device->signalAudioVolume(confirmed);
    QVERIFY_IN_LOOP(!upkeep->isActive());
    QCOMPARE(controller.audioVolume(), confirmed >= 0 ? confirmed : 30);
}

// Only the receiver's gain is kept: a BLE mouse's report changes nothing.
void TestDeviceControllerLinks::gainOfBleNotKept()
{
    DeviceController controller;
    controller.startGainUpkeep();
    emit DeviceManager::getInstance()->signalAudioVolume(31);
    QCOMPARE_IN_LOOP(controller.audioVolume(), 31);
    emit BLEManager::getInstance()->signalAudioVolume(25);
    QCoreApplication::processEvents();  // a queued report would be in by now
    QCOMPARE(controller.audioVolume(), 31);
}

bool TestDeviceControllerLinks::openReceiver(FakeReceiver &receiver)
{
    mHid.plug();
    receiver.attach(&mHid);
    DeviceManager *device = DeviceManager::getInstance();
    const ReceiverProfile p = receiver.profile();
    if (!device->open(p.vendorId, p.productId))
        return false;
    device->deviceAuth();
    return waitInLoop([device] { return device->isAuth(); }, 3000);
}

VOXMIRA_TEST_MAIN(TestDeviceControllerLinks)
#include "tst_devicecontroller_links.moc"
