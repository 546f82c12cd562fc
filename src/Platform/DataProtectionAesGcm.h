#pragma once

#include "Platform/DataProtection.h"

#include <QString>

// AES-256-GCM, key in a 0600 file "protect.key" in the data folder, created
// on first use. Sealed form: 12-byte nonce, cipher text, 16-byte tag.
class AesGcmDataProtection : public DataProtection
{
public:
    bool protect(const QByteArray &plain, QByteArray *out) override;
    bool unprotect(const QByteArray &sealed, QByteArray *out) override;

    static QString keyFilePath();

private:
    bool loadKey(QByteArray *key);
};
