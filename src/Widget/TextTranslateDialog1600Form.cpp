/*
 * Completes the bubble's designed form with its list of target languages. Both setupUi and
 * retranslateUi run the step that uic generated and then fillLanguages, which rebuilds the combo
 * box from one table of names in the current interface language. A refill loses the chosen row, so
 * a caller that needs it must set it again, as the dialog's retranslateUi does.
 */
#include "Widget/TextTranslateDialog1600Form.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The English names of the translation-language table's rows, in its order:
// an entry's position in the list is the row.
const char *const kLanguages[] = {
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Arabic"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Armenian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Bengali"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Bulgarian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Cantonese(Simplified)"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Cantonese(Traditional)"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Chinese(Simplified)"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Chinese(Traditional)"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Croatian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Czech"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Danish"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Dutch"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "English"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Filipino"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Finnish"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "French"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "German"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Greek"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Hebrew"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Hindi"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Hungarian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Icelandic"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Indonesian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Italian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Japanese"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Khmer"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Korean"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Latvian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Malay"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Nepali"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Norwegian Bokmål"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Polish"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Portuguese"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Romanian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Russian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Serbian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Sinhala"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Slovak"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Slovenian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Spanish"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Swahili"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Swedish"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Tamil"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Thai"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Turkish"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Ukrainian"),
    QT_TRANSLATE_NOOP("TextTranslateDialog1600", "Vietnamese"),
};

}  // namespace

namespace Ui {

void TextTranslateDialog1600::setupUi(QDialog *dialog)
{
    // The designed build ends with the designed texts; the list completes them.
    Ui_TextTranslateDialog1600Designed::setupUi(dialog);
    // The generated setupUi calls the generated retranslateUi, not the one below, because these
    // functions are not virtual; without this call the table's names would be missing.
    fillLanguages();
}

// Hides the generated function of the same name and does not override it, so a call through a
// pointer to the base record would not refill the list.
void TextTranslateDialog1600::retranslateUi(QDialog *dialog)
{
    Ui_TextTranslateDialog1600Designed::retranslateUi(dialog);
    fillLanguages();
}

void TextTranslateDialog1600::fillLanguages()
{
    QStringList languages;
    // QT_TRANSLATE_NOOP merely marks the names for extraction; the lookup happens here at each
    // fill, under the same context string. A name without a translation comes back in English and
    // no row is skipped, so row 0 stays Arabic and row 12 English in any interface language.
    for (const char *name : kLanguages)
        languages << QCoreApplication::translate("TextTranslateDialog1600", name);
    // Without the clear, a second fill would put the names in front of the old ones. Emptying and
    // refilling also changes the current index, which can fire currentIndexChanged unless the
    // caller blocks the signals.
    mComboTextTranslateLanguage->clear();
    mComboTextTranslateLanguage->insertItems(0, languages);
}

}  // namespace Ui
