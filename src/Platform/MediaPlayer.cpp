/*
 * Decides which player a caller gets: a factory installed by a test comes first, then the fake if
 * the environment asks for it, else Qt Multimedia.
 */
#include "Platform/MediaPlayer.h"

#include "Platform/MediaPlayerFake.h"
#include "Platform/MediaPlayerQt.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex gFactoryMutex;
MediaPlayer::Factory gFactory;
}  // namespace

MediaPlayer *MediaPlayer::create()
{
    {
        QMutexLocker locker(&gFactoryMutex);
        // The factory runs under this non-recursive mutex, so it must not call create() or
        // setFactoryForTest().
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
