#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Authenticode check of a downloaded program, done by "osslsigncode verify"
// against one trusted CA file and the pinned SHA-256 fingerprint of the
// publisher's signing certificate. Without both pins nothing is trusted.
namespace CodeSignature {

struct Result
{
    bool trusted = false;
    QString detail;  // why, for the log
    // False when no trusted publisher is set, so nothing could be trusted.
    bool configured = true;
};

using ResultFunc = std::function<void(const Result &)>;

// The fingerprint as 64 hex digits (colons and blanks removed, upper case),
// or empty when the text is no SHA-256 fingerprint.
QString normalisedFingerprint(const QString &text);

// Runs the check without blocking; done runs once on context's thread,
// never after context is gone.
void verify(const QString &file, const QString &caFile, const QString &publisherSha256,
            QObject *context, ResultFunc done);

}  // namespace CodeSignature
