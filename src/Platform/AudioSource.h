#pragma once

#include "Platform/SingleInstance.h"

#include <QAudio>
#include <QAudioFormat>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QVector>

// One microphone as the recorder sees it: its name and the backend's own handle.
struct AudioInputDevice
{
    QString name;
    int index = -1;  // position in the backend's list, -1 for "none"
    bool isNull() const { return index < 0; }
};

// One open capture on a device, with the calls the recorder makes of QAudioInput.
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioCapture() override = default;

    // Pull mode: returns the device to read from, null on failure.
    virtual QIODevice *start() = 0;
    virtual void stop() = 0;
    virtual QAudio::State state() const = 0;
    virtual QAudio::Error error() const = 0;
    virtual int bytesReady() const = 0;
    virtual QAudioFormat format() const = 0;
};

// The system's audio inputs. The real backend is Qt Multimedia; "file:" reads a WAV file
// in real-time-sized chunks so the recorder runs without a sound card.
class AudioSource : public SingleInstance<AudioSource>
{
public:
    virtual ~AudioSource() = default;

    virtual QVector<AudioInputDevice> inputDevices() = 0;
    virtual AudioInputDevice defaultInputDevice() = 0;
    virtual bool isFormatSupported(const AudioInputDevice &device, const QAudioFormat &format) = 0;
    virtual QAudioFormat nearestFormat(const AudioInputDevice &device,
                                       const QAudioFormat &format) = 0;
    // The capture has no parent; the caller owns it. Null when the device is unknown.
    virtual AudioCapture *createCapture(const AudioInputDevice &device,
                                        const QAudioFormat &format) = 0;

    // VOXMIRA_AUDIO: unset or "qt" for Qt Multimedia, "file:/path.wav" for the file source.
    static AudioSource *instance();
};

// Qt Multimedia's inputs; defined in AudioSourceQt.cpp.
AudioSource *createQtAudioSource();
