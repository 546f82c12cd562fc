#pragma once

#include "Platform/SingleInstance.h"
#include "Platform/SpeechSdk.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>

// Recognition through the speech SDK library: login, user-word upload, and
// sessions run on a worker thread of their own, fed with audio chunks.
class SpeechRecognition : public QThread, public SingleInstance<SpeechRecognition>
{
    Q_OBJECT
public:
    enum Command { None = 0, Prepare = 1, Begin = 2, Data = 3, Stop = 4, Cancel = 5 };

    static SpeechRecognition *getInstance();

    // Loads the library named by the setting "speechSdkLibrary", logs in,
    // starts the worker and uploads the built-in hot words. Public so tests
    // can build one per case; the program uses getInstance().
    SpeechRecognition();
    ~SpeechRecognition() override;

    bool updateUserWords(const QString &words);
    // Uploads the words stored in a text file (UTF-8); false when the file
    // cannot be read.
    bool updateUserWordsFromFile(const QString &path);

    void setLanguage(const QString &language, const QString &accent);
    void prepare();
    void begin();
    void stop();
    void cancel();
    int getCommand();
    void setCommand(int command);
    void appendAudio(const QByteArray &data);

    bool login();
    bool logout();

    // The pause between result polls while a stop waits for the end.
    void setResultPollInterval(int milliseconds) { mPollIntervalMs = milliseconds; }

signals:
    void signalRecResult(QString text);
    void signalVolume(int volume);
    void signalRecFinish();
    void signalRecError(int code);

protected:
    void run() override;

private:
    void order(int command);
    void clearSession();
    void endSession();
    void handlePrepare();
    void handleBegin();
    void drainQueue();
    void handleData(const QByteArray &data);
    void handleStop();
    void handleCancel();
    void endWithError(int code);
    QString decodeResult(const char *text) const;

    SpeechSdk mSdk;
    const char *mSessionId = nullptr;
    int mEndpointStatus = 0;
    int mResultStatus = 0;
    int mAudioStatus = 0;
    int mCommand = None;
    QSemaphore mSemaphore;
    QList<QByteArray> mAudioQueue;
    QString mLanguage;
    QString mAccent;

    QMutex mMutex;  // mCommand and mAudioQueue
    std::atomic<bool> mQuit{false};
    std::atomic<int> mPollIntervalMs{5};
};
