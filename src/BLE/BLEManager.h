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
    bool isOpen() override;
    void log(const QString &text);

    bool isAuth() override;
    void setBleDataSize(int size);
    void setAudioEnable(bool enable);
    void setAudioEnableKeepAlive(bool enable) override;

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

    void sendMessage(const ST_SMALL_BASE_COM_MSG &msg) override;
    void initData();
    void reset();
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
