#pragma once

#include "Platform/BleLibrary.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

class QObject;
class QThread;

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
