// The device controller on its own, with no main controller: it hears the
// receiver's answers from the link itself.
#include "Device/DeviceController.h"
#include "FakeReceiver.h"
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "Platform/BleLibraryFake.h"
#include "Platform/HidApiFake.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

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

    void chainRunsOnTheLinksAnswers();

private:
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

VOXMIRA_TEST_MAIN(TestDeviceControllerLinks)
#include "tst_devicecontroller_links.moc"
