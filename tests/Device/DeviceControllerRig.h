#pragma once

#include "../WidgetPresenter/PresenterTestSupport.h"
#include "Device/DeviceController.h"
#include "FakeReceiver.h"
#include "Platform/BleLibraryFake.h"
#include "Platform/HidApiFake.h"
#include "Utils/UserPreferences.h"

#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// The test seam of the device controller: its tick and loop stepped by hand,
// its state read and edited.
class DeviceControllerProbe
{
public:
    using DeviceStatus = DeviceController::DeviceStatus;

    static void tick(DeviceController *c) { c->onTimerDeviceController(); }
    static void settingsLoop(DeviceController *c) { c->onTimerDeviceMessage(); }
    // One step as the loop's timer runs it: the loop rests when it has no work left.
    static void settingsLoopStep(DeviceController *c) { c->onSettingsLoopTimeout(); }
    static DeviceStatus status(DeviceController *c) { return c->status(); }
    template <typename F>
    static void editStatus(DeviceController *c, F edit)
    {
        QMutexLocker locker(&c->mMutex);
        edit(c->mLink.status);
    }
    static bool openGivenUp(DeviceController *c)
    {
        QMutexLocker locker(&c->mMutex);
        return c->mLink.openGivenUp;
    }
    static QTimer *deviceMessageTimer(DeviceController *c) { return c->mTimerDeviceMessage; }
};
using Probe = DeviceControllerProbe;

inline constexpr int kVid = 0x3554;
inline constexpr int kPid = 0xF50D;
// As a notifier hands it over: the ids in upper case.
inline const QString kReceiverPath =
    QStringLiteral("/sys/devices/pci0000:00/usb1/1-2#VID_3554&PID_F50D");

// Settings for a test: no wait before opening.
inline UserPreferences quickPrefs()
{
    UserPreferences prefs;
    prefs.delayOpenDeviceTime = 0;
    return prefs;
}

// The device controller alone on fakes: the fake HID backend with a scripted
// receiver and the fake BLE library. The controller hears the links' answers
// itself; the rig plays only what its owner does with its signals (the saved
// delay before opening, the connection shown, the USB notices, the settings
// the user and the mouse's DPI key store), and the test steps the device tick.
class DeviceControllerRig : public QObject
{
protected:
    void setUpCase();
    void tearDownCase();
    void setUpTest();
    void tearDownTest();

    void start(UserPreferences prefs = quickPrefs(), bool savedIds = true);
    bool tickUntil(const std::function<bool()> &done, int maxTicks = 150,
                   const std::function<void()> &eachTick = nullptr);
    bool openReceiver();
    bool runChainToReady(const std::function<void()> &eachTick = nullptr);
    // The chain through and the model matched, DPI level 1 wanted.
    bool readyWithLevelWanted();
    // The receiver unplugged and plugged in again, with the notices of both.
    void replug();
    QStringList receiverRequests() const { return commandNames(mReceiver->requests()); }
    // The user picks a DPI level or CPI value on the settings page.
    void selectDpi(int value);

    FakeHidApi mHid;
    FakeBleLibrary mBle;
    FakeReceiver *mReceiver = nullptr;
    DeviceController *mC = nullptr;
    UserPreferences mPrefs;
    bool mConnected = false;  // "Device is Connected" shown
    bool mHeartbeat = false;  // the owner's heartbeat runs

private:
    void savePrefs();
    bool pathHoldsDevice(const QString &path) const;
    void deviceIn(const QString &path);
    void deviceOut(const QString &path);
    void arrival();
};
