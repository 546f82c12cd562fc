/*
 * Plays a USB receiver for clients on a local socket while text commands steer it. Bytes from a
 * client gather per socket until a frame is whole; the frame is then answered, or its report goes
 * to the receiver and the replies go out to the reading handles. Commands take a copy of the
 * receiver's profile, change it, store it back and send the matching notice along the same report
 * path. Whether the receiver is plugged in is kept here: unplugging closes the sockets that opened
 * the device, while those that only watch stay connected to be told.
 */
#include "ReceiverSimServer.h"

#include "Platform/DeviceNotifier.h"
#include "Platform/SimLink.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTimer>

#include <unistd.h>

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
    mListenError.clear();
    // A socket that still answers belongs to a simulator that runs: taking
    // its place would cut its program off from the receiver.
    const int probe = SimLink::connectTo(path);
    // A descriptor of zero or more means somebody answered. It was opened only to find that out,
    // so it is closed again at once.
    if (probe >= 0) {
        ::close(probe);
        mListenError = QStringLiteral("a receiver simulator is already running on it");
        return false;
    }
    // A simulator that was killed leaves its socket file behind, and listening on that path would
    // fail. The removal would also take the path from a running one, so it has to come after the
    // probe.
    QLocalServer::removeServer(path);
    // The access option takes effect when the socket is created, so it must be set before
    // listening.
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    return mServer->listen(path);
}

QString ReceiverSimServer::errorString() const
{
    // The probe's refusal never reaches the server object, so it has its own text. Each listen
    // clears it first, or an old refusal would hide a later server error.
    return mListenError.isEmpty() ? mServer->errorString() : mListenError;
}

void ReceiverSimServer::onNewConnection()
{
    // Several clients may be waiting by the time the signal is handled, so the queue is emptied.
    while (QLocalSocket *socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // The three containers hold bare pointers, so the socket must leave them all before it
            // goes; otherwise the next report or notice would write to a deleted object. Deletion
            // is deferred because the socket itself is emitting this signal.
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
    // A frame is a type byte, a 16-bit payload length and the payload. With length 4 it takes 7
    // bytes: if 9 have arrived, 7 are consumed and 2 wait for the next read.
    while (buffer.size() >= 3) {
        const int length = SimLink::getU16(buffer, 1);
        if (buffer.size() < 3 + length)
            break;
        const char type = buffer.at(0);
        const QByteArray payload = buffer.mid(3, length);
        buffer.remove(0, 3 + length);
        handleFrame(socket, type, payload);
        // The buffer is a reference into the table. If the socket was disconnected while its frame
        // was handled, the entry is gone and the reference must not be used again.
        if (!mPending.contains(socket))
            return;
    }
}

void ReceiverSimServer::handleFrame(QLocalSocket *socket, char type, const QByteArray &payload)
{
    const ReceiverProfile p = mReceiver.profile();
    // These ids mean something only in Enumerate and Open frames. In a Write frame the same bytes
    // are report data and the match goes unused.
    const int vid = SimLink::getU16(payload, 0);
    const int pid = SimLink::getU16(payload, 2);
    // An id of 0 fits any receiver, and an unplugged one fits nothing.
    const bool matches =
        mPlugged && (vid == 0 || vid == p.vendorId) && (pid == 0 || pid == p.productId);
    switch (type) {
    case SimLink::Enumerate: {
        QByteArray reply;
        // Without a match the reply is still sent, with no entries, so the client is not left
        // waiting.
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
        // Opening needs both ids in full; the 0 that serves as a wildcard when listing is refused
        // here.
        const bool ok = matches && vid != 0 && pid != 0;
        if (ok)
            mDeviceLinks.insert(socket, payload.size() > 4 ? payload.at(4) : 0);
        socket->write(SimLink::frame(SimLink::OpenReply, QByteArray(1, ok ? 1 : 0)));
        break;
    }
    case SimLink::Watch:
        // A second entry for the same socket would send it every notice twice.
        if (!mWatchers.contains(socket))
            mWatchers.append(socket);
        break;
    case SimLink::Write:
        // Replies go to the reading handles of all clients, not back to the socket that wrote. A
        // write from a socket that has not opened the device is dropped without an answer.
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
    // The payload is one byte for plugged or unplugged, followed by the device path as UTF-8.
    QByteArray payload(1, plugged ? '\x01' : '\x00');
    payload.append(
        DeviceNotifier::pathText(QStringLiteral("sim:receiver"), p.vendorId, p.productId).toUtf8());
    const QByteArray frame = SimLink::frame(SimLink::DeviceChange, payload);
    for (QLocalSocket *s : qAsConst(mWatchers))
        s->write(frame);
}

void ReceiverSimServer::dropDeviceLinks()
{
    // Disconnecting can run the disconnected handler at once, and that handler removes from this
    // table. Working from a copy keeps the loop clear of those changes.
    const QList<QLocalSocket *> sockets = mDeviceLinks.keys();
    mDeviceLinks.clear();
    for (QLocalSocket *s : sockets)
        s->disconnectFromServer();
}

QString ReceiverSimServer::command(const QString &line)
{
    const QStringList commands = line.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString answer;
    for (const QString &one : commands) {
        const QString reply = runCommand(one);
        if (reply.isEmpty())
            continue;
        // The first reply other than "ok" also ends the run, and what ran before it stays in
        // effect. In "press 1;status;release 1" the status text is returned and the key is never
        // released.
        if (reply != QLatin1String("ok"))
            return reply;
        answer = reply;
    }
    return answer;
}

QString ReceiverSimServer::runCommand(const QString &line)
{
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QString();
    // Only the command word ignores case; "LINK on" works, "link ON" gets the usage text.
    const QString cmd = w[0].toLower();
    const int argc = w.size() - 1;
    // Argument i as a number from lo to hi (decimal, or hex with 0x).
    auto number = [&w](int i, int lo, int hi, int *value) {
        if (i >= w.size())
            return false;
        bool ok = false;
        // "0x1F" gives 31. On failure the caller's variable keeps its earlier value.
        const int v =
            w[i].startsWith(QLatin1String("0x")) ? w[i].mid(2).toInt(&ok, 16) : w[i].toInt(&ok);
        if (!ok || v < lo || v > hi)
            return false;
        *value = v;
        return true;
    };
    // Argument i as one of two words: 1 the first, 0 the second, -1 neither.
    auto either = [&w, argc](const char *yes, const char *no) {
        if (argc != 1)
            return -1;
        if (w[1] == QLatin1String(yes))
            return 1;
        return w[1] == QLatin1String(no) ? 0 : -1;
    };
    auto usage = [](const char *text) {
        return QStringLiteral("error: usage: ") + QLatin1String(text);
    };
    // This is a copy: a change counts only once setProfile stores it.
    ReceiverProfile p = mReceiver.profile();

    if (cmd == QLatin1String("key") || cmd == QLatin1String("press")
        || cmd == QLatin1String("release")) {
        int key = 0;
        int status = cmd == QLatin1String("press") ? 1 : 0;
        const bool ok = cmd == QLatin1String("key")
                            ? argc == 2 && number(1, 0, 255, &key) && number(2, 0, 255, &status)
                            : argc == 1 && number(1, 0, 255, &key);
        if (!ok)
            return usage("press <code> | release <code> | key <code> <status> (0 to 255)");
        sendReport(mReceiver.keyNotice(key, status));
    } else if (cmd == QLatin1String("link")) {
        const int on = either("on", "off");
        if (on < 0)
            return usage("link on|off");
        // This is the mouse's link to the receiver. Device handles stay open, unlike after an
        // unplug.
        p.linked = on == 1;
        mReceiver.setProfile(p);
        sendReport(mReceiver.linkNotice(p.linked));
    } else if (cmd == QLatin1String("battery")) {
        int value = 0;
        if (argc != 1 || !number(1, 0, 0xFFFF, &value))
            return usage("battery <millivolts> (0 to 65535)");
        // The voltage goes out in the notice only; the profile does not keep it.
        sendReport(mReceiver.batteryNotice(value));
    } else if (cmd == QLatin1String("lowbat")) {
        int level = 0;
        const bool shutdown = argc == 2 && w[2] == QLatin1String("shutdown");
        // Shutdown is accepted with level 2 alone, so "lowbat 1 shutdown" gets the usage text.
        if (!(argc == 1 || shutdown) || !number(1, 1, 2, &level) || (shutdown && level != 2))
            return usage("lowbat 1 | lowbat 2 [shutdown]");
        sendReport(mReceiver.lowBatteryNotice(level, shutdown));
    } else if (cmd == QLatin1String("charger")) {
        const int in = either("in", "out");
        if (in < 0)
            return usage("charger in|out");
        p.charger = in == 1;
        mReceiver.setProfile(p);
        sendReport(mReceiver.chargerNotice(p.charger));
    } else if (cmd == QLatin1String("firmware")) {
        const int fresh = either("new", "old");
        if (fresh < 0)
            return usage("firmware new|old");
        p.dongleVersion =
            fresh ? ReceiverProfile::newDongleFirmware() : ReceiverProfile::oldDongleFirmware();
        mReceiver.setProfile(p);
    } else if (cmd == QLatin1String("keytype")) {
        int type = 0;
        if (argc != 1 || !number(1, 0, 1, &type))
            return usage("keytype 0|1");
        p.keyType = type;
        mReceiver.setProfile(p);
    } else if (cmd == QLatin1String("remoteset")) {
        // A number equal to one of the two named settings gets the same limit and profile change
        // as the word. Anything unreadable becomes -1 and is refused below.
        int which = 0;
        if (argc >= 1 && w[1] == QLatin1String("dpi"))
            which = REMOTE_SET_DPI;
        else if (argc >= 1 && w[1] == QLatin1String("lamplight"))
            which = REMOTE_SET_LAMPLIGHT;
        else if (!number(1, 0, 255, &which))
            which = -1;
        // The mouse has three DPI levels and a lamp that is on or off.
        const int highest = which == REMOTE_SET_DPI ? 2 : which == REMOTE_SET_LAMPLIGHT ? 1 : 255;
        int value = 0;
        if (argc != 2 || which < 0 || !number(2, 0, highest, &value))
            return usage("remoteset dpi 0|1|2 | remoteset lamplight 0|1 | remoteset <n> <value>");
        if (which == REMOTE_SET_DPI)
            p.dpi = value;
        else if (which == REMOTE_SET_LAMPLIGHT)
            p.setSwitch(DeviceController::Lamplight, value != 0);
        mReceiver.setProfile(p);
        sendReport(mReceiver.remoteSetNotice(which, value));
    } else if (cmd == QLatin1String("handshake")) {
        const int good = either("good", "bad");
        if (good < 0)
            return usage("handshake good|bad");
        p.goodHandshake = good == 1;
        mReceiver.setProfile(p);
    } else if (cmd == QLatin1String("unplug") && argc == 0) {
        if (mPlugged) {
            // The timer and a quick plug share this flag. Whichever comes first clears it and
            // sends the notice, so the removal is told once.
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
    } else if (cmd == QLatin1String("plug") && argc == 0) {
        // After "unplug;plug" the watchers get the removal and then the arrival, both before the
        // timer fires. Plugging in twice sends nothing the second time.
        const bool wasPlugged = mPlugged;
        mPlugged = true;
        // A receiver plugged in again at once is still removed first.
        if (mRemovalPending) {
            mRemovalPending = false;
            notifyWatchers(false);
        }
        if (!wasPlugged)
            notifyWatchers(true);
    } else if (cmd == QLatin1String("status") && argc == 0) {
        // The switches come from the controller's table, named as in their
        // answer's log line ("onDeviceShake enable:" is "shake").
        QString switches;
        for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
            // "onDeviceShake enable:" is cut at the space, loses the 8 letters of "onDevice" and
            // ends as "shake".
            const QString key =
                QString::fromLatin1(row.answerLog).section(QLatin1Char(' '), 0, 0).mid(8).toLower();
            switches += QStringLiteral("%1=%2 ").arg(key).arg(p.switchOn(row.id));
        }
        // The values fill the markers in numeric order, so both must be changed together. The
        // switch list brings its own trailing space, which is why "volume" follows %10 directly.
        return QStringLiteral(
                   "plugged=%1 links=%2 link=%3 keytype=%4 firmware=%5 handshake=%6 "
                   "charger=%7 dpi=%8 cpi=%9 %10volume=%11 audio=%12 watchers=%13 requests=%14")
            .arg(mPlugged)
            .arg(mDeviceLinks.size())
            .arg(p.linked)
            .arg(p.keyType)
            .arg(p.dongleVersion == ReceiverProfile::oldDongleFirmware() ? QStringLiteral("old")
                                                                         : QStringLiteral("new"))
            .arg(p.goodHandshake ? QStringLiteral("good") : QStringLiteral("bad"))
            .arg(p.charger)
            .arg(p.dpi)
            .arg(p.cpi)
            .arg(switches)
            .arg(p.audioVolume)
            .arg(p.audioEnable)
            .arg(mWatchers.size())
            .arg(mReceiver.requests().size());
    } else if (cmd == QLatin1String("quit") && argc == 0) {
        emit quitRequested();
    } else if (QStringList{QStringLiteral("unplug"), QStringLiteral("plug"),
                           QStringLiteral("status"), QStringLiteral("quit")}
                   .contains(cmd)) {
        // A known command lands here when it has extra words: "status now" gets "error: usage:
        // status".
        return usage(qPrintable(cmd));
    } else {
        return QStringLiteral("error: unknown command: ") + cmd
               + QStringLiteral(" (press, release, key, battery, lowbat, charger, firmware, "
                                "keytype, link, remoteset, handshake, unplug, plug, status, quit)");
    }
    return QStringLiteral("ok");
}
