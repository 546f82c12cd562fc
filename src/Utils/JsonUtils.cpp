/*
 * Converts JSON replies into records and records into request bodies. A table per record pairs
 * each JSON key with a member and says whether it is read, sent or both; the templates read and
 * write walk these tables, so a new member normally needs just a new table row. Most replies are
 * an envelope with "code" and "data", opened by openEnvelope and handled by one of three shapes:
 * optional data, required data or a list. The translation replies have their own layouts and are
 * read by hand. A key absent from a reply leaves its member unchanged, so the defaults come from
 * the record passed in.
 */
#include "Utils/JsonUtils.h"

#include "Utils/CommonUtils.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>
#include <cmath>

namespace {

// On failure *doc is a null document, so the result has to be checked first where a broken reply
// must be told from an empty one. An empty body is an error too.
bool parse(const QByteArray &body, QJsonDocument *doc)
{
    QJsonParseError error{};
    *doc = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError;
}

// Three outcomes: an absent key leaves *field alone, a whole number in the range of int is stored,
// and anything else present gives 0. So 3.0 is stored as 3, while 2.5, "7", null and 3000000000
// give 0.
void readInt(const QJsonObject &object, const char *key, int *field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return;
    *field = 0;
    if (!value.isDouble())
        return;
    const double number = value.toDouble();
    // The range is tested before the cast, because converting a double that does not fit into an
    // int is undefined behaviour.
    if (std::isfinite(number) && std::floor(number) == number && number >= INT_MIN
        && number <= INT_MAX)
        *field = static_cast<int>(number);
}

// Same rule as readInt: an absent key keeps the old text, while a value of another type, such as a
// number or null, clears it.
void readText(const QJsonObject &object, const char *key, QString *field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isUndefined())
        *field = value.isString() ? value.toString() : QString();
}

// Where a member of a record travels: read from replies, sent in request
// bodies, or both.
enum FieldUse : unsigned { Read = 1, Sent = 2 };

// One member of a record and its key in the JSON object.
template <typename Record>
struct RecordField
{
    // The type of the member pointer picks the constructor, so a table row sets either number or
    // text and the other stays null. read and write rely on this when they test number alone.
    constexpr RecordField(const char *key, int Record::*number, unsigned use = Read)
        : key(key), number(number), use(use)
    {
    }
    constexpr RecordField(const char *key, QString Record::*text, unsigned use = Read)
        : key(key), text(text), use(use)
    {
    }

    // Points at a string literal in the tables and is looked up as Latin-1, so keys must stay
    // within that character set.
    const char *key;
    int Record::*number = nullptr;
    QString Record::*text = nullptr;
    unsigned use = Read;
};

// The members of each record, as replies give them and as requests send them.
constexpr RecordField<HttpResult> kHttpResultFields[] = {{"code", &HttpResult::code},
                                                         {"msg", &HttpResult::msg}};

// Rows without a third argument are only read, so passing this table to write would give an empty
// object.
constexpr RecordField<VersionInfo> kVersionInfoFields[] = {
    {"id", &VersionInfo::id},
    {"version", &VersionInfo::version},
    {"description", &VersionInfo::description},
    {"file", &VersionInfo::file},
    {"date", &VersionInfo::date},
    {"enable", &VersionInfo::enable},
    {"user", &VersionInfo::user}};

constexpr RecordField<DeviceInfo> kDeviceInfoFields[] = {
    {"id", &DeviceInfo::id},
    {"vid", &DeviceInfo::vid},
    {"pid", &DeviceInfo::pid},
    {"customerName", &DeviceInfo::customerName},
    {"homeImage", &DeviceInfo::homeImage},
    {"explainImage", &DeviceInfo::explainImage},
    {"url", &DeviceInfo::url},
    {"enable", &DeviceInfo::enable}};

// The id is taken from replies but not sent back. createDate and online go the other way: a reply
// that holds them does not change the record.
constexpr RecordField<Device> kDeviceFields[] = {
    {"id", &Device::id},
    {"dongleFlashID", &Device::dongleFlashID, Read | Sent},
    {"remoteFlashID", &Device::remoteFlashID, Read | Sent},
    {"createDate", &Device::createDate, Sent},
    {"online", &Device::online, Sent}};

// ip and systemVersion are only sent; id, bootTime and shutdownTime are only read. Changing the
// use of a row changes the request body or the reading of replies, with no other code to adapt.
constexpr RecordField<DeviceRecord> kDeviceRecordFields[] = {
    {"id", &DeviceRecord::id},
    {"device", &DeviceRecord::device, Read | Sent},
    {"dongleFlashID", &DeviceRecord::dongleFlashID, Read | Sent},
    {"remoteFlashID", &DeviceRecord::remoteFlashID, Read | Sent},
    {"ip", &DeviceRecord::ip, Sent},
    {"appVersion", &DeviceRecord::appVersion, Read | Sent},
    {"bootTime", &DeviceRecord::bootTime},
    {"shutdownTime", &DeviceRecord::shutdownTime},
    {"systemVersion", &DeviceRecord::systemVersion, Sent}};

constexpr RecordField<DeviceOpenTime> kDeviceOpenTimeFields[] = {{"id", &DeviceOpenTime::id},
                                                                 {"time", &DeviceOpenTime::time}};

// Shorthand for the table below, where every row but id travels both ways.
constexpr unsigned kBoth = Read | Sent;
constexpr RecordField<IpInfo> kIpInfoFields[] = {{"id", &IpInfo::id},
                                                 {"ip", &IpInfo::ip, kBoth},
                                                 {"country", &IpInfo::country, kBoth},
                                                 {"country_id", &IpInfo::country_id, kBoth},
                                                 {"area", &IpInfo::area, kBoth},
                                                 {"area_id", &IpInfo::area_id, kBoth},
                                                 {"region", &IpInfo::region, kBoth},
                                                 {"region_id", &IpInfo::region_id, kBoth},
                                                 {"city", &IpInfo::city, kBoth},
                                                 {"city_id", &IpInfo::city_id, kBoth},
                                                 {"county", &IpInfo::county, kBoth},
                                                 {"county_id", &IpInfo::county_id, kBoth},
                                                 {"isp", &IpInfo::isp, kBoth},
                                                 {"isp_id", &IpInfo::isp_id, kBoth}};

constexpr RecordField<DirectUI> kDirectUIFields[] = {{"id", &DirectUI::id},
                                                     {"softwareName", &DirectUI::softwareName},
                                                     {"uiName", &DirectUI::uiName},
                                                     {"edit", &DirectUI::edit}};

constexpr RecordField<CalendarPhrases> kCalendarPhrasesFields[] = {
    {"id", &CalendarPhrases::id},
    {"title", &CalendarPhrases::title},
    {"content", &CalendarPhrases::content},
    {"link", &CalendarPhrases::link},
    {"level", &CalendarPhrases::level}};

constexpr RecordField<SemanticParsingResult> kSemanticParsingResultFields[] = {
    {"structure", &SemanticParsingResult::structure},
    {"serviceCategory", &SemanticParsingResult::serviceCategory},
    {"serviceModel", &SemanticParsingResult::serviceModel},
    {"saveService", &SemanticParsingResult::saveService},
    {"isSearch", &SemanticParsingResult::isSearch},
    {"enableUrl", &SemanticParsingResult::enableUrl},
    {"website", &SemanticParsingResult::website},
    {"searchUrl", &SemanticParsingResult::searchUrl},
    {"searchWord", &SemanticParsingResult::searchWord},
    {"hintContent", &SemanticParsingResult::hintContent}};

constexpr RecordField<SemanticKeyword> kSemanticKeywordFields[] = {
    {"nounConcept", &SemanticKeyword::nounConcept}, {"category", &SemanticKeyword::category},
    {"applyDst", &SemanticKeyword::applyDst},       {"searchDst", &SemanticKeyword::searchDst},
    {"keyword", &SemanticKeyword::keyword},         {"active", &SemanticKeyword::active},
    {"weight", &SemanticKeyword::weight},           {"serviceName", &SemanticKeyword::serviceName}};

// Keys that the table does not name are ignored, and an empty object leaves the record as it was.
// Table is deduced as an array type, so the loop knows its length; a plain pointer would not do.
template <typename Record, typename Table>
void read(const QJsonObject &object, const Table &fields, Record *record)
{
    for (const RecordField<Record> &field : fields) {
        if (!(field.use & Read))
            continue;
        if (field.number)
            readInt(object, field.key, &(record->*field.number));
        else
            readText(object, field.key, &(record->*field.text));
    }
}

// Every member marked Sent goes into the body, even when it is 0 or empty. QJsonObject sorts its
// keys, so the order of the rows has no effect on the output.
template <typename Record, typename Table>
QJsonObject write(const Table &fields, const Record &record)
{
    QJsonObject object;
    for (const RecordField<Record> &field : fields) {
        if (!(field.use & Sent))
            continue;
        if (field.number)
            object.insert(QLatin1String(field.key), record.*field.number);
        else
            object.insert(QLatin1String(field.key), record.*field.text);
    }
    return object;
}

// An absent code counts as 0, and so does one sent as the string "1", because readInt takes
// numbers only. openEnvelope then refuses the reply.
int codeOf(const QJsonObject &object)
{
    int code = 0;
    readInt(object, "code", &code);
    return code;
}

// Not JSON, or a code other than 1, is refused. A document that is not an
// object is refused too unless objectTolerant, where it is accepted with
// nothing to read in it (*object stays empty).
bool openEnvelope(const QByteArray &body, bool objectTolerant, QJsonObject *object)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    // The body [] ends here: with objectTolerant the caller sees success and an empty object,
    // otherwise a refusal.
    if (!doc.isObject())
        return objectTolerant;
    *object = doc.object();
    // *object is already filled when the code is refused, so callers must go by the result.
    return codeOf(*object) == 1;
}

// Without "data", or with "data" that is not an object, the record keeps its values; toObject()
// gives an empty object in the second case.
template <typename Record, typename Table>
void readData(const QJsonObject &object, const Table &fields, Record *record)
{
    if (object.contains(QLatin1String("data")))
        read(object.value(QLatin1String("data")).toObject(), fields, record);
}

// Code 1 is required, "data" optional.
template <typename Record, typename Table>
bool parseOptionalData(const QByteArray &body, const Table &fields, Record *record,
                       bool objectTolerant)
{
    QJsonObject object;
    if (!openEnvelope(body, objectTolerant, &object))
        return false;
    // After a tolerated body that is not an object there is no "data" either, so the caller gets
    // true with an unchanged record.
    readData(object, fields, record);
    return true;
}

// Appends to the list without clearing it, so entries from an earlier call stay in front. Absent
// "data", or "data" that is not an array, counts as an empty list and still succeeds.
template <typename Record, typename Table>
bool parseList(const QByteArray &body, const Table &fields, QList<Record> *list,
               bool objectTolerant)
{
    QJsonObject object;
    if (!openEnvelope(body, objectTolerant, &object))
        return false;
    const QJsonArray data = object.value(QLatin1String("data")).toArray();
    for (const QJsonValue &element : data) {
        // A fresh record for each element keeps values of one from leaking into the next. An
        // element that is not an object still adds an entry with default values: [{"id":1},5]
        // appends two.
        Record record;
        read(element.toObject(), fields, &record);
        list->append(record);
    }
    return true;
}

// Code 1 and "data" are required; logMissingData reports the envelope's
// message when "data" is what is missing.
template <typename Record, typename Table>
bool parseRequiredData(const QByteArray &body, const Table &fields, Record *record,
                       bool logMissingData = false)
{
    QJsonObject object;
    if (!openEnvelope(body, false, &object))
        return false;
    // Only the presence of the key is tested: "data":null passes, reads nothing and returns true.
    if (!object.contains(QLatin1String("data"))) {
        if (logMissingData) {
            QString msg;
            readText(object, "msg", &msg);
            qDebug().noquote().nospace() << "error:" << logExcerpt(msg);
        }
        return false;
    }
    read(object.value(QLatin1String("data")).toObject(), fields, record);
    return true;
}

// Only adds to the message: isError is set to 1 but not reset, and segments are appended, so a
// message used before would mix two replies.
void readBaidu(const QJsonDocument &doc, BaiduTranslateMessage *message)
{
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    // Either error member alone marks the message as an error, provided it is a string; a code
    // given as a number is passed over.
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
        // Elements that are not objects are skipped. An object without "src" or "dst" is kept with
        // an empty text in its place.
        if (!element.isObject())
            continue;
        const QJsonObject segment = element.toObject();
        TransResult result;
        result.src = segment.value(QLatin1String("src")).toString();
        result.dst = segment.value(QLatin1String("dst")).toString();
        message->trans_result.append(result);
    }
}

}  // namespace

// A body that cannot be parsed gives a default HttpResult without a log line; a JSON array gives
// the same values but is logged.
HttpResult JsonUtils::parseBaseMsg(const QByteArray &body)
{
    HttpResult result;
    QJsonDocument doc;
    if (!parse(body, &doc))
        return result;
    read(doc.object(), kHttpResultFields, &result);
    qDebug().noquote().nospace() << "code:" << result.code;
    qDebug().noquote().nospace() << "msg:" << logExcerpt(result.msg);
    return result;
}

// Reports whether the body was a JSON object, not whether the server agreed: any code is accepted,
// and the caller has to look at result->code.
bool JsonUtils::getHttpResult(const QByteArray &body, HttpResult *result)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    read(doc.object(), kHttpResultFields, result);
    return doc.isObject();
}

// 0 stands for an unreadable body, an absent code and a code that really is 0, so these cannot be
// told apart here.
int JsonUtils::envelopeCode(const QByteArray &body)
{
    QJsonDocument doc;
    return parse(body, &doc) ? codeOf(doc.object()) : 0;
}

bool JsonUtils::getAppVersion(const QByteArray &body, VersionInfo *info)
{
    // Works on a copy, so a reply refused further down leaves *info untouched. The copy starts
    // from *info, which keeps the caller's values for keys the reply does not name.
    VersionInfo read = *info;
    if (!parseOptionalData(body, kVersionInfoFields, &read, true))
        return false;
    // An overlong version is refused as a whole, since a cut one would name a different version;
    // overlong notes below are merely shortened.
    if (read.version.size() > MaxVersionChars) {
        qDebug().noquote().nospace()
            << "version reply refused: a version of " << read.version.size()
            << " characters, at most " << MaxVersionChars;
        return false;
    }
    if (read.description.size() > MaxReleaseNotesChars) {
        qDebug().noquote().nospace() << "release notes cut to " << MaxReleaseNotesChars << " of "
                                     << read.description.size() << " characters";
        // The text is longer than the limit here, so keep - 1 is a valid index. If a surrogate
        // pair straddles the limit, the cut moves one place forward and the notes end one short of
        // it.
        int keep = MaxReleaseNotesChars;
        if (read.description.at(keep - 1).isHighSurrogate())
            --keep;  // no half of a character
        read.description.truncate(keep);
    }
    *info = read;
    return true;
}

VersionInfo JsonUtils::getVersionInfo(const QByteArray &body)
{
    // The result of getAppVersion is dropped: a refused reply comes back as a default VersionInfo.
    VersionInfo info;
    getAppVersion(body, &info);
    return info;
}

bool JsonUtils::getDeviceOpenTime(const QByteArray &body, DeviceOpenTime *time)
{
    qDebug().noquote().nospace() << "parseDeviceOpenTime:" << logExcerpt(QString::fromUtf8(body));
    return parseOptionalData(body, kDeviceOpenTimeFields, time, true);
}

bool JsonUtils::getDirectUIList(const QByteArray &body, QList<DirectUI> *list)
{
    qDebug().noquote().nospace() << "getDirectUIList:" << logExcerpt(QString::fromUtf8(body));
    return parseList(body, kDirectUIFields, list, true);
}

bool JsonUtils::getDeviceInfoList(const QByteArray &body, QList<DeviceInfo> *list)
{
    // Strict about the envelope, unlike getDirectUIList: a reply whose top level is an array is
    // refused.
    return parseList(body, kDeviceInfoFields, list, false);
}

bool JsonUtils::getDevice(const QByteArray &body, Device *device)
{
    // The only caller that asks for the server's message in the log when "data" is absent.
    return parseRequiredData(body, kDeviceFields, device, true);
}

bool JsonUtils::getDeviceRecord(const QByteArray &body, DeviceRecord *record)
{
    return parseRequiredData(body, kDeviceRecordFields, record);
}

bool JsonUtils::getCalendarPhrases(const QByteArray &body, CalendarPhrases *phrases)
{
    return parseRequiredData(body, kCalendarPhrasesFields, phrases);
}

bool JsonUtils::getSemanticParsingResult(const QByteArray &body, SemanticParsingResult *result)
{
    return parseRequiredData(body, kSemanticParsingResultFields, result);
}

bool JsonUtils::getSemanticKeyword(const QByteArray &body, SemanticKeyword *keyword)
{
    return parseRequiredData(body, kSemanticKeywordFields, keyword);
}

// Does not look at the code: any valid JSON returns true, even if no "data" was there and *info is
// unchanged.
bool JsonUtils::getIpInfo(const QByteArray &body, IpInfo *info)
{
    QJsonDocument doc;
    if (!parse(body, &doc))
        return false;
    readData(doc.object(), kIpInfoFields, info);
    return true;
}

bool JsonUtils::getGoogleTranslateResult(const QByteArray &body, GoogleTranslateResult *result)
{
    // The reply holds the user's text and its translation: only its size is logged.
    qDebug().noquote().nospace() << "Google Translate Result json: " << body.size() << " bytes";
    QJsonDocument doc;
    if (!parse(body, &doc)) {
        qDebug().noquote().nospace() << "parse json error";
        return false;
    }
    // From here on an unexpected shape is no failure: the function returns true and leaves *result
    // as it was. Only broken JSON returns false.
    if (!doc.isArray())
        return true;
    const QJsonValue segmentsValue = doc.array().at(0);
    if (!segmentsValue.isArray())
        return true;
    const QJsonArray segments = segmentsValue.toArray();
    // An empty array ends here as well, since at(0) then gives an undefined value. The second test
    // turns away replies nested one level deeper than the loop below expects.
    if (!segments.at(0).isArray() || segments.at(0).toArray().at(0).isArray())
        return true;
    QString text;
    // The first element of each segment is joined without a separator: [[["Hello ","Bonjour
    // "],["world","monde"]]] gives "Hello world". A segment that starts with null adds nothing.
    for (const QJsonValue &segment : segments)
        text += segment.toArray().at(0).toString();
    result->text = text;
    return true;
}

// Returns true whatever the body holds; errors named in the reply show in message->isError. A body
// that is not JSON leaves the message as it was passed in.
bool JsonUtils::getBaiduTranslateMessage(const QByteArray &body, BaiduTranslateMessage *message)
{
    QJsonDocument doc;
    if (parse(body, &doc))
        readBaidu(doc, message);
    return true;
}

// By the table, the body holds dongleFlashID, remoteFlashID, createDate and online; the id stays
// out.
QJsonObject JsonUtils::deviceBody(const Device &device)
{
    return write(kDeviceFields, device);
}

QJsonObject JsonUtils::deviceRecordBody(const DeviceRecord &record)
{
    return write(kDeviceRecordFields, record);
}

// Uses the table that getIpInfo reads with, so a reply can be passed on under the same keys,
// without its id.
QJsonObject JsonUtils::ipInfoBody(const IpInfo &info)
{
    return write(kIpInfoFields, info);
}

// Reads like getBaiduTranslateMessage, but from a QString and into a fresh message, so nothing
// from an earlier reply remains. The text is turned into UTF-8 first because fromJson expects it.
BaiduTranslateMessage JsonUtils::jsonParse(const QString &text)
{
    qDebug().noquote().nospace() << "jsonParse:" << text.size() << " characters";
    BaiduTranslateMessage message;
    QJsonDocument doc;
    if (parse(text.toUtf8(), &doc))
        readBaidu(doc, &message);
    return message;
}
