#pragma once

#include "Platform/DataProtection.h"

// Reversible, obviously fake protection with switches for failures; counts
// calls so tests can tell whether protection was asked at all.
class FakeDataProtection : public DataProtection
{
public:
    bool protect(const QByteArray &plain, QByteArray *out) override;
    bool unprotect(const QByteArray &sealed, QByteArray *out) override;

    bool failProtect = false;
    bool failUnprotect = false;
    int protectCalls = 0;
    int unprotectCalls = 0;
};

// Installs a fake for the lifetime of the object.
class ScopedFakeDataProtection
{
public:
    ScopedFakeDataProtection() { DataProtection::setInstanceForTest(&fake); }
    ~ScopedFakeDataProtection() { DataProtection::setInstanceForTest(nullptr); }
    FakeDataProtection fake;
};
