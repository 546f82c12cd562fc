#pragma once

#include "Hid/DeviceType.h"
#include "Platform/AudioSource.h"
#include "Platform/SingleInstance.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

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

    // 16 kHz mono 16-bit little-endian PCM.
    static QAudioFormat recordFormat();
    static QAudioFormat recordFormatUnsigned();

signals:
    void signalRevAudioData(QByteArray data);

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
    void setMicName(const QString &name);

signals:
    void signalRecorderOrder(int order);
    void signalMicName(QString name);
    void signalDeviceType(int type);
    void signalAudioData(QByteArray data);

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
