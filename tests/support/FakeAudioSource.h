#pragma once

#include "Platform/AudioSourceFile.h"

#include <QAudioFormat>
#include <QMutex>
#include <QStringList>

#include <atomic>

// Input devices with the names a test chooses; each capture plays the same WAV file.
class FakeAudioSource : public AudioSource
{
public:
    FakeAudioSource(const QStringList &names, int defaultIndex, const QString &wavPath,
                    int chunkMs = 20);

    QVector<AudioInputDevice> inputDevices() override;
    AudioInputDevice defaultInputDevice() override;
    bool isFormatSupported(const AudioInputDevice &device, const QAudioFormat &format) override;
    QAudioFormat nearestFormat(const AudioInputDevice &device, const QAudioFormat &format) override;
    AudioCapture *createCapture(const AudioInputDevice &device,
                                const QAudioFormat &format) override;

    QStringList createdOn() const;  // device name of every capture made, in order
    int starts() const { return mStarts; }
    std::atomic<int> mStarts{0};

private:
    QStringList mNames;
    int mDefault;
    FileAudioSource mFile;
    mutable QMutex mMutex;
    QStringList mCreated;
};

// Writes 16-bit PCM samples as a WAV file.
bool writeWavFile(const QString &path, const QVector<qint16> &samples, int sampleRate,
                  int channels = 1);
// A sine tone of the given length.
QVector<qint16> toneSamples(int sampleRate, int ms, double hz = 440.0, double amplitude = 8000.0);
