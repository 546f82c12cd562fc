/*
 * Captures sound into byte buffers that leave by signal. start() opens a capture when there is
 * none or it has failed, then connects the device it reads from to onReadyRead(), which passes the
 * data on. release() undoes all of this, and initializeAudio() calls it first, so one capture
 * exists at a time.
 */
#include "Recorder/AudioRecorder.h"

#include "Recorder/RecordManager.h"

#include <QDebug>

AudioRecorder *AudioRecorder::getInstance()
{
    return sharedInstance([] { return new AudioRecorder; });
}

AudioRecorder::AudioRecorder(QObject *parent)
    : QObject(parent), mDefaultDevice(AudioSource::instance()->defaultInputDevice())
{
}

AudioRecorder::~AudioRecorder()
{
    release();
}

void AudioRecorder::initializeAudio()
{
    AudioSource *source = AudioSource::instance();
    release();
    mFormat = RecordManagerWorker::recordFormatUnsigned();
    // Only the first device whose name matches is tried. If its capture cannot be made or reports
    // an open error, the default input below takes its place.
    for (const AudioInputDevice &device : source->inputDevices()) {
        qDebug().noquote().nospace() << "info.deviceName()" << device.name;
        if (device.name.contains(QLatin1String("Ulvanta"), Qt::CaseSensitive)
            || device.name.contains(QLatin1String("Pirdeno"), Qt::CaseSensitive)) {
            QAudioFormat format = mFormat;
            if (!source->isFormatSupported(device, format))
                format = source->nearestFormat(device, format);
            mInput = source->createCapture(device, format);
            if (mInput)
                mInput->setParent(this);
            mOpened = mInput != nullptr;
            break;
        }
    }
    if (!mInput || mInput->error() == QAudio::OpenError) {
        release();
        mInput = source->createCapture(source->defaultInputDevice(), mFormat);
        if (mInput)
            mInput->setParent(this);
    }
    if (!mInput || mInput->error() == QAudio::OpenError) {
        qDebug().noquote().nospace()
            << "error:" << (mInput ? static_cast<int>(mInput->error()) : -1);
        emit openStatus(0);
        return;
    }
    emit openStatus(1);
}

void AudioRecorder::start()
{
    if (!mInput || mInput->error() != QAudio::NoError)
        initializeAudio();
    if (!mInput)
        return;
    const QAudio::State state = mInput->state();
    // An idle capture has been started already and only waits for data, so it is left as it is,
    // like an active one.
    if (state == QAudio::StoppedState || state == QAudio::SuspendedState) {
        mDevice = mInput->start();
        if (mDevice)
            connect(mDevice, &QIODevice::readyRead, this, &AudioRecorder::onReadyRead);
    }
}

void AudioRecorder::stop()
{
    if (mInput && mInput->error() != QAudio::NoError)
        initializeAudio();
    if (mInput && mInput->state() == QAudio::ActiveState)
        mInput->stop();
}

void AudioRecorder::release()
{
    if (mInput) {
        mInput->stop();
        // mDevice is a QPointer and reads as null here if the stop destroyed the device.
        if (mDevice)
            disconnect(mDevice, nullptr, this, nullptr);
        delete mInput;
        mInput = nullptr;
    }
    mDevice = nullptr;
    mOpened = false;
}

bool AudioRecorder::isActive() const
{
    return mInput && mInput->state() == QAudio::ActiveState;
}

void AudioRecorder::onReadyRead()
{
    if (!mInput || !mDevice)
        return;
    // One signal reads at most 4096 bytes: with 10000 ready, 5904 stay for a later one.
    const int n = qMin(mInput->bytesReady(), 4096);
    if (n <= 0)
        return;
    QByteArray buffer(n, '\0');
    const qint64 got = mDevice->read(buffer.data(), n);
    if (got > 1)
        emit signalReadyRead(buffer.left(static_cast<int>(got)));
}
