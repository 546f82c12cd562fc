#pragma once

#include <QObject>
#include <QString>

class QNetworkProxy;

// What the voice input needs of a recognition engine: start and stop one
// recognition in a language of its own naming, the network proxy to reach
// its service through, and the same six reports; besides them, whether the
// mouse is active (for an engine that keeps its service's connection only
// while it is) and the steps of the receiver microphone's gain the engine
// asks for (for an engine that judges the gain by what it hears). The engine lives on the GUI
// thread, is called there, and emits every signal there.
//
// One recognition: start() -> signalBegin -> any number of sentences, each
// zero or more signalFlushResult (its running text) and one signalResult (its
// final text) -> stop() -> the last signalResult, then signalEnd. An error
// may come at any point; signalVolume comes with every audio chunk while the
// recognition runs.
//
// The audio is the engine's own business: nobody else starts the recorder
// for it or hands it sound. Each engine connects, when it is made, to the
// sources it takes sound from, 16 kHz mono 16-bit PCM in chunks:
// RecordManager::signalAudioData, the computer's microphone (the receiver's
// microphone is one), captured on the recording thread and emitted on the
// GUI thread; and, for an engine that takes a BLE mouse's sound,
// BLEManager::signalAudioData, emitted on the BLE library's thread, so the
// connection must be queued (the default one to an engine on the GUI thread
// is). The engine starts the recorder (RecordManager::startRecorder) in or
// after start(), once its service can take the sound or holding the sound
// until then (never for a BLE mouse, which brings its own), and stops it in
// stop() and whenever it ends a recognition itself; chunks outside a
// recognition are dropped.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The code of signalError when the service cannot be reached for this
    // recognition (or was lost during it): the voice input tells the user so.
    static constexpr int ErrorServiceUnreachable = -1001;

    // language: the id of the recognition language's row.
    virtual void start(const QString &language) = 0;
    // Asks the service for the last final text; signalEnd follows it.
    virtual void stop() = 0;
    // The proxy of the proxy settings, for the next connection to the
    // service; enabled is false when the user chose to go without one.
    virtual void setProxy(bool enabled, const QNetworkProxy &proxy) = 0;

public slots:
    // The mouse reported itself active or asleep; most engines need not know.
    virtual void onMouseActiveState(bool state) { Q_UNUSED(state) }

signals:
    // The service accepted the start: audio goes out from now on.
    void signalBegin();
    // The recognition is over (after stop(), or when the service ended it).
    void signalEnd();
    // A running, not yet final, text of the current sentence; a later one
    // or the sentence's signalResult replaces it.
    void signalFlushResult(QString result);
    // The final text of a sentence; the next sentence starts empty.
    void signalResult(QString result);
    // An error code and its fixed text.
    void signalError(int code, QString message);
    // The level of an audio chunk, for the level meter and the silence checks.
    void signalVolume(int volume);
    // A step up or down of the receiver microphone's gain; the device side
    // keeps the gain (DeviceController::onChangeVolume).
    void signalChangeVolume(int volume);
};
