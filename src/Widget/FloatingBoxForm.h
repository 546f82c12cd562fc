#pragma once

// The form records of the two floating boxes. Both build the one designed
// form, FloatingBoxDialog.ui, laid out as the caret box has it; each record
// then adds or sets what its box has of its own.

#include "ui_FloatingBoxDialog.h"

#include <QLabel>

QT_BEGIN_NAMESPACE
namespace Ui {

// The caret box: the form and, on each page, the arrow up at the caret.
class FocusFollowDialog1600 : public FloatingBoxDialog
{
public:
    void setupUi(QDialog *dialog);

    QLabel *mDictationImageTop = nullptr;
    QLabel *mTranslateImageTop = nullptr;
    QLabel *mTranslateImageInitTop = nullptr;
};

// The fixed box: no arrows, its own shadow, separators and right-click
// handling, and a few rows a little higher or lower.
class NoFocusFollowDialog1600 : public FloatingBoxDialog
{
public:
    void setupUi(QDialog *dialog);
};

}  // namespace Ui
QT_END_NAMESPACE
