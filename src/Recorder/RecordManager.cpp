/*
 * Records microphone sound on a thread of its own and hands it back as byte chunks. RecordManager
 * turns its orders into signals queued to the worker, which picks a device, starts or stops the
 * capture and reads it; the chunks return by another queued signal. A start opens the capture when
 * none exists, a stop keeps it for the next start, and a release deletes it. The link type and its
 * source can be asked from other threads, so a mutex guards them.
 */
#include "Recorder/RecordManager.h"

#include <QDebug>

namespace {
// In the format of recordFormat(), 32000 bytes a second, a full chunk holds 256 ms of sound.
constexpr int kMaxChunkBytes = 8192;
}

RecordManagerWorker::RecordManagerWorker(QObject *parent) : QObject(parent) {}

RecordManagerWorker::~RecordManagerWorker()
{
    releaseCapture();
}

QAudioFormat RecordManagerWorker::recordFormat()
{
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

QAudioFormat RecordManagerWorker::recordFormatUnsigned()
{
    QAudioFormat format = recordFormat();
    format.setSampleType(QAudioFormat::UnSignedInt);
    return format;
}

// Chooses the device in a fixed order: the selected name, the two built-in names, then the default
// input. A name matches as a case-sensitive part of the device's name. A match returns true even
// if no capture came of it, so startR() looks at mInput again afterwards.
bool RecordManagerWorker::create()
{
    qDebug().noquote().nospace() << "RecordManagerWorker::create()";
    AudioSource *source = AudioSource::instance();
    const QVector<AudioInputDevice> devices = source->inputDevices();
    if (!mMicName.isEmpty()) {
        for (const AudioInputDevice &device : devices) {
            if (device.name.contains(mMicName, Qt::CaseSensitive)) {
                qDebug().noquote().nospace() << "Mic Name:" << mMicName;
                initializeAudio(device);
                return true;
            }
        }
    }
    for (const AudioInputDevice &device : devices) {
        qDebug().noquote().nospace() << "Mic Name:" << device.name;
        if (device.name.contains(QLatin1String("Ulvanta"), Qt::CaseSensitive)
            || device.name.contains(QLatin1String("Pirdeno"), Qt::CaseSensitive)) {
            initializeAudio(device);
            return true;
        }
    }
    // Without a matching device, only the receiver link goes on to the default input; another link
    // type fails here.
    if (deviceType() != DeviceType::Receiver)
        return false;
    // An existing capture is kept, even one with an error, which is why startR() checks the error
    // a second time.
    if (mInput)
        return true;
    qDebug().noquote().nospace() << "RecordManagerWorker: use defaultInputDevice";
    initializeAudio(source->defaultInputDevice());
    if (!mInput) {
        qDebug().noquote().nospace() << "RecordManagerWorker: CreateRecorder failed";
        return false;
    }
    return true;
}

void RecordManagerWorker::initializeAudio(const AudioInputDevice &device)
{
    AudioSource *source = AudioSource::instance();
    QAudioFormat format = recordFormat();
    if (!source->isFormatSupported(device, format)) {
        qWarning().noquote().nospace() << "Default format not supported - trying to use nearest";
        format = source->nearestFormat(device, format);
    }
    AudioCapture *capture = source->createCapture(device, format);
    // A device that is listed but cannot be used leaves the worker without a capture.
    releaseCapture();
    mInput = capture;
    if (mInput)
        qDebug().noquote().nospace() << "RecordManagerWorker: Init Audio success";
}

bool RecordManagerWorker::startR()
{
    if (!mInput && !create())
        return false;
    if (!mInput)
        return false;
    qDebug().noquote().nospace() << "RecordManagerWorker::startR():"
                                 << static_cast<int>(mInput->error());
    if (mInput->error() != QAudio::NoError) {
        if (!create())
            return false;
        if (!mInput || mInput->error() != QAudio::NoError)
            return false;
    }
    // Only an active capture is running; an idle one (its source ran dry or stopped
    // delivering) or a suspended one is stopped and started afresh.
    if (mInput->state() == QAudio::ActiveState)
        return true;
    if (mInput->state() != QAudio::StoppedState)
        mInput->stop();
    // If start() hands out the same device again, a connection left from the last run would make
    // readChunk() run twice for each signal.
    if (mDevice)
        disconnect(mDevice, nullptr, this, nullptr);
    mDevice = mInput->start();
    if (!mDevice)
        return false;
    connect(mDevice, &QIODevice::readyRead, this, &RecordManagerWorker::readChunk,
            Qt::DirectConnection);
    return true;
}

void RecordManagerWorker::readChunk()
{
    if (!mInput || !mDevice)
        return;
    const int n = qMin(mInput->bytesReady(), kMaxChunkBytes);
    if (n <= 0)
        return;
    QByteArray buffer(n, '\0');
    const qint64 got = mDevice->read(buffer.data(), n);
    if (got >= 1)
        emit signalRevAudioData(buffer);
}

void RecordManagerWorker::stop()
{
    if (mInput && mInput->state() != QAudio::StoppedState)
        mInput->stop();
}

void RecordManagerWorker::releaseCapture()
{
    if (mDevice)
        disconnect(mDevice, nullptr, this, nullptr);
    mDevice = nullptr;
    delete mInput;
    mInput = nullptr;
}

void RecordManagerWorker::destroy()
{
    // The selected name is dropped even without a capture, so the next start goes by the built-in
    // names unless a name is selected again.
    mMicName.clear();
    qDebug().noquote().nospace() << "RecordManagerWorker::destroy()";
    if (mInput) {
        mInput->stop();
        qDebug().noquote().nospace() << "RecordManagerWorker::destroy()1";
        if (mDevice)
            disconnect(mDevice, nullptr, this, nullptr);
        disconnect(mInput, nullptr, this, nullptr);
        qDebug().noquote().nospace() << "RecordManagerWorker::destroy()2";
        releaseCapture();
        qDebug().noquote().nospace() << "RecordManagerWorker::destroy()3";
    }
}

void RecordManagerWorker::onRecorderOrder(int order)
{
    qDebug().noquote().nospace() << "RecordManagerWorker::onRecorderOrder" << order;
    switch (order) {
    case OrderStop: stop(); break;
    case OrderStart:
        if (!startR() && deviceType() == DeviceType::Receiver)
            emit signalStartFailed();
        break;
    case OrderRelease: destroy(); break;
    default: break;
    }
}

void RecordManagerWorker::onChangeDeviceType(int type)
{
    QMutexLocker locker(&mDeviceTypeMutex);
    mDeviceType = type;
}

int RecordManagerWorker::deviceType() const
{
    QMutexLocker locker(&mDeviceTypeMutex);
    // The source runs with the mutex held, and this QMutex is not recursive: a source that calls
    // deviceType() or setDeviceTypeSource() on this worker would block for ever.
    return mDeviceTypeSource ? mDeviceTypeSource() : mDeviceType;
}

void RecordManagerWorker::setDeviceTypeSource(std::function<int()> source)
{
    QMutexLocker locker(&mDeviceTypeMutex);
    mDeviceTypeSource = std::move(source);
}

void RecordManagerWorker::onSelectMicName(QString name)
{
    mMicName = name;
}

// ---------------------------------------------------------------------------------------------

RecordManager *RecordManager::getInstance()
{
    return sharedInstance([] { return new RecordManager; });
}

RecordManager::RecordManager(QObject *parent) : QObject(parent), mWorker(new RecordManagerWorker)
{
    // The worker is made without a parent, since Qt refuses to move an object that has one to
    // another thread. After the move the connections below cross threads and are queued, so orders
    // given from one thread run one at a time, in the order they were given.
    mWorker->moveToThread(&mThread);
    connect(this, &RecordManager::signalRecorderOrder, mWorker,
            &RecordManagerWorker::onRecorderOrder);
    connect(this, &RecordManager::signalDeviceType, mWorker,
            &RecordManagerWorker::onChangeDeviceType);
    connect(this, &RecordManager::signalMicName, mWorker, &RecordManagerWorker::onSelectMicName);
    connect(mWorker, &RecordManagerWorker::signalRevAudioData, this,
            &RecordManager::onRevAudioData);
    connect(mWorker, &RecordManagerWorker::signalStartFailed, this,
            &RecordManager::signalRecorderFailed);
    mThread.start(QThread::InheritPriority);
}

// Needs the recording thread's event loop running and must not run on that thread itself, where
// the blocking call would wait for its own thread. The loop is ended only after the worker is
// gone.
RecordManager::~RecordManager()
{
    // The worker's capture belongs to the recording thread: delete it there.
    QMetaObject::invokeMethod(
        mWorker, [this] { delete mWorker; }, Qt::BlockingQueuedConnection);
    mThread.quit();
    mThread.wait();
}

void RecordManager::startRecorder()
{
    qDebug().noquote().nospace() << "startRecorder...";
    emit signalRecorderOrder(RecordManagerWorker::OrderStart);
}

void RecordManager::stopRecorder()
{
    qDebug().noquote().nospace() << "stopRecorder...";
    emit signalRecorderOrder(RecordManagerWorker::OrderStop);
}

void RecordManager::releaseRecorder()
{
    emit signalRecorderOrder(RecordManagerWorker::OrderRelease);
}

void RecordManager::setDeviceType(int type)
{
    emit signalDeviceType(type);
}

// Unlike setDeviceType(), this calls the worker directly on the caller's thread, so the source is
// in place at once, ahead of orders still queued.
void RecordManager::setDeviceTypeSource(std::function<int()> source)
{
    mWorker->setDeviceTypeSource(std::move(source));
}

// A name set before startRecorder() on the same thread reaches the worker first. It affects the
// next choice of device; a capture already open stays.
void RecordManager::setMicName(const QString &name)
{
    emit signalMicName(name);
}

void RecordManager::onRevAudioData(QByteArray data)
{
    emit signalAudioData(data);
}
