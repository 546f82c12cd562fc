#pragma once

#include "Hid/DeviceMessage.h"
#include "Hid/DeviceMessageHandler.h"
#include "Http/DeviceInfo.h"
#include "Platform/SingleInstance.h"

#include <QString>

class HidManager;
class QTimer;

// Drives the mouse through its USB receiver: commands out as HID reports,
// replies and notices in as signals, the handshake, the click state machine
// for the voice and function keys, and the microphone switch keep-alive.
class DeviceManager : public DeviceMessageHandler, public SingleInstance<DeviceManager>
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
    void responseAck(int type) override;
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
    void signalDongleVersion(QString);

private:
    void send(DeviceCommand command, qint64 value = 0);
    void onReceiveMessage(void *msg, int length);
    void handleLinkOnlyEvent(const DeviceEvent &event) override;
    void onAudioEnableReport(bool enable);
    void onKeepAlive();

    HidManager *mHid = nullptr;
    bool mWantedAudio = false;  // under mMutex
    QTimer *mKeepAliveTimer = nullptr;
};
