/*
 * Declares a player that holds its QMediaPlayer by value, so the two are created and destroyed
 * together.
 */
#pragma once

#include "Platform/MediaPlayer.h"

#include <QMediaPlayer>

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
