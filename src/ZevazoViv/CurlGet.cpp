#include "ZevazoViv/CurlGet.h"

#include <QDebug>

#include <curl/curl.h>

#include <mutex>

namespace {

size_t appendToBuffer(char *data, size_t size, size_t count, void *userData)
{
    auto *buffer = static_cast<QByteArray *>(userData);
    buffer->append(data, static_cast<int>(size * count));
    return size * count;
}

void globalInit()
{
    // curl_global_init is not thread-safe; do it once, whichever thread asks first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

QByteArray curlGet(const QString &url, const CurlGetOptions &options, bool *ok)
{
    globalInit();
    QByteArray reply;
    if (ok)
        *ok = false;
    CURL *curl = curl_easy_init();
    if (!curl) {
        qWarning().noquote().nospace() << "curl_easy_init failed";
        return reply;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caBundle = options.caBundle.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, options.verbose ? 1L : 0L);
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        qWarning().noquote().nospace() << "curl_easy_perform: " << curl_easy_strerror(result);
    } else if (ok) {
        *ok = true;
    }
    curl_easy_cleanup(curl);
    return reply;
}
