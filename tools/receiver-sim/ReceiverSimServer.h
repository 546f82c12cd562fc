#pragma once

#include "FakeReceiver.h"

#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Serves a FakeReceiver on a local socket in the frame format of the HID
// "sim" backend, and runs text commands that make the mouse send notices.
class ReceiverSimServer : public QObject
{
    Q_OBJECT

public:
    explicit ReceiverSimServer(const ReceiverProfile &profile, QObject *parent = nullptr);

    bool listen(const QString &path);
    QString errorString() const;

    // One command line; the answer is "ok", a status text or "error: ...".
    // Commands separated by ";" run at once (a double press needs its
    // presses within 0.44 s); the answer is the first that is not "ok".
    QString command(const QString &line);

    FakeReceiver &receiver() { return mReceiver; }
    // Sockets that asked for plug notices.
    int watcherCount() const { return mWatchers.size(); }

signals:
    void quitRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void handleFrame(QLocalSocket *socket, char type, const QByteArray &payload);
    void sendReport(const QByteArray &report);
    void dropDeviceLinks();
    void notifyWatchers(bool plugged);
    QString runCommand(const QString &line);

    FakeReceiver mReceiver;
    QLocalServer *mServer = nullptr;
    QHash<QLocalSocket *, QByteArray> mPending;  // partial frames
    QHash<QLocalSocket *, int> mDeviceLinks;     // opened handles and their selector
    QList<QLocalSocket *> mWatchers;             // sockets told of plug and unplug
    bool mPlugged = true;
    bool mRemovalPending = false;  // the removal notice, sent a little after the unplug
    QString mListenError;
};
