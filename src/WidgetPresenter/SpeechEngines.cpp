#include "WidgetPresenter/SpeechEngines.h"

#include "BaiduSpeech/BaiduSpeech.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <atomic>

namespace {

std::atomic<SpeechEngine *> gSpeechServersForTest{nullptr};
std::atomic<SpeechEngine *> gStreamingForTest{nullptr};

SpeechEngine *speechServers()
{
    SpeechEngine *engine = gSpeechServersForTest.load();
    return engine ? engine : BaiduSpeech::getInstance();
}

SpeechEngine *streaming()
{
    SpeechEngine *engine = gStreamingForTest.load();
    return engine ? engine : ZevazovivWSSpeech::getInstance();
}

}  // namespace

namespace SpeechEngines {

SpeechEngine *forEngine(int engine)
{
    return engine == 0 ? speechServers() : streaming();
}

QList<SpeechEngine *> all()
{
    // Each once, or its reports would arrive twice.
    QList<SpeechEngine *> engines{streaming()};
    if (!engines.contains(speechServers()))
        engines.append(speechServers());
    return engines;
}

void setForTest(SpeechEngine *speechServersEngine, SpeechEngine *streamingEngine)
{
    gSpeechServersForTest.store(speechServersEngine);
    gStreamingForTest.store(streamingEngine);
}

}  // namespace SpeechEngines
