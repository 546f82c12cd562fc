#pragma once

// Header only: its users link the receiver simulator and the core, which the
// shared support library does not.

#include "../WidgetPresenter/PresenterTestSupport.h"
#include "BLE/BLEManager.h"
#include "FakeReceiver.h"
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "Platform/BleLibraryFake.h"
#include "Platform/HidApiFake.h"
#include "Utils/UserPreferences.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <functional>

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

// The two links to the mouse on fakes, for the tests of whatever drives them:
// the fake HID backend with a scripted receiver and the fake BLE library. The
// rig built on it says how one device tick is stepped and what its owner does
// with the USB notices.
class DeviceLinkRig : public QObject
{
protected:
    // One device tick, as its timer runs it.
    virtual void stepTick() = 0;
    // The USB notices of the receiver's path, as the owner hears them.
    virtual void receiverRemoved(const QString &path) = 0;
    virtual void receiverArrived(const QString &path) = 0;

    // From initTestCase, after the sandbox is set.
    void setUpLinks()
    {
        HidApi::setInstanceForTest(&mHid);
        BleLibrary::setInstanceForTest(&mBle);
        DeviceManager::getInstance()->transport()->setReadTimeout(20);
    }
    void tearDownLinks() { DeviceManager::getInstance()->close(); }
    // From init: a receiver plugged in.
    void plugReceiver()
    {
        mReceiver = new FakeReceiver;
        mHid.plug();
        mReceiver->attach(&mHid);
        mBleWritesSeen = 0;
    }
    // From cleanup, once the links' user is gone.
    void unplugReceiver()
    {
        DeviceManager::getInstance()->close();
        BLEManager::getInstance()->close();
        mBle.setDevicePresent(false);
        mBle.clearWrites();
        mHid.setWriteHandler(nullptr);
        mHid.plug();
        delete mReceiver;
        mReceiver = nullptr;
    }

    bool tickUntil(const std::function<bool()> &done, int maxTicks = 150,
                   const std::function<void()> &eachTick = nullptr)
    {
        for (int i = 0; i < maxTicks; ++i) {
            stepTick();
            // The links' reader threads answer between ticks. The program's
            // tick leaves them 200 ms; here the receiver's reader is waited
            // for, which a loaded machine may keep from running for longer
            // than many ticks of this loop.
            QElapsedTimer waited;
            waited.start();
            while (!mHid.readerIdle() && waited.elapsed() < 2000)
                QThread::usleep(200);  // the look interval of this wait
            QTest::qWait(4);
            if (eachTick)
                eachTick();
            if (done())
                return true;
        }
        return done();
    }
    // The receiver unplugged and plugged in again, with the notices of both.
    void replug()
    {
        mHid.unplug();
        QTRY_VERIFY(!DeviceManager::getInstance()->isOpen());
        receiverRemoved(kReceiverPath);
        mHid.plug();
        receiverArrived(kReceiverPath);
    }
    QStringList receiverRequests() const { return commandNames(mReceiver->requests()); }
    // The BLE mouse answers through the receiver's table; its packets carry
    // the message without a report id.
    void pumpBle()
    {
        const QList<QByteArray> writes = mBle.writes();
        for (int i = mBleWritesSeen; i < writes.size(); ++i) {
            for (const QByteArray &reply :
                 mReceiver->handleReport(QByteArray(1, '\0') + writes.at(i)))
                mBle.deliver(reply.mid(1));
        }
        mBleWritesSeen = writes.size();
    }

    FakeHidApi mHid;
    FakeBleLibrary mBle;
    FakeReceiver *mReceiver = nullptr;
    int mBleWritesSeen = 0;
};
