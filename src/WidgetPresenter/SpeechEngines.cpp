#include "WidgetPresenter/SpeechEngines.h"

#include "BaiduSpeech/BaiduSpeech.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <array>
#include <atomic>
#include <iterator>

namespace {

struct EngineRow
{
    int engine;  // the language rows' value
    SpeechEngine *(*instance)();
};

const EngineRow kEngines[] = {
    {0, [] { return static_cast<SpeechEngine *>(BaiduSpeech::getInstance()); }},
    {3, [] { return static_cast<SpeechEngine *>(ZevazovivWSSpeech::getInstance()); }},
};
constexpr int kEngineCount = int(std::size(kEngines));

std::array<std::atomic<SpeechEngine *>, kEngineCount> gForTest{};

SpeechEngine *engineOf(int row)
{
    SpeechEngine *engine = gForTest[row].load();
    return engine ? engine : kEngines[row].instance();
}

}  // namespace

namespace SpeechEngines {

SpeechEngine *forEngine(int engine)
{
    for (int row = 0; row < kEngineCount; ++row) {
        if (kEngines[row].engine == engine)
            return engineOf(row);
    }
    return engineOf(kEngineCount - 1);
}

QList<SpeechEngine *> all()
{
    // Each once, or its reports would arrive twice.
    QList<SpeechEngine *> engines;
    for (int row = 0; row < kEngineCount; ++row) {
        SpeechEngine *engine = engineOf(row);
        if (!engines.contains(engine))
            engines.append(engine);
    }
    return engines;
}

void setForTest(const QList<SpeechEngine *> &engines)
{
    for (int row = 0; row < kEngineCount; ++row)
        gForTest[row].store(row < engines.size() ? engines.at(row) : nullptr);
}

}  // namespace SpeechEngines
