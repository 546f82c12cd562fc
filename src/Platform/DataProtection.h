#pragma once

#include "Platform/SingleInstance.h"

#include <QByteArray>

// Per-user protection of small secrets (the proxy credentials of the settings
// file). Windows would use the system's data protection; here it is
// AES-256-GCM with a random key that only the user can read.
class DataProtection : public SingleInstance<DataProtection>
{
public:
    virtual ~DataProtection() = default;

    // Both return false and leave *out untouched on any failure.
    virtual bool protect(const QByteArray &plain, QByteArray *out) = 0;
    virtual bool unprotect(const QByteArray &sealed, QByteArray *out) = 0;

    // The process-wide backend; tests may replace it (ownership stays with
    // the caller, nullptr restores the default).
    static DataProtection *instance();
};
