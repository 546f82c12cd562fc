/*
 * Gives tests static access to a presenter's internals, and through it to its device controller
 * and server session. Calls either forward to a method of the real objects, with its usual
 * effects, or touch a field directly and skip them. Accessors that reach into the controller's
 * mLink take its mMutex first, and private session state is reached through ServerSessionProbe.
 * Stop the tick thread before stepping ticks by hand, or both will run them.
 */
#pragma once

#include "Device/BatteryMonitor.h"
#include "Device/DeviceController.h"
#include "ServerSessionProbe.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QMutexLocker>
#include <QTimer>

// The test seam of the main controller: single-stepping the device tick,
// reading its state and shortening its long timers.
class MainWindowPresenterProbe
{
public:
    using DeviceStatus = DeviceController::DeviceStatus;

    static DeviceController *controller(MainWindowPresenter *p) { return p->mDeviceController; }
    static ServerSession *session(MainWindowPresenter *p) { return p->mServerSession; }
    // Stops the tick thread, so a test runs each tick itself.
    static void stopTick(MainWindowPresenter *p) { controller(p)->stopTick(); }
    static bool tickRunning(MainWindowPresenter *p) { return controller(p)->tickRunning(); }
    // Calls the slot directly, so the tick runs in the test's own thread.
    static void tick(MainWindowPresenter *p) { p->onTimerDeviceController(); }
    static void settingsLoop(MainWindowPresenter *p) { p->onTimerDeviceMessage(); }
    // One step as the loop's timer runs it: the loop rests when it has no work left.
    static void settingsLoopStep(MainWindowPresenter *p) { controller(p)->mSettingsLoop->step(); }

    static DeviceStatus status(MainWindowPresenter *p) { return controller(p)->status(); }
    // Runs edit with mMutex held. It must take the status by reference, or it changes only a copy,
    // and calling openAttempts() or another locking accessor from inside it would lock the same
    // mutex again.
    template <typename F>
    static void editStatus(MainWindowPresenter *p, F edit)
    {
        QMutexLocker locker(&controller(p)->mMutex);
        edit(controller(p)->mLink.status);
    }
    static int openAttempts(MainWindowPresenter *p)
    {
        QMutexLocker locker(&controller(p)->mMutex);
        // The value is copied out before the locker's destructor unlocks, so the read is covered
        // even while the tick thread runs.
        return controller(p)->mLink.openAttempts;
    }
    static bool openGivenUp(MainWindowPresenter *p)
    {
        QMutexLocker locker(&controller(p)->mMutex);
        return controller(p)->mLink.openGivenUp;
    }
    static DeviceInfo currentDevice(MainWindowPresenter *p)
    {
        return controller(p)->currentDevice();
    }
    static void setCurrentDevice(MainWindowPresenter *p, const DeviceInfo &info)
    {
        controller(p)->setCurrentDevice(info);
    }
    static DeviceOpenTime openTime(MainWindowPresenter *p)
    {
        QMutexLocker locker(&controller(p)->mMutex);
        return controller(p)->mLink.openTime;
    }
    // Returned by value: a snapshot, and editing it leaves the presenter's preferences as they
    // are.
    static UserPreferences preferences(MainWindowPresenter *p) { return p->mUserPreferences; }

    static void setDeviceType(MainWindowPresenter *p, int type)
    {
        QMutexLocker locker(&controller(p)->mMutex);
        // Writes only this field, under the lock, whereas setCurrentDevice goes through the
        // controller's own method.
        controller(p)->mLink.deviceType = type;
    }
    static QList<int> errorStatus(MainWindowPresenter *p) { return p->mErrorStatus; }
    // The codes as a receiver opened earlier leaves them, without telling the
    // tray: for tests of what the mouse reports after that.
    static void receiverOpened(MainWindowPresenter *p)
    {
        // removeAll clears duplicates too and does nothing if the code is absent.
        // removeErrorStatus below calls the presenter's method instead of editing the list.
        p->mErrorStatus.removeAll(MainWindowView::HID_ERROR);
    }
    static QString batteryText(MainWindowPresenter *p)
    {
        return controller(p)->battery()->batteryText();
    }
    static bool charging(MainWindowPresenter *p) { return controller(p)->battery()->charging(); }
    static bool dongleFirmwareTooOld(MainWindowPresenter *p)
    {
        return controller(p)->battery()->mBattery.dongleFirmwareTooOld;
    }
    static void setSequenceFinished(MainWindowPresenter *p, bool finished)
    {
        ServerSessionProbe::setSequenceFinished(session(p), finished);
    }
    static void addErrorStatus(MainWindowPresenter *p, int code) { p->addErrorStatus(code); }
    static void removeErrorStatus(MainWindowPresenter *p, int code) { p->removeErrorStatus(code); }
    static void onlineNotice(MainWindowPresenter *p, bool online) { p->onMouseOnlineMes(online); }

    // This and the timer getters below hand out the objects' own timers, so a changed interval or
    // a start takes effect in the program. The test must not delete them.
    static QTimer *delayedOpenTimer(MainWindowPresenter *p)
    {
        return controller(p)->mTimerDelayOpenDevice;
    }
    static QTimer *deviceMessageTimer(MainWindowPresenter *p)
    {
        return controller(p)->mSettingsLoop->timer();
    }
    static QTimer *heartbeatTimer(MainWindowPresenter *p)
    {
        return ServerSessionProbe::heartbeatTimer(session(p));
    }
    static QTimer *versionTimer(MainWindowPresenter *p)
    {
        return ServerSessionProbe::versionTimer(session(p));
    }
    static QTimer *bleOnlineTimer(MainWindowPresenter *p) { return p->mTimerBleOnline; }
    static QTimer *lowbatGuard(MainWindowPresenter *p) { return p->mTimerLowbatGuard; }
    static QTimer *minLowbatGuard(MainWindowPresenter *p) { return p->mTimerMinLowbatGuard; }
    static QTimer *blinkTimer(MainWindowPresenter *p) { return p->mTimerTrayBlink; }
    static QTimer *testViewTimer(MainWindowPresenter *p) { return p->mTimerTestView; }
    static QTimer *trayAnimationTimer(MainWindowPresenter *p) { return p->mTimerTrayAnimation; }

    // server side, the session's
    static QTimer *httpTimer(MainWindowPresenter *p)
    {
        return ServerSessionProbe::httpTimer(session(p));
    }
    // What a matched model asks for: its pictures, from disk or the server.
    static void showDevicePictures(MainWindowPresenter *p, const DeviceInfo &info)
    {
        p->showDevicePictures(info);
    }
    static void setDeviceInfoReady(MainWindowPresenter *p)
    {
        // Sets the bare flag and nothing else; no accessor here sets it back to false.
        controller(p)->mDeviceInfoReady = true;
    }
    static bool sequenceFinished(MainWindowPresenter *p)
    {
        return ServerSessionProbe::sequenceFinished(session(p));
    }
    // What a device that failed to open does to the start-up requests.
    static void clearStages(MainWindowPresenter *p) { session(p)->clearStageFlags(); }
    static bool stageAnswered(MainWindowPresenter *p, int stage)
    {
        // The stage is passed on unchanged, so it must be a number ServerSessionProbe accepts.
        return ServerSessionProbe::stageAnswered(session(p), stage);
    }
    static int networkErrors(MainWindowPresenter *p)
    {
        return ServerSessionProbe::networkErrors(session(p));
    }
    static DeviceRecord deviceRecord(MainWindowPresenter *p)
    {
        return ServerSessionProbe::deviceRecord(session(p));
    }
};
