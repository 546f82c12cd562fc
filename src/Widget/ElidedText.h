#pragma once

#include <QStringList>

class QWidget;

// Where a form's fixed geometry cannot hold a translated text: the label or
// button shows it elided ("…") with the whole text as its tool tip, and as it
// is when it fits. Runs after each retranslation, on the named children.
void elideWhereCut(QWidget *root, const QStringList &objectNames);

class QComboBox;

// Every combo box below root shows its closed text elided ("…") where the
// box is narrower, with the whole text as its tool tip, and opens its list
// at least as wide as its widest entry, as a list of at most its visible
// items with a scroll bar, the row under the pointer marked.
void elideComboBoxes(QWidget *root);
void elideComboBox(QComboBox *combo);
