#pragma once

#include <QList>

#include "SpeechRec/SpeechEngine.h"

// The recognition engines the presenters use, chosen here and nowhere else.
// A new engine is a SpeechEngine and a value of the language rows' engine
// field, handed out by forEngine and listed by all.
namespace SpeechEngines {

// The engine a recognition language's row names: 0 the maker's speech
// servers, any other value the streaming service.
SpeechEngine *forEngine(int engine);
// Every engine once, for the presenters that listen to all of them.
QList<SpeechEngine *> all();
// Tests put their own engines in place of the real ones (before the
// presenters are built); nullptr gives the real ones back.
void setForTest(SpeechEngine *speechServers, SpeechEngine *streaming);

}  // namespace SpeechEngines
