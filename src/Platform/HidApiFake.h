#pragma once

#include "Platform/HidApi.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <functional>

// In-process HID for tests: a scripted device list, inbound reports queued
// by the test, every write captured, writes that fail, unplug.
class FakeHidApi : public HidApi
{
public:
    int hid_init() override;
    QVector<HidDeviceEntry> hid_enumerate(uint16_t vendorId, uint16_t productId) override;
    HidDevice *hid_open(uint16_t vendorId, uint16_t productId, const wchar_t *serial,
                        int interfaceSelector) override;
    int hid_read(HidDevice *device, unsigned char *buffer, size_t length, int timeoutMs) override;
    int hid_write(HidDevice *device, const unsigned char *buffer, size_t length) override;
    const char *hid_error(HidDevice *device) override;
    void hid_close(HidDevice *device) override;
    void hid_wake(HidDevice *device) override;

    // Script.
    void setDevices(const QVector<HidDeviceEntry> &devices);
    void setInitResult(int result);
    void pushReport(const QByteArray &report);  // delivered to the reading handle
    void setFailingWrites(int count);           // the next count writes fail (-1 for all)
    void unplug();                              // handles fail, the list empties
    void plug();                                // the list of setDevices comes back
    // Every open fails, for this reason (hid_error of no device); empty: opens work.
    void setOpenError(const QByteArray &reason);
    // Called with every written report, outside the fake's lock.
    void setWriteHandler(std::function<void(const QByteArray &)> handler);

    // Observations.
    QList<QByteArray> writes() const;
    void clearWrites();
    int writeAttempts() const;
    int openCount() const;
    int openHandles() const;
    bool readPending() const;
    // Every report pushed has been taken and a reader waits for the next,
    // so what it made of them has left it; true too with no usable handle.
    bool readerIdle() const;
    QList<int> openSelectors() const;

private:
    struct Handle;
    mutable QMutex mMutex;
    QWaitCondition mReportArrived;
    QVector<HidDeviceEntry> mDevices;
    QVector<HidDeviceEntry> mUnplugged;
    QList<QByteArray> mInbound;
    QList<QByteArray> mWrites;
    QList<Handle *> mHandles;
    QList<int> mSelectors;
    QByteArray mOpenError;
    std::function<void(const QByteArray &)> mWriteHandler;
    int mInitResult = 0;
    int mFailingWrites = 0;
    int mWriteAttempts = 0;
    int mOpenCount = 0;
    int mReadsPending = 0;
};
