#pragma once

#include "Platform/MediaPlayerFake.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "ZevazoViv/ZevazoVivTTS.h"

// A speech player of the test's own in front of the shared one, over the
// fake media player (the test sets the factory), that sends nothing to the
// service: only the audio the test hands it plays.
class QuietSpeechPlayer
{
public:
    QuietSpeechPlayer()
    {
        QObject::disconnect(&mTts, &ZevazoVivTTS::speechSynthesis, nullptr, nullptr);
        ZevazoVivTTS::setInstanceForTest(&mTts);
    }
    ~QuietSpeechPlayer() { ZevazoVivTTS::setInstanceForTest(nullptr); }
    QuietSpeechPlayer(const QuietSpeechPlayer &) = delete;
    QuietSpeechPlayer &operator=(const QuietSpeechPlayer &) = delete;

    ZevazoVivTTS *tts() { return &mTts; }
    bool isPlaying() const { return mTts.isPlaying(); }
    // Audio that some reading asked for arrives; true once it plays.
    bool play()
    {
        mTts.queue()->resume();
        mTts.queue()->add("audio");
        return mTts.isPlaying();
    }
    // The piece that plays plays to its end.
    void finish() { static_cast<FakeMediaPlayer *>(mTts.queue()->player())->finish(); }

private:
    ZevazoVivTTS mTts;
};
