#pragma once

#include <QStringList>

class QWidget;

// Where a form's fixed geometry cannot hold a translated text: the label or
// button shows it elided ("…") with the whole text as its tool tip, and as it
// is when it fits. Runs after each retranslation, on the named children.
void elideWhereCut(QWidget *root, const QStringList &objectNames);
