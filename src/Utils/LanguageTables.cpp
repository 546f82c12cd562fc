/*
 * Answers lookups in the constant key and language tables, and converts shortcuts between stored
 * virtual-key codes and readable names. The lookups share one linear scan and turn a miss into an
 * empty text, 0 or -1. The shortcut functions apply them key by key, keeping order and duplicates.
 */
#include "Utils/LanguageTables.h"

#include <QStringList>

namespace {

// The pointer leads into the caller's table, not to a copy, which is what lets firstPosition
// compute an index from it.
template <typename Row, std::size_t N, typename Match>
const Row *firstRow(const std::array<Row, N> &table, Match match)
{
    for (const Row &row : table) {
        if (match(row))
            return &row;
    }
    return nullptr;
}

template <typename Row, std::size_t N, typename Match>
int firstPosition(const std::array<Row, N> &table, Match match)
{
    const Row *row = firstRow(table, match);
    // Array rows are contiguous, so subtracting the table's start gives the zero-based position:
    // the third row gives 2.
    return row ? static_cast<int>(row - table.data()) : -1;
}

}  // namespace

QString keyNameOfQtKey(int qtKey)
{
    const KeyName *row = firstRow(KeyNames, [&](const KeyName &k) { return k.qtKey == qtKey; });
    return row ? row->name : QString();
}

int virtualKeyOfQtKey(int qtKey)
{
    const KeyName *row = firstRow(KeyNames, [&](const KeyName &k) { return k.qtKey == qtKey; });
    return row ? row->virtualKey : 0;
}

int qtKeyOfKeyName(const QString &name)
{
    const KeyName *row = firstRow(KeyNames, [&](const KeyName &k) { return k.name == name; });
    return row ? row->qtKey : 0;
}

QString keyNameOfVirtualKey(int virtualKey)
{
    const KeyName *row =
        firstRow(KeyNames, [&](const KeyName &k) { return k.virtualKey == virtualKey; });
    return row ? row->name : QString();
}

QString keyNamesOfShortcut(const QString &shortcut)
{
    QStringList names;
    const QStringList codes =
        shortcut.split(QString::fromLatin1(ShortcutKeySeparator), Qt::SkipEmptyParts);
    for (const QString &code : codes) {
        bool ok = false;
        const int virtualKey = code.trimmed().toInt(&ok);
        // A code that is no number skips the lookup, since toInt would give 0 for it; "17#,#x" can
        // yield only the name of 17.
        const QString name = ok ? keyNameOfVirtualKey(virtualKey) : QString();
        if (!name.isEmpty())
            names << name;
    }
    return names.join(QLatin1Char('+'));
}

QString shortcutOfQtKeys(const QList<int> &qtKeys)
{
    QStringList codes;
    for (int qtKey : qtKeys) {
        const int virtualKey = virtualKeyOfQtKey(qtKey);
        // 0 doubles as the miss value, so a row holding virtual key 0 would be dropped too.
        if (virtualKey != 0)
            codes << QString::number(virtualKey);
    }
    return codes.join(QString::fromLatin1(ShortcutKeySeparator));
}

int googleTranslatePositionOfShortCode(const QString &shortCode)
{
    return firstPosition(GoogleTranslateLanguages,
                         [&](const TranslateLanguage &l) { return l.shortCode == shortCode; });
}

int viewLanguagePositionOfName(const QString &name)
{
    // The match is exact and case-sensitive; tableRow turns a -1 into null.
    return firstPosition(ViewLanguages, [&](const ViewLanguage &l) { return l.name == name; });
}
