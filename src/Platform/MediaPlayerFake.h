#pragma once

#include "Platform/MediaPlayer.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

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
