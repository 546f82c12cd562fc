/*
 * Joins the HID transport to the message handling shared with the base class: commands leave as
 * writes on mHid, and received bytes are decoded into events and handled one by one. It also
 * repeats the wanted audio state on a timer until the device reports off while off is wanted.
 * mMutex guards the flags, which are reached both from the thread that delivers messages and from
 * the timer's.
 */
#include "Hid/DeviceManager.h"

#include "Hid/HidManager.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {
constexpr int kKeepAliveMs = 2000;
}  // namespace

DeviceManager *DeviceManager::getInstance()
{
    return sharedInstance([] { return new DeviceManager; });
}

DeviceManager::DeviceManager(HidManager *transport, QObject *parent)
    : DeviceMessageHandler(DeviceLink::Hid, parent)
    , mHid(transport ? transport : new HidManager(nullptr, this))
{
    // Direct, so the bytes behind the pointer are read before the emitter goes on; the slot
    // therefore runs on the emitter's thread.
    connect(mHid, &HidManager::signalReceiveMessage, this, &DeviceManager::onReceiveMessage,
            Qt::DirectConnection);

    mKeepAliveTimer = new QTimer(this);
    mKeepAliveTimer->setInterval(kKeepAliveMs);
    connect(mKeepAliveTimer, &QTimer::timeout, this, &DeviceManager::onKeepAlive);

    // Queued, so the slot runs on this object's thread, the only one allowed to stop the timer.
    connect(this, &DeviceManager::signalAudioEnable, this, &DeviceManager::onAudioEnableReport,
            Qt::QueuedConnection);
}

DeviceManager::~DeviceManager()
{
    // The reader must stop before this object's slots go away.
    disconnect(mHid, nullptr, this, nullptr);
    mHid->close();
}

void DeviceManager::setKeepAliveInterval(int ms)
{
    mKeepAliveTimer->setInterval(ms);
}

bool DeviceManager::keepAliveActive() const
{
    return mKeepAliveTimer->isActive();
}

bool DeviceManager::open(int vid, int pid)
{
    return mHid->open(vid, pid);
}

void DeviceManager::close()
{
    mHid->close();
    QMutexLocker locker(&mMutex);
    mAuth = false;
    mVolumeRangeLogged = false;
}

// Asking has a side effect: a transport found closed also drops mAuth, so a link that went away
// without close does not stay authenticated.
bool DeviceManager::isOpen()
{
    const bool open = mHid->isOpen();
    if (!open) {
        QMutexLocker locker(&mMutex);
        mAuth = false;
    }
    return open;
}

bool DeviceManager::containsDev(int vid, int pid)
{
    return mHid->containsDev(vid, pid);
}

bool DeviceManager::containsDev(QList<DeviceInfo> list, DeviceInfo *dev)
{
    return mHid->containsDev(list, dev);
}

bool DeviceManager::isAuth()
{
    QMutexLocker locker(&mMutex);
    return mAuth;
}

void DeviceManager::sendMessage(const ST_SMALL_BASE_COM_MSG &msg)
{
    mHid->write(&msg);
}

void DeviceManager::getDongleVersion()
{
    send(DeviceCommand::GetDongleVersion);
}
void DeviceManager::getDongleFlashID()
{
    send(DeviceCommand::GetDongleFlashID);
}
void DeviceManager::getAudioEnable()
{
    send(DeviceCommand::GetAudioEnable);
}
void DeviceManager::setAudioEnable(bool enable)
{
    send(DeviceCommand::SetAudioEnable, enable);
}

void DeviceManager::setAudioEnableKeepAlive(bool enable)
{
    {
        QMutexLocker locker(&mMutex);
        // Stored before the command goes out, so that a quick report is judged against the new
        // value. Switching off leaves the timer running, and it repeats the off command until
        // onAudioEnableReport sees it confirmed.
        mWantedAudio = enable;
    }
    setAudioEnable(enable);
    if (enable) {
        // The timer belongs to this object's thread.
        QMetaObject::invokeMethod(this, [this] {
            // Starting an active timer would begin its period anew, and frequent calls could then
            // hold off the repeat.
            if (!mKeepAliveTimer->isActive())
                mKeepAliveTimer->start();
        });
    }
}

void DeviceManager::onKeepAlive()
{
    bool wanted = false;
    {
        QMutexLocker locker(&mMutex);
        wanted = mWantedAudio;
    }
    setAudioEnable(wanted);
}

void DeviceManager::onAudioEnableReport(bool enable)
{
    bool wanted = false;
    {
        QMutexLocker locker(&mMutex);
        wanted = mWantedAudio;
    }
    // A report of off while on is wanted leaves the timer running, so its next timeout switches
    // audio on again.
    if (!enable && !wanted)
        mKeepAliveTimer->stop();
}

void DeviceManager::onReceiveMessage(void *msg, int length)
{
    const ST_SMALL_BASE_COM_MSG copy = deviceMessageFromBytes(msg, length);
    for (const DeviceEvent &event : decodeDeviceMessage(copy, DeviceLink::Hid))
        handleEvent(event);
}

void DeviceManager::handleLinkOnlyEvent(const DeviceEvent &e)
{
    // BLEAudioMode is reported over BLE only.
    if (e.kind == DeviceEventKind::DongleVersion)
        emit signalDongleVersion(e.text);
}
