#pragma once

#include "Http/HttpRequest.h"
#include "Platform/SingleInstance.h"
#include "Records/HttpRecords.h"

#include <QList>
#include <QString>

#include <functional>

class QJsonObject;

// Client of the maker's application server and of the outside translation
// and address lookups. Every operation returns at once and answers on the
// GUI thread: the result callback gets the parser's verdict and the record;
// time-outs and network errors go to the caller's TimeoutFunc and ErrorFunc
// unchanged (a time-out reports both, see HttpRequest). The callbacks belong
// to the context object given with them: none runs after it is destroyed.
class HttpManager : public SingleInstance<HttpManager>
{
public:
    using RegisterDeviceCallback = std::function<void(bool, Device)>;
    using HeartbeatCallback = std::function<void(bool, DeviceRecord)>;
    using AppVersionCallback = std::function<void(bool, VersionInfo)>;
    using DeviceInfoListCallback = std::function<void(bool, QList<DeviceInfo>)>;
    using DirectUIListCallback = std::function<void(bool, QList<DirectUI>)>;
    using DeviceOpenTimeCallback = std::function<void(bool, DeviceOpenTime)>;
    using IpAddressCallback = std::function<void(bool, QString)>;
    using UploadIpInfoCallback = std::function<void(bool, IpInfo)>;
    using AnalyzeWordCallback = std::function<void(bool, SemanticParsingResult)>;
    using FeedbackCallback = std::function<void(bool)>;
    using UploadRecordCallback = std::function<void(bool)>;
    using CalendarPhrasesCallback = std::function<void(bool, CalendarPhrases)>;
    using DownloadCallback = std::function<void(bool, QString)>;
    using GetIpInfoCallback = std::function<void(bool, IpInfo)>;
    using GoogleTranslateCallback = std::function<void(bool, GoogleTranslateResult)>;
    using BaiduTranslateCallback = std::function<void(bool, BaiduTranslateMessage)>;
    using ZevazovivTranslateCallback = std::function<void(bool, QString)>;
    // Reads a reply, calls back and gives the verdict it called back with.
    using ReplyReader = std::function<bool(const QByteArray &body)>;

    static HttpManager *getInstance();

    void setTimeout(int ms);
    int timeout() const { return mTimeout; }

    // "<appServer base>/DravelVoxmiraV2EN/".
    static QString serverUrl();
    // The body of "textrecord/upload".
    static QJsonObject textRecordBody(const TextRecord &record);

    void getAppVersion(QObject *context, AppVersionCallback callback,
                       HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void getDeviceInfoList(QObject *context, DeviceInfoListCallback callback,
                           HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void getDirectUIList(QObject *context, DirectUIListCallback callback,
                         HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void getDeviceOpenTime(QObject *context, DeviceOpenTimeCallback callback,
                           HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void getCalendarPhrases(QObject *context, CalendarPhrasesCallback callback,
                            HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // Always true: the body's text without line feeds.
    void getIpAddress(QObject *context, IpAddressCallback callback,
                      HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);

    void registerDevice(const Device &device, QObject *context, RegisterDeviceCallback callback,
                        HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void heartbeat(const DeviceRecord &record, QObject *context, HeartbeatCallback callback,
                   HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // True only when the envelope's code is 1.
    void uploadIpInfo(const IpInfo &info, QObject *context, UploadIpInfoCallback callback,
                      HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void analyzeWord(const QString &content, int serviceCategory, int ip, const QString &version,
                     QObject *context, AnalyzeWordCallback callback,
                     HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void uploadRecoed(const TextRecord &record, QObject *context, UploadRecordCallback callback,
                      HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // Waits timeoutMs, not the common time-out; true when the server answers
    // with its success phrase.
    void feedback(const QString &title, const QString &content, int timeoutMs, QObject *context,
                  FeedbackCallback callback, HttpRequest::TimeoutFunc timeout,
                  HttpRequest::ErrorFunc error);

    void downloadImage(const QString &image, const QString &fileName, QObject *context,
                       DownloadCallback callback, HttpRequest::ErrorFunc error);
    void downloadApp(const QString &version, const QString &fileName, QObject *context,
                     HttpRequest::DownloadProgressFunc progress, DownloadCallback callback,
                     HttpRequest::ErrorFunc error);
    void cancelDownload();

    void getIpInfo(const QString &ip, QObject *context, GetIpInfoCallback callback,
                   HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // A translation that succeeds is also uploaded as a text record of
    // type 1, after its callback ran.
    void googleTranslate(int ip, const QString &sl, const QString &tl, const QString &text,
                         QObject *context, GoogleTranslateCallback callback,
                         HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // Success needs no error in the reply and at least one segment.
    void baiduTranslate(int ip, const QString &from, const QString &to, const QString &text,
                        QObject *context, BaiduTranslateCallback callback,
                        HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // Success needs the service's code 8000.
    void zevazovivTranslate(int ip, const QString &from, const QString &to, const QString &text,
                            QObject *context, ZevazovivTranslateCallback callback,
                            HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);

private:
    HttpManager();
    // An operation of the application server, with the common time-out; a
    // POST sends its body in the indented form.
    // reader calls back and gives its verdict; a reply refused for not being
    // JSON is logged.
    void getFromServer(const QString &path, QObject *context, ReplyReader reader,
                       HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void postToServer(const QString &path, const QJsonObject &body, QObject *context,
                      ReplyReader reader, HttpRequest::TimeoutFunc timeout,
                      HttpRequest::ErrorFunc error);
    void uploadTranslation(int ip, const QString &from, const QString &to, const QString &src,
                           const QString &dst);

    HttpRequest *mHttpRequest;
    int mTimeout = 5000;
};
