#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>

// One HTTPS GET through libcurl's easy interface, certificate and host name
// verified. Blocks the calling thread, so callers run it off the GUI thread.
struct CurlGetOptions
{
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 10000;
    bool verbose = false;
    QString caBundle;  // empty: the system's trust store
    // The proxy as the program's other requests take it; DefaultProxy asks
    // Qt's application proxy. Unset, libcurl's own choice stands.
    bool proxySet = false;
    QNetworkProxy proxy;
    // A reply that announces or brings more is cut off: empty and not ok.
    // 0: the bound of the program's other replies (HttpRequest::ReplyLimit).
    qint64 maxBytes = 0;
};

// Whatever arrived before the transfer ended; *ok tells whether it ended
// without a transport error.
QByteArray curlGet(const QString &url, const CurlGetOptions &options, bool *ok = nullptr);
