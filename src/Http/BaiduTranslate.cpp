/*
 * Signs one text translation request for Baidu and returns its complete GET address, reading the
 * credentials from the settings on each call.
 */
#include "Http/BaiduTranslate.h"

#include "Utils/ServiceSettings.h"
#include "Utils/SignUtils.h"

#include <QStringList>

#include <cstdlib>

BaiduTranslate *BaiduTranslate::getInstance()
{
    return sharedInstance([] { return new BaiduTranslate; });
}

QString BaiduTranslate::getTranslateUrl(const QString &from, const QString &to, const QString &text)
{
    ServiceSettings *settings = ServiceSettings::getInstance();
    const QString appId = settings->value(ServiceKey::BaiduTranslateAppId);
    const QString key = settings->value(ServiceKey::BaiduTranslateKey);
    const QString salt = QString::number(std::rand() % 32768);
    // The service computes the same MD5 from the decoded query, so the order of the parts is fixed
    // and the text goes in before urlEncode().
    const QString sign = md5Hex(appId + text + salt + key);
    const QString base = serviceBaseUrl(ServiceAddress::BaiduTranslate);
    return base
           + fillTemplate(
               QStringLiteral(
                   "/api/trans/vip/translate?q=%1&from=%2&to=%3&appid=%4&salt=%5&sign=%6"),
               {urlEncode(text), urlEncode(from), urlEncode(to), urlEncode(appId), urlEncode(salt),
                urlEncode(sign)});
}
