#include "Http/ZevazoVivTranslateBody.h"

#include "Utils/ServiceSettings.h"
#include "Utils/ZevazoVivSign.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace ZevazoVivTranslateBody {

QString url()
{
    return serviceBaseUrl(ServiceAddress::ZevazovivTranslate) + QStringLiteral("/api/translat");
}

QByteArray params(const QString &text, const QString &sourceLang, const QString &targetLang)
{
    // Signed and sent as it goes out in UTF-8, up to its first NUL.
    const QString content = QString::fromUtf8(ZevazoVivSign::untilNul(text).toUtf8());
    const QString salt = ZevazoVivSign::timestamp();
    QJsonObject body;
    body.insert(QStringLiteral("appKey"), ZevazoVivSign::appKey());
    body.insert(QStringLiteral("content"), content);
    body.insert(QStringLiteral("salt"), salt);
    body.insert(QStringLiteral("sign"),
                ZevazoVivSign::sign({content, salt, sourceLang, targetLang}));
    body.insert(QStringLiteral("sourceLang"), sourceLang);
    body.insert(QStringLiteral("tragetLang"), targetLang);
    return ZevazoVivSign::envelope(body, ZevazoVivSign::sysWindows());
}

bool readStatus(const QJsonObject &object)
{
    if (!object.contains(QStringLiteral("code")))
        return false;
    const int code = object.value(QStringLiteral("code")).toInt(0);
    const QString msg = object.value(QStringLiteral("msg")).toString();
    qDebug().noquote().nospace() << "code :" << code << ", msg: " << msg;
    return code == ZevazoVivSign::SuccessCode;
}

bool parseResult(const QByteArray &data, QString *result)
{
    // Only a reply that is not JSON fails; a service error leaves the result as it was, so
    // the caller shows its own text for a missing translation.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    if (!doc.isObject())
        return true;
    const QJsonObject object = doc.object();
    if (!readStatus(object))
        return true;
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (body.isObject() && body.toObject().contains(QStringLiteral("translatedText")))
        *result = body.toObject().value(QStringLiteral("translatedText")).toString();
    return true;
}

}  // namespace ZevazoVivTranslateBody
