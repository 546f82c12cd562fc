#pragma once

#include "Platform/AudioSource.h"

#include <QByteArray>
#include <QString>

// The WAV file source, also usable directly by tests.
class FileAudioSource : public AudioSource
{
public:
    explicit FileAudioSource(const QString &path, int chunkMs = 40);

    QVector<AudioInputDevice> inputDevices() override;
    AudioInputDevice defaultInputDevice() override;
    bool isFormatSupported(const AudioInputDevice &device, const QAudioFormat &format) override;
    QAudioFormat nearestFormat(const AudioInputDevice &device, const QAudioFormat &format) override;
    AudioCapture *createCapture(const AudioInputDevice &device,
                                const QAudioFormat &format) override;

    QString deviceName() const;

private:
    QString mPath;
    int mChunkMs;
};

// Reads a PCM WAV file; false when it is not one. data receives the sample bytes.
bool readWavFile(const QString &path, QAudioFormat *format, QByteArray *data);
