/*
 * Holds the table that drives the on-screen keyboard and derives picture paths and style sheets
 * from its rows. A button's object name leads to its row; the row gives what to send and, through
 * its set and image number, what to show. Image numbers don't follow the key numbers: mButton08
 * uses picture 9 and mButton20 picture 8, so they can't be worked out from the name. The table is
 * filled while the program starts, so static initializers in other source files can't rely on it.
 */
#include "Widget/SoftKeyboardKeys.h"

// Keys 8 to 11 type typographic quotes with Chinese symbols and straight ones
// with English symbols; the Chinese ellipsis and dash are two characters each.
const std::array<SoftKeyboardKey, SoftKeyboardKeyCount> SoftKeyboardKeys = {{
    {QStringLiteral("mButton01"), QStringLiteral("\u3002"), QStringLiteral("."), 0, false,
     QStringLiteral("ch"), 1},
    {QStringLiteral("mButton02"), QStringLiteral("\uFF0C"), QStringLiteral(","), 0, false,
     QStringLiteral("ch"), 2},
    {QStringLiteral("mButton03"), QStringLiteral("\uFF1F"), QStringLiteral("?"), 0, false,
     QStringLiteral("ch"), 3},
    {QStringLiteral("mButton04"), QStringLiteral("\uFF01"), QStringLiteral("!"), 0, false,
     QStringLiteral("ch"), 4},
    {QStringLiteral("mButton05"), QStringLiteral("\u3001"), QStringLiteral("\\"), 0, false,
     QStringLiteral("ch"), 5},
    {QStringLiteral("mButton06"), QStringLiteral("\uFF1B"), QStringLiteral(";"), 0, false,
     QStringLiteral("ch"), 6},
    {QStringLiteral("mButton07"), QStringLiteral("\uFF1A"), QStringLiteral(":"), 0, false,
     QStringLiteral("ch"), 7},
    {QStringLiteral("mButton08"), QStringLiteral("\u201C"), QStringLiteral("\""), 0, false,
     QStringLiteral("ch"), 9},
    {QStringLiteral("mButton09"), QStringLiteral("\u201D"), QStringLiteral("\""), 0, false,
     QStringLiteral("ch"), 10},
    {QStringLiteral("mButton10"), QStringLiteral("\u2018"), QStringLiteral("'"), 0, false,
     QStringLiteral("ch"), 11},
    {QStringLiteral("mButton11"), QStringLiteral("\u2019"), QStringLiteral("'"), 0, false,
     QStringLiteral("ch"), 12},
    {QStringLiteral("mButton12"), QStringLiteral("\u3010"), QStringLiteral("["), 0, false,
     QStringLiteral("ch"), 13},
    {QStringLiteral("mButton13"), QStringLiteral("\u3011"), QStringLiteral("]"), 0, false,
     QStringLiteral("ch"), 14},
    {QStringLiteral("mButton14"), QStringLiteral("{"), QStringLiteral("{"), 0, false,
     QStringLiteral("ch"), 15},
    {QStringLiteral("mButton15"), QStringLiteral("}"), QStringLiteral("}"), 0, false,
     QStringLiteral("ch"), 16},
    {QStringLiteral("mButton16"), QStringLiteral("\uFF08"), QStringLiteral("("), 0, false,
     QStringLiteral("ch"), 17},
    {QStringLiteral("mButton17"), QStringLiteral("\uFF09"), QStringLiteral(")"), 0, false,
     QStringLiteral("ch"), 18},
    {QStringLiteral("mButton18"), QStringLiteral("\u300A"), QStringLiteral("<"), 0, false,
     QStringLiteral("ch"), 29},
    {QStringLiteral("mButton19"), QStringLiteral("\u300B"), QStringLiteral(">"), 0, false,
     QStringLiteral("ch"), 30},
    {QStringLiteral("mButton20"), QStringLiteral("|"), QStringLiteral("|"), 0, false,
     QStringLiteral("ch"), 8},
    {QStringLiteral("mButton21"), QStringLiteral("\u00B7"), QStringLiteral("`"), 0, false,
     QStringLiteral("ch"), 21},
    {QStringLiteral("mButton22"), QStringLiteral("~"), QStringLiteral("~"), 0, false,
     QStringLiteral("ch"), 22},
    {QStringLiteral("mButton23"), QStringLiteral("\uFFE5"), QStringLiteral("$"), 0, false,
     QStringLiteral("ch"), 23},
    {QStringLiteral("mButton24"), QStringLiteral("\u2026\u2026"), QStringLiteral("^"), 0, false,
     QStringLiteral("ch"), 24},
    {QStringLiteral("mButton25"), QStringLiteral("-"), QStringLiteral("-"), 0, false,
     QStringLiteral("ch"), 25},
    {QStringLiteral("mButton26"), QStringLiteral("\u2014\u2014"), QStringLiteral("_"), 0, false,
     QStringLiteral("ch"), 26},
    {QStringLiteral("mButton27"), QStringLiteral("+"), QStringLiteral("+"), 0, false,
     QStringLiteral("ch"), 27},
    {QStringLiteral("mButton28"), QStringLiteral("="), QStringLiteral("="), 0, false,
     QStringLiteral("ch"), 28},
    {QStringLiteral("mButton29"), QStringLiteral("@"), QStringLiteral("@"), 0, false,
     QStringLiteral("tongyong"), 1},
    {QStringLiteral("mButton30"), QStringLiteral("#"), QStringLiteral("#"), 0, false,
     QStringLiteral("tongyong"), 2},
    {QStringLiteral("mButton31"), QStringLiteral("%"), QStringLiteral("%"), 0, false,
     QStringLiteral("tongyong"), 3},
    {QStringLiteral("mButton32"), QStringLiteral("&"), QStringLiteral("&"), 0, false,
     QStringLiteral("tongyong"), 4},
    {QStringLiteral("mButton33"), QStringLiteral("*"), QStringLiteral("*"), 0, false,
     QStringLiteral("tongyong"), 5},
    {QStringLiteral("mButton34"), QStringLiteral("/"), QStringLiteral("/"), 0, false,
     QStringLiteral("tongyong"), 6},
    {QStringLiteral("mButtonBackspace"), QString(), QString(), 0x08, false, QStringLiteral("ch"),
     31},
    {QStringLiteral("mButtonEnter"), QString(), QString(), 0x0D, false, QStringLiteral("ch"), 32},
    {QStringLiteral("mButtonPreviousSign"), QString(), QString(), 0x25, false, QStringLiteral("ch"),
     33},
    {QStringLiteral("mButtonUpSign"), QString(), QString(), 0x26, false, QStringLiteral("ch"), 35},
    {QStringLiteral("mButtonDownSign"), QString(), QString(), 0x28, false, QStringLiteral("ch"),
     36},
    {QStringLiteral("mButtonNextSign"), QString(), QString(), 0x27, false, QStringLiteral("ch"),
     34},
    {QStringLiteral("mButtonSpace"), QString(), QString(), 0x20, false, QStringLiteral("ch"), 37},
    {QStringLiteral("mButtonDelete"), QString(), QString(), 0x2E, false, QStringLiteral("ch"), 38},
    {QStringLiteral("mButtonReturnLast"), QString(), QString(), 0x5A, true, QStringLiteral("ch"),
     39},
}};

// Compares the name with the rows in turn, 43 comparisons at worst. The match is exact, so
// "mButton1" does not find "mButton01", and an empty name finds nothing. The pointer leads into
// the constant table, so callers may keep it for work done later and must not delete it.
const SoftKeyboardKey *softKeyboardKey(const QString &name)
{
    for (const SoftKeyboardKey &key : SoftKeyboardKeys) {
        if (key.name == name)
            return &key;
    }
    return nullptr;
}

// Both conditions are needed. mButton01 has virtual key 0 and set "ch", so it switches; mButton29
// fails on its set "tongyong"; mButtonEnter is in "ch" but fails on its virtual key 0x0D. A key
// that types the same symbol either way, such as mButton14 with "{", still switches its picture.
bool softKeyboardKeySwitchesSet(const SoftKeyboardKey &key)
{
    return key.virtualKey == 0 && key.imageSet == QLatin1String("ch");
}

// The set names both the folder and the file, and the file counts states from 1. Set "en", image
// 9, state 2 gives a path ending in
// translation_symbol_panel_en/translation_symbol_panel_en90003.png. The image number is not
// padded, and no argument is checked: a wrong one simply yields a path under which no picture may
// exist.
QString softKeyboardImage(const QString &set, int image, int state)
{
    return QStringLiteral(":/zh_res/res1600_900/PaddleWords/translation_symbol_panel_") + set
           + QStringLiteral("/translation_symbol_panel_") + set + QString::number(image)
           + QStringLiteral("000") + QString::number(state + 1) + QStringLiteral(".png");
}

// The order of the three rules matters. A pressed button is normally under the cursor too, so the
// hover and pressed rules both match; with equal weight the later one wins, which lets the pressed
// picture show. The text is a complete sheet, border included, because the caller replaces the
// button's whole sheet with it.
QString softKeyboardKeyStyleSheet(const QString &set, int image)
{
    return QStringLiteral("QPushButton{border:0px solid gray;background:url(")
           + softKeyboardImage(set, image, 0)
           + QStringLiteral(");}QPushButton::hover{background:url(")
           + softKeyboardImage(set, image, 1)
           + QStringLiteral(");}QPushButton::pressed{background:url(")
           + softKeyboardImage(set, image, 2) + QStringLiteral(");}");
}
