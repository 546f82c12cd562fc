/*
 * Offers made-up input devices that all play one WAV file, and writes such files. A device is no
 * more than a position in the name list; questions about formats and the sound itself go to the
 * file source. createCapture logs the chosen name and wraps the file's capture, so that each start
 * is counted back in the source that made it.
 */
#include "FakeAudioSource.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace {

class CountingCapture : public AudioCapture
{
public:
    CountingCapture(AudioCapture *inner, std::atomic<int> *starts) : mInner(inner), mStarts(starts)
    {
        // As a child of the wrapper, the inner capture is deleted together with it.
        mInner->setParent(this);
    }
    QIODevice *start() override
    {
        ++*mStarts;
        return mInner->start();
    }
    void stop() override { mInner->stop(); }
    QAudio::State state() const override { return mInner->state(); }
    QAudio::Error error() const override { return mInner->error(); }
    int bytesReady() const override { return mInner->bytesReady(); }
    QAudioFormat format() const override { return mInner->format(); }

private:
    AudioCapture *mInner;
    // Points into the FakeAudioSource, which must therefore outlive each start of the capture.
    std::atomic<int> *mStarts;
};

}  // namespace

FakeAudioSource::FakeAudioSource(const QStringList &names, int defaultIndex, const QString &wavPath,
                                 int chunkMs)
    : mNames(names), mDefault(defaultIndex), mFile(wavPath, chunkMs)
{
}

QVector<AudioInputDevice> FakeAudioSource::inputDevices()
{
    QVector<AudioInputDevice> result;
    for (int i = 0; i < mNames.size(); ++i)
        result.append({mNames.at(i), i});
    return result;
}

AudioInputDevice FakeAudioSource::defaultInputDevice()
{
    // An index outside the names, such as -1, stands for a system without a default device.
    if (mDefault < 0 || mDefault >= mNames.size())
        return {};
    return {mNames.at(mDefault), mDefault};
}

bool FakeAudioSource::isFormatSupported(const AudioInputDevice &device, const QAudioFormat &format)
{
    return mFile.isFormatSupported(device, format);
}

QAudioFormat FakeAudioSource::nearestFormat(const AudioInputDevice &device,
                                            const QAudioFormat &format)
{
    return mFile.nearestFormat(device, format);
}

AudioCapture *FakeAudioSource::createCapture(const AudioInputDevice &device,
                                             const QAudioFormat &format)
{
    if (device.index < 0 || device.index >= mNames.size())
        return nullptr;
    {
        // The lock covers only the log, which createdOn may read from another thread.
        QMutexLocker locker(&mMutex);
        mCreated.append(mNames.at(device.index));
    }
    // The file source is asked for its own device, since the test's names and indexes mean nothing
    // to it.
    return new CountingCapture(mFile.createCapture({mFile.deviceName(), 0}, format), &mStarts);
}

QStringList FakeAudioSource::createdOn() const
{
    QMutexLocker locker(&mMutex);
    return mCreated;
}

bool writeWavFile(const QString &path, const QVector<qint16> &samples, int sampleRate, int channels)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The samples of all channels are counted together: 16000 mono samples give 32000 data bytes
    // and a RIFF size of 32036, which leaves out the first 8 of the 44 header bytes.
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray header;
    const auto put32 = [&header](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    const auto put16 = [&header](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(static_cast<quint16>(channels));
    put32(static_cast<quint32>(sampleRate));
    put32(static_cast<quint32>(sampleRate * channels * 2));
    put16(static_cast<quint16>(channels * 2));
    put16(16);
    header.append("data");
    put32(dataBytes);
    file.write(header);
    for (qint16 s : samples) {
        char b[2];
        qToLittleEndian(s, b);
        file.write(b, 2);
    }
    return true;
}

QVector<qint16> toneSamples(int sampleRate, int ms, double hz, double amplitude)
{
    // Multiplied before the division, so short tones keep their length: 16000 Hz for 20 ms gives
    // 320 samples.
    QVector<qint16> out(sampleRate * ms / 1000);
    for (int i = 0; i < out.size(); ++i)
        out[i] = static_cast<qint16>(amplitude * std::sin(2.0 * M_PI * hz * i / sampleRate));
    return out;
}
