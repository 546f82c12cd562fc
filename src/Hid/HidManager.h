#pragma once

#include "Records/DeviceInfo.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <functional>

class HidApi;
class HidDevice;

// The link to the receiver's vendor collection: one handle for reading, one
// for writing, a reader thread that hands every report to its listener, and
// writes with bounded retries.
class HidManager : public QThread
{
    Q_OBJECT

public:
    explicit HidManager(HidApi *api = nullptr, QObject *parent = nullptr);
    ~HidManager() override;

    bool containsDev(int vid, int pid);
    bool containsDev(QList<DeviceInfo> list, DeviceInfo *dev);
    bool open(int vid, int pid);
    bool isOpen();
    int write(const void *msg);
    void close();

    // Report buffers hold this many bytes; longer reports are cut to it.
    static constexpr int kBufferSize = 64;
    static constexpr int kWriteAttempts = 11;

    // Injectable for tests: the pause between write attempts (default a
    // 20 ms sleep) and the read time-out (default 1 s), which bounds close
    // only where the backend cannot wake a waiting read.
    void setRetryPause(std::function<void(int ms)> pause);
    void setReadTimeout(int ms);
    int reportLength() const;

signals:
    void signalReceiveMessage(void *msg, int length);

protected:
    void run() override;

private:
    bool isOpenLocked();
    void closeHandlesLocked();

    HidApi *mApi;
    HidDevice *mReadHandle = nullptr;
    HidDevice *mWriteHandle = nullptr;
    uint16_t mReportLength = 0;
    int mVendorId = 0;
    int mProductId = 0;
    std::atomic_bool mStop{false};
    bool mReading = false;  // the reader is inside hid_read on mReadHandle
    mutable QMutex mLock;
    QMutex mWriteLock;  // one write at a time, pauses included
    QWaitCondition mLinkChanged;
    std::function<void(int)> mPause;
    int mReadTimeoutMs = 1000;
    QString mOpenError;  // the reason last logged for a failed open, under mLock
};
