#include "ZevazoViv/ZevazoVivTranslate.h"

#include "Http/HttpRequest.h"
#include "Utils/ServiceSettings.h"
#include "ZevazoViv/ZevazoVivSign.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

ZevazoVivTranslate *ZevazoVivTranslate::getInstance()
{
    return sharedInstance([] { return new ZevazoVivTranslate; });
}

ZevazoVivTranslate::ZevazoVivTranslate() : mHttpRequest(HttpRequest::getInstance()) {}

QString ZevazoVivTranslate::translateUrl()
{
    return serviceBaseUrl(ServiceAddress::ZevazovivTranslate) + QStringLiteral("/api/translat");
}

QByteArray ZevazoVivTranslate::getParams(const QString &content, const QString &sourceLang,
                                         const QString &targetLang)
{
    mContent = ZevazoVivSign::untilNul(content).toUtf8();
    mSourceLang = sourceLang;
    mTargetLang = targetLang;
    return getParams();
}

QByteArray ZevazoVivTranslate::getParams()
{
    const QString content = QString::fromUtf8(mContent);
    const QString salt = ZevazoVivSign::timestamp();
    QJsonObject body;
    body.insert(QStringLiteral("appKey"), ZevazoVivSign::appKey());
    body.insert(QStringLiteral("content"), content);
    body.insert(QStringLiteral("salt"), salt);
    body.insert(QStringLiteral("sign"),
                ZevazoVivSign::sign({content, salt, mSourceLang, mTargetLang}));
    body.insert(QStringLiteral("sourceLang"), mSourceLang);
    body.insert(QStringLiteral("tragetLang"), mTargetLang);
    return ZevazoVivSign::envelope(body, ZevazoVivSign::sysWindows());
}

namespace {
// Logs the code and message; true when the code reports success.
bool readStatus(const QJsonObject &object)
{
    if (!object.contains(QStringLiteral("code")))
        return false;
    const int code = object.value(QStringLiteral("code")).toInt(0);
    const QString msg = object.value(QStringLiteral("msg")).toString();
    qDebug().noquote().nospace() << "code :" << code << ", msg: " << msg;
    return code == ZevazoVivSign::SuccessCode;
}
}  // namespace

bool ZevazoVivTranslate::parseResult(const QByteArray &data, QString *result)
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

void ZevazoVivTranslate::toTranslate(const QString &content, const QString &sourceLang,
                                     const QString &targetLang)
{
    const QByteArray params = getParams(content, sourceLang, targetLang);
    // The body carries the signature but never the secret itself.
    qDebug().noquote().nospace() << "params: " << QString::fromUtf8(params);
    QByteArray reply;
    const bool ok = mHttpRequest->syncPost(translateUrl(), params, &reply);
    qDebug().noquote().nospace() << "post error: " << (ok ? "true" : "false");
    if (!reply.isEmpty()) {
        qDebug().noquote().nospace() << "response size: " << reply.size();
        parseResult(reply);
    }
}

void ZevazoVivTranslate::parseResult(const QByteArray &data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject() || !readStatus(doc.object()))
        return;
    const QJsonValue body = doc.object().value(QStringLiteral("body"));
    if (body.isObject() && body.toObject().contains(QStringLiteral("translatedText")))
        qDebug().noquote().nospace()
            << "result: " << body.toObject().value(QStringLiteral("translatedText")).toString();
}
