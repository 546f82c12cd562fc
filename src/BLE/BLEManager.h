#pragma once

#include "Hid/ClickStateMachine.h"
#include "Hid/DeviceMessage.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>

class BleLibrary;
class QTimer;

// Drives the mouse when it is linked over BLE: its commands and notices over the BLE
// library, and its microphone sound decoded to 16 kHz mono PCM.
class BLEManager : public QObject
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
    void responseAck(int type);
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
    void signalBLEAudioMode(int type);
    void signalVolumeAdjust(bool enable, int max, int min);
    void signalAudioData(QByteArray data);
    void signalMouseOnline();

public slots:
    void onKeyCheck();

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
    void handleEvent(const DeviceEvent &event);

    BleLibrary *mLibrary = nullptr;
    mutable QMutex mMutex;  // flags, challenge, volume range, key records, chunks, audio file
    bool mDevExist = false;
    bool mLinkOpen = false;
    bool mAuth = false;
    bool mReceivingAudio = false;
    bool mStreamWanted = false;
    uint32_t mChallenge = 0;
    VolumeRange mVolumeRange;
    ClickStateMachine mClicks;
    QTimer *mKeyCheckTimer = nullptr;
    QTimer *mKeepAliveTimer = nullptr;
    QByteArray mAccumulator;  // the library's thread only
    Form mAccumulatorForm = Form::None;
    QList<QByteArray> mAudioChunks;
    QFile mAudioFile;
};
