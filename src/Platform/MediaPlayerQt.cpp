/*
 * Passes each call on to the QMediaPlayer it holds.
 */
#include "Platform/MediaPlayerQt.h"

#include <QMediaContent>

QtMediaPlayer::QtMediaPlayer(QObject *parent) : MediaPlayer(parent)
{
    // Signal to signal: the player's own changes, such as reaching the end, are reported without a
    // slot between.
    connect(&mPlayer, &QMediaPlayer::stateChanged, this, &MediaPlayer::signalStateChanged);
}

QMediaPlayer::State QtMediaPlayer::state() const
{
    return mPlayer.state();
}

void QtMediaPlayer::setMedia(const QUrl &url)
{
    mPlayer.setMedia(url.isEmpty() ? QMediaContent() : QMediaContent(url));
}

void QtMediaPlayer::play()
{
    mPlayer.play();
}

void QtMediaPlayer::stop()
{
    mPlayer.stop();
}
