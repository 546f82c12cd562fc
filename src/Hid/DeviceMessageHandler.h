#pragma once

#include "Hid/ClickStateMachine.h"
#include "Hid/DeviceMessage.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>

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
    virtual void send(DeviceCommand command, qint64 value = 0) = 0;
    virtual bool isOpen() = 0;
    virtual bool isAuth() = 0;
    virtual void deviceAuth() = 0;
    virtual void responseAck(int type) = 0;

    virtual void getActive() = 0;
    virtual void getModule() = 0;
    virtual void getRemoteFlashID() = 0;
    virtual void getRemoteVersion() = 0;
    virtual void getDPILevelValue() = 0;
    virtual void getDpi() = 0;
    virtual void setDpi(int level) = 0;
    virtual void getCpi() = 0;
    virtual void setCpi(int value) = 0;
    virtual void getLowbatReport() = 0;
    virtual void setLowbatReport(bool enable) = 0;
    virtual void getShake() = 0;
    virtual void setShake(bool enable) = 0;
    virtual void getLamplight() = 0;
    virtual void setLamplight(bool enable) = 0;
    virtual void getSoundEffect() = 0;
    virtual void setSoundEffect(bool enable) = 0;
    virtual void getDevicePowerPlugIn() = 0;
    virtual void getAudioVolume() = 0;
    virtual void setAudioVolume(int volume) = 0;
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

public slots:
    void onKeyCheck();

protected:
    explicit DeviceMessageHandler(DeviceLink link, QObject *parent = nullptr);

    void handleEvent(const DeviceEvent &event);
    // A fresh challenge, kept for checking the answer.
    uint32_t newChallenge();
    bool volumeAccepted(int volume) const;

    // Called first for every event, before any state changes.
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

private:
    void startKeyCheck();

    QTimer *mKeyCheckTimer;  // 10 ms, running while a gesture is open
    const DeviceLink mLink;
};
