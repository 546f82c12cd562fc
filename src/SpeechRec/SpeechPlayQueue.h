#pragma once

#include <QByteArray>
#include <QList>
#include <QMediaPlayer>
#include <QObject>

class MediaPlayer;

// Plays synthesised audio one piece after another from "/tts.mp3" in the
// program's folder. Audio that arrives while a piece plays waits its turn;
// after stop() every piece is dropped until resume().
class SpeechPlayQueue : public QObject
{
    Q_OBJECT
public:
    explicit SpeechPlayQueue(QObject *parent = nullptr);
    ~SpeechPlayQueue() override;

    void add(const QByteArray &data);
    void stop();
    void resume() { mIsStop = false; }
    bool isStopped() const { return mIsStop; }
    bool isPlaying() const;
    int waiting() const { return mAudioList.size(); }

    static QString audioFile();
    MediaPlayer *player() const { return mPlayer; }

signals:
    // The player stopped and nothing is waiting.
    void signalOver();

private:
    void onStateChanged(QMediaPlayer::State state);
    void play(const QByteArray &data);

    MediaPlayer *mPlayer;
    QList<QByteArray> mAudioList;
    bool mIsStop = false;
};
