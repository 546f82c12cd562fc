#include "AppFonts.h"

#include <QFont>

#include <iterator>

namespace {

// Noto Sans CJK: its Latin letters are narrower than Segoe UI's and Microsoft
// YaHei's, so every English and Chinese text keeps inside the widths drawn
// for those fonts, and its CJK glyphs have the same advance as YaHei's (one
// em). The four regional families share their metrics and differ only in the
// glyph forms. Source Han Sans is the same design under its own name.
const char *const kRegionalFamily[] = {
    "Noto Sans CJK SC",  // English
    "Noto Sans CJK SC",  // Simplified Chinese
    "Noto Sans CJK TC",  // Traditional Chinese
    "Noto Sans CJK JP",  // Japanese
};

// Segoe UI's letters: Lato's are a little narrower, so the English texts keep
// inside the widths drawn for Segoe UI (Noto Sans CJK's bold Latin runs a few
// pixels past them); its CJK texts come from the family above.
const char kLatinFamily[] = "Lato";

const char *const kWindowsFamilies[] = {
    "Segoe UI",
    "Segoe UI Semibold",
    "Segoe UI Symbol",
    "Microsoft YaHei",
    "微软雅黑",
    "思源黑体 CN Regular",
    "Noto Sans S Chinese Medium",
    "Noto Sans S Chinese DemiLight",
    "方正兰亭黑简体",
    // The program's own font file, when it is missing from the program folder.
    "锐字锐线俏皮简1.0",
};

// Where the CJK families are missing, the CJK texts still have a font.
const char kFallbackFamily[] = "WenQuanYi Micro Hei";

}  // namespace

QStringList windowsFontFamilies()
{
    QStringList families;
    for (const char *family : kWindowsFamilies)
        families << QString::fromUtf8(family);
    return families;
}

QString substituteFontFamily(int viewLanguage)
{
    const int row =
        viewLanguage >= 0 && viewLanguage < int(std::size(kRegionalFamily)) ? viewLanguage : 0;
    return QString::fromLatin1(kRegionalFamily[row]);
}

void installFontSubstitutions(int viewLanguage)
{
    const QStringList cjk{substituteFontFamily(viewLanguage), QString::fromLatin1(kFallbackFamily)};
    for (const QString &family : windowsFontFamilies())
        QFont::insertSubstitutions(family,
                                   family.startsWith(QLatin1String("Segoe UI"))
                                       ? QStringList{QString::fromLatin1(kLatinFamily)} + cjk
                                       : cjk);
}
