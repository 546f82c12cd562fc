#include "Hid/DeviceMessageHandler.h"

#include "Hid/DeviceHandshake.h"
#include "Utils/CommonUtils.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {
constexpr int kKeyCheckMs = 10;
}  // namespace

DeviceMessageHandler::DeviceMessageHandler(DeviceLink link, QObject *parent)
    : QObject(parent), mKeyCheckTimer(new QTimer(this)), mLink(link)
{
    mKeyCheckTimer->setInterval(kKeyCheckMs);
    connect(mKeyCheckTimer, &QTimer::timeout, this, &DeviceMessageHandler::onKeyCheck);
}

uint32_t DeviceMessageHandler::newChallenge()
{
    const uint32_t challenge = DeviceHandshake::randomChallenge();
    QMutexLocker locker(&mMutex);
    mChallenge = challenge;
    return challenge;
}

bool DeviceMessageHandler::volumeAccepted(int volume) const
{
    QMutexLocker locker(&mMutex);
    return mVolumeRange.accepts(volume);
}

void DeviceMessageHandler::onKeyCheck()
{
    QVector<ClickStateMachine::Event> events;
    bool idle = false;
    {
        QMutexLocker locker(&mMutex);
        events = mClicks.tick();
        idle = mClicks.idle();
    }
    // A press that comes in after this check queues a new start behind it.
    if (idle)
        mKeyCheckTimer->stop();
    emitClickGestures(this, events);
}

void DeviceMessageHandler::startKeyCheck()
{
    if (!mKeyCheckTimer->isActive())
        mKeyCheckTimer->start();
}

void DeviceMessageHandler::handleEvent(const DeviceEvent &e)
{
    traceEvent(e);
    const int v0 = static_cast<int>(e.v[0]);
    switch (e.kind) {
    case DeviceEventKind::RemoteVersion: emit signalRemoteVersion(e.text); break;
    case DeviceEventKind::RemoteFlashID: emit signalRemoteFlashID(e.text); break;
    case DeviceEventKind::DongleVersion: handleLinkOnlyEvent(e); break;
    case DeviceEventKind::DongleFlashID: emit signalDongleFlashID(e.text); break;
    case DeviceEventKind::Dpi: emit signalDpi(v0); break;
    case DeviceEventKind::LowbatReport: emit signalLowbatReport(v0 != 0); break;
    case DeviceEventKind::Shake: emit signalShake(v0 != 0); break;
    case DeviceEventKind::Lamplight: emit signalLamplight(v0); break;
    case DeviceEventKind::SoundEffect: emit signalSoundEffect(v0 != 0); break;
    case DeviceEventKind::Cpi: emit signalCpi(v0); break;
    case DeviceEventKind::DpiThreeLevelFunction: emit signalDpiThreeLevelFunction(); break;
    case DeviceEventKind::BLEAudioMode: handleLinkOnlyEvent(e); break;
    case DeviceEventKind::MouseActive: emit signalMouseActive(v0 != 0); break;
    case DeviceEventKind::AudioEnable: emit signalAudioEnable(v0 != 0); break;
    case DeviceEventKind::DevicePowerPlugIn: emit signalDevicePowerPlugIn(v0 != 0); break;
    case DeviceEventKind::ChangeMouseDpiKey: emit signalChangeMouseDpiKey(v0); break;
    case DeviceEventKind::BatteryValue: emit signalBatteryValue(v0); break;
    case DeviceEventKind::Lowbat: emit signalLowbat(); break;
    case DeviceEventKind::MinLowbat: emit signalMinLowbat(); break;
    case DeviceEventKind::MouseShutdown: emit signalMouseShutdown(); break;
    case DeviceEventKind::Acknowledge: responseAck(v0); break;
    case DeviceEventKind::Module: {
        const VolumeRange range{e.v[4] != 0, static_cast<int>(e.v[5]), static_cast<int>(e.v[6])};
        emit signalModule(v0, static_cast<int>(e.v[1]), static_cast<int>(e.v[2]),
                          static_cast<int>(e.v[3]));
        bool news = false;
        {
            QMutexLocker locker(&mMutex);
            // The model is asked for again while the server does not know
            // it: the same range is logged once per opening.
            news = !mVolumeRangeLogged || range.adjustable != mVolumeRange.adjustable
                   || range.max != mVolumeRange.max || range.min != mVolumeRange.min;
            mVolumeRange = range;
            mVolumeRangeLogged = true;
        }
        if (news) {
            qDebug().noquote().nospace() << "mVolumeEnable:" << boolText(range.adjustable);
            qDebug().noquote().nospace() << "mVolumeMax:" << range.max;
            qDebug().noquote().nospace() << "mVolumeMin:" << range.min;
        }
        emit signalVolumeAdjust(range.adjustable, range.max, range.min);
        break;
    }
    case DeviceEventKind::AudioVolume:
        if (volumeAccepted(v0))
            emit signalAudioVolume(v0);
        break;
    case DeviceEventKind::AuthAnswer: {
        bool success = false;
        {
            QMutexLocker locker(&mMutex);
            success = DeviceHandshake::verify(mChallenge, v0, static_cast<uint32_t>(e.v[1]));
            mAuth = success;
        }
        authVerified(success);
        emit signalAuthResult(success);
        authReported(success);
        break;
    }
    case DeviceEventKind::KeyPassthrough: {
        const int status = static_cast<int>(e.v[1]);
        switch (deviceKeyRoute(mLink, v0)) {
        case DeviceKeyRoute::ClickMachine: {
            emit signalKeyEvent(v0, status);
            QVector<ClickStateMachine::Event> events;
            bool pending = false;
            {
                QMutexLocker locker(&mMutex);
                events = status != 0 ? mClicks.press(v0) : mClicks.release(v0);
                pending = !mClicks.idle();
            }
            // The tick runs only while a gesture is open; its timer belongs
            // to this object's thread, not the reader's.
            if (pending)
                QMetaObject::invokeMethod(this, &DeviceMessageHandler::startKeyCheck);
            emitClickGestures(this, events);
            break;
        }
        case DeviceKeyRoute::KeyEventOnly: emit signalKeyEvent(v0, status); break;
        case DeviceKeyRoute::ForeFinish: emit signalForeFinishKeyEvent(v0, status); break;
        }
        break;
    }
    }
}
