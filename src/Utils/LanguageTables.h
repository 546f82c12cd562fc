#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstddef>

// The constant vocabulary shared by the voice input, translation, the
// shortcut editor and the view-language menu. Settings and combo boxes keep
// zero-based positions into these tables, so row order is part of the stored
// data: never reorder or edit a row.

struct SpeechLanguage
{
    QString id;  // handed to the recognition engine
    QString englishName;
    QString chineseName;
    QString shortCode;  // shared with TranslateLanguage::shortCode
    int engine;         // 0 the maker's speech servers, otherwise the streaming service
    bool flag;
    int value;
};

struct TranslateLanguage
{
    QString code;  // Google target language and speech-synthesis language
    QString englishName;
    QString chineseName;
    QString shortCode;
    bool speakable;
};

struct BaiduLanguage
{
    QString code;
    QString chineseName;
    QString abbreviation;
    QString englishName;
};

struct KeyName
{
    int qtKey;
    int virtualKey;  // Windows virtual-key code
    QString name;
};

struct ViewLanguage
{
    int locale;
    QString name;       // the view-language menu entry
    QString catalogue;  // under ":/zh_res/res_lang/"
};

// Each member lists spoken phrases separated by "#".
struct OfficeCommandWordList
{
    QString word;
    QString excel;
    QString ppt;
};

struct VoiceCommandHint
{
    int index;
    QString sentence;
};

constexpr int SpeechLanguageCount = 75;
constexpr int GoogleTranslateLanguageCount = 47;
constexpr int BaiduTranslateLanguageCount = 31;
constexpr int KeyNameCount = 115;
constexpr int ViewLanguageCount = 4;
constexpr int VoiceCommandHintCount = 6;

extern const std::array<SpeechLanguage, SpeechLanguageCount> SpeechLanguages;
extern const std::array<TranslateLanguage, GoogleTranslateLanguageCount> GoogleTranslateLanguages;
extern const std::array<BaiduLanguage, BaiduTranslateLanguageCount> BaiduTranslateLanguages;
extern const std::array<KeyName, KeyNameCount> KeyNames;
extern const std::array<ViewLanguage, ViewLanguageCount> ViewLanguages;
extern const OfficeCommandWordList OfficeCommandWords;
extern const std::array<VoiceCommandHint, VoiceCommandHintCount> VoiceCommandHints;

// The separator between the virtual-key codes of a stored shortcut.
inline const char *const ShortcutKeySeparator = "#,#";

// The row at position, or null when the position is outside the table (a
// hand-edited settings file can hold any number).
template <typename Row, std::size_t N>
const Row *tableRow(const std::array<Row, N> &table, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= N)
        return nullptr;
    return &table[static_cast<std::size_t>(position)];
}

// Lookups scan from the first row; the lower position wins.
QString keyNameOfQtKey(int qtKey);            // empty when absent
int virtualKeyOfQtKey(int qtKey);             // 0 when absent
int qtKeyOfKeyName(const QString &name);      // case-sensitive; 0 when absent
QString keyNameOfVirtualKey(int virtualKey);  // empty when absent

// A stored shortcut ("17#,#67") as its key names joined by "+"; codes
// without a row are left out.
QString keyNamesOfShortcut(const QString &shortcut);
// Qt keys as a stored shortcut; keys without a virtual key are left out.
QString shortcutOfQtKeys(const QList<int> &qtKeys);

int googleTranslatePositionOfShortCode(const QString &shortCode);  // -1 when absent
int viewLanguagePositionOfName(const QString &name);               // -1 when absent
