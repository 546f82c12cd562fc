// The device controller: the query chain the tick walks, the settings loop's
// steps, and what the main controller asks of the links.

#include "Device/DeviceController.h"

#include "BLE/BLEManager.h"
#include "CustomTimer.h"
#include "Device/BatteryMonitor.h"
#include "Device/DeviceControllerParts.h"
#include "Hid/DeviceManager.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <iterator>

using namespace DeviceControllerParts;

// ---- the query chain -----------------------------------------------------------------------

void DeviceController::ask(int type, void (DeviceMessageHandler::*command)())
{
    // A null from link(type) drops the query without a word. Nothing is recorded about the
    // sending, so the chain steps that wait on a received flag simply ask again on a later tick.
    if (DeviceMessageHandler *l = link(type))
        (l->*command)();
}

// T is deduced from both the member pointer and the value, so the two must agree exactly: a setter
// that takes an int needs an int here, or the call does not compile.
template <typename T>
void DeviceController::write(int type, void (DeviceMessageHandler::*command)(T), T value)
{
    if (DeviceMessageHandler *l = link(type))
        (l->*command)(value);
}

void DeviceController::send(int type, DeviceCommand command, qint64 value)
{
    if (DeviceMessageHandler *l = link(type))
        l->send(command, value);
}

// Each tick walks the chain from the top on a copy of the link state taken under mMutex, passes
// the steps whose answer has arrived, and sends the first query still open. The order of the tests
// is therefore the order of the chain, and most steps return after asking so that the answer can
// arrive before the next one goes out. Only when every step is settled does the tick reach the
// ready notice.
void DeviceController::onTimerDeviceController()
{
    DeviceStatus st;
    int type = DeviceType::None;
    bool connectionShown = false;
    bool bleOnline = false;
    int dpiValue = 0;
    {
        QMutexLocker locker(&mMutex);
        if (!mLink.status.opened) {
            // Released before openDevice, so the mutex is not held while a device is being opened.
            locker.unlock();
            openDevice();
            return;
        }
        mLink.openGivenUp = false;
        st = mLink.status;
        type = mLink.deviceType;
        connectionShown = mLink.connectionShown;
        bleOnline = mLink.bleMouseOnline;
        dpiValue = mLink.preferences.dpiValue;
    }

    // The notification signal goes out only when what is shown differs from the link: false when a
    // shown link is closed, true when an open one is not shown yet. An open BLE link must also
    // have its mouse online before it counts as connected.
    if (type == DeviceType::Receiver || type == DeviceType::BleMouse) {
        const bool open =
            type == DeviceType::Receiver ? mDeviceManager->isOpen() : mBLEManager->isOpen();
        if (!open) {
            if (connectionShown)
                emit signalUsbNotificationStatus(false);
            return;
        }
        if (!connectionShown && (type == DeviceType::Receiver || bleOnline))
            emit signalUsbNotificationStatus(true);
    }

    if (!st.auth) {
        // Read for the log line only; the handshake is asked for whatever it says.
        const bool open =
            type == DeviceType::BleMouse ? mBLEManager->isOpen() : mDeviceManager->isOpen();
        qDebug().noquote().nospace() << "mDeviceStatus.auth: " << boolText(st.auth)
                                     << (type == DeviceType::BleMouse ? ", mBLEManager state():"
                                                                      : ", mDeviceManager state():")
                                     << boolText(open);
        ask(type, &LinkFace::deviceAuth);
        return;
    }
    if (!st.active.received) {
        ask(type, &LinkFace::getActive);
        return;
    }
    if (type == DeviceType::Receiver && !st.active.status)
        return;  // the receiver waits until the mouse reports itself
    // Receiver-only steps: a BLE mouse has no receiver to answer them.
    if (!st.dongleVersionReceived && type != DeviceType::BleMouse) {
        ask(type, &LinkFace::getDongleVersion);
        return;
    }
    // This step does not return, so a mouse that is slow to tell its model does not hold up the
    // rest of the chain. takeModelAsk comes last in the condition because a true result already
    // counts as an ask.
    if (!st.module && type != DeviceType::None && takeModelAsk())
        ask(type, &LinkFace::getModule);
    if (!st.dongleFlashIDReceived && type != DeviceType::BleMouse) {
        ask(type, &LinkFace::getDongleFlashID);
        return;
    }
    if (!st.remoteFlashIDReceived) {
        ask(type, &LinkFace::getRemoteFlashID);
        return;
    }
    if (!st.remoteVersionReceived) {
        ask(type, &LinkFace::getRemoteVersion);
        return;
    }
    // A mouse that never reports its levels holds the chain for kDpiLevelTries ticks only; the DPI
    // step below then falls back to getDpi.
    if (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) {
        ask(type, &LinkFace::getDPILevelValue);
        QMutexLocker locker(&mMutex);
        // The count goes into mLink, since st is a copy that ends with this tick.
        ++mLink.status.dpiLevels.tries;
        return;
    }
    if (!st.dpi.received) {
        if (dpiValue > 2 && st.dpiLevels.received)
            ask(type, &LinkFace::getCpi);
        else
            ask(type, &LinkFace::getDpi);
        return;
    }
    for (const Row &row : kSwitchRows) {
        // A true result means something was sent for this switch, which ends the tick. Switches
        // therefore settle one at a time in table order, and one that is settled or given up lets
        // the loop go on to the next row.
        if (switchUsable(row.id, st) && askOrWriteSwitch(type, row.id, st.*row.status))
            return;
    }
    {
        QMutexLocker locker(&mMutex);
        if (mLink.readyPosted && !mLink.readyNoticeWanted)
            return;  // nothing new for the GUI thread
        // Set under the same lock as the test above, so two passes cannot both take themselves for
        // the first.
        mLink.readyPosted = true;
    }
    post([this] {
        // Set before the signal, so a slot that runs directly from it and asks settingsLoopHasWork
        // finds the device ready.
        mDeviceInfoReady = true;
        emit signalDeviceInfoReady();
    });
}

// ---- the settings loop ---------------------------------------------------------------------

void DeviceController::setReadyNoticeWanted(bool wanted)
{
    // With true, each tick that gets through the whole chain posts the ready notice again; with
    // false, a tick that finds readyPosted set ends without one.
    QMutexLocker locker(&mMutex);
    mLink.readyNoticeWanted = wanted;
}

// Mirrors onTimerDeviceMessage. Only the states of a ready mouse that has
// what is wanted (or is not linked to its receiver) count as none; a closed
// link or an unfinished chain keeps the loop stepping as it always did.
bool DeviceController::settingsLoopHasWork() const
{
    DeviceStatus st;
    int type = DeviceType::None;
    {
        QMutexLocker locker(&mMutex);
        st = mLink.status;
        type = mLink.deviceType;
    }
    if (!mDeviceInfoReady || !st.module || !st.active.received)
        return true;
    if (type == DeviceType::Receiver) {
        if (!mDeviceManager->isOpen())
            return true;
        if (!st.active.status)
            return false;  // only the position moves until the mouse links
    } else if (type != DeviceType::BleMouse || !mBLEManager->isOpen()) {
        // Reached with no link type as well as with a BLE mouse whose link is closed.
        return true;
    }
    // Must match what askOrWriteSwitch would still do: read an unknown value, read back a write,
    // write again or log the failure. A mismatch with givenUp set and no read-back due is no work,
    // which is what lets the loop rest beside a mouse that refuses a setting.
    const auto differs = [](const DeviceStatus::Switch &s) {
        return !s.received || (s.wanted != s.status && (s.readBack || !s.givenUp));
    };
    // The same rule for slot 0 of onTimerDeviceMessage, with the level query added while it has
    // tries left. If the two drift apart, the loop rests with work open or never comes to rest.
    const bool dpiWork =
        (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) || !st.dpi.received
        || (st.dpi.wanted != st.dpi.status && (st.dpi.readBack || !st.dpi.givenUp));
    if (dpiWork)
        return true;
    for (const Row &row : kSwitchRows) {
        if (switchUsable(row.id, st) && differs(st.*row.status))
            return true;
    }
    return false;
}

// Like the DPI: every write is followed by a read-back, and a value still not
// confirmed after a few writes is logged once and left alone, so the chain
// goes on past it and the loop comes to rest.
bool DeviceController::askOrWriteSwitch(int type, SwitchId id, const DeviceStatus::Switch &s)
{
    const Row &row = rowOf(id);
    if (!s.received) {
        send(type, row.ask);
        return true;
    }
    if (s.wanted == s.status)
        return false;
    // One try takes two passes. With 1 wanted and 0 held, the first pass writes and sets readBack,
    // the second asks and clears it, and the third compares again: equal values end the matter, a
    // mismatch writes once more until kSwitchWriteTries is reached.
    if (s.readBack) {
        send(type, row.ask);
        QMutexLocker locker(&mMutex);
        DeviceStatus::Switch &now = switchOf(id);
        // s is the caller's copy, so the live record may have been given another wanted value
        // since. Its flags and counters change only if it still wants what this pass acted on;
        // otherwise an old read-back or write would be charged to the new value.
        if (now.wanted == s.wanted)
            now.readBack = false;
        return true;
    }
    if (s.writes >= kSwitchWriteTries) {
        bool report = false;
        {
            QMutexLocker locker(&mMutex);
            DeviceStatus::Switch &now = switchOf(id);
            // Decided under the lock and logged after it. givenUp keeps later passes from logging
            // the same refusal again.
            report = now.wanted == s.wanted && !now.givenUp;
            if (report)
                now.givenUp = true;
        }
        if (report) {
            qDebug().noquote().nospace()
                << "the mouse did not take the " << row.name << " setting " << boolText(s.wanted)
                << " after " << kSwitchWriteTries << " writes, it keeps " << boolText(s.status);
        }
        return false;
    }
    send(type, row.write, s.wanted);
    QMutexLocker locker(&mMutex);
    DeviceStatus::Switch &now = switchOf(id);
    if (now.wanted == s.wanted) {
        ++now.writes;
        now.readBack = true;
    }
    return true;
}

// Says whether the model query may go out now, and counts it if so. The first kModelAsksAtPace
// asks go at the caller's pace; the last of them sets a wait of twice kDeviceTickMs, the next ask
// four times, then eight, up to kModelAskMaxWaitMs. Both timer handlers share the one count, so
// together they keep to this pace.
bool DeviceController::takeModelAsk()
{
    // Read before the lock is taken, so a test clock is not called with mMutex held.
    const qint64 now = nowMs();
    QMutexLocker locker(&mMutex);
    auto &model = mLink.status.model;
    if (model.asks >= kModelAsksAtPace && now < model.nextAskMs)
        return false;
    ++model.asks;
    if (model.asks >= kModelAsksAtPace) {
        // The cap keeps the shift within qint64 however long the mouse stays silent.
        const int doublings = qMin(model.asks - kModelAsksAtPace + 1, 20);
        model.nextAskMs = now + qMin(kModelAskMaxWaitMs, qint64(kDeviceTickMs) << doublings);
    }
    return true;
}

qint64 DeviceController::nowMs() const
{
    return mClockForTest ? mClockForTest() : mClock.elapsed();
}

// An empty function brings back mClock, because nowMs tests it before calling.
void DeviceController::setClockForTest(std::function<qint64()> clock)
{
    mClockForTest = std::move(clock);
}

// ---- what the main controller asks of the links ---------------------------------------------

bool DeviceController::receiverInUse() const
{
    return deviceType() == DeviceType::Receiver;
}

bool DeviceController::bleMouseInUse() const
{
    return isBleMouse(deviceType());
}

bool DeviceController::isBleMouse(int type)
{
    return type == DeviceType::BleMouse;
}

// Goes by the receiver's own link, whichever link type is in use.
bool DeviceController::receiverOpen() const
{
    return mDeviceManager->isOpen();
}

bool DeviceController::bleOpen() const
{
    return mBLEManager->isOpen();
}

void DeviceController::closeBle()
{
    if (mBLEManager->isOpen())
        mBLEManager->close();
}

// Ignored unless a BLE mouse is the device in use.
void DeviceController::setBleDataSize(int size)
{
    if (bleMouseInUse())
        mBLEManager->setBleDataSize(size);
}

// Goes to whichever link openLink returns and is dropped when that is null, while
// askReceiverPowerPlugIn addresses the receiver in every case.
void DeviceController::askPowerPlugIn()
{
    if (DeviceMessageHandler *open = openLink())
        open->getDevicePowerPlugIn();
}

void DeviceController::askReceiverPowerPlugIn()
{
    mDeviceManager->getDevicePowerPlugIn();
}

// Uses the keep-alive form, so the state is sent again on a timer and not just once.
void DeviceController::setReceiverAudioEnable(bool enable)
{
    mDeviceManager->setAudioEnableKeepAlive(enable);
}

// The mouse answers a DPI or CPI write with nothing, so every write is
// followed by a read-back; a value still not confirmed after a few writes is
// logged once and no longer written until another value is wanted.
void DeviceController::writeWantedDpi(int type, const DeviceStatus &st)
{
    const int wanted = st.dpi.wanted;
    if (st.dpi.readBack) {
        // Values up to 2 travel through getDpi and setDpi, larger ones through getCpi and setCpi.
        // The read-back must choose the same pair as the write below.
        if (wanted > 2)
            ask(type, &LinkFace::getCpi);
        else
            ask(type, &LinkFace::getDpi);
        QMutexLocker locker(&mMutex);
        if (mLink.status.dpi.wanted == wanted)
            mLink.status.dpi.readBack = false;
        return;
    }
    if (st.dpi.writes >= kDpiWriteTries) {
        bool report = false;
        {
            QMutexLocker locker(&mMutex);
            report = mLink.status.dpi.wanted == wanted && !mLink.status.dpi.givenUp;
            if (report)
                mLink.status.dpi.givenUp = true;
        }
        if (report)
            qDebug().noquote().nospace()
                << "the mouse did not take the DPI value " << wanted << " after " << kDpiWriteTries
                << " writes, it keeps " << st.dpi.status;
        return;
    }
    if (wanted > 2)
        write(type, &LinkFace::setCpi, wanted);
    else
        write(type, &LinkFace::setDpi, wanted);
    QMutexLocker locker(&mMutex);
    // If another value became wanted while this one was being sent, neither the try nor the
    // read-back is booked against it.
    if (mLink.status.dpi.wanted == wanted) {
        ++mLink.status.dpi.writes;
        mLink.status.dpi.readBack = true;
    }
}

// One step of the settings rotation. messageIndex modulo kSettingsLoopSlots picks the slot: slot 0
// is the DPI, the slots from 1 on are the rows of kSwitchRows. settingsLoopHasWork predicts
// whether such a step would do anything, so the two must be changed together.
void DeviceController::onTimerDeviceMessage()
{
    DeviceStatus st;
    int type = DeviceType::None;
    int dpiValue = 0;
    {
        QMutexLocker locker(&mMutex);
        st = mLink.status;
        type = mLink.deviceType;
        dpiValue = mLink.preferences.dpiValue;
    }
    if (type == DeviceType::Receiver && !mDeviceManager->isOpen())
        return;
    if (type == DeviceType::BleMouse && !mBLEManager->isOpen())
        return;
    if (type == DeviceType::None) {
        if (!st.module || !st.active.received)
            return;
    } else {
        if (!st.module) {
            if (takeModelAsk())
                ask(type, &LinkFace::getModule);
            return;
        }
        if (!st.active.received) {
            ask(type, &LinkFace::getActive);
            return;
        }
    }
    if (!mDeviceInfoReady)
        return;
    if (!st.active.status && type != DeviceType::BleMouse) {
        QMutexLocker locker(&mMutex);
        // Nothing is asked of a mouse that is not active, but the position still moves on.
        ++mLink.status.messageIndex;
        return;
    }

    bool advance = true;
    int position = st.messageIndex % kSettingsLoopSlots;
    if (position == 0) {
        if (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) {
            ask(type, &LinkFace::getDPILevelValue);
            // Holding the position brings the next step back to slot 0, until the levels arrive or
            // the tries run out.
            advance = false;
            QMutexLocker locker(&mMutex);
            ++mLink.status.dpiLevels.tries;
        } else if (!st.dpi.received) {
            if (dpiValue > 2) {
                if (st.dpiLevels.received)
                    ask(type, &LinkFace::getCpi);
                else
                    ask(type, &LinkFace::getDpi);
                advance = false;
            } else {
                ask(type, &LinkFace::getDpi);
            }
        } else if (st.dpi.wanted != st.dpi.status) {
            // The position still advances, so a DPI write and its read-back lie a full round of
            // slots apart.
            writeWantedDpi(type, st);
        }
    } else {
        // A switch the mouse lacks gives its step to the next one.
        while (position <= kSwitchCount && !switchUsable(kSwitchRows[position - 1].id, st))
            ++position;
        // If slot 2 holds a switch the mouse lacks, position becomes 3 and the third row is
        // handled. messageIndex still grows by one, so the next step visits that row again. Past
        // the last row the step sends nothing.
        if (position <= kSwitchCount) {
            const Row &row = kSwitchRows[position - 1];
            askOrWriteSwitch(type, row.id, st.*row.status);
        }
    }
    if (advance) {
        QMutexLocker locker(&mMutex);
        ++mLink.status.messageIndex;
    }
}
