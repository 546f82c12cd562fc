#pragma once

#include <QLabel>

// What a label holds whole: its text, or its tool tip where the text is
// elided to fit.
inline QString wholeText(const QLabel *label)
{
    return label->text().endsWith(QChar(0x2026)) ? label->toolTip() : label->text();
}
