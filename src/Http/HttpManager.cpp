/*
 * Builds the requests to the app server, the IP lookup and the translation services, and hands
 * their replies to callbacks as records. Most named calls choose a path and a parser;
 * getFromServer() and postToServer() add the server's address and mTimeout. parsed() joins a
 * parser and a callback into a reader, and checked() wraps a reader for mHttpRequest and logs
 * replies that are not JSON. A reply that fails to parse still reaches the callback, with a false
 * flag, while time-outs and network errors have functions of their own. Finished translations are
 * also sent to the app server as text records.
 */
#include "Http/HttpManager.h"

#include "Http/BaiduTranslate.h"
#include "Http/ZevazoVivTranslateBody.h"
#include "Utils/CommonUtils.h"
#include "Utils/JsonUtils.h"
#include "Utils/ServiceSettings.h"
#include "Utils/SignUtils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace {

// Device pictures are small; an installer is as long as its reply says, up
// to this.
constexpr qint64 kPictureLimit = 4 * 1024 * 1024;
// 268435456 bytes. downloadApp() passes this as its limit, downloadImage() the smaller one above.
constexpr qint64 kInstallerLimit = 256 * 1024 * 1024;

// A GET or POST whose reply is read by a parser filling a fresh record.
template <typename Record, typename Parser, typename Callback>
HttpManager::ReplyReader parsed(Parser parser, Callback callback)
{
    return [parser, callback](const QByteArray &body) {
        // Made anew for each reply, so nothing is left over from an earlier one. The callback also
        // runs when the parser refuses the body, and the record may then be empty or half filled,
        // so ok has to be looked at first. The record ends with this call; a callback that wants
        // it later must copy it.
        Record record;
        const bool ok = parser(body, &record);
        callback(ok, record);
        return ok;
    };
}

// The reply of url handed to reader; one that failed for not being JSON at
// all is logged.
HttpRequest::ResultFunc checked(const QString &url, HttpManager::ReplyReader reader)
{
    return [url, reader](const QByteArray &body) {
        // A reader returns true once it has what it needs, and the body is then not looked at
        // again.
        if (reader(body))
            return;
        // The reader says just yes or no, so a refused body is parsed a second time to learn why.
        // A reply of "{}" that lacks the expected fields is valid JSON and stays out of the log;
        // an HTML error page is logged. The query is cut from the logged address because it can
        // hold the user's text.
        QJsonParseError error{};
        QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            qDebug().noquote().nospace()
                << "malformed JSON reply: "
                << QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) << ", size "
                << body.size() << ": " << error.errorString() << " at " << error.offset;
    };
}

// Empty handlers for a request whose failure concerns nobody; uploadTranslation() uses both.
void noTimeout(const QString &) {}
void noError(const QString &, QNetworkReply::NetworkError) {}

}  // namespace

HttpManager *HttpManager::getInstance()
{
    return sharedInstance([] { return new HttpManager; });
}

HttpManager::HttpManager() : mHttpRequest(HttpRequest::getInstance())
{
    qDebug().noquote().nospace() << "new HttpManager";
}

// Holds for requests sent from now on. Downloads do not use it, and feedback() brings its own
// time-out.
void HttpManager::setTimeout(int ms)
{
    mTimeout = ms;
}

// Ends in a slash, so the paths given to getFromServer() and postToServer() start without one.
QString HttpManager::serverUrl()
{
    return serviceBaseUrl(ServiceAddress::AppServer) + QStringLiteral("/DravelVoxmiraV2EN/");
}

void HttpManager::getFromServer(const QString &path, QObject *context, ReplyReader reader,
                                HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    // Kept in a variable because it is needed twice: for the request itself and for checked(),
    // which names it in the log.
    const QString url = serverUrl() + path;
    mHttpRequest->get(url, context, checked(url, std::move(reader)), mTimeout, std::move(timeout),
                      std::move(error));
}

void HttpManager::postToServer(const QString &path, const QJsonObject &body, QObject *context,
                               ReplyReader reader, HttpRequest::TimeoutFunc timeout,
                               HttpRequest::ErrorFunc error)
{
    const QString url = serverUrl() + path;
    // The object becomes the whole request body as JSON text. The reply takes the same way back as
    // that of a GET.
    mHttpRequest->post(url, QJsonDocument(body).toJson(QJsonDocument::Indented), context,
                       checked(url, std::move(reader)), mTimeout, std::move(timeout),
                       std::move(error));
}

void HttpManager::getAppVersion(QObject *context, AppVersionCallback callback,
                                HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    // The record type has to be written out because it cannot be deduced from the arguments, and
    // it must be the type the parser fills. The other calls built on parsed() follow the same
    // pattern.
    getFromServer(QStringLiteral("version/appVersion"), context,
                  parsed<VersionInfo>(&JsonUtils::getAppVersion, callback), timeout, error);
}

void HttpManager::getDeviceInfoList(QObject *context, DeviceInfoListCallback callback,
                                    HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    getFromServer(QStringLiteral("deviceInfo/query"), context,
                  parsed<QList<DeviceInfo>>(&JsonUtils::getDeviceInfoList, callback), timeout,
                  error);
}

void HttpManager::getDirectUIList(QObject *context, DirectUIListCallback callback,
                                  HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    getFromServer(QStringLiteral("directui/queryAll"), context,
                  parsed<QList<DirectUI>>(&JsonUtils::getDirectUIList, callback), timeout, error);
}

void HttpManager::getDeviceOpenTime(QObject *context, DeviceOpenTimeCallback callback,
                                    HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    getFromServer(QStringLiteral("deviceOpenTime/query"), context,
                  parsed<DeviceOpenTime>(&JsonUtils::getDeviceOpenTime, callback), timeout, error);
}

void HttpManager::getCalendarPhrases(QObject *context, CalendarPhrasesCallback callback,
                                     HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    getFromServer(QStringLiteral("calendarPhrases/getCalendarPhrases"), context,
                  parsed<CalendarPhrases>(&JsonUtils::getCalendarPhrases, callback), timeout,
                  error);
}

void HttpManager::getIpAddress(QObject *context, IpAddressCallback callback,
                               HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    getFromServer(
        QStringLiteral("server/ipAddress"), context,
        [callback](const QByteArray &body) {
            // This reply is plain text, not JSON, so it skips parsed(), and the reader returns
            // true to keep checked() from reporting it as malformed. Line feeds are taken out of
            // the address. The flag is true even for an empty body, so a caller has to check the
            // text itself.
            callback(true, utf8UpToNul(body).remove(QLatin1Char('\n')));
            return true;
        },
        timeout, error);
}

void HttpManager::registerDevice(const Device &device, QObject *context,
                                 RegisterDeviceCallback callback, HttpRequest::TimeoutFunc timeout,
                                 HttpRequest::ErrorFunc error)
{
    // The callback's device is the one read from the reply, not the one passed in. heartbeat()
    // treats its record the same way.
    postToServer(QStringLiteral("device/register"), JsonUtils::deviceBody(device), context,
                 parsed<Device>(&JsonUtils::getDevice, callback), timeout, error);
}

void HttpManager::heartbeat(const DeviceRecord &record, QObject *context,
                            HeartbeatCallback callback, HttpRequest::TimeoutFunc timeout,
                            HttpRequest::ErrorFunc error)
{
    postToServer(QStringLiteral("heartbeat/heartbeat"), JsonUtils::deviceRecordBody(record),
                 context, parsed<DeviceRecord>(&JsonUtils::getDeviceRecord, callback), timeout,
                 error);
}

void HttpManager::uploadIpInfo(const IpInfo &info, QObject *context, UploadIpInfoCallback callback,
                               HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    postToServer(
        QStringLiteral("ipinfo/upload"), JsonUtils::ipInfoBody(info), context,
        [callback](const QByteArray &reply) {
            IpInfo result;
            // The parser ignores the code (it also reads the lookup service);
            // an upload the server refused must not hand out an identifier.
            const bool ok =
                JsonUtils::getIpInfo(reply, &result) && JsonUtils::envelopeCode(reply) == 1;
            // On a refusal result may already hold fields the parser read, so the flag decides,
            // not the contents.
            callback(ok, result);
            return ok;
        },
        timeout, error);
}

void HttpManager::analyzeWord(const QString &content, int serviceCategory, int ip,
                              const QString &version, QObject *context,
                              AnalyzeWordCallback callback, HttpRequest::TimeoutFunc timeout,
                              HttpRequest::ErrorFunc error)
{
    // The keys are the server's field names and must stay as they are. ip goes out as a JSON
    // number, unlike the text that getIpInfo() takes.
    QJsonObject body;
    body.insert(QStringLiteral("content"), content);
    body.insert(QStringLiteral("serviceCategory"), serviceCategory);
    body.insert(QStringLiteral("ip"), ip);
    body.insert(QStringLiteral("version"), version);
    postToServer(QStringLiteral("semanticParsing/semanticParsing"), body, context,
                 parsed<SemanticParsingResult>(&JsonUtils::getSemanticParsingResult, callback),
                 timeout, error);
}

// Every field goes into the body, empty ones too. The key names are part of the server's
// interface, so renaming a member of the record must not change them.
QJsonObject HttpManager::textRecordBody(const TextRecord &record)
{
    QJsonObject body;
    body.insert(QStringLiteral("ip"), record.ip);
    body.insert(QStringLiteral("from"), record.from);
    body.insert(QStringLiteral("to"), record.to);
    body.insert(QStringLiteral("src"), record.src);
    body.insert(QStringLiteral("dst"), record.dst);
    body.insert(QStringLiteral("type"), record.type);
    return body;
}

void HttpManager::uploadRecoed(const TextRecord &record, QObject *context,
                               UploadRecordCallback callback, HttpRequest::TimeoutFunc timeout,
                               HttpRequest::ErrorFunc error)
{
    postToServer(
        QStringLiteral("textrecord/upload"), textRecordBody(record), context,
        [callback](const QByteArray &reply) {
            // Code 1 is the one answer that counts as stored, the same rule as in uploadIpInfo().
            // The callback learns just this flag, since the reply brings no record back.
            const bool ok = JsonUtils::parseBaseMsg(reply).code == 1;
            callback(ok);
            return ok;
        },
        timeout, error);
}

void HttpManager::feedback(const QString &title, const QString &content, int timeoutMs,
                           QObject *context, FeedbackCallback callback,
                           HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    // Both texts are typed by the user and travel in the query; without the encoding an "&" in the
    // title would end it and begin another parameter.
    const QString path = fillTemplate(QStringLiteral("feedback/upload?title=%1&content=%2"),
                                      {urlEncode(title), urlEncode(content)});
    // Goes to mHttpRequest directly rather than through getFromServer(), because the time-out is
    // the caller's and the reply is not checked as JSON.
    mHttpRequest->get(
        serverUrl() + path, context,
        [callback](const QByteArray &body) {
            qDebug().noquote().nospace() << "feedback:" << logExcerpt(utf8UpToNul(body));
            // Success is told by this phrase standing somewhere in the reply, compared as UTF-8
            // bytes. Any other reply, an empty one included, gives false.
            callback(body.contains(QStringLiteral("反馈成功").toUtf8()));
        },
        timeoutMs, timeout, error);
}

void HttpManager::downloadImage(const QString &image, const QString &fileName, QObject *context,
                                DownloadCallback callback, HttpRequest::ErrorFunc error)
{
    // The empty function takes the place of the progress report, which downloadApp() lets its
    // caller supply.
    mHttpRequest->downloadFile(
        serverUrl() + QStringLiteral("deviceInfo/download?image=") + urlEncode(image), fileName,
        context, [](int, int) {}, callback, error, kPictureLimit);
}

void HttpManager::downloadApp(const QString &version, const QString &fileName, QObject *context,
                              HttpRequest::DownloadProgressFunc progress, DownloadCallback callback,
                              HttpRequest::ErrorFunc error)
{
    mHttpRequest->downloadFile(serverUrl() + QStringLiteral("version/appDownload?version=")
                                   + urlEncode(version),
                               fileName, context, progress, callback, error, kInstallerLimit);
}

// Takes no argument, so a caller cannot pick out one download among several.
void HttpManager::cancelDownload()
{
    mHttpRequest->cancelDownload();
}

void HttpManager::getIpInfo(const QString &ip, QObject *context, GetIpInfoCallback callback,
                            HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    // Another host than the app server, so the address is built here and getFromServer() is not
    // used.
    const QString url = serviceBaseUrl(ServiceAddress::IpLookup)
                        + QStringLiteral("/service/getIpInfo.php?ip=") + urlEncode(ip);
    qDebug().noquote().nospace() << "getIpInfo url:" << url;
    // The parser's verdict is enough here. The check for code 1 in uploadIpInfo() belongs to the
    // app server's replies and is not applied to the lookup service.
    mHttpRequest->get(url, context, checked(url, parsed<IpInfo>(&JsonUtils::getIpInfo, callback)),
                      mTimeout, timeout, error);
}

void HttpManager::googleTranslate(int ip, const QString &sl, const QString &tl, const QString &text,
                                  QObject *context, GoogleTranslateCallback callback,
                                  HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    const QString url =
        serviceBaseUrl(ServiceAddress::GoogleTranslate)
        + fillTemplate(QStringLiteral("/translate_a/single?client=gtx&sl=%1&tl=%2&dt=t&q=%3"),
                       {sl, tl, urlEncode(text)});
    // The query is the user's text.
    qDebug().noquote().nospace() << "googleTranslate url: "
                                 << QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    // The reader holds this as a plain pointer and runs when the reply comes, so the manager has
    // to outlive the request. The other two translation calls rely on the same.
    mHttpRequest->get(url, context,
                      checked(url,
                              [this, ip, sl, tl, text, callback](const QByteArray &body) {
                                  GoogleTranslateResult result;
                                  const bool ok =
                                      JsonUtils::getGoogleTranslateResult(body, &result);
                                  // The caller gets its translation before the record is sent, so
                                  // the upload does not delay it. A refused reply is reported with
                                  // false and leaves no record.
                                  callback(ok, result);
                                  if (ok)
                                      uploadTranslation(ip, sl, tl, text, result.text);
                                  return ok;
                              }),
                      mTimeout, timeout, error);
}

void HttpManager::baiduTranslate(int ip, const QString &from, const QString &to,
                                 const QString &text, QObject *context,
                                 BaiduTranslateCallback callback, HttpRequest::TimeoutFunc timeout,
                                 HttpRequest::ErrorFunc error)
{
    // The address is signed with a new salt, so it has to be built for each request and cannot be
    // kept for reuse.
    const QString url = BaiduTranslate::getInstance()->getTranslateUrl(from, to, text);
    mHttpRequest->get(url, context,
                      checked(url,
                              [this, ip, text, callback](const QByteArray &body) {
                                  BaiduTranslateMessage message;
                                  // The parser's own result is not used: the filled message tells
                                  // an error reply from a translation, and the callback gets the
                                  // message in both cases.
                                  JsonUtils::getBaiduTranslateMessage(body, &message);
                                  // An error reply or one without segments holds no translation.
                                  const bool ok =
                                      message.isError == 0 && !message.trans_result.isEmpty();
                                  callback(ok, message);
                                  // Returning false sends the body through the JSON check in
                                  // checked(). An error reply that is well-formed JSON passes it
                                  // without a log line.
                                  if (!ok)
                                      return false;
                                  QStringList lines;
                                  // Baidu answers a text of several lines with one segment per
                                  // line, so the record joins them again: "a" and "b" become "a",
                                  // a line feed, "b".
                                  for (const TransResult &segment : message.trans_result)
                                      lines.append(segment.dst);
                                  // The languages come from the reply, not the request: asked to
                                  // translate from "auto", Baidu names the language it detected,
                                  // and that is what the record should hold. This is why the
                                  // reader captures neither from nor to.
                                  uploadTranslation(ip, message.from, message.to, text,
                                                    lines.join(QLatin1Char('\n')));
                                  return true;
                              }),
                      mTimeout, timeout, error);
}

void HttpManager::zevazovivTranslate(int ip, const QString &from, const QString &to,
                                     const QString &text, QObject *context,
                                     ZevazovivTranslateCallback callback,
                                     HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error)
{
    const QString url = ZevazoVivTranslateBody::url();
    // Unlike the two calls above, the text travels in the body of a POST, so the address is the
    // same for every text.
    mHttpRequest->post(url, ZevazoVivTranslateBody::params(text, from, to), context,
                       checked(url,
                               [this, ip, from, to, text, callback](const QByteArray &body) {
                                   QString translation;
                                   const bool ok =
                                       ZevazoVivTranslateBody::parseResult(body, &translation);
                                   // ok can be true with an empty translation, so a caller has to
                                   // test the text as well as the flag.
                                   callback(ok, translation);
                                   // A reply without a translation (a service error) leaves no record.
                                   if (ok && !translation.isEmpty())
                                       uploadTranslation(ip, from, to, text, translation);
                                   return ok;
                               }),
                       mTimeout, timeout, error);
}

// The common last step of the three translation calls. It runs after the caller's callback, and
// its own outcome is dropped: a failed upload is neither reported nor tried again, since the user
// already has the translation.
void HttpManager::uploadTranslation(int ip, const QString &from, const QString &to,
                                    const QString &src, const QString &dst)
{
    TextRecord record;
    record.ip = ip;
    record.from = from;
    record.to = to;
    record.src = src;
    record.dst = dst;
    record.type = 1;
    // Nobody waits for the upload; it runs as long as the client lives.
    uploadRecoed(
        record, mHttpRequest, [](bool) {}, &noTimeout, &noError);
}
