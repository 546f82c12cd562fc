/*
 * Declares a recorder that owns one capture, opens and runs it on request, and sends what it reads
 * as byte arrays by signal.
 */
#pragma once

#include "Platform/AudioSource.h"
#include "Platform/SingleInstance.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QPointer>

// A single-thread recorder on the default input, or on a microphone of the mouse's maker.
class AudioRecorder : public QObject, public SingleInstance<AudioRecorder>
{
    Q_OBJECT
public:
    static AudioRecorder *getInstance();
    explicit AudioRecorder(QObject *parent = nullptr);
    ~AudioRecorder() override;

    void initializeAudio();
    void start();
    void stop();
    void release();
    bool isOpened() const { return mOpened; }
    bool isActive() const;

signals:
    void openStatus(int res);
    void signalReadyRead(QByteArray data);

private slots:
    void onReadyRead();

private:
    AudioInputDevice mDefaultDevice;
    AudioCapture *mInput = nullptr;
    QAudioFormat mFormat;
    QPointer<QIODevice> mDevice;
    // True only for a capture on a device matched by name; the default input leaves it false,
    // though openStatus reports 1 for it.
    bool mOpened = false;
};
