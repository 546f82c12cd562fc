#pragma once

#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <functional>

// The name of a network error as logs and messages show it: the enum's key,
// or its number where it has none.
QString networkErrorName(QNetworkReply::NetworkError error);

// The one HTTP client of the process. It knows nothing of the services:
// callers build the URLs and bodies and read the replies.
class HttpRequest : public QObject, public SingleInstance<HttpRequest>
{
    Q_OBJECT
public:
    using ResultFunc = std::function<void(const QByteArray &body)>;
    using TimeoutFunc = std::function<void(const QString &url)>;
    using ErrorFunc = std::function<void(const QString &url, QNetworkReply::NetworkError error)>;
    // Total (-1 while the server announced no size), then received bytes.
    using DownloadProgressFunc = std::function<void(int total, int received)>;
    // True and the local file name; false when the file could not be
    // written (the disk full), with nothing left of it. Every other failure
    // goes to the ErrorFunc.
    using DownloadResultFunc = std::function<void(bool ok, const QString &fileName)>;

    static HttpRequest *getInstance();

    // Applies to requests started afterwards. Disabled means no proxy at
    // all, the system's included. An HTTP or SOCKS5 proxy without a port
    // (see isUnusableProxy) lets no request out, so none goes out directly.
    void setProxy(bool enabled, const QNetworkProxy &proxy);
    // A chosen proxy whose port was no number from 1 to 65535.
    static bool isUnusableProxy(const QNetworkProxy &proxy);

    // Asynchronous, GUI thread only; every callback must be callable.
    // Exactly one of result and error runs, except on a time-out: then the
    // TimeoutFunc runs first and the ErrorFunc follows with
    // OperationCanceledError (the time-out aborts the reply). Treat that
    // pair as one failure; the result handler never runs after a time-out.
    // The callbacks belong to context (not null): once it is destroyed the
    // request is aborted and none of them runs.
    void get(const QString &url, QObject *context, ResultFunc result, int timeoutMs,
             TimeoutFunc timeout, ErrorFunc error);
    void post(const QString &url, const QByteArray &body, QObject *context, ResultFunc result,
              int timeoutMs, TimeoutFunc timeout, ErrorFunc error);

    // Blocking, for worker threads: false after 5000 ms or on any error;
    // data is written only on success.
    bool syncGet(const QString &url, QByteArray *data);
    bool syncPost(const QString &url, const QByteArray &body, QByteArray *data);

    // Done only by a 2xx reply of at most maxBytes whose body is as long as
    // it announced. Such a reply that is not done, a download that receives
    // nothing for the idle time-out, and one not done by its deadline (the
    // base time plus its size, as announced or else maxBytes, at the
    // slowest rate) end in the ErrorFunc (UnknownContentError,
    // TimeoutError) and leave no file behind. A failed write ends in the
    // result false, also with no file left. A target that cannot be
    // opened, a network error and a cancellation also end in the ErrorFunc;
    // a network error leaves no file either, a cancellation keeps its
    // partial file on disk. Bound to context like get and post.
    void downloadFile(const QString &url, const QString &fileName, QObject *context,
                      DownloadProgressFunc progress, DownloadResultFunc result, ErrorFunc error,
                      qint64 maxBytes = DownloadLimit);
    // Aborts every running download.
    void cancelDownload();
    // For tests: how long a download may receive nothing.
    void setDownloadIdleTimeout(int ms) { mDownloadIdleMs = ms; }
    // For tests: the deadline's base time and slowest rate.
    void setDownloadDeadline(int baseMs, qint64 bytesPerSecond)
    {
        mDeadlineBaseMs = baseMs;
        mDeadlineBytesPerSecond = bytesPerSecond;
    }
    // The deadline of a download of that many bytes.
    qint64 downloadDeadlineMs(qint64 bytes) const;
    // For tests: every get and post in flight times out now, as if its
    // time-out had passed, so a test need not wait a bound out on the clock.
    void expireTimeoutsForTest();

    // The largest reply body get and post take, and the blocking calls;
    // a larger one fails with UnknownContentError.
    static constexpr qint64 ReplyLimit = 4 * 1024 * 1024;
    static constexpr qint64 SyncReplyLimit = 8 * 1024 * 1024;
    static constexpr qint64 DownloadLimit = 256 * 1024 * 1024;
    static constexpr int DownloadIdleMs = 60000;
    static constexpr int DeadlineBaseMs = 60000;
    static constexpr qint64 DeadlineBytesPerSecond = 16 * 1024;

signals:
    void signalCancelDownload();

private:
    HttpRequest();
    QNetworkProxy currentProxy();
    // True (and the request reported failed to context) when url names a
    // service that is not configured, or while the chosen proxy cannot be used.
    bool refused(const QString &url, QObject *context, const ErrorFunc &error);
    void send(const QString &url, const QByteArray *body, QObject *context, ResultFunc result,
              int timeoutMs, TimeoutFunc timeout, ErrorFunc error);
    bool sync(const char *name, const QString &url, const QByteArray *body, QByteArray *data);

    QNetworkAccessManager *mManager;
    QNetworkRequest mRequest;
    bool mUseProxy = false;
    QNetworkProxy mProxy;
    QMutex mProxyMutex;
    int mDownloadIdleMs = DownloadIdleMs;
    int mDeadlineBaseMs = DeadlineBaseMs;
    qint64 mDeadlineBytesPerSecond = DeadlineBytesPerSecond;
};
