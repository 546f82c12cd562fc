#pragma once

#include "Records/DeviceInfo.h"

#include <QList>
#include <QMetaType>
#include <QString>

// Value records of the application server's replies and of the outside
// services. Every integer starts at 0 and every text empty.

struct HttpResult
{
    int code = 0;
    QString msg;
};

struct VersionInfo
{
    int id = 0;
    QString version;
    QString description;  // lines separated by "#"
    QString file;
    QString date;
    QString enable;
    QString user;
};

struct Device
{
    int id = 0;
    QString dongleFlashID;
    QString remoteFlashID;
    QString createDate;
    int online = 0;
};

struct DeviceRecord
{
    int id = 0;
    int device = 0;
    QString dongleFlashID;
    QString remoteFlashID;
    int ip = 0;
    QString appVersion;
    QString bootTime;
    QString shutdownTime;
    QString systemVersion;
};

struct DeviceOpenTime
{
    int id = 0;
    int time = 0;  // ms to wait before the device is opened
};

struct IpInfo
{
    int id = 0;  // address record identifier returned by "ipinfo/upload"
    QString ip;
    QString country;
    QString country_id;
    QString area;
    QString area_id;
    QString region;
    QString region_id;
    QString city;
    QString city_id;
    QString county;
    QString county_id;
    QString isp;
    QString isp_id;
};

struct DirectUI
{
    int id = 0;
    QString softwareName;
    QString uiName;  // window class name
    int edit = 0;    // 1: counts as a text field
};

struct CalendarPhrases
{
    int id = 0;
    QString title;
    QString content;
    QString link;
    int level = 0;
};

struct TextRecord
{
    int ip = 0;
    QString from;
    QString to;
    QString src;
    QString dst;
    int type = 0;  // 1 translation, 2 selected text translation, 3 dictation
};

struct SemanticParsingResult
{
    QString structure;
    int serviceCategory = 0;
    int serviceModel = 0;
    int saveService = 0;
    int isSearch = 0;
    int enableUrl = 0;
    QString website;
    QString searchUrl;
    QString searchWord;
    QString hintContent;
};

struct SemanticKeyword
{
    int nounConcept = 0;
    int category = 0;
    QString applyDst;
    QString searchDst;
    QString keyword;
    int active = 0;
    int weight = 0;
    QString serviceName;
};

struct TransResult
{
    QString src;
    QString dst;
};

struct BaiduTranslateMessage
{
    int isError = 0;
    QString error_code;
    QString error_msg;
    QString from;
    QString to;
    QList<TransResult> trans_result;
};

struct GoogleTranslateResult
{
    QString raw;   // never filled
    QString text;  // the translation
};

Q_DECLARE_METATYPE(HttpResult)
Q_DECLARE_METATYPE(VersionInfo)
Q_DECLARE_METATYPE(Device)
Q_DECLARE_METATYPE(DeviceRecord)
Q_DECLARE_METATYPE(DeviceOpenTime)
Q_DECLARE_METATYPE(IpInfo)
Q_DECLARE_METATYPE(DirectUI)
Q_DECLARE_METATYPE(CalendarPhrases)
Q_DECLARE_METATYPE(TextRecord)
Q_DECLARE_METATYPE(SemanticParsingResult)
Q_DECLARE_METATYPE(BaiduTranslateMessage)
Q_DECLARE_METATYPE(GoogleTranslateResult)
