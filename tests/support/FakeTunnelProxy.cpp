/*
 * Accepts clients on loopback, reads a CONNECT or SOCKS5 request from each, then connects to the
 * target and copies bytes both ways. readConnect() and readSocks() return false while they need
 * more bytes and true once the request is settled, granted or refused. Both hand a granted request
 * to open(), along with bytes that came after it. mTunnels only grows, so an index into it stays
 * valid; refused requests leave no entry there, only a count in mChallenges.
 */
#include "FakeTunnelProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QtEndian>

#include <memory>

FakeTunnelProxy::FakeTunnelProxy(QObject *parent) : QObject(parent)
{
    connect(&mServer, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *client = mServer.nextPendingConnection())
            onConnection(client);
    });
}

bool FakeTunnelProxy::listen()
{
    return mServer.listen(QHostAddress::LocalHost, 0);
}

// An empty user name means that no login is demanded; credentials a client sends are then accepted
// and logged as they are.
void FakeTunnelProxy::setCredentials(const QString &user, const QString &password)
{
    mUser = user;
    mPassword = password;
}

// A tunnel whose target was never reached gives 0 here.
QList<quint16> FakeTunnelProxy::outgoingPorts() const
{
    QList<quint16> ports;
    for (const Tunnel &tunnel : mTunnels)
        ports << tunnel.outgoingPort;
    return ports;
}

void FakeTunnelProxy::onConnection(QTcpSocket *client)
{
    ++mConnections;
    client->setParent(this);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto request = std::make_shared<Request>();
    // Until the tunnel stands, this reads the client's request.
    auto *reading = new QObject(client);
    // With reading as its context, the connection lasts only as long as that object. Deleting it
    // ends this handler, and later bytes stay in the client's socket until open() forwards them.
    connect(client, &QTcpSocket::readyRead, reading, [this, client, request, reading]() {
        request->buffer.append(client->readAll());
        // The stage has to be remembered because the greeting is removed from the buffer, and the
        // login message that follows starts with 1, not 5.
        const bool socks = request->socksStage > 0 || request->buffer.startsWith('\x05');
        if (socks ? readSocks(client, request.get()) : readConnect(client, &request->buffer))
            delete reading;
    });
}

// Waits for the blank line that ends the headers. What follows it already belongs to the tunnel
// and is passed on as rest.
bool FakeTunnelProxy::readConnect(QTcpSocket *client, QByteArray *buffer)
{
    const int end = buffer->indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = buffer->left(end).split('\n');
    const QByteArray rest = buffer->mid(end + 4);
    buffer->clear();
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    QByteArray authorization;
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("proxy-authorization:"))
            authorization = line.mid(line.indexOf(':') + 1).trimmed();
    }
    Tunnel tunnel;
    tunnel.kind = QStringLiteral("CONNECT");
    tunnel.target = QString::fromLatin1(first.value(1));
    if (authorization.startsWith("Basic ")) {
        const QByteArray pair = QByteArray::fromBase64(authorization.mid(6));
        // Only the first colon separates, so a password may hold colons: a:b:c gives user a and
        // password b:c.
        const int colon = pair.indexOf(':');
        tunnel.user = QString::fromUtf8(pair.left(colon));
        tunnel.password = QString::fromUtf8(pair.mid(colon + 1));
    }
    if (first.value(0) != "CONNECT"
        || (!mUser.isEmpty() && (tunnel.user != mUser || tunnel.password != mPassword))) {
        ++mChallenges;
        client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                      "Proxy-Authenticate: Basic realm=\"fake\"\r\n"
                      "Content-Length: 0\r\nProxy-Connection: close\r\nConnection: close\r\n\r\n");
        // The connection ends with the refusal, so a client has to connect again to send its
        // credentials.
        client->disconnectFromHost();
        return true;
    }
    open(client, tunnel, "HTTP/1.1 200 Connection established\r\n\r\n", rest);
    return true;
}

// Works through greeting, login and request in turn. The stages fall through, so one read that
// holds several messages is handled in one call, while a message that is cut short leaves stage
// and buffer as they are for the next call.
bool FakeTunnelProxy::readSocks(QTcpSocket *client, Request *request)
{
    QByteArray *buffer = &request->buffer;
    int *stage = &request->socksStage;
    const auto byte = [buffer](int i) { return static_cast<quint8>(buffer->at(i)); };
    if (*stage == 0) {  // greeting: version, method count, methods
        if (buffer->size() < 2 || buffer->size() < 2 + byte(1))
            return false;
        // A login the client offers is taken even if none is demanded, so that the tunnel log
        // shows its credentials.
        const bool withLogin = buffer->mid(2, byte(1)).contains('\x02');
        buffer->remove(0, 2 + byte(1));
        if (!mUser.isEmpty() && !withLogin) {
            ++mChallenges;
            client->write(QByteArray("\x05\xff", 2));
            client->disconnectFromHost();
            return true;
        }
        // The length is passed explicitly because the second byte may be 0, which would end a
        // plain C string.
        client->write(QByteArray(withLogin ? "\x05\x02" : "\x05\x00", 2));
        *stage = withLogin ? 1 : 2;
        if (buffer->isEmpty())
            return false;
    }
    if (*stage == 1) {  // RFC 1929: version, user, password
        // Each test makes the index used by the next one valid. User ab with password xyz needs 3
        // + 2 + 3 = 8 bytes, and the password length sits at index 4.
        if (buffer->size() < 2 || buffer->size() < 3 + byte(1)
            || buffer->size() < 3 + byte(1) + byte(2 + byte(1)))
            return false;
        const int userLength = byte(1);
        const int passwordLength = byte(2 + userLength);
        request->tunnel.user = QString::fromUtf8(buffer->mid(2, userLength));
        request->tunnel.password = QString::fromUtf8(buffer->mid(3 + userLength, passwordLength));
        buffer->remove(0, 3 + userLength + passwordLength);
        if (!mUser.isEmpty()
            && (request->tunnel.user != mUser || request->tunnel.password != mPassword)) {
            ++mChallenges;
            client->write(QByteArray("\x01\x01", 2));
            client->disconnectFromHost();
            return true;
        }
        client->write(QByteArray("\x01\x00", 2));
        *stage = 2;
    }
    // The request: version, connect, reserved, address type, address, port.
    if (buffer->size() < 5)
        return false;
    QString host;
    // Counts the bytes before the port: 8 for IPv4, 20 for IPv6, 5 plus the name's length for a
    // name. A name of 9 characters puts the port at index 14.
    int length = 0;
    switch (byte(3)) {
    case 1:
        length = 4 + 4;
        if (buffer->size() >= length + 2)
            host = QHostAddress(qFromBigEndian<quint32>(buffer->constData() + 4)).toString();
        break;
    case 3:
        length = 5 + byte(4);
        host = QString::fromLatin1(buffer->mid(5, byte(4)));
        break;
    default:
        length = 4 + 16;
        if (buffer->size() >= length + 2)
            host =
                QHostAddress(reinterpret_cast<const quint8 *>(buffer->constData() + 4)).toString();
        break;
    }
    // A name cut short by a partial read is dropped here and read again in full on the next call.
    if (buffer->size() < length + 2)
        return false;
    const quint16 port = qFromBigEndian<quint16>(buffer->constData() + length);
    Tunnel tunnel = request->tunnel;
    tunnel.kind = QStringLiteral("SOCKS5");
    tunnel.target = host + QLatin1Char(':') + QString::number(port);
    const QByteArray rest = buffer->mid(length + 2);
    buffer->clear();
    open(client, tunnel, QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10), rest);
    return true;
}

// Logs the tunnel at once but answers the client only when the target is connected. If that
// connection fails, the client is closed without an answer.
void FakeTunnelProxy::open(QTcpSocket *client, Tunnel tunnel, const QByteArray &answer,
                           QByteArray rest)
{
    auto *target = new QTcpSocket(client);
    // The last colon separates the port, since an IPv6 host holds colons itself: ::1:80 gives ::1
    // and 80. CONNECT writes such a host in brackets, which are taken off below.
    const int colon = tunnel.target.lastIndexOf(QLatin1Char(':'));
    QString host = tunnel.target.left(colon);
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    const quint16 port = tunnel.target.mid(colon + 1).toUShort();
    // An index is kept instead of a reference because later tunnels may move the list's elements.
    const int index = mTunnels.size();
    mTunnels.append(tunnel);
    QPointer<QTcpSocket> guard(client);
    connect(target, &QTcpSocket::connected, client, [this, client, target, answer, rest, index]() {
        mTunnels[index].outgoingPort = target->localPort();
        // The answer is written before the relay from the target is connected, so the client gets
        // it ahead of any tunnelled byte.
        client->write(answer);
        if (!rest.isEmpty())
            target->write(rest);
        connect(client, &QTcpSocket::readyRead, target,
                [client, target]() { target->write(client->readAll()); });
        connect(target, &QTcpSocket::readyRead, client,
                [client, target]() { client->write(target->readAll()); });
        // Bytes that came while the target was connecting had no reader and won't be signalled
        // again, so they are forwarded here.
        if (client->bytesAvailable() > 0)
            target->write(client->readAll());
    });
    connect(target, &QTcpSocket::disconnected, client,
            [client]() { client->disconnectFromHost(); });
    connect(client, &QTcpSocket::disconnected, target,
            [target]() { target->disconnectFromHost(); });
    connect(target, &QTcpSocket::errorOccurred, client,
            [guard, target](QAbstractSocket::SocketError) {
                if (guard && target->state() != QAbstractSocket::ConnectedState)
                    guard->disconnectFromHost();
            });
    // "localhost" is looked up like any name; loopback needs nothing else.
    target->connectToHost(host, port);
}
