/*
 * Seals bytes by reversing them behind a "fake:" prefix, so "abc" becomes "fake:cba"; unprotect
 * refuses input without that prefix, and both count a call before they can fail.
 */
#include "FakeDataProtection.h"

#include <algorithm>

bool FakeDataProtection::protect(const QByteArray &plain, QByteArray *out)
{
    ++protectCalls;
    if (failProtect)
        return false;
    QByteArray sealed = plain;
    std::reverse(sealed.begin(), sealed.end());
    *out = QByteArrayLiteral("fake:") + sealed;
    return true;
}

bool FakeDataProtection::unprotect(const QByteArray &sealed, QByteArray *out)
{
    ++unprotectCalls;
    if (failUnprotect || !sealed.startsWith("fake:"))
        return false;
    QByteArray plain = sealed.mid(5);
    std::reverse(plain.begin(), plain.end());
    *out = plain;
    return true;
}
