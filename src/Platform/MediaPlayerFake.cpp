/*
 * Imitates a player by its state alone: play() records the file's bytes, and state changes go
 * through enter(), which signals them.
 */
#include "Platform/MediaPlayerFake.h"

#include <QFile>

FakeMediaPlayer::FakeMediaPlayer(QObject *parent) : MediaPlayer(parent) {}

void FakeMediaPlayer::setMedia(const QUrl &url)
{
    mMedia = url;
    // Like QMediaPlayer, a new media ends what was playing.
    if (mState != QMediaPlayer::StoppedState)
        enter(QMediaPlayer::StoppedState);
}

void FakeMediaPlayer::play()
{
    if (mMedia.isEmpty())
        return;
    QFile file(mMedia.toLocalFile());
    // A file that cannot be opened adds an empty entry, so entries still match the play() calls
    // that had media.
    mPlayed.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    enter(QMediaPlayer::PlayingState);
}

void FakeMediaPlayer::stop()
{
    enter(QMediaPlayer::StoppedState);
}

void FakeMediaPlayer::finish()
{
    enter(QMediaPlayer::StoppedState);
}

void FakeMediaPlayer::enter(QMediaPlayer::State state)
{
    if (mState == state)
        return;
    // Set before the signal, so a slot that asks state() sees the new value.
    mState = state;
    emit signalStateChanged(state);
}
