#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <functional>

// The little of a media player that the speech-synthesis clients need:
// play one local file, stop, and report the state changes. The real backend
// is QMediaPlayer; the fake lets tests finish a piece on demand.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<MediaPlayer *()>;

    explicit MediaPlayer(QObject *parent = nullptr) : QObject(parent) {}
    ~MediaPlayer() override = default;

    virtual QMediaPlayer::State state() const = 0;
    // An empty URL sets no media.
    virtual void setMedia(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;

    // A new player of the backend that VOXMIRA_PLAYER names ("fake", or the
    // real one), or of the factory a test installed. The caller owns it.
    static MediaPlayer *create();
    static void setFactoryForTest(Factory factory);

signals:
    void signalStateChanged(QMediaPlayer::State state);
};

// Plays through Qt Multimedia.
class QtMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject *parent = nullptr);

    QMediaPlayer::State state() const override;
    void setMedia(const QUrl &url) override;
    void play() override;
    void stop() override;

private:
    QMediaPlayer mPlayer;
};

// Plays nothing: play() enters the playing state until finish() or stop().
class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit FakeMediaPlayer(QObject *parent = nullptr);

    QMediaPlayer::State state() const override { return mState; }
    void setMedia(const QUrl &url) override;
    void play() override;
    void stop() override;

    // The current piece has played to its end.
    void finish();

    QUrl media() const { return mMedia; }
    // Bytes of the media file at the moment play() was called, oldest first.
    QList<QByteArray> played() const { return mPlayed; }

private:
    void enter(QMediaPlayer::State state);

    QMediaPlayer::State mState = QMediaPlayer::StoppedState;
    QUrl mMedia;
    QList<QByteArray> mPlayed;
};
