#pragma once

#include "Utils/UserPreferences.h"

// The voice-translation target chosen in the settings window or the tray
// panel. Any target may be chosen; the last target is only remembered while
// voice translation is on and the target's language is not the dictation
// language itself.
void applyVoiceTranslateTarget(UserPreferences &preferences, int index);
