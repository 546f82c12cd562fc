#pragma once

#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

class SpeechPlayQueue;

// Sends one text to the ZevazoViv speech-synthesis service, on the thread
// ZevazoVivTTS moves it to, and hands back the decoded audio.
class ZevazoVivTTSWorker : public QObject
{
    Q_OBJECT
public:
    // "<zevazovivTts base>/api/tts".
    static QString ttsUrl();

    QByteArray getParams();
    // True when the reply carried audio (then signalResult has been emitted).
    bool parseResult(const QByteArray &data);

public slots:
    void onSpeechSynthesis(const QString &text, const QString &language);

signals:
    void signalResult(QByteArray data);
    // The request brought no audio: it failed, timed out or was refused.
    void signalError();

private:
    QString mLanguage;
    QByteArray mContent;
};

// Reads texts aloud through the worker; audio plays one piece after another.
class ZevazoVivTTS : public QObject, public SingleInstance<ZevazoVivTTS>
{
    Q_OBJECT
public:
    static ZevazoVivTTS *getInstance();

    // The single instance is made by getInstance(); tests make their own.
    ZevazoVivTTS();
    ~ZevazoVivTTS() override;

    bool isPlaying() const;
    void stop();

    SpeechPlayQueue *queue() const { return mQueue; }

signals:
    void speechSynthesis(QString text, QString language);
    void speechSynthesisResult(QByteArray data);
    void speechSynthesisOver();
    // A request brought nothing to play, so a caller waiting to read aloud can stop waiting.
    void speechSynthesisError();

public slots:
    void onSpeechSynthesisResult(const QByteArray &data);

private:
    QThread mThread;
    SpeechPlayQueue *mQueue;
};
