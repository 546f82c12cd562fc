#pragma once

#include <QList>
#include <QMap>

#include "SpeechRec/SpeechEngine.h"

// The recognition engines the presenters use, chosen here and nowhere else:
// one table, kEngines in SpeechEngines.cpp, of the language rows' engine
// values and the engine each names. A new engine is a SpeechEngine and a row
// of that table.
namespace SpeechEngines {

// The engine a recognition language's row names: 0 the maker's speech
// servers, 3 the streaming service, which also takes any value no row names.
SpeechEngine *forEngine(int engine);
// Every engine once, in the table's order, for the presenters that listen to
// all of them or set what all of them share.
QList<SpeechEngine *> all();
// Tests put their own engines in place of the real ones (before the
// presenters are built), by the engine value each stands in for; a value
// not given keeps its real engine, and an empty map gives them all back.
void setForTest(const QMap<int, SpeechEngine *> &engines);

}  // namespace SpeechEngines
