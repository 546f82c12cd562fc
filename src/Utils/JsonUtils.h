#pragma once

#include "Records/HttpRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Parsers of the reply bodies, and writers of the request bodies of the same
// records. A missing member leaves its field as the
// caller gave it; integers come only from integral JSON numbers inside the
// 32-bit range and texts only from JSON strings (any other present value
// gives 0 or the empty text). A false verdict leaves the record untouched.
class JsonUtils
{
public:
    JsonUtils() = delete;

    static HttpResult parseBaseMsg(const QByteArray &body);
    static bool getHttpResult(const QByteArray &body, HttpResult *result);

    // The envelope's "code" (0 when missing or the body is not JSON).
    static int envelopeCode(const QByteArray &body);

    // Code 1 is enough; a body that is JSON but not an object gives true.
    // A version longer than MaxVersionChars refuses the record; release
    // notes are cut to MaxReleaseNotesChars.
    static bool getAppVersion(const QByteArray &body, VersionInfo *info);
    // A version is a few numbers with dots ("2.1.3.0"); anything near this
    // long is no version, and it goes into windows, log lines and an address.
    static constexpr int MaxVersionChars = 64;
    // Release notes are a few lines; this is pages of them, and a window
    // lays it out in a blink.
    static constexpr int MaxReleaseNotesChars = 64 * 1024;
    static VersionInfo getVersionInfo(const QByteArray &body);
    static bool getDeviceOpenTime(const QByteArray &body, DeviceOpenTime *time);
    static bool getDirectUIList(const QByteArray &body, QList<DirectUI> *list);
    // Code 1 is enough.
    static bool getDeviceInfoList(const QByteArray &body, QList<DeviceInfo> *list);

    // Code 1 and "data" are required.
    static bool getDevice(const QByteArray &body, Device *device);
    static bool getDeviceRecord(const QByteArray &body, DeviceRecord *record);
    static bool getCalendarPhrases(const QByteArray &body, CalendarPhrases *phrases);
    static bool getSemanticParsingResult(const QByteArray &body, SemanticParsingResult *result);
    static bool getSemanticKeyword(const QByteArray &body, SemanticKeyword *keyword);

    // Any JSON gives true; the code is not consulted (the same parser reads
    // the IP lookup service, whose codes differ).
    static bool getIpInfo(const QByteArray &body, IpInfo *info);

    static bool getGoogleTranslateResult(const QByteArray &body, GoogleTranslateResult *result);
    // Always true; success is read from the record (isError, trans_result).
    static bool getBaiduTranslateMessage(const QByteArray &body, BaiduTranslateMessage *message);
    static BaiduTranslateMessage jsonParse(const QString &text);

    // The request bodies of the same records, from the same field tables:
    // the members the server is sent, which differ from those it answers.
    static QJsonObject deviceBody(const Device &device);
    static QJsonObject deviceRecordBody(const DeviceRecord &record);
    static QJsonObject ipInfoBody(const IpInfo &info);
};
