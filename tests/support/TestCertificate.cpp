/*
 * Makes a self-signed certificate and its key by running openssl once, and reuses them when both
 * files are already in the directory. The two paths are set before anything can fail, so they name
 * the expected files even after make returns false.
 */
#include "TestCertificate.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>

bool TestCertificate::make(const QString &dir)
{
    QDir().mkpath(dir);
    certPath = dir + QStringLiteral("/cert.pem");
    keyPath = dir + QStringLiteral("/key.pem");
    if (QFile::exists(certPath) && QFile::exists(keyPath))
        return true;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    // A program that could not be started ends up here too, because waitForFinished then returns
    // false; a started one gets 30 seconds.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        qWarning().noquote().nospace()
            << "openssl failed: " << QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return QFile::exists(certPath) && QFile::exists(keyPath);
}
