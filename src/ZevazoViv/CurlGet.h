#pragma once

#include <QByteArray>
#include <QString>

// One HTTPS GET through libcurl's easy interface, certificate and host name
// verified. Blocks the calling thread, so callers run it off the GUI thread.
struct CurlGetOptions
{
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 10000;
    bool verbose = false;
    QString caBundle;  // empty: the system's trust store
};

// Whatever arrived before the transfer ended; *ok tells whether it ended
// without a transport error.
QByteArray curlGet(const QString &url, const CurlGetOptions &options, bool *ok = nullptr);
