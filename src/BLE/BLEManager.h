#pragma once

#include "Hid/DeviceMessage.h"
#include "Hid/DeviceMessageHandler.h"
#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>

class BleLibrary;
class QTimer;

// Drives the mouse when it is linked over BLE: its commands and notices over the BLE
// library, and its microphone sound decoded to 16 kHz mono PCM.
class BLEManager : public DeviceMessageHandler, public SingleInstance<BLEManager>
{
    Q_OBJECT
public:
    static BLEManager *getInstance();
    // Tests build their own instance; the packet callback reaches the one opened last.
    explicit BLEManager(QObject *parent = nullptr);
    ~BLEManager() override;

    bool devExist();
    bool open();
    void close();
    bool isOpen();
    void log(const QString &text);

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
    void setBleDataSize(int size);
    void getRemoteVersion();
    void getModule();
    void getRemoteFlashID();
    void getAudioVolume();
    void setAudioVolume(int volume);
    void getActive();
    void getDevicePowerPlugIn();
    void setAudioEnable(bool enable);
    void setAudioEnableKeepAlive(bool enable);

    void writeMessage(void *msg, int len);
    void handleMessage(const char *data, int len);

    bool libraryLoaded() const { return mLibrary != nullptr; }
    bool streamWanted() const;
    bool receivingAudio() const;

signals:
    void signalBLEAudioMode(int type);
    void signalAudioData(QByteArray data);
    void signalMouseOnline();

private:
    enum class Form { None, Long, Short, TwoPacket, ThreePacket };
    static Form formOf(uint8_t first);

    void initData();
    void reset();
    void send(DeviceCommand command, qint64 value = 0);
    void handleAudio(Form form, const uint8_t *p, int len);
    QByteArray decodeSbc(const QByteArray &frame, bool *ok = nullptr);
    void appendToFile(const QByteArray &pcm);
    void queueFive(const QByteArray &pcm, QList<QByteArray> *ready);
    void traceEvent(const DeviceEvent &event) override;
    void handleLinkOnlyEvent(const DeviceEvent &event) override;
    void authVerified(bool success) override;
    void authReported(bool success) override;

    BleLibrary *mLibrary = nullptr;
    // Under mMutex: the flags, chunks and audio file.
    bool mDevExist = false;
    bool mLinkOpen = false;
    bool mReceivingAudio = false;
    bool mStreamWanted = false;
    QTimer *mKeepAliveTimer = nullptr;
    QByteArray mAccumulator;  // the library's thread only
    Form mAccumulatorForm = Form::None;
    QList<QByteArray> mAudioChunks;
    QFile mAudioFile;
};
