#pragma once

#include "Hid/DeviceMessage.h"
#include "Hid/DeviceMessageHandler.h"
#include "Platform/SingleInstance.h"
#include "Records/DeviceInfo.h"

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
    bool containsDev(int vid, int pid);
    bool containsDev(QList<DeviceInfo> list, DeviceInfo *dev);

    bool isAuth() override;
    void getDongleVersion() override;
    void getDongleFlashID() override;
    void getAudioEnable();
    void setAudioEnable(bool enable);
    void setAudioEnableKeepAlive(bool enable) override;

    HidManager *transport() const { return mHid; }
    void setKeepAliveInterval(int ms);
    bool keepAliveActive() const;

signals:
    void signalDongleVersion(QString);

private:
    void sendMessage(const ST_SMALL_BASE_COM_MSG &msg) override;
    void onReceiveMessage(void *msg, int length);
    void handleLinkOnlyEvent(const DeviceEvent &event) override;
    void onAudioEnableReport(bool enable);
    void onKeepAlive();

    HidManager *mHid = nullptr;
    bool mWantedAudio = false;  // under mMutex
    QTimer *mKeepAliveTimer = nullptr;
};
