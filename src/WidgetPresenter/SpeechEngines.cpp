/*
 * Turns an engine value into an engine object by walking one small table, where an entry set by a
 * test wins over the row's own accessor.
 */
#include "WidgetPresenter/SpeechEngines.h"

#include "BaiduSpeech/BaiduSpeech.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QMutex>
#include <QMutexLocker>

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
// The engine of a value no row names.
constexpr int kDefaultEngine = 3;

QMutex gForTestMutex;
QMap<int, SpeechEngine *> gForTest;  // under gForTestMutex

SpeechEngine *engineOf(const EngineRow &row)
{
    {
        // The lock ends with this block, so the row's accessor runs without it. A value that is
        // absent from the map, or mapped to null, falls through to the real engine.
        QMutexLocker locker(&gForTestMutex);
        if (SpeechEngine *engine = gForTest.value(row.engine))
            return engine;
    }
    return row.instance();
}

}  // namespace

namespace SpeechEngines {

SpeechEngine *forEngine(int engine)
{
    const EngineRow *fallback = nullptr;
    for (const EngineRow &row : kEngines) {
        if (row.engine == engine)
            return engineOf(row);
        if (row.engine == kDefaultEngine)
            fallback = &row;
    }
    // Value 7, say, matches neither row, so the loop ends with the row of value 3 remembered. The
    // table must keep a row for kDefaultEngine, or this dereferences null.
    return engineOf(*fallback);
}

QList<SpeechEngine *> all()
{
    // Each once, or its reports would arrive twice.
    QList<SpeechEngine *> engines;
    for (const EngineRow &row : kEngines) {
        SpeechEngine *engine = engineOf(row);
        // One test engine standing in for both 0 and 3 is listed once.
        if (!engines.contains(engine))
            engines.append(engine);
    }
    return engines;
}

void setForTest(const QMap<int, SpeechEngine *> &engines)
{
    QMutexLocker locker(&gForTestMutex);
    gForTest = engines;
}

}  // namespace SpeechEngines
