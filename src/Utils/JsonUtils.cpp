#include "Utils/JsonUtils.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>
#include <cmath>

namespace {

bool parse(const QByteArray &body, QJsonDocument *doc)
{
    QJsonParseError error{};
    *doc = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError;
}

void readInt(const QJsonObject &object, const char *key, int *field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return;
    *field = 0;
    if (!value.isDouble())
        return;
    const double number = value.toDouble();
    if (std::isfinite(number) && std::floor(number) == number && number >= INT_MIN
        && number <= INT_MAX)
        *field = static_cast<int>(number);
}

void readText(const QJsonObject &object, const char *key, QString *field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isUndefined())
        *field = value.isString() ? value.toString() : QString();
}

int codeOf(const QJsonObject &object)
{
    int code = 0;
    readInt(object, "code", &code);
    return code;
}

void read(const QJsonObject &o, VersionInfo *r)
{
    readInt(o, "id", &r->id);
    readText(o, "version", &r->version);
    readText(o, "description", &r->description);
    readText(o, "file", &r->file);
    readText(o, "date", &r->date);
    readText(o, "enable", &r->enable);
    readText(o, "user", &r->user);
}

void read(const QJsonObject &o, DeviceInfo *r)
{
    readInt(o, "id", &r->id);
    readText(o, "vid", &r->vid);
    readText(o, "pid", &r->pid);
    readText(o, "customerName", &r->customerName);
    readText(o, "homeImage", &r->homeImage);
    readText(o, "explainImage", &r->explainImage);
    readText(o, "url", &r->url);
    readInt(o, "enable", &r->enable);
}

void read(const QJsonObject &o, Device *r)
{
    readInt(o, "id", &r->id);
    readText(o, "dongleFlashID", &r->dongleFlashID);
    readText(o, "remoteFlashID", &r->remoteFlashID);
}

void read(const QJsonObject &o, DeviceRecord *r)
{
    readInt(o, "id", &r->id);
    readInt(o, "device", &r->device);
    readText(o, "dongleFlashID", &r->dongleFlashID);
    readText(o, "remoteFlashID", &r->remoteFlashID);
    readText(o, "appVersion", &r->appVersion);
    readText(o, "bootTime", &r->bootTime);
    readText(o, "shutdownTime", &r->shutdownTime);
}

void read(const QJsonObject &o, DeviceOpenTime *r)
{
    readInt(o, "id", &r->id);
    readInt(o, "time", &r->time);
}

void read(const QJsonObject &o, IpInfo *r)
{
    readInt(o, "id", &r->id);
    readText(o, "ip", &r->ip);
    readText(o, "country", &r->country);
    readText(o, "country_id", &r->country_id);
    readText(o, "area", &r->area);
    readText(o, "area_id", &r->area_id);
    readText(o, "region", &r->region);
    readText(o, "region_id", &r->region_id);
    readText(o, "city", &r->city);
    readText(o, "city_id", &r->city_id);
    readText(o, "county", &r->county);
    readText(o, "county_id", &r->county_id);
    readText(o, "isp", &r->isp);
    readText(o, "isp_id", &r->isp_id);
}

void read(const QJsonObject &o, DirectUI *r)
{
    readInt(o, "id", &r->id);
    readText(o, "softwareName", &r->softwareName);
    readText(o, "uiName", &r->uiName);
    readInt(o, "edit", &r->edit);
}

void read(const QJsonObject &o, CalendarPhrases *r)
{
    readInt(o, "id", &r->id);
    readText(o, "title", &r->title);
    readText(o, "content", &r->content);
    readText(o, "link", &r->link);
    readInt(o, "level", &r->level);
}

void read(const QJsonObject &o, SemanticParsingResult *r)
{
    readText(o, "structure", &r->structure);
    readInt(o, "serviceCategory", &r->serviceCategory);
    readInt(o, "serviceModel", &r->serviceModel);
    readInt(o, "saveService", &r->saveService);
    readInt(o, "isSearch", &r->isSearch);
    readInt(o, "enableUrl", &r->enableUrl);
    readText(o, "website", &r->website);
    readText(o, "searchUrl", &r->searchUrl);
    readText(o, "searchWord", &r->searchWord);
    readText(o, "hintContent", &r->hintContent);
}

void read(const QJsonObject &o, SemanticKeyword *r)
{
    readInt(o, "nounConcept", &r->nounConcept);
    readInt(o, "category", &r->category);
    readText(o, "applyDst", &r->applyDst);
    readText(o, "searchDst", &r->searchDst);
    readText(o, "keyword", &r->keyword);
    readInt(o, "active", &r->active);
    readInt(o, "weight", &r->weight);
    readText(o, "serviceName", &r->serviceName);
}

// Code 1 is required, "data" optional; with objectTolerant a document that
// is not an object is accepted as it stands.
template <typename Record>
bool parseOptionalData(const QByteArray &body, Record *record, bool objectTolerant)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    if (objectTolerant && !doc.isObject())
        return true;
    const QJsonObject object = doc.object();
    if (codeOf(object) != 1)
        return false;
    if (object.contains(QLatin1String("data")))
        read(object.value(QLatin1String("data")).toObject(), record);
    return true;
}

template <typename Record>
bool parseList(const QByteArray &body, QList<Record> *list, bool objectTolerant)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    if (objectTolerant && !doc.isObject())
        return true;
    const QJsonObject object = doc.object();
    if (codeOf(object) != 1)
        return false;
    const QJsonArray data = object.value(QLatin1String("data")).toArray();
    for (const QJsonValue &element : data) {
        Record record;
        read(element.toObject(), &record);
        list->append(record);
    }
    return true;
}

// Code 1 and "data" are required; *msg gets the envelope's message.
template <typename Record>
bool parseRequiredData(const QByteArray &body, Record *record, QString *missingDataMsg = nullptr)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    const QJsonObject object = doc.object();
    if (codeOf(object) != 1)
        return false;
    if (!object.contains(QLatin1String("data"))) {
        if (missingDataMsg)
            readText(object, "msg", missingDataMsg);
        return false;
    }
    read(object.value(QLatin1String("data")).toObject(), record);
    return true;
}

void readBaidu(const QJsonDocument &doc, BaiduTranslateMessage *message)
{
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    const QJsonValue code = object.value(QLatin1String("error_code"));
    if (code.isString()) {
        message->isError = 1;
        message->error_code = code.toString();
    }
    const QJsonValue msg = object.value(QLatin1String("error_msg"));
    if (msg.isString()) {
        message->isError = 1;
        message->error_msg = msg.toString();
    }
    if (object.value(QLatin1String("from")).isString())
        message->from = object.value(QLatin1String("from")).toString();
    if (object.value(QLatin1String("to")).isString())
        message->to = object.value(QLatin1String("to")).toString();
    const QJsonValue segments = object.value(QLatin1String("trans_result"));
    if (!segments.isArray())
        return;
    for (const QJsonValue &element : segments.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject segment = element.toObject();
        TransResult result;
        result.src = segment.value(QLatin1String("src")).toString();
        result.dst = segment.value(QLatin1String("dst")).toString();
        message->trans_result.append(result);
    }
}

} // namespace

HttpResult JsonUtils::parseBaseMsg(const QByteArray &body)
{
    HttpResult result;
    QJsonDocument doc;
    if (!parse(body, &doc))
        return result;
    const QJsonObject object = doc.object();
    readInt(object, "code", &result.code);
    readText(object, "msg", &result.msg);
    qDebug().noquote().nospace() << "code:" << result.code;
    qDebug().noquote().nospace() << "msg:" << result.msg;
    return result;
}

bool JsonUtils::getHttpResult(const QByteArray &body, HttpResult *result)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    const QJsonObject object = doc.object();
    readInt(object, "code", &result->code);
    readText(object, "msg", &result->msg);
    return doc.isObject();
}

int JsonUtils::envelopeCode(const QByteArray &body)
{
    QJsonDocument doc;
    return parse(body, &doc) ? codeOf(doc.object()) : 0;
}

bool JsonUtils::getAppVersion(const QByteArray &body, VersionInfo *info)
{
    return parseOptionalData(body, info, true);
}

VersionInfo JsonUtils::getVersionInfo(const QByteArray &body)
{
    VersionInfo info;
    getAppVersion(body, &info);
    return info;
}

bool JsonUtils::getDeviceOpenTime(const QByteArray &body, DeviceOpenTime *time)
{
    qDebug().noquote().nospace() << "parseDeviceOpenTime:" << QString::fromUtf8(body);
    return parseOptionalData(body, time, true);
}

bool JsonUtils::getDirectUIList(const QByteArray &body, QList<DirectUI> *list)
{
    qDebug().noquote().nospace() << "getDirectUIList:" << QString::fromUtf8(body);
    return parseList(body, list, true);
}

bool JsonUtils::getDeviceInfoList(const QByteArray &body, QList<DeviceInfo> *list)
{
    return parseList(body, list, false);
}

bool JsonUtils::getDevice(const QByteArray &body, Device *device)
{
    QString msg;
    bool missingData = false;
    QJsonDocument doc;
    if (parse(body, &doc)) {
        const QJsonObject object = doc.object();
        missingData = codeOf(object) == 1 && !object.contains(QLatin1String("data"));
    }
    const bool ok = parseRequiredData(body, device, &msg);
    if (missingData)
        qDebug().noquote().nospace() << "error:" << msg;
    return ok;
}

bool JsonUtils::getDeviceRecord(const QByteArray &body, DeviceRecord *record)
{
    return parseRequiredData(body, record);
}

bool JsonUtils::getCalendarPhrases(const QByteArray &body, CalendarPhrases *phrases)
{
    return parseRequiredData(body, phrases);
}

bool JsonUtils::getSemanticParsingResult(const QByteArray &body, SemanticParsingResult *result)
{
    return parseRequiredData(body, result);
}

bool JsonUtils::getSemanticKeyword(const QByteArray &body, SemanticKeyword *keyword)
{
    return parseRequiredData(body, keyword);
}

bool JsonUtils::getIpInfo(const QByteArray &body, IpInfo *info)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    const QJsonObject object = doc.object();
    if (object.contains(QLatin1String("data")))
        read(object.value(QLatin1String("data")).toObject(), info);
    return true;
}

bool JsonUtils::getGoogleTranslateResult(const QByteArray &body, GoogleTranslateResult *result)
{
    qDebug().noquote().nospace() << "Google Translate Result json: "
                                 << QStringLiteral("{%1}").arg(QString::fromUtf8(body));
    QJsonDocument doc;
    if (!parse(body, &doc)) {
        qDebug().noquote().nospace() << "parse json error";
        return false;
    }
    if (!doc.isArray())
        return true;
    const QJsonValue segmentsValue = doc.array().at(0);
    if (!segmentsValue.isArray())
        return true;
    const QJsonArray segments = segmentsValue.toArray();
    if (!segments.at(0).isArray() || segments.at(0).toArray().at(0).isArray())
        return true;
    QString text;
    for (const QJsonValue &segment : segments)
        text += segment.toArray().at(0).toString();
    result->text = text;
    return true;
}

bool JsonUtils::getBaiduTranslateMessage(const QByteArray &body, BaiduTranslateMessage *message)
{
    QJsonDocument doc;
    if (parse(body, &doc))
        readBaidu(doc, message);
    return true;
}

BaiduTranslateMessage JsonUtils::jsonParse(const QString &text)
{
    qDebug().noquote().nospace() << "jsonParse:" << text;
    BaiduTranslateMessage message;
    QJsonDocument doc;
    if (parse(text.toUtf8(), &doc))
        readBaidu(doc, &message);
    return message;
}
