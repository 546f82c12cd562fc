/*
 * Looks up the hosts, ports, keys and secrets of outside services in an INI file, which is read on
 * first use, and falls back to built-in rows. The constant tables tie enumerators to key names or
 * address prefixes; value(), intValue() and baseUrl() turn these into lookups through fileValue(),
 * which loads the file under mMutex when needed. Loading also rebuilds the list of secrets, kept
 * under a second mutex so that redacted() takes only that one. refuseUnconfigured() tells a caller
 * whether a host is a placeholder and logs this once for each service until reload().
 */
#include "Utils/ServiceSettings.h"

#include "Platform/AppPaths.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>
#include <iterator>

namespace {

// The only place the keys of "services.ini" are written out. The README's
// tables list the same rows (a test compares them).
constexpr ServiceKeyRow kKeys[] = {
    {ServiceKey::WebSearchHost, "webSearchHost", "websearch.invalid", false},
    {ServiceKey::SearchBingHost, "searchBingHost", "bing.invalid", false},
    {ServiceKey::SearchGoogleHost, "searchGoogleHost", "google.invalid", false},
    {ServiceKey::SearchBaiduHost, "searchBaiduHost", "baidu.invalid", false},
    {ServiceKey::SearchYahooHost, "searchYahooHost", "search.yahoo.invalid", false},
    {ServiceKey::SpeechServerHost, "speechServerHost", "speech.voxmira.invalid", false},
    {ServiceKey::SpeechControlPort, "speechControlPort", "9721", false},
    {ServiceKey::ZevazovivAppKey, "zevazovivAppKey", "", true},
    {ServiceKey::ZevazovivAppSecret, "zevazovivAppSecret", "", true},
    {ServiceKey::ZevazovivDeviceId, "zevazovivDeviceId", "", true},
    {ServiceKey::ZevazovivWsListCaBundle, "zevazovivWsListCaBundle", "", false},
    {ServiceKey::ZevazovivWsRetryFirstMs, "zevazovivWsRetryFirstMs", "1000", false},
    {ServiceKey::ZevazovivWsRetryMaxMs, "zevazovivWsRetryMaxMs", "60000", false},
    {ServiceKey::BaiduTranslateAppId, "baiduTranslateAppId", "", true},
    {ServiceKey::BaiduTranslateKey, "baiduTranslateKey", "", true},
    {ServiceKey::BaiduTtsClientId, "baiduTtsClientId", "", true},
    {ServiceKey::BaiduTtsClientSecret, "baiduTtsClientSecret", "", true},
    {ServiceKey::OpenAsrCuid, "openAsrCuid", "0a1b2c3d4e", false},
    {ServiceKey::OpenAsrId, "openAsrId", "asr", false},
    {ServiceKey::SpeechSdkLibrary, "speechSdkLibrary", "msc", false},
    {ServiceKey::SpeechSdkAppId, "speechSdkAppId", "00000000", false},
    {ServiceKey::SpeechSdkHotWords, "speechSdkHotWords",
     "Voxmira,E盘,C盘,D盘,F盘,G盘,Voxmira鼠标,Voxmira语音鼠标,Voxmira接收器,"
     "Voxmira助手,Voxmira输入法,Voxmira翻译,Voxmira办公,Voxmira智能",
     false},
#ifdef Q_OS_WIN
    {ServiceKey::OpenccLibrary, "openccLibrary", "opencc.dll", false},
    {ServiceKey::OpenccConfig, "openccConfig", "zhs2zht.ini", false},
#else
    {ServiceKey::OpenccLibrary, "openccLibrary", "libopencc.so.1.1", false},
    {ServiceKey::OpenccConfig, "openccConfig", "s2t.json", false},
#endif
    {ServiceKey::BleWindowsVersion, "bleWindowsVersion", "0", false},
    {ServiceKey::MakerWebsite, "makerWebsite", "http://www.voxmira.invalid", false},
    {ServiceKey::InstallerCaFile, "installerCaFile", "", false},
    {ServiceKey::InstallerPublisherSha256, "installerPublisherSha256", "", false},
    {ServiceKey::FeedbackGroupUrl, "feedbackGroupUrl", "", false},
};

// A prefix is joined with "Scheme", "Host" and "Port" to form the key names, so "appServer" reads
// appServerScheme, appServerHost and appServerPort. There is no default port here: baseUrl()
// leaves the port out when the file gives none.
constexpr ServiceAddressRow kAddresses[] = {
    {ServiceAddress::AppServer, "appServer", "http", "appserver.invalid"},
    {ServiceAddress::IpLookup, "ipLookup", "http", "iplookup.invalid"},
    {ServiceAddress::GoogleTranslate, "googleTranslate", "http", "googletranslate.invalid"},
    {ServiceAddress::BaiduTranslate, "baiduTranslate", "http", "baidutranslate.invalid"},
    {ServiceAddress::ZevazovivTranslate, "zevazovivTranslate", "http",
     "translate.zevazoviv.invalid"},
    {ServiceAddress::BaiduOauth, "baiduOauth", "http", "baiduoauth.invalid"},
    {ServiceAddress::BaiduTts, "baiduTts", "http", "baidutts.invalid"},
    {ServiceAddress::ZevazovivWsList, "zevazovivWsList", "https", "wslist.zevazoviv.invalid"},
    {ServiceAddress::ZevazovivTts, "zevazovivTts", "http", "tts.zevazoviv.invalid"},
    {ServiceAddress::ZevazovivStt, "zevazovivStt", "http", "stt.zevazoviv.invalid"},
    {ServiceAddress::OpenAsr, "openAsr", "http", "asr.invalid"},
};

// Each row stands at the place of its enumerator, so a lookup is an index.
template <typename Row, size_t N>
constexpr bool inOrder(const Row (&rows)[N])
{
    // Runs at compile time: the first row whose id differs from its index makes the result false,
    // so two swapped rows stop the build instead of handing out each other's values.
    for (size_t i = 0; i < N; ++i) {
        if (size_t(rows[i].id) != i)
            return false;
    }
    return true;
}
// Only the rows present are compared. A new last enumerator therefore needs its row added by hand,
// as row() would otherwise index past the end of the table.
static_assert(inOrder(kKeys), "rows of kKeys out of the order of ServiceKey");
static_assert(inOrder(kAddresses), "rows of kAddresses out of the order of ServiceAddress");

}  // namespace

ServiceSettings *ServiceSettings::getInstance()
{
    // The constructor is private; the lambda may call it because it is written inside a member
    // function.
    return sharedInstance([] { return new ServiceSettings; });
}

QString ServiceSettings::filePath()
{
    return AppPaths::dataDir() + QStringLiteral("/services.ini");
}

QVector<ServiceKeyRow> ServiceSettings::keyRows()
{
    // The caller gets its own copy of the rows, while their text pointers refer to string
    // literals, which live as long as the program.
    return QVector<ServiceKeyRow>(std::begin(kKeys), std::end(kKeys));
}

QVector<ServiceAddressRow> ServiceSettings::addressRows()
{
    return QVector<ServiceAddressRow>(std::begin(kAddresses), std::end(kAddresses));
}

const ServiceKeyRow &ServiceSettings::row(ServiceKey key)
{
    // Relies on the order checked above and does no range check, so key must be a real enumerator.
    return kKeys[size_t(key)];
}

const ServiceAddressRow &ServiceSettings::row(ServiceAddress address)
{
    return kAddresses[size_t(address)];
}

// The caller must hold mMutex. This takes mSecretsMutex as well, so the order is mMutex first;
// taking them the other way round elsewhere could deadlock.
void ServiceSettings::loadLocked()
{
    // Emptied first, so that a key deleted from the file falls back to its default after a reload.
    mValues.clear();
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("services"));
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        mValues.insert(key, settings.value(key).toString());
    settings.endGroup();
    // Set even when the file is missing or empty, so lookups do not go back to the disk until
    // reload() is called.
    mLoaded = true;

    QStringList secrets;
    // Empty secrets are left out, because QString::replace() with an empty search text would
    // insert the mask throughout the message.
    for (const ServiceKeyRow &row : kKeys) {
        const QString secret = mValues.value(QString::fromLatin1(row.key));
        if (row.secret && !secret.isEmpty())
            secrets.append(secret);
    }
    // Longest first, so a secret that contains another is hidden whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Locked only for the assignment: the reading and sorting above are done before, so redacted()
    // is hardly held up.
    QMutexLocker locker(&mSecretsMutex);
    mSecrets = secrets;
}

// A key that is present but empty counts as set: its empty text is returned, not defaultValue.
// QMutex is not recursive here, so no caller may already hold mMutex.
QString ServiceSettings::fileValue(const QString &key, const QString &defaultValue)
{
    QMutexLocker locker(&mMutex);
    if (!mLoaded)
        loadLocked();
    const auto it = mValues.constFind(key);
    // The text is copied into the result while the lock is still held; the iterator must not
    // outlive it, since a reload clears the hash.
    return it == mValues.constEnd() ? defaultValue : it.value();
}

QString ServiceSettings::value(ServiceKey key)
{
    // The key names are plain ASCII, but a default can hold Chinese text, as the hot words do, and
    // so is decoded as UTF-8.
    const ServiceKeyRow &r = row(key);
    return fileValue(QString::fromLatin1(r.key), QString::fromUtf8(r.defaultValue));
}

int ServiceSettings::intValue(ServiceKey key)
{
    bool ok = false;
    // The empty default makes a missing key fail the conversion just as bad text does, so both end
    // at the table's default: "abc" for speechControlPort gives 9721. A valid number, 0 included,
    // is kept.
    const int result = fileValue(QString::fromLatin1(row(key).key), QString()).toInt(&ok);
    return ok ? result : QByteArray(row(key).defaultValue).toInt();
}

QString ServiceSettings::baseUrl(ServiceAddress address)
{
    const ServiceAddressRow &r = row(address);
    const QString prefix = QString::fromLatin1(r.prefix);
    const QString scheme =
        fileValue(prefix + QStringLiteral("Scheme"), QString::fromLatin1(r.defaultScheme));
    const QString host =
        fileValue(prefix + QStringLiteral("Host"), QString::fromLatin1(r.defaultHost));
    bool ok = false;
    const int port = fileValue(prefix + QStringLiteral("Port"), QString()).toInt(&ok);
    QString url = scheme + QStringLiteral("://") + host;
    if (ok && port > 0)
        url += QLatin1Char(':') + QString::number(port);
    return url;
}

QString ServiceSettings::redacted(const QString &text) const
{
    // The list is copied under the lock and used after it, so the lock is not held during the
    // replacing.
    QStringList secrets;
    {
        QMutexLocker locker(&mSecretsMutex);
        secrets = mSecrets;
    }
    QString result = text;
    // Relies on the longest-first order: with secrets "abcd" and "ab", the text "abcd" becomes
    // "***", where the other order would leave "***cd".
    for (const QString &secret : qAsConst(secrets))
        result.replace(secret, QStringLiteral("***"));
    return result;
}

void ServiceSettings::reload()
{
    // One lock covers both steps, so no other thread sees the new values together with the old
    // list of services already told.
    QMutexLocker locker(&mMutex);
    loadLocked();
    mToldUnconfigured.clear();
}

bool ServiceSettings::isUnconfiguredHost(const QString &host)
{
    // " Bing.INVALID. " matches, since spaces, case and one closing root dot are ignored.
    // "myinvalid" does not match, because the dot before the last label is required.
    QString name = host.trimmed().toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name == QLatin1String("invalid") || name.endsWith(QLatin1String(".invalid"));
}

// Takes mMutex through fileValue() for each row, so it must be called without that lock. Address
// rows are tried before key rows, and the first match wins when several services share a host.
QString ServiceSettings::serviceOfHost(const QString &host)
{
    for (const ServiceAddressRow &r : kAddresses) {
        const QString prefix = QString::fromLatin1(r.prefix);
        const QString configured =
            fileValue(prefix + QStringLiteral("Host"), QString::fromLatin1(r.defaultHost));
        if (configured.compare(host, Qt::CaseInsensitive) == 0)
            return prefix;
    }
    for (const ServiceKeyRow &r : kKeys) {
        const QString key = QString::fromLatin1(r.key);
        // Cuts off "Host", so searchBingHost is reported as "searchBing".
        if (key.endsWith(QLatin1String("Host"))
            && value(r.id).compare(host, Qt::CaseInsensitive) == 0)
            return key.chopped(4);
    }
    return host;
}

bool ServiceSettings::refuseUnconfigured(const QString &host)
{
    if (!isUnconfiguredHost(host))
        return false;
    // Found before the lock is taken, because serviceOfHost() locks mMutex itself.
    const QString service = serviceOfHost(host);
    {
        // Looking up and adding happen under one lock, so two threads refusing the same service at
        // once log it only once. The lock is gone before the message is written.
        QMutexLocker locker(&mMutex);
        if (mToldUnconfigured.contains(service))
            return true;
        mToldUnconfigured.append(service);
    }
    qDebug().noquote().nospace() << "service not configured, nothing is sent to it: " << service
                                 << " (" << host << ")";
    return true;
}

QString serviceBaseUrl(ServiceAddress address)
{
    return ServiceSettings::getInstance()->baseUrl(address);
}
