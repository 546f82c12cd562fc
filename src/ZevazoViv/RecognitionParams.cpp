/*
 * Holds the settings of a recognition request and renders them on demand. The constructor takes
 * the cuid, the id and the base address from the service settings; setters can replace the first
 * two, while the address stays as built.
 */
#include "ZevazoViv/RecognitionParams.h"

#include "Utils/ServiceSettings.h"
#include "Utils/SignUtils.h"

#include <QJsonDocument>
#include <QJsonObject>

RecognitionParams::RecognitionParams()
    : mCuid(ServiceSettings::getInstance()->value(ServiceKey::OpenAsrCuid))
    , mFormat(QStringLiteral("pcm"))
    , mId(ServiceSettings::getInstance()->value(ServiceKey::OpenAsrId))
    , mUrl(serviceBaseUrl(ServiceAddress::OpenAsr) + QStringLiteral("/open/asr"))
{
}

QString RecognitionParams::getUrl() const
{
    // Encoding covers the id alone, so an "&" in it cannot begin another parameter.
    return mUrl + QStringLiteral("?id=") + urlEncode(mId);
}

QString RecognitionParams::toJsonText() const
{
    // Written by the JSON writer so quotes and backslashes in the texts are
    // escaped; QJsonObject keeps the keys in ascending order.
    QJsonObject object;
    object.insert(QStringLiteral("apikey"), mApiKey);
    object.insert(QStringLiteral("appid"), mAppId);
    object.insert(QStringLiteral("cuid"), mCuid);
    object.insert(QStringLiteral("format"), mFormat);
    object.insert(QStringLiteral("sample_rate"), mSampleRate);
    object.insert(QStringLiteral("secretkey"), mSecretKey);
    object.insert(QStringLiteral("task_id"), mTaskId);
    // toJson() returns UTF-8 bytes, hence fromUtf8().
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
