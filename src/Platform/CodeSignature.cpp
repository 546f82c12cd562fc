/*
 * Turns a signature check by an external tool into one Result passed to a callback. The pins and
 * both paths are tested first, so a bad setting or missing file is answered without starting a
 * process. Otherwise the tool's outcome sets the verdict and the end of its output the detail.
 */
#include "Platform/CodeSignature.h"

#include "Platform/ToolProcess.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kVerifyLimitMs = 60000;

void answer(QObject *context, CodeSignature::ResultFunc done, CodeSignature::Result result)
{
    // The zero timer delivers early failures from the event loop, so done never runs inside verify
    // itself.
    QTimer::singleShot(0, context, [done, result]() { done(result); });
}

}  // namespace

QString CodeSignature::normalisedFingerprint(const QString &text)
{
    QString hex = text;
    hex.remove(QRegularExpression(QStringLiteral("[\\s:]")));
    // Whitespace is already gone, so $ cannot match ahead of a trailing newline.
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!sha256.match(hex).hasMatch())
        return QString();
    return hex.toUpper();
}

void CodeSignature::verify(const QString &file, const QString &caFile,
                           const QString &publisherSha256, QObject *context, ResultFunc done)
{
    const QString fingerprint = normalisedFingerprint(publisherSha256);
    // A malformed fingerprint normalises to empty and so counts as not configured, just like a
    // missing one.
    if (caFile.isEmpty() || fingerprint.isEmpty()) {
        answer(context, done, {false, QStringLiteral("no trusted publisher configured"), false});
        return;
    }
    if (!QFileInfo(caFile).isFile()) {
        answer(context, done, {false, QStringLiteral("trusted CA file missing: ") + caFile});
        return;
    }
    if (!QFileInfo(file).isFile()) {
        answer(context, done, {false, QStringLiteral("no such file")});
        return;
    }

    // An argument list: the file name never reaches a shell.
    ToolProcess::run(
        QStringLiteral("osslsigncode"),
        {QStringLiteral("verify"), QStringLiteral("-in"), file, QStringLiteral("-CAfile"), caFile,
         QStringLiteral("-require-leaf-hash"), QStringLiteral("sha256:") + fingerprint},
        kVerifyLimitMs, context,
        [done](const ToolProcess::Result &result) {
            if (!result.started) {
                done({false, QStringLiteral("osslsigncode cannot be started")});
                return;
            }
            const QString output = QString::fromLocal8Bit(result.output).trimmed();
            // Keeps the last two lines, joined by a space: "a\nb\nc" gives "b c". Trimming first
            // stops a final newline from counting as a line.
            const QString last = output.section(QLatin1Char('\n'), -2).simplified();
            done(
                {result.ok,
                 (result.ok ? QStringLiteral("verified: ") : QStringLiteral("rejected: ")) + last});
        },
        QProcess::MergedChannels);
}
