/*
 * Turns a text and its language pair into a translation request body and reads the reply, leaving
 * the format of both to ZevazoVivTranslateBody. The three-argument getParams stores its input in
 * members and the one without arguments builds the body from them, so the first must run before
 * the second has a text to send. toTranslate takes the whole path in one blocking call: store,
 * build, post, log.
 */
#include "ZevazoViv/ZevazoVivTranslate.h"

#include "Http/HttpRequest.h"
#include "Http/ZevazoVivTranslateBody.h"
#include "Utils/ZevazoVivSign.h"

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
    return ZevazoVivTranslateBody::url();
}

QByteArray ZevazoVivTranslate::getParams(const QString &content, const QString &sourceLang,
                                         const QString &targetLang)
{
    // Replaces what an earlier call stored: there is room for one request, so getParams() repeats
    // the newest text.
    mContent = ZevazoVivSign::untilNul(content).toUtf8();
    mSourceLang = sourceLang;
    mTargetLang = targetLang;
    return getParams();
}

QByteArray ZevazoVivTranslate::getParams()
{
    return ZevazoVivTranslateBody::params(QString::fromUtf8(mContent), mSourceLang, mTargetLang);
}

bool ZevazoVivTranslate::parseResult(const QByteArray &data, QString *result)
{
    return ZevazoVivTranslateBody::parseResult(data, result);
}

void ZevazoVivTranslate::toTranslate(const QString &content, const QString &sourceLang,
                                     const QString &targetLang)
{
    const QByteArray params = getParams(content, sourceLang, targetLang);
    // The body holds the user's text: only its size is logged.
    qDebug().noquote().nospace() << "params: " << content.size() << " characters of text";
    QByteArray reply;
    const bool ok = mHttpRequest->syncPost(translateUrl(), params, &reply);
    qDebug().noquote().nospace() << "post error: " << (ok ? "true" : "false");
    // The reply decides here, not ok: a failed post that still brought bytes is parsed too.
    if (!reply.isEmpty()) {
        qDebug().noquote().nospace() << "response size: " << reply.size();
        parseResult(reply);
    }
}

void ZevazoVivTranslate::parseResult(const QByteArray &data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    // Invalid JSON gives a null document, which isObject() rejects before any status is read.
    if (!doc.isObject() || !ZevazoVivTranslateBody::readStatus(doc.object()))
        return;
    const QJsonValue body = doc.object().value(QStringLiteral("body"));
    // A translatedText that is not a string is logged as empty text.
    if (body.isObject() && body.toObject().contains(QStringLiteral("translatedText")))
        qDebug().noquote().nospace()
            << "result: " << body.toObject().value(QStringLiteral("translatedText")).toString();
}
