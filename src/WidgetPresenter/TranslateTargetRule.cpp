/*
 * Records a voice-translation target and decides, by comparing short codes from two language
 * tables, whether it also becomes the remembered one.
 */
#include "WidgetPresenter/TranslateTargetRule.h"

#include "Utils/LanguageTables.h"

namespace {

template <typename Row, std::size_t N>
QString shortCodeAt(const std::array<Row, N> &table, int position)
{
    // Where tableRow finds no row the code is a null QString, and two such codes compare equal.
    const Row *row = tableRow(table, position);
    return row ? row->shortCode : QString();
}

}  // namespace

void applyVoiceTranslateTarget(UserPreferences &preferences, int index)
{
    preferences.voiceTranslateTargetLanguage = index;
    if (preferences.voiceTranslateMode != 0
        && shortCodeAt(GoogleTranslateLanguages, index)
               != shortCodeAt(SpeechLanguages, preferences.recognitionLanguage))
        preferences.lastVoiceTranslateTargetLanguage = index;
}
