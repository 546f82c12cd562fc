#include "WidgetPresenter/ReadAloud.h"

#include "ZevazoViv/ZevazoVivTTS.h"

ReadAloud *ReadAloud::current()
{
    ZevazoVivTTS *player = ZevazoVivTTS::getInstance();
    auto *record = player->findChild<ReadAloud *>(QString(), Qt::FindDirectChildrenOnly);
    return record ? record : new ReadAloud(player);
}

ReadAloud::ReadAloud(ZevazoVivTTS *player) : QObject(player), mPlayer(player)
{
    connect(player, &ZevazoVivTTS::speechSynthesisOver, this, &ReadAloud::over);
    connect(player, &ZevazoVivTTS::speechSynthesisError, this, &ReadAloud::failed);
}

bool ReadAloud::isPlaying() const
{
    return mPlayer->isPlaying();
}

void ReadAloud::setReads(Reader reader, bool on)
{
    if (on)
        mReading |= bit(reader);
    else
        mReading &= ~bit(reader);
}

ReadAloud::Change ReadAloud::toggle(Reader reader, const QString &text, const QString &language)
{
    if (reads(reader)) {
        setReads(reader, false);
        stop();
        return Stopped;
    }
    if (text.isEmpty())
        return Unchanged;
    stopPlaying();
    setReads(reader, true);
    play(text, language);
    return Started;
}

void ReadAloud::play(const QString &text, const QString &language)
{
    emit mPlayer->speechSynthesis(text, language);
}

void ReadAloud::fail()
{
    emit mPlayer->speechSynthesisError();
}

void ReadAloud::stopPlaying()
{
    if (mPlayer->isPlaying())
        mPlayer->stop();
}

void ReadAloud::stop()
{
    mPlayer->stop();
}
