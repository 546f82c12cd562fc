#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The envelope, time stamp and signature shared by every ZevazoViv request.
// The application key, secret and device identifier are settings of
// "services.ini"; the secret only ever enters the signature.
namespace ZevazoVivSign {

QString appKey();    // "zevazovivAppKey"
QString deviceId();  // "zevazovivDeviceId"

// Whole seconds since 1970-01-01 UTC, in decimal: the "salt" of a request.
QString timestamp();

// md5Hex(application key + fields in order + application secret).
QString sign(const QStringList &signedFields);

// A text up to its first NUL character, as it is signed and sent.
QString untilNul(const QString &text);

// {"body": body, "sys": sys, "sysVer": "1.0.0", "ver": "1.0"} written as
// compact JSON (members of every object in ascending key order).
QByteArray envelope(const QJsonObject &body, const QString &sys);

// The platform words of the envelope.
inline QString sysWindows()
{
    return QStringLiteral("windows");
}
inline QString sysAndroid()
{
    return QStringLiteral("andriod");
}

// Result code of a successful reply.
constexpr int SuccessCode = 8000;

}  // namespace ZevazoVivSign
