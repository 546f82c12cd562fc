/*
 * Carries traffic both ways for one link: commands become 32-byte messages handed to sendMessage,
 * and decoded events become Qt signals. An incoming event passes the key flood filter, is traced
 * and is then dispatched by kind in handleEvent. Reports arrive on a reader thread while the key
 * timer ticks on the object's own thread, so mMutex guards the challenge, volume range, click
 * state and report rate between them. Signals are emitted after the lock is released, so a
 * directly connected slot can call back into methods that lock. newChallenge has to run before the
 * answer it is checked against, and a Module event sets the range that later volumes are checked
 * against.
 */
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
    // The switch reports cross from the reader thread.
    qRegisterMetaType<DeviceEventKind>();
    mKeyCheckTimer->setInterval(kKeyCheckMs);
    connect(mKeyCheckTimer, &QTimer::timeout, this, &DeviceMessageHandler::onKeyCheck);
    // Key reports are timed by elapsed(), which needs a started clock, so it runs from
    // construction on.
    mKeyClock.start();
}

// Logs the command, builds its message and passes it to sendMessage. The value is not
// range-checked here; setAudioVolume does that for volumes before it calls this.
void DeviceMessageHandler::send(DeviceCommand command, qint64 value)
{
    const char *linkName = mLink == DeviceLink::Ble ? "BLEManager::" : "DeviceManager::";
    if (mLink == DeviceLink::Ble && deviceCommandNamedInBleLog(command)) {
        QString operation = QString::fromLatin1(deviceCommandName(command));
        // The log uses the operation's spelling: GetShake is written as getShake.
        operation[0] = operation.at(0).toLower();
        qDebug().noquote().nospace() << linkName << operation;
    }
    switch (command) {
    case DeviceCommand::SetDpi: qDebug().noquote().nospace() << "setDpi:" << value; break;
    case DeviceCommand::SetCpi: qDebug().noquote().nospace() << "cpi:" << value; break;
    // Only the log reduces the value to a flag; the number itself goes on to buildDeviceCommand.
    case DeviceCommand::SetLamplight:
        qDebug().noquote().nospace() << linkName << "setLamplight:" << boolText(value != 0);
        break;
    default: break;
    }
    sendMessage(buildDeviceCommand(command, value));
}

// A volume out of range is dropped silently. Until a Module event says the gain is adjustable the
// range is 28 to 40, so 40 is sent and 41 is not.
void DeviceMessageHandler::setAudioVolume(int volume)
{
    if (volumeAccepted(volume))
        send(DeviceCommand::SetAudioVolume, volume);
}

// Replaces the previous challenge, so a late answer to an older one is checked against the new
// value.
uint32_t DeviceMessageHandler::newChallenge()
{
    const uint32_t challenge = DeviceHandshake::randomChallenge();
    QMutexLocker locker(&mMutex);
    mChallenge = challenge;
    return challenge;
}

// Takes mMutex itself; call it without holding the lock.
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
        // Read under the same lock as the tick, so no press can slip in between the two.
        idle = mClicks.idle();
    }
    // A press that comes in after this check queues a new start behind it.
    if (idle)
        mKeyCheckTimer->stop();
    emitClickGestures(this, events);
}

// Must run on this object's thread, because a QTimer can only be started from its own. An active
// timer is left alone: restarting it on reports closer than 10 ms apart would keep putting off the
// tick.
void DeviceMessageHandler::startKeyCheck()
{
    if (!mKeyCheckTimer->isActive())
        mKeyCheckTimer->start();
}

void DeviceMessageHandler::setKeyClockForTest(std::function<qint64()> clock)
{
    QMutexLocker locker(&mMutex);
    mKeyClockForTest = std::move(clock);
    // Times taken from the old clock mean nothing on the new one, so the rate count starts afresh.
    mKeyRate = KeyReportRate();
}

bool DeviceMessageHandler::keyReportPasses(const DeviceEvent &e)
{
    const int key = static_cast<int>(e.v[0]);
    KeyReportRate::Verdict verdict = KeyReportRate::Verdict::Pass;
    {
        QMutexLocker locker(&mMutex);
        // The test clock is called with mMutex held, so it must not call a method that locks.
        const qint64 now = mKeyClockForTest ? mKeyClockForTest() : mKeyClock.elapsed();
        verdict = mKeyRate.report(key, e.v[1] != 0, now);
    }
    // Only the verdict that opens a burst is logged; other dropped reports are silent, which keeps
    // a flood out of the log.
    if (verdict == KeyReportRate::Verdict::DropBurstBegins)
        qWarning().noquote().nospace()
            << "key reports: key " << key << " comes faster than " << KeyReportRate::kMaxReports
            << " a second, dropped until it calms";
    return verdict == KeyReportRate::Verdict::Pass;
}

void DeviceMessageHandler::handleEvent(const DeviceEvent &e)
{
    // A flooding receiver is stopped here, before its reports reach the
    // GUI thread or the log.
    if (e.kind == DeviceEventKind::KeyPassthrough && !keyReportPasses(e))
        return;
    traceEvent(e);
    const int v0 = static_cast<int>(e.v[0]);
    switch (e.kind) {
    case DeviceEventKind::RemoteVersion: emit signalRemoteVersion(e.text); break;
    case DeviceEventKind::RemoteFlashID: emit signalRemoteFlashID(e.text); break;
    case DeviceEventKind::DongleVersion: handleLinkOnlyEvent(e); break;
    case DeviceEventKind::DongleFlashID: emit signalDongleFlashID(e.text); break;
    case DeviceEventKind::Dpi: emit signalDpi(v0); break;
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
        emit signalModelFeatures(e.features, static_cast<int>(e.v[3]));
        // Comparing and storing share one lock; the flag only decides about logging, and
        // signalVolumeAdjust is emitted even for an unchanged range.
        bool news = false;
        {
            QMutexLocker locker(&mMutex);
            // The model is asked for again while the server does not know
            // it: the same range is logged once per opening.
            news = !mVolumeRangeLogged || range.adjustable != mVolumeRange.adjustable
                   || range.max != mVolumeRange.max || range.min != mVolumeRange.min;
            // Stored before signalVolumeAdjust, so a slot that sets the volume in response is
            // checked against the new range.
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
            // The answer is read from e.v[1] as unsigned 32-bit, as an int could not hold its
            // upper half.
            success = DeviceHandshake::verify(mChallenge, v0, static_cast<uint32_t>(e.v[1]));
            // The latest answer decides: a failed one clears an earlier success.
            mAuth = success;
        }
        // The two hooks bracket the signal: authVerified runs before listeners learn the result,
        // authReported after.
        authVerified(success);
        emit signalAuthResult(success);
        authReported(success);
        break;
    }
    case DeviceEventKind::KeyPassthrough: {
        const int status = static_cast<int>(e.v[1]);
        switch (deviceKeyRoute(mLink, v0)) {
        case DeviceKeyRoute::ClickMachine: {
            // The raw key goes out before any gesture it completes.
            emit signalKeyEvent(v0, status);
            QVector<ClickStateMachine::Event> events;
            bool pending = false;
            {
                QMutexLocker locker(&mMutex);
                // Any non-zero status counts as a press, zero as a release.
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
    // Every other kind is a switch's report.
    default: reportSwitch(e.kind, v0); break;
    }
}

// A known switch emits its own signal first, then the common one: Shake with value 1 gives
// signalShake(true), then signalSwitchReport(Shake, 1). A kind without a case emits only the
// common signal, so a new switch is still reported.
void DeviceMessageHandler::reportSwitch(DeviceEventKind kind, int value)
{
    switch (kind) {
    case DeviceEventKind::LowbatReport: emit signalLowbatReport(value != 0); break;
    case DeviceEventKind::Shake: emit signalShake(value != 0); break;
    case DeviceEventKind::Lamplight: emit signalLamplight(value); break;
    case DeviceEventKind::SoundEffect: emit signalSoundEffect(value != 0); break;
    default: break;  // a switch the face has no name for
    }
    emit signalSwitchReport(kind, value);
}
