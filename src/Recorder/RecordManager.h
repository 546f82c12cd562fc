#pragma once

#include "Hid/DeviceType.h"
#include "Platform/AudioSource.h"
#include "Platform/SingleInstance.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

// Captures on the recording thread; every call arrives through RecordManager's queued orders.
class RecordManagerWorker : public QObject
{
    Q_OBJECT
public:
    // The orders of onRecorderOrder.
    enum Order { OrderStop = 0, OrderStart = 1, OrderRelease = 2 };

    explicit RecordManagerWorker(QObject *parent = nullptr);
    ~RecordManagerWorker() override;

    bool create();
    void initializeAudio(const AudioInputDevice &device);
    bool startR();
    void destroy();
    // The link type asked from any thread: the source's once one is handed
    // in, the stored type otherwise.
    int deviceType() const;
    void setDeviceTypeSource(std::function<int()> source);

    // 16 kHz mono 16-bit little-endian PCM.
    static QAudioFormat recordFormat();
    static QAudioFormat recordFormatUnsigned();

signals:
    void signalRevAudioData(QByteArray data);
    // A start order found no microphone it could open, where the audio
    // comes from the recorder (the receiver's link).
    void signalStartFailed();

public slots:
    void onRecorderOrder(int order);
    void onChangeDeviceType(int type);
    void onSelectMicName(QString name);

private:
    void stop();
    void readChunk();
    void releaseCapture();

    AudioCapture *mInput = nullptr;
    QPointer<QIODevice> mDevice;
    int mDeviceType = DeviceType::Receiver;
    mutable QMutex mDeviceTypeMutex;
    std::function<int()> mDeviceTypeSource;  // under mDeviceTypeMutex
    QString mMicName;
};

class RecordManager : public QObject, public SingleInstance<RecordManager>
{
    Q_OBJECT
public:
    static RecordManager *getInstance();
    ~RecordManager() override;

    void startRecorder();
    void stopRecorder();
    void releaseRecorder();
    void setDeviceType(int type);
    // The device controller's link type, asked when the capture is made; the
    // type stored by setDeviceType until one is handed in, and again after nullptr.
    void setDeviceTypeSource(std::function<int()> source);
    void setMicName(const QString &name);

signals:
    void signalRecorderOrder(int order);
    void signalMicName(QString name);
    void signalDeviceType(int type);
    void signalAudioData(QByteArray data);
    // On the GUI thread: a start found no microphone it could open.
    void signalRecorderFailed();

private slots:
    void onRevAudioData(QByteArray data);

private:
    friend class TestRecordManager;
    friend class TestBaiduSpeech;
    friend class RecorderFixture;

    explicit RecordManager(QObject *parent = nullptr);
    // For tests: the worker lives on this thread.
    QThread *recordThread() { return &mThread; }

    QThread mThread;
    RecordManagerWorker *mWorker;
};
