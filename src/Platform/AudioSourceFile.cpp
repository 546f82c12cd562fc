/*
 * Plays a WAV file as if it were a microphone. FileAudioSource offers one device, index 0, and
 * parses the file anew for each format question; the capture it creates loads the samples in
 * start(). From then on a timer moves one chunk per tick into a ChunkBuffer, from which the
 * recorder reads. The timer needs a running event loop in the capture's thread, or no data
 * arrives.
 */
#include "Platform/AudioSourceFile.h"

#include <QDebug>
#include <QFile>
#include <QTimer>
#include <QtEndian>

namespace {

// A sequential device that the capture's timer fills at the file's own rate.
class ChunkBuffer : public QIODevice
{
public:
    bool isSequential() const override { return true; }
    // The base class may hold bytes it has already taken out of mData, so both amounts are added.
    qint64 bytesAvailable() const override { return mData.size() + QIODevice::bytesAvailable(); }
    void push(const QByteArray &bytes)
    {
        mData.append(bytes);
        emit readyRead();
    }
    void clear() { mData.clear(); }

protected:
    // An empty buffer returns 0, which means nothing for now; -1 would tell the reader that the
    // stream has ended or failed.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, mData.size());
        memcpy(data, mData.constData(), static_cast<size_t>(n));
        mData.remove(0, static_cast<int>(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray mData;
};

// The format is known only after a successful start(); until then format() returns an invalid
// default.
class FileAudioCapture : public AudioCapture
{
public:
    FileAudioCapture(const QString &path, int chunkMs) : mPath(path), mChunkMs(chunkMs)
    {
        mTimer.setInterval(mChunkMs);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] { feed(); });
    }
    // Each start rereads the file and plays it from the beginning. The former buffer is deleted on
    // success, so a device pointer from an earlier start must no longer be used. The capture keeps
    // ownership of the one returned.
    QIODevice *start() override
    {
        mTimer.stop();
        if (!readWavFile(mPath, &mFormat, &mSamples)) {
            mError = QAudio::OpenError;
            mState = QAudio::StoppedState;
            return nullptr;
        }
        mError = QAudio::NoError;
        mPos = 0;
        mBuffer.reset(new ChunkBuffer);
        mBuffer->open(QIODevice::ReadOnly);
        mState = QAudio::ActiveState;
        mTimer.start();
        return mBuffer.data();
    }
    // Unread bytes are dropped, but the buffer object stays, so the reader's pointer remains valid
    // until the next start or the capture's end.
    void stop() override
    {
        mTimer.stop();
        if (mBuffer)
            mBuffer->clear();
        mState = QAudio::StoppedState;
    }
    QAudio::State state() const override { return mState; }
    QAudio::Error error() const override { return mError; }
    int bytesReady() const override
    {
        return mBuffer ? static_cast<int>(mBuffer->bytesAvailable()) : 0;
    }
    QAudioFormat format() const override { return mFormat; }

private:
    void feed()
    {
        const int frame = qMax(1, mFormat.bytesPerFrame());
        // At 16 kHz, mono, 16 bits, 40 ms is 1280 bytes. The size is rounded down to whole frames
        // so that no sample is split between chunks, but is at least one frame so that playback
        // moves on.
        int n = mFormat.bytesForDuration(qint64(mChunkMs) * 1000);  // microseconds
        n = qMax(frame, n - n % frame);
        const QByteArray chunk = mSamples.mid(mPos, n);
        mPos += chunk.size();
        // Reached on the tick after the last chunk; bytes the reader has not fetched yet stay in
        // the buffer.
        if (chunk.isEmpty()) {
            // Like a microphone with nothing to say: the capture stays open but idle.
            mState = QAudio::IdleState;
            mTimer.stop();
            return;
        }
        mBuffer->push(chunk);
    }

    QString mPath;
    int mChunkMs;
    QTimer mTimer;
    QAudioFormat mFormat;
    QByteArray mSamples;
    int mPos = 0;
    QScopedPointer<ChunkBuffer> mBuffer;
    QAudio::State mState = QAudio::StoppedState;
    QAudio::Error mError = QAudio::NoError;
};

}  // namespace

// Walks the RIFF chunks after the 12-byte header and returns at the first data chunk that follows
// a usable format chunk; other chunks are skipped. The format may already be filled in when the
// result is false.
bool readWavFile(const QString &path, QAudioFormat *format, QByteArray *data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return false;
    const auto u16 = [&all](int at) { return qFromLittleEndian<quint16>(all.constData() + at); };
    const auto u32 = [&all](int at) { return qFromLittleEndian<quint32>(all.constData() + at); };
    bool haveFormat = false;
    int pos = 12;
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        const qint64 size = u32(pos + 4);
        const int body = pos + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= all.size()) {
            if (u16(body) != 1)  // PCM only
                return false;
            format->setCodec(QStringLiteral("audio/pcm"));
            format->setChannelCount(u16(body + 2));
            format->setSampleRate(static_cast<int>(u32(body + 4)));
            format->setSampleSize(u16(body + 14));
            // WAV stores 8-bit samples unsigned and wider ones signed.
            format->setSampleType(format->sampleSize() == 8 ? QAudioFormat::UnSignedInt
                                                            : QAudioFormat::SignedInt);
            format->setByteOrder(QAudioFormat::LittleEndian);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // Streams written by a pipe carry a size of 0 or -1: take what is there.
            const qint64 avail = all.size() - body;
            // A size beyond the end of the file is cut to what remains, so a truncated recording
            // still loads.
            const qint64 n = (size == 0 || size > avail) ? avail : size;
            *data = all.mid(body, static_cast<int>(n));
            return format->isValid();
        }
        // Chunks are padded to even length: a size of 5 advances by 6. The cap at the file's
        // length keeps a huge size within int and ends the loop.
        pos = body + static_cast<int>(qMin<qint64>(size + (size & 1), all.size()));
    }
    return false;
}

FileAudioSource::FileAudioSource(const QString &path, int chunkMs)
    : mPath(path), mChunkMs(qMax(1, chunkMs))
{
}

QString FileAudioSource::deviceName() const
{
    return QStringLiteral("File source: ") + mPath;
}

QVector<AudioInputDevice> FileAudioSource::inputDevices()
{
    return {{deviceName(), 0}};
}

AudioInputDevice FileAudioSource::defaultInputDevice()
{
    return {deviceName(), 0};
}

bool FileAudioSource::isFormatSupported(const AudioInputDevice &, const QAudioFormat &format)
{
    QAudioFormat own;
    QByteArray ignored;
    return readWavFile(mPath, &own, &ignored) && own == format;
}

// The file's own format is the answer whatever was asked for; an unreadable file hands the request
// back unchanged.
QAudioFormat FileAudioSource::nearestFormat(const AudioInputDevice &, const QAudioFormat &format)
{
    QAudioFormat own;
    QByteArray ignored;
    return readWavFile(mPath, &own, &ignored) ? own : format;
}

// The requested format is ignored, since the capture delivers the file's samples unconverted. A
// bad path shows only when start() fails.
AudioCapture *FileAudioSource::createCapture(const AudioInputDevice &device, const QAudioFormat &)
{
    if (device.index != 0)
        return nullptr;
    return new FileAudioCapture(mPath, mChunkMs);
}
