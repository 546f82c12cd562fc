/*
 * Plays a HID device in memory: a test thread scripts devices, reports and failures while the code
 * under test opens, reads and writes. One mutex guards the whole state, and a reader sleeps on a
 * condition variable that gives the mutex up meanwhile. A pushed report, a wake and an unplug
 * change the state under that mutex and then signal, so a reader sees the change whether it was
 * already waiting or comes later. Inbound reports sit in one queue shared by the open handles.
 */
#include "Platform/HidApiFake.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <utility>

// Both flags are guarded by mMutex. A failed handle stays failed until it is closed, while woken
// is used up by one read.
struct FakeHidApi::Handle : public HidDevice
{
    int selector = 0;
    bool failed = false;
    bool woken = false;
};

int FakeHidApi::hid_init()
{
    QMutexLocker locker(&mMutex);
    return mInitResult;
}

QVector<HidDeviceEntry> FakeHidApi::hid_enumerate(uint16_t vendorId, uint16_t productId)
{
    QMutexLocker locker(&mMutex);
    QVector<HidDeviceEntry> out;
    for (const HidDeviceEntry &e : qAsConst(mDevices)) {
        // Zero matches any id, as in hidapi; hid_open below compares exactly.
        if ((vendorId == 0 || e.vendorId == vendorId)
            && (productId == 0 || e.productId == productId))
            out.append(e);
    }
    return out;
}

HidDevice *FakeHidApi::hid_open(uint16_t vendorId, uint16_t productId, const wchar_t *,
                                int interfaceSelector)
{
    QMutexLocker locker(&mMutex);
    if (!mOpenError.isEmpty())
        return nullptr;
    for (const HidDeviceEntry &e : qAsConst(mDevices)) {
        if (e.vendorId == vendorId && e.productId == productId && e.usagePage == 0xFF00) {
            auto *h = new Handle;
            h->selector = interfaceSelector;
            mHandles.append(h);
            mSelectors.append(interfaceSelector);
            ++mOpenCount;
            return h;
        }
    }
    return nullptr;
}

// The checks after the wait set the precedence: failure first, then a wake, then a report. An
// unplugged handle thus returns -1 even with reports still queued.
int FakeHidApi::hid_read(HidDevice *device, unsigned char *buffer, size_t length, int timeoutMs)
{
    auto *h = static_cast<Handle *>(device);
    QMutexLocker locker(&mMutex);
    QDeadlineTimer deadline(timeoutMs);
    ++mReadsPending;
    // Tested again after each wake-up, because wakeAll rouses the readers of other handles too and
    // one of them may have taken the report.
    while (!h->failed && !h->woken && mInbound.isEmpty() && !deadline.hasExpired())
        mReportArrived.wait(&mMutex, deadline);
    --mReadsPending;
    if (h->failed)
        return -1;
    // Clears the flag, so one wake ends one read; a queued report stays for the next.
    if (std::exchange(h->woken, false))
        return 0;
    if (mInbound.isEmpty())
        return 0;
    const QByteArray report = mInbound.takeFirst();
    const size_t n = qMin(length, static_cast<size_t>(report.size()));
    // A short report leaves zeros behind it: 8 bytes into a buffer of 33 return 8 and clear the
    // other 25. A longer report is cut to length and its rest is dropped.
    std::memset(buffer, 0, length);
    std::memcpy(buffer, report.constData(), n);
    return static_cast<int>(n);
}

int FakeHidApi::hid_write(HidDevice *device, const unsigned char *buffer, size_t length)
{
    auto *h = static_cast<Handle *>(device);
    std::function<void(const QByteArray &)> handler;
    QByteArray report(reinterpret_cast<const char *>(buffer), static_cast<int>(length));
    {
        QMutexLocker locker(&mMutex);
        ++mWriteAttempts;
        if (h->failed)
            return -1;
        // A count of 2 fails two writes and then stops at 0; a negative count is never
        // decremented, so writes fail until it is set again. Failed attempts count in
        // mWriteAttempts but are not captured.
        if (mFailingWrites != 0) {
            if (mFailingWrites > 0)
                --mFailingWrites;
            return -1;
        }
        mWrites.append(report);
        // Copied under the lock and called after it is released, so the handler can call
        // pushReport without deadlocking on the mutex.
        handler = mWriteHandler;
    }
    if (handler)
        handler(report);
    return static_cast<int>(length);
}

const char *FakeHidApi::hid_error(HidDevice *device)
{
    QMutexLocker locker(&mMutex);
    // The pointer leads into mOpenError, so it holds only until setOpenError replaces the text.
    if (!device)
        return mOpenError.isEmpty() ? nullptr : mOpenError.constData();
    return static_cast<Handle *>(device)->failed ? "unplugged" : nullptr;
}

void FakeHidApi::setOpenError(const QByteArray &reason)
{
    QMutexLocker locker(&mMutex);
    mOpenError = reason;
}

// No read may still be running on the handle, since a read looks at its flags again after waiting.
void FakeHidApi::hid_close(HidDevice *device)
{
    auto *h = static_cast<Handle *>(device);
    QMutexLocker locker(&mMutex);
    mHandles.removeOne(h);
    delete h;
}

void FakeHidApi::hid_wake(HidDevice *device)
{
    QMutexLocker locker(&mMutex);
    static_cast<Handle *>(device)->woken = true;
    mReportArrived.wakeAll();
}

void FakeHidApi::setDevices(const QVector<HidDeviceEntry> &devices)
{
    QMutexLocker locker(&mMutex);
    mDevices = devices;
    // Kept aside because unplug empties mDevices and plug needs the list again.
    mUnplugged = devices;
}

void FakeHidApi::setInitResult(int result)
{
    QMutexLocker locker(&mMutex);
    mInitResult = result;
}

void FakeHidApi::pushReport(const QByteArray &report)
{
    QMutexLocker locker(&mMutex);
    mInbound.append(report);
    mReportArrived.wakeAll();
}

void FakeHidApi::setFailingWrites(int count)
{
    QMutexLocker locker(&mMutex);
    mFailingWrites = count;
}

void FakeHidApi::unplug()
{
    QMutexLocker locker(&mMutex);
    mDevices.clear();
    // Handles stay listed until closed, and plug does not revive them: the user has to open a new
    // one.
    for (Handle *h : qAsConst(mHandles))
        h->failed = true;
    mReportArrived.wakeAll();
}

void FakeHidApi::plug()
{
    QMutexLocker locker(&mMutex);
    mDevices = mUnplugged;
}

void FakeHidApi::setWriteHandler(std::function<void(const QByteArray &)> handler)
{
    QMutexLocker locker(&mMutex);
    mWriteHandler = std::move(handler);
}

QList<QByteArray> FakeHidApi::writes() const
{
    QMutexLocker locker(&mMutex);
    return mWrites;
}

void FakeHidApi::clearWrites()
{
    QMutexLocker locker(&mMutex);
    mWrites.clear();
    mWriteAttempts = 0;
}

int FakeHidApi::writeAttempts() const
{
    QMutexLocker locker(&mMutex);
    return mWriteAttempts;
}

int FakeHidApi::openCount() const
{
    QMutexLocker locker(&mMutex);
    return mOpenCount;
}

int FakeHidApi::openHandles() const
{
    QMutexLocker locker(&mMutex);
    return mHandles.size();
}

bool FakeHidApi::readPending() const
{
    QMutexLocker locker(&mMutex);
    return mReadsPending > 0;
}

bool FakeHidApi::readerIdle() const
{
    QMutexLocker locker(&mMutex);
    // A reader that has taken a report is not pending until it calls hid_read again, so an empty
    // queue alone would not show that it is done with the report.
    const bool usable =
        std::any_of(mHandles.begin(), mHandles.end(), [](const Handle *h) { return !h->failed; });
    return !usable || (mInbound.isEmpty() && mReadsPending > 0);
}

QList<int> FakeHidApi::openSelectors() const
{
    QMutexLocker locker(&mMutex);
    return mSelectors;
}
