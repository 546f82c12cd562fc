#pragma once

#include <QByteArray>
#include <QString>

// A code-signing world of its own for the installer checks: a trusted CA
// with a publisher certificate, and a second CA with a look-alike publisher.
// Made with openssl; files are signed with osslsigncode.
class TestCodeSigning
{
public:
    // Writes the keys and certificates into dir; false when a tool failed.
    bool make(const QString &dir);

    QString caFile() const { return mDir + QStringLiteral("/ca.pem"); }
    // SHA-256 fingerprint of the trusted publisher's certificate, 64 hex digits.
    QString publisherSha256() const { return mFingerprint; }

    // A minimal PE program file (Authenticode needs one to sign).
    static QByteArray unsignedProgram();
    // Signs in into out with the trusted publisher, or with the look-alike
    // of the other CA.
    bool sign(const QString &in, const QString &out, bool trustedPublisher = true) const;
    // The signed program as bytes (trusted or look-alike), for a fake server.
    QByteArray signedProgram(bool trustedPublisher = true) const;

private:
    QString mDir;
    QString mFingerprint;
};
