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
