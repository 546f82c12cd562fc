#pragma once

#include <QString>

// Text helpers of the signed service clients.

// The UTF-8 bytes of text, every byte other than A-Z a-z 0-9 - . _ ~ written
// as %XX with upper-case hexadecimal digits.
QString urlEncode(const QString &text);

// MD5 of the UTF-8 bytes of text as 32 lower-case hexadecimal digits.
QString md5Hex(const QString &text);

// Fills %1..%n of pattern in one pass: an inserted value is never scanned
// for further placeholders (encoded texts hold sequences such as %2C).
QString fillTemplate(const QString &pattern, const QStringList &values);
