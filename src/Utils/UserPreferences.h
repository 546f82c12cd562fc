#pragma once

#include <QMetaType>
#include <QString>

// Every user setting; stored as a whole in "preferences.ini" (group "config"),
// one key per field under the field's own name.
struct UserPreferences
{
    int recognitionLanguage = 31;
    int voiceTranslateSourceLanguage = 30;
    int voiceTranslateTargetLanguage = 0;
    int lastVoiceTranslateTargetLanguage = 7;
    int textTranslateLanguage = 12;
    int voiceTranslateMode = 0;
    int textTranslateMode = 0;
    int checkUpdate = 1;
    int checkAppAutoRun = 0;
    int saveIpAddress = 0;
    int savePid = 0;
    int saveVid = 0;
    QString saveCustomerName;
    QString saveHomeImage;
    QString saveExplainImage;
    int isClickMode = 0;
    int isAutoSendMode = 1;
    int isEnterSend = 1;
    int isSpaceSend = 1;
    int isDelLastSign = 0;
    int isDelAllSign = 0;
    int calendarPhrases = 1;
    int dpiValue = 3;
    int restRemind = 1;
    int workTime = 7200000;
    int delayOpenDeviceTime = 2000;
    int keyType = 0;
    int textReadingMode = 0;
    int search = 1;
    int pronPerson = 0;
    QString dataLog;
    int searchEngines = 0;
    int audioOnOff = 0;
    int pType = 0;
    QString httpHost;
    QString httpPort;
    QString httpUn;  // Base64 of the user name; protected in the file
    QString httpPw;  // Base64 of the password; protected in the file
    QString httpRealm;
    QString socks5Host;
    QString socks5Port;
    QString socks5Un;  // Base64; protected in the file
    QString socks5Pw;  // Base64; protected in the file
    int bleDataSize = 1;
    int viewLanguage = -1;

    bool operator==(const UserPreferences &other) const;
    bool operator!=(const UserPreferences &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(UserPreferences)

// A web site and a search address per service category of the voice
// commands; "*" in searchUrl marks where the search words go.
struct UserHabit
{
    int serviceCategory = 0;
    QString website;
    QString searchUrl;

    bool operator==(const UserHabit &other) const
    {
        return serviceCategory == other.serviceCategory && website == other.website
               && searchUrl == other.searchUrl;
    }
};

Q_DECLARE_METATYPE(UserHabit)
