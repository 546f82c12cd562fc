/*
 * Plays a speech service with two loopback servers: a TLS one that answers GET /websocket with the
 * address of the second, and a plain WebSocket one that checks each command and replies from a
 * script set by the test. start() has to succeed first, since httpsPort() and setMode() use the
 * servers it makes. Incoming text goes through onText() to handlePrepare() or handleAudio(), and
 * audio is only answered with text after an accepted prepare. Deviations are noted with problem()
 * while the exchange mostly carries on.
 */
#include "FakeWebSocketServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <memory>

// Turns each incoming TCP connection into a QSslSocket. The certificate, key and onSocket must be
// set before listening, because incomingConnection() uses them unchecked.
class FakeWebSocketServer::HttpsServer : public QTcpServer
{
public:
    std::function<void(QSslSocket *)> onSocket;
    QSslCertificate certificate;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // The client isn't asked for a certificate of its own.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // The handlers are connected before the handshake starts, so they are in place when the
        // first decrypted bytes arrive.
        onSocket(socket);
        socket->startServerEncryption();
    }
};

FakeWebSocketServer::FakeWebSocketServer(QObject *parent) : QObject(parent) {}

FakeWebSocketServer::~FakeWebSocketServer()
{
    // Done here so that the disconnected handlers can run while the lists and the log they change
    // still exist.
    closeClients();
}

// Returns false if a file can't be opened, if the certificate or key doesn't parse, or if either
// port can't be opened. The key must be an elliptic-curve key in PEM form; another kind gives a
// null key.
bool FakeWebSocketServer::start(const QString &certPath, const QString &keyPath)
{
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    mHttps = new HttpsServer;
    mHttps->setParent(this);
    mHttps->certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    mHttps->key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (mHttps->certificate.isNull() || mHttps->key.isNull())
        return false;
    mHttps->onSocket = [this](QSslSocket *socket) { onHttpsConnection(socket); };
    if (!mHttps->listen(QHostAddress::LocalHost))
        return false;

    mWs = new QWebSocketServer(QStringLiteral("FakeZevazoViv"), QWebSocketServer::NonSecureMode,
                               this);
    if (!mWs->listen(QHostAddress::LocalHost))
        return false;
    // Remembered so that setMode() can open the same port again after closing it, and wsEntry()
    // stays valid meanwhile.
    mWsPort = mWs->serverPort();
    connect(mWs, &QWebSocketServer::newConnection, this, &FakeWebSocketServer::onNewConnection);
    return true;
}

quint16 FakeWebSocketServer::httpsPort() const
{
    return mHttps->serverPort();
}

QString FakeWebSocketServer::wsEntry() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(mWsPort);
}

// Leaving Refuse opens the old port again, so a client can come back to the address it was given.
void FakeWebSocketServer::setMode(Mode mode)
{
    mMode = mode;
    if (mode == Refuse) {
        // Keep the port but stop listening: connections are refused.
        closeClients();
        mWs->close();
    } else if (!mWs->isListening()) {
        mWs->listen(QHostAddress::LocalHost, mWsPort);
    }
}

void FakeWebSocketServer::setServerList(const QByteArray &body)
{
    mServerList = body;
    // A separate flag lets even an empty body replace the default reply.
    mServerListSet = true;
}

// The key and device id are compared with those in each prepare command; the secret is never
// received as a field but goes into the expected signature.
void FakeWebSocketServer::setCredentials(const QString &appKey, const QString &secret,
                                         const QString &deviceId)
{
    mAppKey = appKey;
    mSecret = secret;
    mDeviceId = deviceId;
}

void FakeWebSocketServer::setTranscript(const QStringList &running, const QString &finalText)
{
    mRunning = running;
    mFinal = finalText;
    // The new script starts from its first running text, even in the middle of a connection.
    mRunningSent = 0;
}

// A socket that is still in the list but already closing doesn't count.
int FakeWebSocketServer::openClients() const
{
    int count = 0;
    for (const auto &client : mClients) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

// Empties the records and counters only. Open clients, mode, credentials and transcript stay as
// they are.
void FakeWebSocketServer::clearLog()
{
    mLog.clear();
    mProblems.clear();
    mCommands.clear();
    mRawCommands.clear();
    mServerListRequests = 0;
    mConnections = 0;
    mPeerPorts.clear();
}

void FakeWebSocketServer::closeClients()
{
    // Loops over a copy because aborting a client can run its disconnected handler, which removes
    // it from mClients.
    const auto clients = mClients;
    for (const auto &client : clients) {
        if (client)
            client->abort();
    }
}

// Ends with the WebSocket closing handshake and the normal code, where closeClients() simply cuts
// the connection.
void FakeWebSocketServer::closeClientsCleanly()
{
    const auto clients = mClients;
    for (const auto &client : clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            client->close(QWebSocketProtocol::CloseCodeNormal);
    }
}

void FakeWebSocketServer::problem(const QString &text)
{
    mProblems << text;
    // Also put in the log, where its place among the events shows when it happened.
    mLog << QStringLiteral("problem: ") + text;
}

// The content is serialized first and put in as a string, so the client parses JSON twice. For cmd
// 27 and a code of 8000 the result is {"body":{"content":"{\"code\":8000}"},"cmd":27,"flags":16}.
QString FakeWebSocketServer::reply(int cmd, const QJsonObject &content)
{
    QJsonObject body;
    body.insert(QStringLiteral("content"),
                QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
    QJsonObject root;
    root.insert(QStringLiteral("body"), body);
    root.insert(QStringLiteral("cmd"), cmd);
    root.insert(QStringLiteral("flags"), 16);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Goes to every connected client exactly as given, without the wrapping that reply() adds.
void FakeWebSocketServer::sendText(const QString &text)
{
    for (const auto &client : qAsConst(mClients)) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            client->sendTextMessage(text);
    }
}

void FakeWebSocketServer::onHttpsConnection(QSslSocket *socket)
{
    // Shared with the handler below, so a request that arrives over several reads is gathered
    // until its blank line.
    auto buffer = std::make_shared<QByteArray>();
    mPeerPorts << socket->peerPort();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer]() {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n"))
            return;
        const QByteArray requestLine = buffer->left(buffer->indexOf("\r\n"));
        buffer->clear();
        const QList<QByteArray> parts = requestLine.split(' ');
        const QByteArray path = parts.value(1);
        mLog << QStringLiteral("https: ") + QString::fromLatin1(requestLine);
        QByteArray status = "200 OK";
        QByteArray body;
        if (parts.value(0) != "GET" || path != "/websocket") {
            status = "404 Not Found";
        } else {
            ++mServerListRequests;
            // Emitted before the body is chosen, so a directly connected receiver can still call
            // setServerList() for this very reply.
            emit serverListRequested();
            body = mServerListSet ? mServerList : wsEntry().toLatin1();
        }
        const QByteArray response =
            "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // The reply waits mServerListDelay milliseconds, in which the client may leave and its
        // socket be deleted; the guard then reads null.
        QPointer<QSslSocket> guard(socket);
        QTimer::singleShot(mServerListDelay, this, [guard, response]() {
            if (!guard)
                return;
            guard->write(response);
            guard->disconnectFromHost();
        });
    });
}

void FakeWebSocketServer::onNewConnection()
{
    while (QWebSocket *client = mWs->nextPendingConnection()) {
        client->setParent(this);
        mClients << client;
        ++mConnections;
        mPeerPorts << client->peerPort();
        // The counter is shared by all clients, so a new connection restarts the running texts for
        // everyone.
        mRunningSent = 0;
        mLog << QStringLiteral("ws: connected ") + client->requestUrl().toString();
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString &text) { onText(client, text); });
        connect(client, &QWebSocket::disconnected, this, [this, client]() {
            mLog << QStringLiteral("ws: disconnected");
            mClients.removeAll(client);
            // A client that has gone must not stay marked as prepared, since its pointer is no
            // longer valid after the deletion.
            mPrepared.removeAll(client);
            client->deleteLater();
            emit clientDisconnected();
        });
        emit clientConnected();
        // Closed only after clientConnected(), so a test sees the connection come before it goes.
        if (mMode == DropAtOnce)
            client->close();
    }
}

void FakeWebSocketServer::onText(QWebSocket *client, const QString &text)
{
    // Kept before parsing, so text that isn't valid JSON can be inspected too; such text gets no
    // reply and no commandReceived().
    mRawCommands << text;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        problem(QStringLiteral("not a JSON object: ") + text);
        return;
    }
    // Compact and in key order is what Qt writes back for the same object.
    if (QString::fromUtf8(doc.toJson(QJsonDocument::Compact)) != text)
        problem(QStringLiteral("not compact in key order: ") + text);
    const QJsonObject command = doc.object();
    mCommands << command;
    const int cmd = command.value(QStringLiteral("cmd")).toInt();
    const QJsonObject body = command.value(QStringLiteral("body")).toObject();
    // A prepare command carries its fields in a body nested inside the outer body, while audio has
    // them directly in the outer one.
    if (cmd == 27)
        handlePrepare(client, body.value(QStringLiteral("body")).toObject());
    else if (cmd == 26)
        handleAudio(client, body);
    else
        problem(QStringLiteral("unknown cmd ") + QString::number(cmd));
    // Comes after the command was handled, so replies without a delay are already sent by then.
    emit commandReceived(command);
}

void FakeWebSocketServer::handlePrepare(QWebSocket *client, const QJsonObject &inner)
{
    const QString appKey = inner.value(QStringLiteral("appKey")).toString();
    const QString deviceId = inner.value(QStringLiteral("deviceId")).toString();
    const QString encoding = inner.value(QStringLiteral("encoding")).toString();
    const QString lang = inner.value(QStringLiteral("lang")).toString();
    const QString salt = inner.value(QStringLiteral("salt")).toString();
    // A missing state becomes -1 and ends up as a bad state, instead of passing for 0.
    const int state = inner.value(QStringLiteral("state")).toInt(-1);
    // The signature is the lowercase hex MD5 of the client's own fields in this order, followed by
    // the server's secret. A foreign appKey that is signed consistently is therefore reported as a
    // wrong appKey, not as a wrong sign.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash((appKey + deviceId + encoding + lang + salt + mSecret).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
    mLog << QStringLiteral("prepare state=") + QString::number(state) + QStringLiteral(" lang=")
                + lang;
    // The checks below may replace this code, and the last one to fail wins: a wrong sign together
    // with an empty lang is answered with 9005. A wrong deviceId is only noted.
    int code = mPrepareCode;
    if (inner.value(QStringLiteral("sign")).toString() != expected) {
        problem(QStringLiteral("wrong sign"));
        code = 9007;
    } else if (appKey != mAppKey) {
        problem(QStringLiteral("wrong appKey"));
        code = 9008;
    }
    if (deviceId != mDeviceId)
        problem(QStringLiteral("wrong deviceId ") + deviceId);
    if (lang.isEmpty()) {
        problem(QStringLiteral("empty lang"));
        code = 9005;
    }
    if (state == 1) {
        // The final text of the sentence, then the acknowledgement.
        QJsonObject content;
        content.insert(QStringLiteral("isFinal"), 1);
        content.insert(QStringLiteral("transcript"), mFinal);
        // If no check replaced the code, the end of a sentence is acknowledged with 8000 whatever
        // mPrepareCode holds.
        code = code == mPrepareCode ? 8000 : code;
        // The client has to prepare again before more audio is accepted.
        mPrepared.removeAll(client);
        const auto answer = [client, content, code] {
            client->sendTextMessage(reply(26, content));
            client->sendTextMessage(reply(27, QJsonObject{{QStringLiteral("code"), code}}));
        };
        // With client as the context, the delayed answer is dropped if the client is deleted
        // first.
        if (mFinalDelay > 0)
            QTimer::singleShot(mFinalDelay, client, answer);
        else
            answer();
        return;
    } else if (state != 0) {
        // Still acknowledged below, but the client isn't marked as prepared.
        problem(QStringLiteral("bad state"));
    } else if (code == 8000 && !mPrepared.contains(client)) {
        mPrepared.append(client);
    }
    QJsonObject ack;
    ack.insert(QStringLiteral("code"), code);
    client->sendTextMessage(reply(27, ack));
}

// Answers each audio message with at most one running text: with two texts and five messages, the
// first two get a reply and the others none. Empty audio is noted as a problem but handled like
// the rest.
void FakeWebSocketServer::handleAudio(QWebSocket *client, const QJsonObject &body)
{
    const QByteArray audio =
        QByteArray::fromBase64(body.value(QStringLiteral("audiobuffer")).toString().toLatin1());
    mLog << QStringLiteral("audio ") + QString::number(audio.size());
    if (audio.isEmpty())
        problem(QStringLiteral("empty audio"));
    if (mMode == DropMidRecognition) {
        // Reset before the cut, so it happens once and a client that reconnects is served
        // normally.
        mMode = Normal;
        mLog << QStringLiteral("ws: dropping");
        client->abort();
        return;
    }
    if (!mPrepared.contains(client)) {
        mLog << QStringLiteral("audio without prepare");
        client->sendTextMessage(reply(26, QJsonObject{{QStringLiteral("code"), 9052}}));
        return;
    }
    if (mRunningSent < mRunning.size()) {
        QJsonObject content;
        content.insert(QStringLiteral("code"), 0);
        content.insert(QStringLiteral("isFinal"), 0);
        content.insert(QStringLiteral("transcript"), mRunning.at(mRunningSent++));
        client->sendTextMessage(reply(26, content));
    }
}
