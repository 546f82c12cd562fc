#include "ZevazoViv/CurlGet.h"

#include "Http/HttpRequest.h"
#include "Utils/ServiceSettings.h"

#include <QDebug>
#include <QNetworkProxyFactory>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

struct Received
{
    QByteArray bytes;
    qint64 maxBytes = 0;
    bool tooLarge = false;
};

size_t appendToBuffer(char *data, size_t size, size_t count, void *userData)
{
    auto *received = static_cast<Received *>(userData);
    const size_t n = size * count;
    if (qint64(received->bytes.size()) + qint64(n) > received->maxBytes) {
        // Anything but n ends the transfer.
        received->tooLarge = true;
        received->bytes.clear();
        return 0;
    }
    received->bytes.append(data, static_cast<int>(n));
    return n;
}

void globalInit()
{
    // curl_global_init is not thread-safe; do it once, whichever thread asks first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The proxy the request takes: NoProxy for none at all, else an HTTP or
// SOCKS5 proxy. *refused when the chosen proxy cannot be used.
QNetworkProxy proxyFor(const QString &url, const QNetworkProxy &chosen, bool *refused)
{
    QNetworkProxy proxy = chosen;
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        const QList<QNetworkProxy> found =
            QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(url)));
        proxy = found.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    }
    *refused = HttpRequest::isUnusableProxy(proxy);
    const QNetworkProxy::ProxyType type = proxy.type();
    if (type != QNetworkProxy::HttpProxy && type != QNetworkProxy::Socks5Proxy)
        proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    return proxy;
}

}  // namespace

QByteArray curlGet(const QString &url, const CurlGetOptions &options, bool *ok)
{
    globalInit();
    QByteArray reply;
    if (ok)
        *ok = false;
    // A service that is not configured fails as a name not found, unasked.
    if (ServiceSettings::getInstance()->refuseUnconfigured(QUrl(url).host()))
        return reply;
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (options.proxySet) {
        bool refused = false;
        proxy = proxyFor(url, options.proxy, &refused);
        if (refused) {
            // Never past the proxy the user chose.
            qWarning().noquote().nospace() << "not sent, the proxy has no usable port: " << url;
            return reply;
        }
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        qWarning().noquote().nospace() << "curl_easy_init failed";
        return reply;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caBundle = options.caBundle.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    Received received;
    received.maxBytes = options.maxBytes > 0 ? options.maxBytes : HttpRequest::ReplyLimit;
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(received.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, options.verbose ? 1L : 0L);
    const QByteArray proxyHost = proxy.hostName().toUtf8();
    const QByteArray proxyUser = proxy.user().toUtf8();
    const QByteArray proxyPassword = proxy.password().toUtf8();
    if (options.proxySet && proxy.type() == QNetworkProxy::NoProxy) {
        // An empty name: no proxy at all, the environment's included.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    } else if (options.proxySet) {
        // The proxy the user chose holds for every host, as in Qt: the
        // environment's no_proxy does not apply.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.port()));
        // SOCKS5 as Qt speaks it: the proxy looks the host name up.
        curl_easy_setopt(curl, CURLOPT_PROXYTYPE,
                         static_cast<long>(proxy.type() == QNetworkProxy::Socks5Proxy
                                               ? CURLPROXY_SOCKS5_HOSTNAME
                                               : CURLPROXY_HTTP));
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }
    const CURLcode result = curl_easy_perform(curl);
    if (received.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        qWarning().noquote().nospace()
            << "reply rejected (larger than " << received.maxBytes << " bytes): " << url;
        received.bytes.clear();
    } else if (result != CURLE_OK) {
        qWarning().noquote().nospace() << "curl_easy_perform: " << curl_easy_strerror(result);
    } else if (ok) {
        *ok = true;
    }
    curl_easy_cleanup(curl);
    return received.bytes;
}
