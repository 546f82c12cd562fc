#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

// A scripted HTTP/1.1 server on loopback. Each path (without the query)
// gets a reply; every request is logged as received.
struct FakeReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;               // before the status line
    bool noContentLength = false;  // the body ends when the connection closes
    int chunkSize = 0;             // > 0: stream the body in pieces ...
    int chunkIntervalMs = 0;       // ... this far apart
    // > 0: instead of body, this many bytes made as the peer takes them,
    // so a huge body is never held whole (see bytesServed).
    qint64 generatedBytes = 0;

    static FakeReply json(const QByteArray &body, int status = 200);
    // A small PNG, as the server sends a device picture.
    static FakeReply picture();
    // A small picture in another format ("JPEG", "BMP", ...).
    static FakeReply picture(const char *format);
    // An SVG picture of 4096 x 4096 pixels whose drawing takes long:
    // circles large, overlapping, half transparent.
    static FakeReply svg(int circles);
};

struct RecordedRequest
{
    QByteArray method;
    QString target;  // as sent: path and query, still percent-encoded
    QString path;
    QString query;                          // after '?', still percent-encoded
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    // A query item, percent-decoded (the first with that name).
    QString queryValue(const QString &name) const;
    QStringList queryNames() const;
};

class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 at a free port.
    bool listen();
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    QString host() const { return QStringLiteral("127.0.0.1"); }

    void setReply(const QString &path, const FakeReply &reply);
    // Paths without a reply of their own get this one (404 at first).
    void setDefaultReply(const FakeReply &reply);

    QList<RecordedRequest> requests() const { return mRequests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    RecordedRequest lastRequest() const;
    void clearRequests() { mRequests.clear(); }
    // Body bytes written so far of generated replies.
    qint64 bytesServed() const { return mBytesServed; }
    // Waits until no connection is open and none has come or gone for
    // quietMs. A test's requests still on the wire when its objects are
    // deleted are then heard before the next test clears the log;
    // otherwise they land in the next test's log.
    bool settle(int quietMs = 50, int timeoutMs = 5000);

signals:
    void requestReceived(const RecordedRequest &request);

private:
    void onNewConnection();
    void answer(class QTcpSocket *socket, const FakeReply &reply);
    void generate(class QTcpSocket *socket, qint64 total);

    QTcpServer mServer;
    QHash<QString, FakeReply> mReplies;
    FakeReply mDefault;
    QList<RecordedRequest> mRequests;
    int mOpenConnections = 0;
    QElapsedTimer mLastActivity;
    qint64 mBytesServed = 0;
};
