#pragma once

#include "Platform/SingleInstance.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

// Every key of "services.ini" that is not part of an address. The table in
// ServiceSettings.cpp gives each its name in the file, its default and
// whether it is secret; callers name a key only through this enumeration.
enum class ServiceKey {
    WebSearchHost,
    SearchBingHost,
    SearchGoogleHost,
    SearchBaiduHost,
    SearchYahooHost,
    SpeechServerHost,
    SpeechControlPort,
    ZevazovivAppKey,
    ZevazovivAppSecret,
    ZevazovivDeviceId,
    ZevazovivWsListCaBundle,
    ZevazovivWsRetryFirstMs,
    ZevazovivWsRetryMaxMs,
    BaiduTranslateAppId,
    BaiduTranslateKey,
    BaiduTtsClientId,
    BaiduTtsClientSecret,
    OpenAsrCuid,
    OpenAsrId,
    SpeechSdkLibrary,
    SpeechSdkAppId,
    SpeechSdkHotWords,
    OpenccLibrary,
    OpenccConfig,
    BleWindowsVersion,
    MakerWebsite,
    InstallerCaFile,
    InstallerPublisherSha256,
    FeedbackGroupUrl,
};

// The outside services reached by address. Each is three keys:
// <prefix>Scheme, <prefix>Host and <prefix>Port (empty: the scheme's port).
enum class ServiceAddress {
    AppServer,
    IpLookup,
    GoogleTranslate,
    BaiduTranslate,
    ZevazovivTranslate,
    BaiduOauth,
    BaiduTts,
    ZevazovivWsList,
    ZevazovivTts,
    ZevazovivStt,
    OpenAsr,
};

struct ServiceKeyRow
{
    ServiceKey id;
    const char *key;           // the name in the file
    const char *defaultValue;  // UTF-8
    bool secret;               // never reaches the log
};

struct ServiceAddressRow
{
    ServiceAddress id;
    const char *prefix;
    const char *defaultScheme;
    const char *defaultHost;
};

// Hosts, ports, keys and secrets of the outside services. They are read once
// from "services.ini" (group "services") in the data folder; the defaults
// name no real host, so a missing file never sends anything anywhere.
class ServiceSettings : public SingleInstance<ServiceSettings>
{
public:
    static ServiceSettings *getInstance();

    static QString filePath();

    // The tables, in the order of their enumerations.
    static QVector<ServiceKeyRow> keyRows();
    static QVector<ServiceAddressRow> addressRows();
    static const ServiceKeyRow &row(ServiceKey key);
    static const ServiceAddressRow &row(ServiceAddress address);

    // The file's value, or the table's default when the file does not set it.
    QString value(ServiceKey key);
    // The default too when the file's value is no number.
    int intValue(ServiceKey key);
    // "scheme://host[:port]".
    QString baseUrl(ServiceAddress address);

    // text with every secret value read so far replaced by "***". It never
    // reads the file itself, so the log handler can call it at any time.
    QString redacted(const QString &text) const;

    // Reads the file again (tests write it before they start a client).
    // Each service not configured is told once more.
    void reload();

    // A host under the reserved ".invalid" domain, as the defaults are: it
    // names no service, so nothing is sent there and the name is never
    // looked up.
    static bool isUnconfiguredHost(const QString &host);
    // isUnconfiguredHost(host); the first time for each service it also
    // logs that the service is not configured.
    bool refuseUnconfigured(const QString &host);

private:
    ServiceSettings() = default;
    void loadLocked();
    QString fileValue(const QString &key, const QString &defaultValue);
    // The prefix or key that names host in the file, else host itself.
    QString serviceOfHost(const QString &host);

    QMutex mMutex;
    bool mLoaded = false;
    QHash<QString, QString> mValues;
    QStringList mToldUnconfigured;

    mutable QMutex mSecretsMutex;  // never held while anything logs
    QStringList mSecrets;          // longest first
};

// ServiceSettings::getInstance()->baseUrl(address).
QString serviceBaseUrl(ServiceAddress address);
