#pragma once

#include <QByteArray>
#include <QList>
#include <QMediaPlayer>
#include <QObject>
#include <QString>

class MediaPlayer;

// Plays synthesised audio one piece after another from "/tts.mp3" in the
// program's folder. Audio that arrives while a piece plays waits its turn;
// after stop() every piece is dropped until resume().
class SpeechPlayQueue : public QObject
{
    Q_OBJECT
public:
    // The lines its owners log differently; an empty one is not logged.
    struct LogLines
    {
        QString queued;       // a piece has to wait
        QString writeFailed;  // followed by the audio file's path
        QString stopped;      // after stop(), followed by the queue's length
    };

    explicit SpeechPlayQueue(QObject *parent = nullptr);
    SpeechPlayQueue(const LogLines &lines, QObject *parent);
    ~SpeechPlayQueue() override;

    void add(const QByteArray &data);
    void stop();
    void resume() { mIsStop = false; }
    bool isPlaying() const;
    int waiting() const { return mAudioList.size(); }

    static QString audioFile();
    // Made on first use: starting a media backend costs more than most runs
    // ever play.
    MediaPlayer *player() const;

signals:
    // The player stopped and nothing is waiting.
    void signalOver();

private:
    void onStateChanged(QMediaPlayer::State state);
    void play(const QByteArray &data);

    const LogLines mLines;
    mutable MediaPlayer *mPlayer = nullptr;
    QList<QByteArray> mAudioList;
    bool mIsStop = false;
};
