#pragma once

#include "Device/DeviceController.h"
#include "DeviceLinkRig.h"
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
    static void settingsLoopStep(DeviceController *c) { c->mSettingsLoop->step(); }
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
    static QTimer *deviceMessageTimer(DeviceController *c) { return c->mSettingsLoop->timer(); }
};
using Probe = DeviceControllerProbe;

// The device controller alone on fakes: the fake HID backend with a scripted
// receiver and the fake BLE library. The controller hears the links' answers
// itself; the rig plays only what its owner does with its signals (the saved
// delay before opening, the connection shown, the USB notices, the settings
// the user and the mouse's DPI key store), and the test steps the device tick.
class DeviceControllerRig : public DeviceLinkRig
{
protected:
    void setUpCase();
    void tearDownCase();
    void setUpTest();
    void tearDownTest();

    void start(UserPreferences prefs = quickPrefs(), bool savedIds = true);
    bool openReceiver();
    bool runChainToReady(const std::function<void()> &eachTick = nullptr);
    // The chain through and the model matched, DPI level 1 wanted.
    bool readyWithLevelWanted();
    // The user picks a DPI level or CPI value on the settings page.
    void selectDpi(int value);

    DeviceController *mC = nullptr;
    UserPreferences mPrefs;
    bool mConnected = false;  // "Device is Connected" shown
    bool mHeartbeat = false;  // the owner's heartbeat runs

private:
    void stepTick() override { Probe::tick(mC); }
    void receiverRemoved(const QString &path) override { deviceOut(path); }
    void receiverArrived(const QString &path) override { deviceIn(path); }
    void savePrefs();
    bool pathHoldsDevice(const QString &path) const;
    void deviceIn(const QString &path);
    void deviceOut(const QString &path);
    void arrival();
};
