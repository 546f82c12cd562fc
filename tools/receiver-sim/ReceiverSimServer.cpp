#include "ReceiverSimServer.h"

#include "Platform/DeviceNotifier.h"
#include "Platform/SimLink.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTimer>

namespace {
// As with real hardware, the removal notice follows the loss of the device
// node, so the program sees its handles fail first.
constexpr int kRemovalNoticeDelayMs = 100;
}  // namespace

ReceiverSimServer::ReceiverSimServer(const ReceiverProfile &profile, QObject *parent)
    : QObject(parent), mReceiver(profile), mServer(new QLocalServer(this))
{
    connect(mServer, &QLocalServer::newConnection, this, &ReceiverSimServer::onNewConnection);
}

bool ReceiverSimServer::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    return mServer->listen(path);
}

QString ReceiverSimServer::errorString() const
{
    return mServer->errorString();
}

void ReceiverSimServer::onNewConnection()
{
    while (QLocalSocket *socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            mPending.remove(socket);
            mDeviceLinks.remove(socket);
            mWatchers.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void ReceiverSimServer::onReadyRead(QLocalSocket *socket)
{
    QByteArray &buffer = mPending[socket];
    buffer.append(socket->readAll());
    while (buffer.size() >= 3) {
        const int length = SimLink::getU16(buffer, 1);
        if (buffer.size() < 3 + length)
            break;
        const char type = buffer.at(0);
        const QByteArray payload = buffer.mid(3, length);
        buffer.remove(0, 3 + length);
        handleFrame(socket, type, payload);
        if (!mPending.contains(socket))
            return;
    }
}

void ReceiverSimServer::handleFrame(QLocalSocket *socket, char type, const QByteArray &payload)
{
    const ReceiverProfile p = mReceiver.profile();
    const int vid = SimLink::getU16(payload, 0);
    const int pid = SimLink::getU16(payload, 2);
    const bool matches =
        mPlugged && (vid == 0 || vid == p.vendorId) && (pid == 0 || pid == p.productId);
    switch (type) {
    case SimLink::Enumerate: {
        QByteArray reply;
        if (matches) {
            // A pointer collection and the vendor collection, as a receiver lists them.
            for (uint16_t usage : {uint16_t(0x0001), uint16_t(0xFF00)}) {
                SimLink::putU16(reply, static_cast<uint16_t>(p.vendorId));
                SimLink::putU16(reply, static_cast<uint16_t>(p.productId));
                SimLink::putU16(reply, usage);
                SimLink::putU16(reply, usage == 0xFF00 ? static_cast<uint16_t>(p.reportLength) : 0);
            }
        }
        socket->write(SimLink::frame(SimLink::EnumerateReply, reply));
        break;
    }
    case SimLink::Open: {
        const bool ok = matches && vid != 0 && pid != 0;
        if (ok)
            mDeviceLinks.insert(socket, payload.size() > 4 ? payload.at(4) : 0);
        socket->write(SimLink::frame(SimLink::OpenReply, QByteArray(1, ok ? 1 : 0)));
        break;
    }
    case SimLink::Watch:
        if (!mWatchers.contains(socket))
            mWatchers.append(socket);
        break;
    case SimLink::Write:
        if (mDeviceLinks.contains(socket)) {
            for (const QByteArray &reply : mReceiver.handleReport(payload))
                sendReport(reply);
        }
        break;
    default: break;
    }
}

void ReceiverSimServer::sendReport(const QByteArray &report)
{
    // Input reports go to the reading handles (selector 2).
    for (auto it = mDeviceLinks.cbegin(); it != mDeviceLinks.cend(); ++it) {
        if (it.value() == 2)
            it.key()->write(SimLink::frame(SimLink::Report, report));
    }
}

void ReceiverSimServer::notifyWatchers(bool plugged)
{
    const ReceiverProfile p = mReceiver.profile();
    QByteArray payload(1, plugged ? '\x01' : '\x00');
    payload.append(
        DeviceNotifier::pathText(QStringLiteral("sim:receiver"), p.vendorId, p.productId).toUtf8());
    const QByteArray frame = SimLink::frame(SimLink::DeviceChange, payload);
    for (QLocalSocket *s : qAsConst(mWatchers))
        s->write(frame);
}

void ReceiverSimServer::dropDeviceLinks()
{
    const QList<QLocalSocket *> sockets = mDeviceLinks.keys();
    mDeviceLinks.clear();
    for (QLocalSocket *s : sockets)
        s->disconnectFromServer();
}

QString ReceiverSimServer::command(const QString &line)
{
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QString();
    const QString cmd = w[0].toLower();
    auto arg = [&w](int i, bool *ok) {
        if (i >= w.size()) {
            *ok = false;
            return 0;
        }
        return w[i].startsWith(QLatin1String("0x")) ? w[i].mid(2).toInt(ok, 16) : w[i].toInt(ok);
    };
    bool ok = true;
    const QString usage = QStringLiteral("error: usage: ");
    if (cmd == QLatin1String("key") || cmd == QLatin1String("press")
        || cmd == QLatin1String("release")) {
        const int key = arg(1, &ok);
        int status = cmd == QLatin1String("press") ? 1 : 0;
        if (ok && cmd == QLatin1String("key"))
            status = arg(2, &ok);
        if (!ok)
            return usage + QStringLiteral("key <code> <status> | press <code> | release <code>");
        sendReport(mReceiver.keyNotice(key, status));
    } else if (cmd == QLatin1String("link") && w.size() == 2) {
        sendReport(mReceiver.linkNotice(w[1] == QLatin1String("on")));
    } else if (cmd == QLatin1String("battery")) {
        const int value = arg(1, &ok);
        if (!ok)
            return usage + QStringLiteral("battery <value>");
        sendReport(mReceiver.batteryNotice(value));
    } else if (cmd == QLatin1String("lowbat")) {
        const int level = arg(1, &ok);
        if (!ok)
            return usage + QStringLiteral("lowbat <level> [shutdown]");
        sendReport(
            mReceiver.lowBatteryNotice(level, w.size() > 2 && w[2] == QLatin1String("shutdown")));
    } else if (cmd == QLatin1String("charger") && w.size() == 2) {
        const bool in = w[1] == QLatin1String("in");
        ReceiverProfile p = mReceiver.profile();
        p.charger = in;
        mReceiver.setProfile(p);
        sendReport(mReceiver.chargerNotice(in));
    } else if (cmd == QLatin1String("remoteset")) {
        int which = 0;
        if (w.size() > 1 && w[1] == QLatin1String("dpi"))
            which = REMOTE_SET_DPI;
        else if (w.size() > 1 && w[1] == QLatin1String("lamplight"))
            which = REMOTE_SET_LAMPLIGHT;
        else
            which = arg(1, &ok);
        const int value = ok ? arg(2, &ok) : 0;
        if (!ok)
            return usage + QStringLiteral("remoteset dpi|lamplight|<n> <value>");
        sendReport(mReceiver.remoteSetNotice(which, value));
    } else if (cmd == QLatin1String("handshake") && w.size() == 2) {
        ReceiverProfile p = mReceiver.profile();
        p.goodHandshake = w[1] != QLatin1String("bad");
        mReceiver.setProfile(p);
    } else if (cmd == QLatin1String("unplug")) {
        if (mPlugged) {
            mRemovalPending = true;
            QTimer::singleShot(kRemovalNoticeDelayMs, this, [this] {
                if (mRemovalPending) {
                    mRemovalPending = false;
                    notifyWatchers(false);
                }
            });
        }
        mPlugged = false;
        dropDeviceLinks();
    } else if (cmd == QLatin1String("plug")) {
        const bool wasPlugged = mPlugged;
        mPlugged = true;
        // A receiver plugged in again at once is still removed first.
        if (mRemovalPending) {
            mRemovalPending = false;
            notifyWatchers(false);
        }
        if (!wasPlugged)
            notifyWatchers(true);
    } else if (cmd == QLatin1String("status")) {
        const ReceiverProfile p = mReceiver.profile();
        return QStringLiteral(
                   "plugged=%1 links=%2 dpi=%3 cpi=%4 shake=%5 lamplight=%6 soundeffect=%7 "
                   "lowbatreport=%8 volume=%9 audio=%10 requests=%11")
            .arg(mPlugged)
            .arg(mDeviceLinks.size())
            .arg(p.dpi)
            .arg(p.cpi)
            .arg(p.shake)
            .arg(p.lamplight)
            .arg(p.soundEffect)
            .arg(p.lowbatReport)
            .arg(p.audioVolume)
            .arg(p.audioEnable)
            .arg(mReceiver.requests().size());
    } else if (cmd == QLatin1String("quit")) {
        emit quitRequested();
    } else {
        return QStringLiteral("error: unknown command: ") + cmd;
    }
    return QStringLiteral("ok");
}
