#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A proxy on loopback that tunnels: HTTP CONNECT (Basic credentials asked
// for with a 407 until they come) and SOCKS5 (user name and password,
// RFC 1929), told apart by the first byte. Every tunnel is logged, with the
// local port of its own connection onwards, so a test can tell that a peer
// behind it was reached through it alone.
class FakeTunnelProxy : public QObject
{
    Q_OBJECT
public:
    struct Tunnel
    {
        QString kind;    // "CONNECT" or "SOCKS5"
        QString target;  // "host:port" as the client asked for it
        QString user;    // the credentials the client gave
        QString password;
        quint16 outgoingPort = 0;  // the local port towards the target
    };

    explicit FakeTunnelProxy(QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return mServer.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    void setCredentials(const QString &user, const QString &password);

    QList<Tunnel> tunnels() const { return mTunnels; }
    int challenges() const { return mChallenges; }    // 407 answers and refused logins
    int connections() const { return mConnections; }  // every client that came
    QList<quint16> outgoingPorts() const;

private:
    // What a client has sent before its tunnel stands.
    struct Request
    {
        QByteArray buffer;
        int socksStage = 0;  // 0 greeting, 1 login, 2 request
        Tunnel tunnel;
    };

    void onConnection(QTcpSocket *client);
    bool readConnect(QTcpSocket *client, QByteArray *buffer);
    bool readSocks(QTcpSocket *client, Request *request);
    void open(QTcpSocket *client, Tunnel tunnel, const QByteArray &answer, QByteArray rest);

    QTcpServer mServer;
    QString mUser;
    QString mPassword;
    QList<Tunnel> mTunnels;
    int mChallenges = 0;
    int mConnections = 0;
};
