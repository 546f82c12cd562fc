#pragma once

#include <QString>
#include <QStringList>

// The forms and style sheets name Windows fonts that a Linux desktop does not
// have; without a mapping fontconfig picks wider fonts and the texts no longer
// fit the designed geometry. installFontSubstitutions() runs once at start,
// before the first window, with the stored view-language row (it picks the CJK
// glyph forms: Japanese, Traditional or Simplified Chinese); the pictures and
// the text-fit test set fonts up through the same call.
void installFontSubstitutions(int viewLanguage);

// The installed family that stands in for the Windows ones.
QString substituteFontFamily(int viewLanguage);

// The Windows families the forms and style sheets name.
QStringList windowsFontFamilies();
