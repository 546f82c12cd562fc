/*
 * Asks the session bus whether a name has an owner and passes the result to a callback. askOwned
 * finds the address, reuses or opens a connection named after it, and sends the question
 * asynchronously. A missing address or a failed connection is answered through a zero timer, so
 * the callback does not run inside the call.
 */
#include "Platform/SessionBusNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace SessionBusNames {

QString sessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR empty this is the relative path "bus", which the next test rules out.
    // With /run/user/1000 the result is "unix:path=/run/user/1000/bus".
    const QString socket = QDir(runtime).filePath(QStringLiteral("bus"));
    if (!runtime.isEmpty() && QFileInfo::exists(socket))
        return QStringLiteral("unix:path=") + socket;
    return QString();
}

void askOwned(const QString &name, int limitMs, QObject *context, std::function<void(bool)> answer)
{
    const QString address = sessionBusAddress();
    QPointer<QObject> guard(context);
    const auto later = [guard, answer](bool owned) {
        QTimer::singleShot(0, guard.data(), [answer, owned] { answer(owned); });
    };
    if (address.isEmpty()) {
        later(false);
        return;
    }
    // A connection of its own by address: the environment may change
    // between looks (a test's bus, a session started later).
    const QString connectionName = QStringLiteral("voxmira-session-") + address;
    QDBusConnection bus = QDBusConnection(connectionName);
    if (!bus.isConnected()) {
        // The name has to be freed first: connectToBus returns the connection already registered
        // under a name, even a dead one.
        QDBusConnection::disconnectFromBus(connectionName);
        bus = QDBusConnection::connectToBus(address, connectionName);
    }
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName);
        later(false);
        return;
    }
    // NameHasOwner is the bus's own question: it activates nothing.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << name;
    // The context is the watcher's parent, so when it is destroyed the pending answer goes with
    // it.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, limitMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answer](QDBusPendingCallWatcher *) {
                         const QDBusPendingReply<bool> reply = *watcher;
                         watcher->deleteLater();
                         // A timeout arrives as an error reply and so counts as not owned.
                         answer(!reply.isError() && reply.value());
                     });
}

}  // namespace SessionBusNames
