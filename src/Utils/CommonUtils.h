#pragma once

#include <QByteArray>
#include <QString>

// Small text helpers shared across the program. Base64 keeps user-entered
// texts (command words, picture names, credentials) free of characters that
// a file name or an INI value would choke on.
bool isEmptyString(const QString &text);
bool isEqualString(const QString &a, const QString &b);
QString encodeBase64(const QString &text);
QString decodeBase64(const QString &text);
// The same encoding with "-" and "_" in place of "+" and "/", safe in a file name.
QString encodeBase64Url(const QString &text);
// Bytes as UTF-8 text up to the first NUL byte (all of them without one).
QString utf8UpToNul(const QByteArray &bytes);
// What the log shows of a text from outside (a reply, a recognised text):
// the text itself, or its first keep characters followed by
// "… (N characters)".
constexpr int LogExcerptChars = 300;
QString logExcerpt(const QString &text, int keep = LogExcerptChars);
// The text with every line longer than maxChars broken into lines of at
// most that many, at the last blank where there is one: a text view lays
// out one endless line slowly, many short ones quickly.
QString breakLongLines(const QString &text, int maxChars);
// "true" or "false", as log lines spell a flag.
constexpr const char *boolText(bool value)
{
    return value ? "true" : "false";
}
