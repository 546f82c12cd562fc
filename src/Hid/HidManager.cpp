/*
 * Finds the receiver among the HID devices, holds one read handle and one write handle on it, and
 * moves reports both ways. open() sets the handles under mLock and wakes or starts the reader
 * thread; run() then loops on hid_read and emits what arrives, while callers send through write(),
 * which first tries to reopen a lost link. mReading marks the reader as being inside hid_read, and
 * until it clears, other threads leave the read handle open and at most wake it. close() raises
 * mStop, joins the thread and then frees both handles.
 */
#include "Hid/HidManager.h"

#include "Platform/HidApi.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

namespace {
constexpr uint16_t kVendorUsagePage = 0xFF00;
constexpr int kRetryPauseMs = 20;
// The reader's longest wait on a closed link: open and close wake it, so
// this only bounds a wake that was missed.
constexpr int kIdleWaitMs = 2000;

// Reads an id as hexadecimal, so "1A2B" gives 6699. Text that is not a hex number gives 0.
int parseHexId(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    return ok ? value : 0;
}
}  // namespace

HidManager::HidManager(HidApi *api, QObject *parent)
    : QThread(parent)
    , mApi(api ? api : HidApi::instance())
    , mPause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

// A QThread must not be destroyed while it runs, so the reader is joined first.
HidManager::~HidManager()
{
    close();
}

void HidManager::setRetryPause(std::function<void(int)> pause)
{
    mPause = std::move(pause);
}

void HidManager::setReadTimeout(int ms)
{
    QMutexLocker locker(&mLock);
    mReadTimeoutMs = ms;
}

int HidManager::reportLength() const
{
    QMutexLocker locker(&mLock);
    return mReportLength;
}

bool HidManager::containsDev(int vid, int pid)
{
    if (mApi->hid_init() != 0)
        return false;
    const QVector<HidDeviceEntry> entries = mApi->hid_enumerate(
        static_cast<uint16_t>(vid & 0xFFFF), static_cast<uint16_t>(pid & 0xFFFF));
    // The filter is passed just the low 16 bits of each id, so the whole numbers are compared
    // again here.
    for (const HidDeviceEntry &e : entries) {
        if (e.vendorId == vid && e.productId == pid) {
            qDebug().noquote().nospace()
                << "匹配到鼠标 vid:" << e.vendorId << ", pid:" << e.productId;
            return true;
        }
    }
    return false;
}

bool HidManager::containsDev(QList<DeviceInfo> list, DeviceInfo *dev)
{
    if (mApi->hid_init() != 0)
        return false;
    const QVector<HidDeviceEntry> entries = mApi->hid_enumerate(0, 0);
    // Devices are the outer loop, so with several matches the system's device order decides, not
    // the order of list. Without a match dev is left untouched.
    for (const HidDeviceEntry &e : entries) {
        for (const DeviceInfo &info : list) {
            if (parseHexId(info.vid) == e.vendorId && parseHexId(info.pid) == e.productId) {
                if (dev)
                    *dev = info;
                qDebug().noquote().nospace() << "dev.vid:" << info.vid << ", " << info.pid;
                qDebug().noquote().nospace()
                    << "匹配到鼠标 vid:" << e.vendorId << ", pid:" << e.productId;
                return true;
            }
        }
    }
    return false;
}

bool HidManager::open(int vid, int pid)
{
    {
        QMutexLocker locker(&mLock);
        // Stored before anything can fail, so that write() can try the same ids again later.
        mVendorId = vid;
        mProductId = pid;
        if (!isOpenLocked()) {
            if (mApi->hid_init() != 0)
                return false;
            const uint16_t v = static_cast<uint16_t>(vid & 0xFFFF);
            const uint16_t p = static_cast<uint16_t>(pid & 0xFFFF);
            const QVector<HidDeviceEntry> entries = mApi->hid_enumerate(v, p);
            if (entries.isEmpty())
                return false;
            // With several vendor collections the last one's length counts. With none the earlier
            // length stays, and while that is 0 neither write() nor the reader touches the device.
            for (const HidDeviceEntry &e : entries) {
                if (e.usagePage == kVendorUsagePage)
                    mReportLength = e.reportLength;
            }
            // A failed read handle still inside a read is the reader's to
            // close; wait for it to come back first.
            if (mReading && mReadHandle)
                mApi->hid_wake(mReadHandle);
            // The wait gives up mLock, which the reader needs to clear mReading. The condition is
            // tested again after each wake, since wakeAll() also announces other changes.
            while (mReading && mReadHandle)
                mLinkChanged.wait(&mLock, static_cast<unsigned long>(mReadTimeoutMs + kIdleWaitMs));
            closeHandlesLocked();
            HidDevice *readHandle = mApi->hid_open(v, p, nullptr, 2);
            HidDevice *writeHandle = mApi->hid_open(v, p, nullptr, 1);
            if (!readHandle || !writeHandle) {
                // A node that is there but cannot be opened would otherwise
                // look like no receiver at all; told once per reason.
                const char *why = mApi->hid_error(nullptr);
                const QString reason = why ? QString::fromLocal8Bit(why) : QString();
                if (!reason.isEmpty() && reason != mOpenError)
                    qDebug().noquote().nospace() << "cannot open " << reason;
                mOpenError = reason;
                // Half a pair is given back, so both members stay null and the next open() starts
                // from nothing.
                if (readHandle)
                    mApi->hid_close(readHandle);
                if (writeHandle)
                    mApi->hid_close(writeHandle);
                return false;
            }
            mOpenError.clear();
            mReadHandle = readHandle;
            mWriteHandle = writeHandle;
        }
        if (!isOpenLocked())
            return false;
        // Wakes a reader that is idling on the closed link, which would otherwise sit out the rest
        // of kIdleWaitMs.
        mLinkChanged.wakeAll();
    }
    if (!isRunning()) {
        wait();  // a reader that was told to stop has finished
        // close() left the flag set; with it still up the new run() would end at once.
        mStop = false;
        start(QThread::InheritPriority);
    }
    return true;
}

bool HidManager::isOpen()
{
    QMutexLocker locker(&mLock);
    return isOpenLocked();
}

// Needs mLock held, and does more than ask: a handle that reports an error is closed and cleared
// here. The exception is a read handle with a read still in it, which counts as closed but is left
// for run() to free.
bool HidManager::isOpenLocked()
{
    bool open = true;
    if (mReadHandle && mApi->hid_error(mReadHandle)) {
        open = false;
        if (!mReading) {
            mApi->hid_close(mReadHandle);
            mReadHandle = nullptr;
        }
    }
    if (mWriteHandle && mApi->hid_error(mWriteHandle)) {
        mApi->hid_close(mWriteHandle);
        mWriteHandle = nullptr;
    }
    return open && mReadHandle && mWriteHandle;
}

void HidManager::closeHandlesLocked()
{
    if (mReadHandle)
        mApi->hid_close(mReadHandle);
    mReadHandle = nullptr;
    if (mWriteHandle)
        mApi->hid_close(mWriteHandle);
    mWriteHandle = nullptr;
}

// msg must offer up to 32 readable bytes. Returns the last hid_write result, or 0 when the link is
// not open. mWriteLock is taken before mLock, and mLock is free during the pauses, so the reader
// is not held up by retries.
int HidManager::write(const void *msg)
{
    QMutexLocker writeLocker(&mWriteLock);
    int vid = 0;
    int pid = 0;
    bool open = false;
    {
        QMutexLocker locker(&mLock);
        open = isOpenLocked();
        vid = mVendorId;
        pid = mProductId;
    }
    if (!open && vid != 0 && pid != 0)
        this->open(vid, pid);

    int result = 0;
    // Eleven attempts have ten pauses between them, about 200 ms with the default pause. A link
    // that closes in between ends the loop with 0.
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        {
            QMutexLocker locker(&mLock);
            const int length = qMin<int>(mReportLength, kBufferSize);
            if (!isOpenLocked() || length <= 0)
                return 0;
            unsigned char report[kBufferSize] = {};
            // Byte 0 stays zero as the report id and the message follows it. A length of 20
            // carries 19 message bytes; a length of 64 carries 32, with zeros after them.
            std::memcpy(report + 1, msg, static_cast<size_t>(qMin(length - 1, 32)));
            result = mApi->hid_write(mWriteHandle, report, static_cast<size_t>(length));
        }
        if (result > 0)
            return result;
        if (attempt < kWriteAttempts)
            mPause(kRetryPauseMs);
    }
    return result;
}

void HidManager::close()
{
    // Raised before mLock is taken: the reader then either sees it at its check under the lock or
    // is already marked as reading and gets woken.
    mStop = true;
    {
        QMutexLocker locker(&mLock);
        // The reader's handle stays open while it reads, so it can be woken.
        if (mReading && mReadHandle)
            mApi->hid_wake(mReadHandle);
        mLinkChanged.wakeAll();
    }
    if (QThread::currentThread() == this)
        return;  // the reader cannot wait for itself; it ends on the flag
    wait();
    QMutexLocker locker(&mLock);
    closeHandlesLocked();
}

void HidManager::run()
{
    unsigned char buffer[kBufferSize];
    while (!mStop) {
        HidDevice *handle = nullptr;
        int length = 0;
        int timeout = 0;
        {
            QMutexLocker locker(&mLock);
            if (mStop)
                break;  // close came first and found no read to wake
            length = qMin<int>(mReportLength, kBufferSize);
            if (!isOpenLocked() || length <= 0) {
                if (!mStop)
                    mLinkChanged.wait(&mLock, kIdleWaitMs);
                continue;
            }
            handle = mReadHandle;
            timeout = mReadTimeoutMs;
            // Set under the same lock as the copy of the handle, so nobody can close it between
            // here and hid_read.
            mReading = true;
        }
        // A short report leaves zeros behind it, never the previous report's bytes.
        std::memset(buffer, 0, sizeof(buffer));
        const int r = mApi->hid_read(handle, buffer, static_cast<size_t>(length), timeout);
        {
            QMutexLocker locker(&mLock);
            mReading = false;
            if (mApi->hid_error(handle) && handle == mReadHandle) {
                mApi->hid_close(mReadHandle);
                mReadHandle = nullptr;
            }
            mLinkChanged.wakeAll();
        }
        // Emitted on the reader thread with mLock free. The pointer leads into this loop's own
        // buffer, which the next pass clears, so a listener has to use or copy the bytes during
        // the call. The length is that of a full report, not of what was read.
        if (r > 0 && !mStop)
            emit signalReceiveMessage(buffer + 1, length - 1);
    }
}
