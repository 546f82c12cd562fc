#include "Utils/LanguageTables.h"

// User-interface languages; row 0's name is what the menu shows and matches.
const std::array<ViewLanguage, ViewLanguageCount> ViewLanguages = {{
    {31, QStringLiteral("Enlish"), QStringLiteral("lang_En.qm")},
    {25, QStringLiteral("简体中文"), QStringLiteral("lang_Zh.qm")},
    {208, QStringLiteral("繁體中文"), QStringLiteral("lang_Zh_Tw.qm")},
    {59, QStringLiteral("日本語"), QStringLiteral("lang_Jp.qm")},
}};
