#pragma once

#include <QString>

#include <array>

// What each key of the on-screen keyboard sends and which pictures it shows.
// Symbol keys come first in number order, then the editing keys; a name
// matches at most one row.
struct SoftKeyboardKey
{
    QString name;      // object name of the key in the form
    QString chinese;   // symbol typed with Chinese symbols; empty for editing keys
    QString english;   // symbol typed with English symbols; empty for editing keys
    int virtualKey;    // editing keys: the Windows virtual key sent; 0 for symbol keys
    bool withControl;  // the virtual key is sent with Control held (undo)
    QString
        imageSet;  // "ch" (switches to "en" with English symbols for keys 1 to 28) or "tongyong"
    int image;     // number of the key's pictures within its set
};

constexpr int SoftKeyboardSymbolKeyCount = 34;
constexpr int SoftKeyboardKeyCount = 43;

extern const std::array<SoftKeyboardKey, SoftKeyboardKeyCount> SoftKeyboardKeys;

// The row of the key with this object name (case-sensitive), or null.
const SoftKeyboardKey *softKeyboardKey(const QString &name);

// Whether the key's pictures follow the CN/EN switch.
bool softKeyboardKeySwitchesSet(const SoftKeyboardKey &key);

// The picture of a key: set "ch", "en" or "tongyong", state 0 normal,
// 1 hover, 2 pressed.
QString softKeyboardImage(const QString &set, int image, int state);

// The one-line style sheet that shows a key with the pictures of a set.
QString softKeyboardKeyStyleSheet(const QString &set, int image);
