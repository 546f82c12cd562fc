#include "Platform/MediaPlayer.h"

#include <QFile>
#include <QMediaContent>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex gFactoryMutex;
MediaPlayer::Factory gFactory;
} // namespace

MediaPlayer *MediaPlayer::create()
{
    {
        QMutexLocker locker(&gFactoryMutex);
        if (gFactory)
            return gFactory();
    }
    if (qEnvironmentVariable("VOXMIRA_PLAYER") == QLatin1String("fake"))
        return new FakeMediaPlayer;
    return new QtMediaPlayer;
}

void MediaPlayer::setFactoryForTest(Factory factory)
{
    QMutexLocker locker(&gFactoryMutex);
    gFactory = std::move(factory);
}

QtMediaPlayer::QtMediaPlayer(QObject *parent) : MediaPlayer(parent)
{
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
    mState = state;
    emit signalStateChanged(state);
}
