/*
 * Builds the signature and the JSON wrapper of a request from settings that are looked up again on
 * each call. envelope inserts the body as given, so signature and salt must already be where the
 * request needs them.
 */
#include "Utils/ZevazoVivSign.h"

#include "Utils/ServiceSettings.h"
#include "Utils/SignUtils.h"

#include <QDateTime>
#include <QJsonDocument>

namespace ZevazoVivSign {

namespace {
QString appSecret()
{
    return ServiceSettings::getInstance()->value(ServiceKey::ZevazovivAppSecret);
}
}  // namespace

QString appKey()
{
    return ServiceSettings::getInstance()->value(ServiceKey::ZevazovivAppKey);
}

QString deviceId()
{
    return ServiceSettings::getInstance()->value(ServiceKey::ZevazovivDeviceId);
}

QString timestamp()
{
    // Each call reads the clock anew: a caller that both signs and sends the value should keep one
    // result.
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

QString sign(const QStringList &signedFields)
{
    // Joined without separators: fields "a" and "b" hash as key + "ab" + secret.
    return md5Hex(appKey() + signedFields.join(QString()) + appSecret());
}

QString untilNul(const QString &text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QByteArray envelope(const QJsonObject &body, const QString &sys)
{
    QJsonObject root;
    root.insert(QStringLiteral("body"), body);
    root.insert(QStringLiteral("sys"), sys);
    root.insert(QStringLiteral("sysVer"), QStringLiteral("1.0.0"));
    root.insert(QStringLiteral("ver"), QStringLiteral("1.0"));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace ZevazoVivSign
