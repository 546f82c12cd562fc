#pragma once

#include "DeviceLinkRig.h"
#include "FakeHttpServer.h"
#include "FakeMainWindowView.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/DeviceNotifierFake.h"
#include "Platform/NetworkStateFake.h"
#include "Utils/UserPreferences.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

using Probe = MainWindowPresenterProbe;

inline const QString kPrefix = QStringLiteral("/DravelVoxmiraV2EN/");
inline const QString kOtherPath =
    QStringLiteral("/sys/devices/pci0000:00/usb1/1-3#VID_AAAA&PID_BBBB");
// The commands the model match sends besides the chain's own requests.
inline const QStringList kModelMatchWrites = {QStringLiteral("SetAudioEnable"),
                                              QStringLiteral("SetLowbatReport"),
                                              QStringLiteral("GetDevicePowerPlugIn")};

// The main controller's device side on fakes, for the tests of the main
// controller: a recording main window, the fake HID backend with a scripted
// receiver, the fake BLE library, a fake USB notifier and a loopback
// application server. Its DeviceController hears the links' answers and tells
// the main controller what to show; the test steps the device tick.
class MainWindowDeviceRig : public DeviceLinkRig
{
protected:
    // From initTestCase; extraServices: more lines of the services file.
    void setUpCase(const QList<QPair<QString, QString>> &extraServices = {});
    void tearDownCase();
    void setUpTest();
    void tearDownTest();

    void start(UserPreferences prefs = quickPrefs(), bool savedIds = true);
    bool openReceiver();
    bool runChainToReady(const std::function<void()> &eachTick = nullptr);
    // The chain through and the model matched, DPI level 1 wanted.
    bool readyWithLevelWanted();
    QStringList messages() const;
    int lastTrayCode() const
    {
        return mView->lastArgs(QStringLiteral("setSysTrayStatus")).value(0, -1).toInt();
    }

    FakeNetworkState mNet;
    ScriptedDesktopWindows mDesktop;
    FakeHttpServer mServer;
    FakeMainWindowView *mView = nullptr;
    MainWindowPresenter *mP = nullptr;
    FakeDeviceNotifier *mNotifier = nullptr;

private:
    void stepTick() override { Probe::tick(mP); }
    void receiverRemoved(const QString &path) override { mNotifier->remove(path); }
    void receiverArrived(const QString &path) override { mNotifier->arrive(path); }
};
