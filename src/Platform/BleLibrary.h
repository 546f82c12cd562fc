#pragma once

#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

class QThread;

// The BLE link library of the mouse: six plain operations. The library calls the packet
// callback on a thread of its own.
class BleLibrary : public SingleInstance<BleLibrary>
{
public:
    using PacketCallback = void (*)(const char *data, int len);
    virtual ~BleLibrary() = default;

    virtual bool initializeDevice() = 0;
    virtual bool initializeCharacteristic() = 0;
    virtual void registerBleCallback(PacketCallback callback) = 0;
    virtual void unregisterBleCallback() = 0;
    virtual bool writeBleMsg(const unsigned char *data, int len) = 0;
    virtual void closeBleDevice() = 0;

    // The library for this system, or null when there is none. VOXMIRA_BLE=fake gives a
    // process-wide fake (no device until a test says so); otherwise no BLE library exists here.
    static BleLibrary *load();
};

// A mouse on a loopback link: packets go to the callback from the fake's own thread,
// writes are recorded.
class FakeBleLibrary : public BleLibrary
{
public:
    FakeBleLibrary();
    ~FakeBleLibrary() override;

    bool initializeDevice() override;
    bool initializeCharacteristic() override;
    void registerBleCallback(PacketCallback callback) override;
    void unregisterBleCallback() override;
    bool writeBleMsg(const unsigned char *data, int len) override;
    void closeBleDevice() override;

    void setDevicePresent(bool present);
    void setWriteResult(bool ok);
    // Hands the packet to the callback on the fake's thread and waits until it returned.
    void deliver(const QByteArray &packet);
    QList<QByteArray> writes() const;
    void clearWrites();
    int closeCount() const;

private:
    mutable QMutex mMutex;
    bool mPresent = false;
    bool mWriteOk = true;
    PacketCallback mCallback = nullptr;
    QList<QByteArray> mWrites;
    int mCloses = 0;
    QThread *mThread;
    QObject *mContext;
};
