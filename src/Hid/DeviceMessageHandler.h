#pragma once

#include "Hid/ClickStateMachine.h"
#include "Hid/DeviceMessage.h"
#include "Hid/KeyReportRate.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QTimer;

// What the receiver link and the BLE link share: the face the device
// controller drives the open link through (send a command, open and
// authorised state, the asks and writes of the query chain and the settings
// loop), the signals of the mouse's replies and notices, and the dispatch of
// decoded events to them. The events arrive on the link's reader thread;
// state is changed under mMutex and the signals are emitted after it is
// released.
class DeviceMessageHandler : public QObject
{
    Q_OBJECT

public:
    // Every command to the mouse leaves through here, with its log lines;
    // the named operations below hand theirs on.
    void send(DeviceCommand command, qint64 value = 0);
    virtual bool isOpen() = 0;
    virtual bool isAuth() = 0;
    void deviceAuth() { send(DeviceCommand::DeviceAuth, newChallenge()); }
    void responseAck(int type) { send(DeviceCommand::ResponseAck, type); }

    // For tests: the clock the key reports' rate is judged on, in
    // milliseconds; an empty function gives back the real one. Either
    // starts the rate afresh, since the times of one mean nothing on the
    // other.
    void setKeyClockForTest(std::function<qint64()> clock);

    void getActive() { send(DeviceCommand::GetActive); }
    void getModule() { send(DeviceCommand::GetModule); }
    void getRemoteFlashID() { send(DeviceCommand::GetRemoteFlashID); }
    void getRemoteVersion() { send(DeviceCommand::GetRemoteVersion); }
    void getDPILevelValue() { send(DeviceCommand::GetDPILevelValue); }
    void getDpi() { send(DeviceCommand::GetDpi); }
    void setDpi(int level) { send(DeviceCommand::SetDpi, level); }
    void getCpi() { send(DeviceCommand::GetCpi); }
    void setCpi(int value) { send(DeviceCommand::SetCpi, value); }
    // The switches' asks and writes by name; the controller sends each
    // switch's commands from its own table.
    void getLowbatReport() { send(DeviceCommand::GetLowbatReport); }
    void setLowbatReport(bool enable) { send(DeviceCommand::SetLowbatReport, enable); }
    void getShake() { send(DeviceCommand::GetShake); }
    void setShake(bool enable) { send(DeviceCommand::SetShake, enable); }
    void getLamplight() { send(DeviceCommand::GetLamplight); }
    void setLamplight(bool enable) { send(DeviceCommand::SetLamplight, enable); }
    void getSoundEffect() { send(DeviceCommand::GetSoundEffect); }
    void setSoundEffect(bool enable) { send(DeviceCommand::SetSoundEffect, enable); }
    void getDevicePowerPlugIn() { send(DeviceCommand::GetDevicePowerPlugIn); }
    void getAudioVolume() { send(DeviceCommand::GetAudioVolume); }
    // Only a gain the model report allows.
    void setAudioVolume(int volume);
    virtual void setAudioEnableKeepAlive(bool enable) = 0;
    // Receiver only: a BLE mouse has no receiver to answer them.
    virtual void getDongleVersion() {}
    virtual void getDongleFlashID() {}

signals:
    void signalForeFinishKeyEvent(int key, int status);
    void signalKeyEvent(int key, int status);
    void signalClickListener(int key);
    void signalLongClickListener(int key, int status);
    void signalDoubleClickListener(int key, int status);
    void signalDeviceMount(bool enable, QString pid, QString vid);
    void signalAuthResult(bool success);
    void signalMouseActive(bool active);
    void signalModule(int lamplightModule, int shakeModule, int soundEffectModule, int keyType);
    void signalDpi(int level);
    void signalChangeMouseDpiKey(int level);
    void signalDpiLevelValue(int value1, int value2, int value3);
    void signalDpiThreeLevelFunction();
    void signalCpi(int value);
    void signalLamplight(int enable);
    void signalLowbatReport(bool enable);
    void signalLowbat();
    void signalMinLowbat();
    void signalBatteryValue(int value);
    void signalMouseShutdown();
    void signalDevicePowerPlugIn(bool enable);
    void signalShake(bool enable);
    void signalSoundEffect(bool enable);
    void signalAudioBuffer(QByteArray buffer, int type);
    void signalRemoteFlashID(QString);
    void signalDongleFlashID(QString);
    void signalRemoteVersion(QString);
    void signalAudioEnable(bool enable);
    void signalAudioVolume(int volume);
    void signalVolumeAdjust(bool enable, int max, int min);
    // Every switch's report, by the reply's kind, as the link gave it (the
    // lamplight's is a number); the named signals above come first.
    void signalSwitchReport(DeviceEventKind kind, int value);
    // The model report's whole feature byte (DeviceModelBit), after signalModule.
    void signalModelFeatures(int features, int keyType);

public slots:
    void onKeyCheck();

protected:
    explicit DeviceMessageHandler(DeviceLink link, QObject *parent = nullptr);

    // The message on its way to the mouse.
    virtual void sendMessage(const ST_SMALL_BASE_COM_MSG &msg) = 0;
    void handleEvent(const DeviceEvent &event);
    // A fresh challenge, kept for checking the answer.
    uint32_t newChallenge();
    bool volumeAccepted(int volume) const;

    // Called first for every event that is not dropped, before any state
    // changes.
    virtual void traceEvent(const DeviceEvent &event) {}
    // DongleVersion and BLEAudioMode: only one link reports each.
    virtual void handleLinkOnlyEvent(const DeviceEvent &event) {}
    // Around signalAuthResult: after the check, and after the signal.
    virtual void authVerified(bool success) {}
    virtual void authReported(bool success) {}

    mutable QMutex
        mMutex;  // challenge, auth flag, volume range, key records, and the subclass's own state
    uint32_t mChallenge = 0;
    bool mAuth = false;
    VolumeRange mVolumeRange;
    bool mVolumeRangeLogged = false;  // cleared when the link closes
    ClickStateMachine mClicks;
    KeyReportRate mKeyRate;

private:
    void startKeyCheck();
    // False for a key report beyond a hand's rate, which goes no further.
    bool keyReportPasses(const DeviceEvent &event);
    void reportSwitch(DeviceEventKind kind, int value);

    QTimer *mKeyCheckTimer;   // 10 ms, running while a gesture is open
    QElapsedTimer mKeyClock;  // the key reports' times
    std::function<qint64()> mKeyClockForTest;
    const DeviceLink mLink;
};
