/*
 * Writes each piece of audio to one file and has the player play it, holding the pieces that
 * arrive meanwhile in mAudioList. add() starts a piece at once when nothing plays; after that the
 * player's change to StoppedState drives onStateChanged(), which plays the oldest waiting piece
 * or, with none left, emits signalOver(). The pieces share that one file, so waiting ones stay in
 * memory until their turn.
 */
#include "SpeechRec/SpeechPlayQueue.h"

#include "Platform/AppPaths.h"
#include "Platform/MediaPlayer.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

SpeechPlayQueue::SpeechPlayQueue(QObject *parent)
    : SpeechPlayQueue(
        {QStringLiteral("mAudioList: is playing"), QStringLiteral("cannot write "), QString()},
        parent)
{
}

SpeechPlayQueue::SpeechPlayQueue(const LogLines &lines, QObject *parent)
    : QObject(parent), mLines(lines)
{
}

MediaPlayer *SpeechPlayQueue::player() const
{
    if (!mPlayer) {
        mPlayer = MediaPlayer::create();
        connect(mPlayer, &MediaPlayer::signalStateChanged, this, &SpeechPlayQueue::onStateChanged);
    }
    return mPlayer;
}

SpeechPlayQueue::~SpeechPlayQueue()
{
    delete mPlayer;
}

QString SpeechPlayQueue::audioFile()
{
    return AppPaths::programDir() + QStringLiteral("/tts.mp3");
}

bool SpeechPlayQueue::isPlaying() const
{
    // No player yet counts as not playing, and asking does not create one.
    return mPlayer && mPlayer->state() == QMediaPlayer::PlayingState;
}

void SpeechPlayQueue::play(const QByteArray &data)
{
    QFile file(audioFile());
    // The sound of what was read aloud is the user's alone, like its text.
    if (AppPaths::makePrivateFile(file.fileName(), true) && file.open(QIODevice::WriteOnly)) {
        file.write(data);
        file.close();
    } else if (!mLines.writeFailed.isEmpty()) {
        qDebug().noquote().nospace() << mLines.writeFailed << audioFile();
    }
    // player() makes the player for the first piece, after which mPlayer can be used directly.
    player()->setMedia(QUrl::fromLocalFile(audioFile()));
    mPlayer->play();
}

void SpeechPlayQueue::add(const QByteArray &data)
{
    if (mIsStop) {
        if (isPlaying()) {
            mPlayer->stop();
            mPlayer->setMedia(QUrl());
        }
        return;
    }
    if (isPlaying()) {
        if (!mLines.queued.isEmpty())
            qDebug().noquote().nospace() << mLines.queued;
        mAudioList.append(data);
        return;
    }
    play(data);
}

void SpeechPlayQueue::onStateChanged(QMediaPlayer::State state)
{
    qDebug().noquote().nospace() << "&&&newState:" << state;
    if (state != QMediaPlayer::StoppedState)
        return;
    qDebug().noquote().nospace() << "####mAudioList size00: " << mAudioList.size();
    mPlayer->setMedia(QUrl());
    if (mAudioList.isEmpty()) {
        emit signalOver();
        qDebug().noquote().nospace() << "&&& Speech over: ";
        return;
    }
    play(mAudioList.takeFirst());
}

void SpeechPlayQueue::stop()
{
    // Emptied before the player is stopped: onStateChanged() starts the next waiting piece when it
    // sees StoppedState, so a filled queue could set off another piece here.
    mAudioList.clear();
    mIsStop = true;
    if (mPlayer) {
        mPlayer->stop();
        mPlayer->setMedia(QUrl());
    }
    if (!mLines.stopped.isEmpty())
        qDebug().noquote().nospace() << mLines.stopped << mAudioList.size();
}
