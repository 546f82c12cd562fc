/*
 * Plays the owner of a DeviceController for the tests. start() builds the controller and answers
 * its signals as an owner would: it supplies the opening delay, tracks the shown connection and
 * stores settings. The test then steps the tick until the receiver is open or the query chain is
 * through. Plugging and unplugging reach deviceIn() and deviceOut(), which take the controller
 * through its arrival and removal steps. mPrefs is the rig's own copy of the settings, handed over
 * whole after each change.
 */
#include "DeviceControllerRig.h"

#include "BLE/BLEManager.h"
#include "Hid/DeviceManager.h"
#include "Hid/DeviceType.h"
#include "Hid/HidManager.h"
#include "Sandbox.h"

#include <QTest>

#include <algorithm>

void DeviceControllerRig::setUpCase()
{
    Sandbox::reset();
    setUpLinks();
}

void DeviceControllerRig::tearDownCase()
{
    tearDownLinks();
}

void DeviceControllerRig::setUpTest()
{
    plugReceiver();
    mConnected = false;
    mHeartbeat = false;
}

void DeviceControllerRig::tearDownTest()
{
    // The controller is also the context object of the connections made in start(), so deleting it
    // ends them.
    delete mC;
    mC = nullptr;
    unplugReceiver();
}

void DeviceControllerRig::start(UserPreferences prefs, bool savedIds)
{
    // Without saved ids the controller starts as on a first run and needs a device list to know
    // what to open.
    if (savedIds) {
        prefs.saveVid = kVid;
        prefs.savePid = kPid;
    }
    mPrefs = prefs;
    mC = new DeviceController;
    mC->setPreferences(mPrefs);
    // The settings loop runs only where a test steps it.
    Probe::deviceMessageTimer(mC)->setInterval(3600000);
    DeviceController *c = mC;
    // No server is asked: the saved delay, as when it gives no answer.
    connect(
        c, &DeviceController::signalOpenTimeWanted, c,
        [this] { mC->useSavedOpenDelay(mPrefs.delayOpenDeviceTime); }, Qt::QueuedConnection);
    connect(
        c, &DeviceController::signalUsbNotificationStatus, c,
        [this](bool status) {
            // The shown state follows the notice only if the controller agrees to show it.
            if (mC->showConnection(status))
                mConnected = status;
        },
        Qt::QueuedConnection);
    connect(c, &DeviceController::signalDeviceInfoReady, c,
            [this] { mC->setReadyNoticeWanted(!mHeartbeat); });
    connect(c, &DeviceController::signalDpiKeyPressed, c, [this](int level) {
        mPrefs.dpiValue = level;
        savePrefs();
    });
    connect(c, &DeviceController::signalCpiReported, c, [this](int value, bool, bool confirmed) {
        // An unconfirmed value is not stored, so the saved choice changes only on a confirmed
        // report.
        if (confirmed) {
            mPrefs.dpiValue = value;
            savePrefs();
        }
    });
    connect(c, &DeviceController::signalModelMatched, c, [this](const DeviceInfo &entry) {
        DeviceController::parseId(entry.vid, &mPrefs.saveVid);
        DeviceController::parseId(entry.pid, &mPrefs.savePid);
        savePrefs();
    });
}

void DeviceControllerRig::savePrefs()
{
    mC->setPreferences(mPrefs);
}

void DeviceControllerRig::selectDpi(int value)
{
    // The controller hears the wanted value first; the settings that follow already carry the same
    // one.
    mC->wantDpi(value);
    mPrefs.dpiValue = value;
    savePrefs();
}

bool DeviceControllerRig::openReceiver()
{
    return tickUntil([this] { return mConnected; });
}

bool DeviceControllerRig::runChainToReady(const std::function<void()> &eachTick)
{
    return tickUntil([this] { return mC->isDeviceInfoReady(); }, 300, eachTick);
}

bool DeviceControllerRig::readyWithLevelWanted()
{
    UserPreferences prefs = quickPrefs();
    prefs.dpiValue = 1;
    start(prefs);
    mC->setDeviceInfoList({deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"))});
    // The end of the chain does not mean the model is matched: that answer may come later, so it
    // is waited for separately, for up to five seconds.
    return runChainToReady() && QTest::qWaitFor([this] { return Probe::status(mC).module; }, 5000);
}

bool DeviceControllerRig::pathHoldsDevice(const QString &path) const
{
    const auto holds = [&path](const DeviceInfo &info) {
        // Paths and model lists may write the hexadecimal ids in different case, such as F50D and
        // f50d.
        return path.contains(info.vid, Qt::CaseInsensitive)
               && path.contains(info.pid, Qt::CaseInsensitive);
    };
    if (holds(mC->currentDevice()))
        return true;
    const QList<DeviceInfo> list = mC->deviceInfoList();
    return std::any_of(list.begin(), list.end(), holds);
}

// What the owner does with the USB notices.
void DeviceControllerRig::deviceIn(const QString &path)
{
    if (pathHoldsDevice(path))
        arrival();
}

void DeviceControllerRig::arrival()
{
    bool wasBle = false;
    // False ends the arrival here. Otherwise an open BLE link is closed between the two halves,
    // before the receiver takes over.
    if (!mC->beginArrival(&wasBle))
        return;
    if (wasBle && BLEManager::getInstance()->isOpen())
        BLEManager::getInstance()->close();
    mC->finishArrival();
    mC->clearStatusForArrival();
}

void DeviceControllerRig::deviceOut(const QString &path)
{
    const DeviceInfo current = mC->currentDevice();
    // A removal counts only if the path names the current device, that device is a receiver and
    // its link is no longer open.
    if (!path.contains(current.vid, Qt::CaseInsensitive)
        || !path.contains(current.pid, Qt::CaseInsensitive)
        || mC->deviceType() != DeviceType::Receiver || DeviceManager::getInstance()->isOpen())
        return;
    // endRemoval() runs only after beginRemoval() agrees; if both return true, the arrival steps
    // follow at once.
    if (mC->beginRemoval() && mC->endRemoval())
        arrival();
}
