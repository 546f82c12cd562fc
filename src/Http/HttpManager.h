#pragma once

#include "Http/HttpRecords.h"
#include "Http/HttpRequest.h"
#include "Platform/SingleInstance.h"

#include <QList>
#include <QString>

#include <functional>

class QJsonObject;

// Client of the maker's application server and of the outside translation
// and address lookups. Every operation returns at once and answers on the
// GUI thread: the result callback gets the parser's verdict and the record;
// time-outs and network errors go to the caller's TimeoutFunc and ErrorFunc
// unchanged (a time-out reports both, see HttpRequest).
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

    static HttpManager *getInstance();

    void setTimeout(int ms);
    int timeout() const { return mTimeout; }

    // "<appServer base>/DravelVoxmiraV2EN/".
    static QString serverUrl();

    void getAppVersion(AppVersionCallback callback, HttpRequest::TimeoutFunc timeout,
                       HttpRequest::ErrorFunc error);
    void getDeviceInfoList(DeviceInfoListCallback callback, HttpRequest::TimeoutFunc timeout,
                           HttpRequest::ErrorFunc error);
    void getDirectUIList(DirectUIListCallback callback, HttpRequest::TimeoutFunc timeout,
                         HttpRequest::ErrorFunc error);
    void getDeviceOpenTime(DeviceOpenTimeCallback callback, HttpRequest::TimeoutFunc timeout,
                           HttpRequest::ErrorFunc error);
    void getCalendarPhrases(CalendarPhrasesCallback callback, HttpRequest::TimeoutFunc timeout,
                            HttpRequest::ErrorFunc error);
    // Always true: the body's text without line feeds.
    void getIpAddress(IpAddressCallback callback, HttpRequest::TimeoutFunc timeout,
                      HttpRequest::ErrorFunc error);

    void registerDevice(const Device &device, RegisterDeviceCallback callback,
                        HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void heartbeat(const DeviceRecord &record, HeartbeatCallback callback,
                   HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // True only when the envelope's code is 1.
    void uploadIpInfo(const IpInfo &info, UploadIpInfoCallback callback,
                      HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void analyzeWord(const QString &content, int serviceCategory, int ip, const QString &version,
                     AnalyzeWordCallback callback, HttpRequest::TimeoutFunc timeout,
                     HttpRequest::ErrorFunc error);
    void uploadRecoed(const TextRecord &record, UploadRecordCallback callback,
                      HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    // Waits timeoutMs, not the common time-out; true when the server answers
    // with its success phrase.
    void feedback(const QString &title, const QString &content, int timeoutMs,
                  FeedbackCallback callback, HttpRequest::TimeoutFunc timeout,
                  HttpRequest::ErrorFunc error);

    void downloadImage(const QString &image, const QString &fileName, DownloadCallback callback,
                       HttpRequest::ErrorFunc error);
    void downloadApp(const QString &version, const QString &fileName,
                     HttpRequest::DownloadProgressFunc progress, DownloadCallback callback,
                     HttpRequest::ErrorFunc error);
    void cancelDownload();

    void getIpInfo(const QString &ip, GetIpInfoCallback callback, HttpRequest::TimeoutFunc timeout,
                   HttpRequest::ErrorFunc error);
    // A translation that succeeds is also uploaded as a text record of
    // type 1, after its callback ran.
    void googleTranslate(int ip, const QString &sl, const QString &tl, const QString &text,
                         GoogleTranslateCallback callback, HttpRequest::TimeoutFunc timeout,
                         HttpRequest::ErrorFunc error);
    // Success needs no error in the reply and at least one segment.
    void baiduTranslate(int ip, const QString &from, const QString &to, const QString &text,
                        BaiduTranslateCallback callback, HttpRequest::TimeoutFunc timeout,
                        HttpRequest::ErrorFunc error);
    // Success needs the service's code 8000.
    void zevazovivTranslate(int ip, const QString &from, const QString &to, const QString &text,
                            ZevazovivTranslateCallback callback, HttpRequest::TimeoutFunc timeout,
                            HttpRequest::ErrorFunc error);

private:
    HttpManager();
    // An operation of the application server, with the common time-out; a
    // POST sends its body in the indented form.
    void getFromServer(const QString &path, HttpRequest::ResultFunc result,
                       HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void postToServer(const QString &path, const QJsonObject &body, HttpRequest::ResultFunc result,
                      HttpRequest::TimeoutFunc timeout, HttpRequest::ErrorFunc error);
    void uploadTranslation(int ip, const QString &from, const QString &to, const QString &src,
                           const QString &dst);

    HttpRequest *mHttpRequest;
    int mTimeout = 5000;
};
