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
    bool isOpen() override;
    void send(DeviceCommand command, qint64 value = 0) override;
    bool containsDev(int vid, int pid);
    bool containsDev(QList<DeviceInfo> list, DeviceInfo *dev);

    void deviceAuth() override;
    bool isAuth() override;

    void getDpi() override;
    void setDpi(int level) override;
    void getLowbatReport() override;
    void setLowbatReport(bool enable) override;
    void getShake() override;
    void setShake(bool enable) override;
    void getLamplight() override;
    void setLamplight(bool enable) override;
    void getSoundEffect() override;
    void setSoundEffect(bool enable) override;
    void responseAck(int type) override;
    void getCpi() override;
    void setCpi(int value) override;
    void getDPILevelValue() override;
    void getRemoteVersion() override;
    void getModule() override;
    void getRemoteFlashID() override;
    void getAudioVolume() override;
    void setAudioVolume(int volume) override;
    void getDongleVersion() override;
    void getDongleFlashID() override;
    void getActive() override;
    void getDevicePowerPlugIn() override;
    void getAudioEnable();
    void setAudioEnable(bool enable);
    void setAudioEnableKeepAlive(bool enable) override;

    HidManager *transport() const { return mHid; }
    void setKeepAliveInterval(int ms);
    bool keepAliveActive() const;

signals:
    void signalDongleVersion(QString);

private:
    void onReceiveMessage(void *msg, int length);
    void handleLinkOnlyEvent(const DeviceEvent &event) override;
    void onAudioEnableReport(bool enable);
    void onKeepAlive();

    HidManager *mHid = nullptr;
    bool mWantedAudio = false;  // under mMutex
    QTimer *mKeepAliveTimer = nullptr;
};
