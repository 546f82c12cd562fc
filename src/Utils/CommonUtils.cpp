/*
 * Small stateless text helpers: comparison, Base64 in both directions, and shortening or wrapping
 * of long texts for logs and views. Encoding goes through UTF-8, and decoding ends at the first
 * NUL byte. Lengths are counted in QChars, so a character outside the basic plane counts as two.
 */
#include "Utils/CommonUtils.h"

#include <QByteArray>

bool isEmptyString(const QString &text)
{
    return text.isEmpty();
}

bool isEqualString(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseSensitive) == 0;
}

QString encodeBase64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString encodeBase64Url(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

QString decodeBase64(const QString &text)
{
    // fromBase64 is lenient: it skips characters outside the alphabet and
    // accepts missing padding.
    return utf8UpToNul(QByteArray::fromBase64(text.toUtf8()));
}

QString utf8UpToNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// Copies character by character and breaks a line only when one more would exceed maxChars. "aaa
// bbb ccc" with 5 becomes "aaa", "bbb" and "ccc": at the second b the line is full, and the blank
// at index 3 turns into the line break.
QString breakLongLines(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / qMax(1, maxChars) + 1);
    int lineStart = 0;   // in out
    int lastBlank = -1;  // in out, on the current line
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            out += c;
            lineStart = out.size();
            lastBlank = -1;
            continue;
        }
        if (out.size() - lineStart >= maxChars) {
            if (c == QLatin1Char(' ')) {
                out += QLatin1Char('\n');  // the line is full just before this blank
                lineStart = out.size();
                lastBlank = -1;
                continue;
            }
            // A blank at the very start of the line does not count, since breaking there would
            // leave an empty line.
            if (lastBlank > lineStart) {
                out[lastBlank] = QLatin1Char('\n');
                lineStart = lastBlank + 1;
            } else {
                // No blank to break at: here, but never inside a pair.
                int at = out.size();
                // If the line ends in the first half of a pair, the break goes before it and that
                // half opens the next line.
                if (out.at(at - 1).isHighSurrogate())
                    --at;
                out.insert(at, QLatin1Char('\n'));
                lineStart = at + 1;
            }
            lastBlank = -1;
        }
        if (c == QLatin1Char(' '))
            lastBlank = out.size();
        out += c;
    }
    return out;
}

QString logExcerpt(const QString &text, int keep)
{
    if (text.size() <= keep)
        return text;
    return text.left(keep) + QStringLiteral("… (") + QString::number(text.size())
           + QStringLiteral(" characters)");
}
