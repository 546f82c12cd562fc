#include "Platform/CodeSignature.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kVerifyLimitMs = 60000;

void answer(QObject *context, CodeSignature::ResultFunc done, CodeSignature::Result result)
{
    QTimer::singleShot(0, context, [done, result]() { done(result); });
}

}  // namespace

QString CodeSignature::normalisedFingerprint(const QString &text)
{
    QString hex = text;
    hex.remove(QRegularExpression(QStringLiteral("[\\s:]")));
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!sha256.match(hex).hasMatch())
        return QString();
    return hex.toUpper();
}

void CodeSignature::verify(const QString &file, const QString &caFile,
                           const QString &publisherSha256, QObject *context, ResultFunc done)
{
    const QString fingerprint = normalisedFingerprint(publisherSha256);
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

    // Not a child of context: a QProcess that its parent deletes reports
    // its end from the destructor, into a caller that is half gone.
    auto *process = new QProcess;
    const QPointer<QObject> receiver(context);
    QObject::connect(context, &QObject::destroyed, process, [process]() {
        process->disconnect();
        process->kill();
        process->waitForFinished(2000);
        process->deleteLater();
    });
    process->setProcessChannelMode(QProcess::MergedChannels);
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, process, [process]() { process->kill(); });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, done, receiver](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;  // a crash or kill still ends in finished
                         process->deleteLater();
                         if (receiver)
                             done({false, QStringLiteral("osslsigncode cannot be started")});
                     });
    QObject::connect(
        process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
        [process, done, receiver](int code, QProcess::ExitStatus status) {
            const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
            process->deleteLater();
            if (!receiver)
                return;
            const bool ok = status == QProcess::NormalExit && code == 0;
            const QString last = output.section(QLatin1Char('\n'), -2).simplified();
            done({ok, (ok ? QStringLiteral("verified: ") : QStringLiteral("rejected: ")) + last});
        });
    // An argument list: the file name never reaches a shell.
    process->start(QStringLiteral("osslsigncode"),
                   {QStringLiteral("verify"), QStringLiteral("-in"), file,
                    QStringLiteral("-CAfile"), caFile, QStringLiteral("-require-leaf-hash"),
                    QStringLiteral("sha256:") + fingerprint});
    limit->start(kVerifyLimitMs);
}
