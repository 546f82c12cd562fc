/*
 * Simulates the mouse link in memory. Tests set the presence and write result and inspect the
 * recorded writes, while deliver() plays the mouse by running the callback on the fake's thread.
 * One mutex guards the state both threads share.
 */
#include "Platform/BleLibraryFake.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

FakeBleLibrary::FakeBleLibrary() : mThread(new QThread), mContext(new QObject)
{
    // The context object has no parent, as moveToThread requires; calls queued to it run on
    // mThread.
    mContext->moveToThread(mThread);
    mThread->start();
}

FakeBleLibrary::~FakeBleLibrary()
{
    // The thread must have finished before its context object is deleted from here.
    mThread->quit();
    mThread->wait();
    delete mContext;
    delete mThread;
}

bool FakeBleLibrary::initializeDevice()
{
    QMutexLocker locker(&mMutex);
    return mPresent;
}

bool FakeBleLibrary::initializeCharacteristic()
{
    QMutexLocker locker(&mMutex);
    return mPresent;
}

void FakeBleLibrary::registerBleCallback(PacketCallback callback)
{
    QMutexLocker locker(&mMutex);
    mCallback = callback;
}

void FakeBleLibrary::unregisterBleCallback()
{
    QMutexLocker locker(&mMutex);
    mCallback = nullptr;
}

bool FakeBleLibrary::writeBleMsg(const unsigned char *data, int len)
{
    QMutexLocker locker(&mMutex);
    // The write is recorded even when the result is set to failure.
    mWrites.append(QByteArray(reinterpret_cast<const char *>(data), len));
    return mWriteOk;
}

void FakeBleLibrary::closeBleDevice()
{
    QMutexLocker locker(&mMutex);
    ++mCloses;
}

void FakeBleLibrary::setDevicePresent(bool present)
{
    QMutexLocker locker(&mMutex);
    mPresent = present;
}

void FakeBleLibrary::setWriteResult(bool ok)
{
    QMutexLocker locker(&mMutex);
    mWriteOk = ok;
}

// Must not be called from the callback itself: blocking on the fake's own thread would deadlock.
void FakeBleLibrary::deliver(const QByteArray &packet)
{
    QMetaObject::invokeMethod(
        mContext,
        [this, packet] {
            PacketCallback callback = nullptr;
            {
                // The pointer is copied and the lock released before the call, so the callback may
                // use writeBleMsg or unregister itself without deadlocking.
                QMutexLocker locker(&mMutex);
                callback = mCallback;
            }
            if (callback)
                callback(packet.constData(), packet.size());
        },
        Qt::BlockingQueuedConnection);
}

QList<QByteArray> FakeBleLibrary::writes() const
{
    QMutexLocker locker(&mMutex);
    return mWrites;
}

void FakeBleLibrary::clearWrites()
{
    QMutexLocker locker(&mMutex);
    mWrites.clear();
}

int FakeBleLibrary::closeCount() const
{
    QMutexLocker locker(&mMutex);
    return mCloses;
}
