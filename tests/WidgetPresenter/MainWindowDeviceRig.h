#pragma once

#include "FakeHttpServer.h"
#include "FakeMainWindowView.h"
#include "FakeReceiver.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/BleLibraryFake.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/DeviceNotifierFake.h"
#include "Platform/HidApiFake.h"
#include "Platform/NetworkStateFake.h"
#include "PresenterTestSupport.h"
#include "Utils/UserPreferences.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

using Probe = MainWindowPresenterProbe;

inline constexpr int kVid = 0x3554;
inline constexpr int kPid = 0xF50D;
inline const QString kPrefix = QStringLiteral("/DravelVoxmiraV2EN/");
// As a notifier hands it over: the ids in upper case.
inline const QString kReceiverPath =
    QStringLiteral("/sys/devices/pci0000:00/usb1/1-2#VID_3554&PID_F50D");
inline const QString kOtherPath =
    QStringLiteral("/sys/devices/pci0000:00/usb1/1-3#VID_AAAA&PID_BBBB");
// The commands the model match sends besides the chain's own requests.
inline const QStringList kModelMatchWrites = {QStringLiteral("SetAudioEnable"),
                                              QStringLiteral("SetLowbatReport"),
                                              QStringLiteral("GetDevicePowerPlugIn")};

// Settings for a test: no wait before opening.
inline UserPreferences quickPrefs()
{
    UserPreferences prefs;
    prefs.delayOpenDeviceTime = 0;
    return prefs;
}

// The main controller's device side on fakes, for the tests of the main
// controller: a recording main window, the fake HID backend with a scripted
// receiver, the fake BLE library, a fake USB notifier and a loopback
// application server. Its DeviceController hears the links' answers and tells
// the main controller what to show; the test steps the device tick.
class MainWindowDeviceRig : public QObject
{
protected:
    // From initTestCase; extraServices: more lines of the services file.
    void setUpCase(const QList<QPair<QString, QString>> &extraServices = {});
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
    QStringList messages() const;
    int lastTrayCode() const
    {
        return mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0, -1).toInt();
    }
    void pumpBle();

    FakeHidApi mHid;
    FakeBleLibrary mBle;
    FakeNetworkState mNet;
    ScriptedDesktopWindows mDesktop;
    FakeHttpServer mServer;
    FakeReceiver *mReceiver = nullptr;
    FakeMainWindowView *mView = nullptr;
    MainWindowPresenter *mP = nullptr;
    FakeDeviceNotifier *mNotifier = nullptr;
    int mBleWritesSeen = 0;
};
