#pragma once

#include <QString>

// A self-signed certificate for "localhost" and 127.0.0.1, made with the
// openssl command, so HTTPS fakes can be trusted through a CA-bundle setting.
struct TestCertificate
{
    QString certPath;
    QString keyPath;

    // Writes cert.pem and key.pem into dir; false when openssl failed.
    bool make(const QString &dir);
};
