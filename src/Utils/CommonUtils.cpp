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

QString logExcerpt(const QString &text, int keep)
{
    if (text.size() <= keep)
        return text;
    return text.left(keep) + QStringLiteral("… (") + QString::number(text.size())
           + QStringLiteral(" characters)");
}
