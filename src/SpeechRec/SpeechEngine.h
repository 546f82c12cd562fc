#pragma once

#include <QObject>
#include <QString>

// What the voice input needs of a recognition engine: start and stop one
// recognition in a language of its own naming, and the same six reports.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // language: the id of the recognition language's row.
    virtual void start(const QString &language) = 0;
    virtual void stop() = 0;

signals:
    void signalBegin();
    void signalEnd();
    void signalFlushResult(QString result);
    void signalResult(QString result);
    void signalError(int code, QString message);
    void signalVolume(int volume);
};
