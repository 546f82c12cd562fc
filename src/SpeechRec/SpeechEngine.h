#pragma once

#include <QObject>
#include <QString>

// What the voice input needs of a recognition engine: start and stop one
// recognition in a language of its own naming, and the same six reports.
// Every signal is emitted on the GUI thread.
//
// One recognition: start() -> signalBegin -> any number of sentences, each
// zero or more signalFlushResult (its running text) and one signalResult (its
// final text) -> stop() -> the last signalResult, then signalEnd. An error
// may come at any point; signalVolume comes with every audio chunk while the
// recognition runs.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // language: the id of the recognition language's row.
    virtual void start(const QString &language) = 0;
    // Asks the service for the last final text; signalEnd follows it.
    virtual void stop() = 0;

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
};
