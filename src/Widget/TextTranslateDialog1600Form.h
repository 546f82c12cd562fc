#pragma once

// The form record of the translation bubble. Designer and uic give every
// widget, but uic's text function only renames the items of a list, while the
// bubble's text function rebuilds its language list (the list empties, then
// refills with its first entry current). uic names its record after the
// form's class, so the generated record is taken in under another name and the
// whole record, with that list, derives from it.

#include "Widget/TextEdit.h"

#include <QComboBox>
#include <QDialog>

#define Ui_TextTranslateDialog1600 Ui_TextTranslateDialog1600Designed
#define TextTranslateDialog1600 TextTranslateDialog1600Designed
#include "ui_TextTranslateDialog1600.h"
#undef TextTranslateDialog1600
#undef Ui_TextTranslateDialog1600

QT_BEGIN_NAMESPACE
namespace Ui {

class TextTranslateDialog1600 : public Ui_TextTranslateDialog1600Designed
{
public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

private:
    void fillLanguages();
};

}  // namespace Ui
QT_END_NAMESPACE
