#pragma once

#include "Hid/ClickStateMachine.h"
#include "Hid/DeviceMessage.h"
#include "Http/DeviceInfo.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>

class HidManager;
class QTimer;

// Drives the mouse through its USB receiver: commands out as HID reports,
// replies and notices in as signals, the handshake, the click state machine
// for the voice and function keys, and the microphone switch keep-alive.
class DeviceManager : public QObject
{
    Q_OBJECT

public:
    static DeviceManager *getInstance();

    // Tests build their own instance over their own transport.
    explicit DeviceManager(HidManager *transport = nullptr, QObject *parent = nullptr);
    ~DeviceManager() override;

    bool open(int vid, int pid);
    void close();
    bool isOpen();
    bool containsDev(int vid, int pid);
    bool containsDev(QList<DeviceInfo> list, DeviceInfo *dev);

    void deviceAuth();
    bool isAuth();

    void getDpi();
    void setDpi(int level);
    void getLowbatReport();
    void setLowbatReport(bool enable);
    void getShake();
    void setShake(bool enable);
    void getLamplight();
    void setLamplight(bool enable);
    void getSoundEffect();
    void setSoundEffect(bool enable);
    void responseAck(int type);
    void getCpi();
    void setCpi(int value);
    void getDPILevelValue();
    void getRemoteVersion();
    void getModule();
    void getRemoteFlashID();
    void getAudioVolume();
    void setAudioVolume(int volume);
    void getDongleVersion();
    void getDongleFlashID();
    void getActive();
    void getDevicePowerPlugIn();
    void getAudioEnable();
    void setAudioEnable(bool enable);
    void setAudioEnableKeepAlive(bool enable);

    HidManager *transport() const { return mHid; }
    void setKeepAliveInterval(int ms);
    bool keepAliveActive() const;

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
    void signalDongleVersion(QString);
    void signalRemoteVersion(QString);
    void signalAudioEnable(bool enable);
    void signalAudioVolume(int volume);
    void signalVolumeAdjust(bool enable, int max, int min);

public slots:
    void onKeyCheck();

private:
    void send(DeviceCommand command, qint64 value = 0);
    void onReceiveMessage(void *msg, int length);
    void handleEvent(const DeviceEvent &event);
    void onAudioEnableReport(bool enable);
    void onKeepAlive();

    HidManager *mHid = nullptr;
    mutable QMutex mMutex;  // challenge, auth flag, key records, wanted state, volume range
    uint32_t mChallenge = 0;
    bool mAuth = false;
    ClickStateMachine mClicks;
    bool mWantedAudio = false;
    VolumeRange mVolumeRange;
    QTimer *mKeyCheckTimer = nullptr;
    QTimer *mKeepAliveTimer = nullptr;
};
