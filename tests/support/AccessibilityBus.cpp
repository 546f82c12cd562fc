/*
 * Runs a private D-Bus session bus and at-spi-bus-launcher as two child processes and polls them
 * over short-lived connections. start() goes strictly in order, since each step feeds the next:
 * the address dbus-daemon prints becomes mSession, the launcher and the GetAddress call use
 * mSession, and the answer becomes mAddress, on which the registry is queried. hasEventListeners()
 * and environment() rely on those two strings, so they are of use only after start() has
 * succeeded.
 */
#include "AccessibilityBus.h"

#include "TestTiming.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {

// The first executable candidate wins; with neither present the null string makes start() give up
// before it launches anything.
QString launcherPath()
{
    for (const char *path :
         {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return QString();
}

// Makes one blocking call of at most a second on a connection opened just for it. If the
// connection fails, the default-constructed reply is of type InvalidMessage, so callers test for
// ReplyMessage and treat everything else as "not yet".
QDBusMessage callOn(const QString &address, const QString &name, const QDBusMessage &message)
{
    QDBusMessage reply;
    {
        // The inner scope destroys this handle before disconnectFromBus() drops the name. Without
        // the disconnect, the next poll under the same name would get the old connection back
        // instead of a new one.
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        if (bus.isConnected())
            reply = bus.call(message, QDBus::Block, 1000);
    }
    QDBusConnection::disconnectFromBus(name);
    return reply;
}

// The registry's list of event listeners; an error while it is not up.
QDBusMessage registeredEvents(const QString &address)
{
    return callOn(address, QStringLiteral("test-a11y"),
                  QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                 QStringLiteral("/org/a11y/atspi/registry"),
                                                 QStringLiteral("org.a11y.atspi.Registry"),
                                                 QStringLiteral("GetRegisteredEvents")));
}

}  // namespace

AccessibilityBus::~AccessibilityBus()
{
    stop();
}

// After a false return, processes that did start keep running until stop() or the destructor.
bool AccessibilityBus::start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString launcher = launcherPath();
    if (daemon.isEmpty() || launcher.isEmpty()) {
        mError = QStringLiteral("needs dbus-daemon and at-spi-bus-launcher (at-spi2-core)");
        return false;
    }
    if (!mRuntime.isValid()) {
        mError = QStringLiteral("no temporary folder");
        return false;
    }
    // A bus that starts nothing by itself: the launcher below is the one.
    QFile config(mRuntime.filePath(QStringLiteral("session.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        mError = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    config.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><auth>EXTERNAL</auth>\n<listen>unix:dir=");
    // Completes the unix:dir= address begun above, so the daemon creates its socket inside the
    // temporary folder.
    config.write(mRuntime.path().toUtf8());
    config.write(
        "</listen>\n<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    // Closing flushes the text to disk before the daemon reads it.
    config.close();
    mDaemon.setProgram(daemon);
    // --nofork keeps the daemon as the direct child that stop() can terminate, and
    // --print-address=1 sends its address to standard output, which is read below.
    mDaemon.setArguments({QStringLiteral("--config-file=") + config.fileName(),
                          QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1")});
    mDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mDaemon.start();
    if (!mDaemon.waitForStarted(TestTiming::ms(5000))) {
        mError = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    QByteArray printed;
    QDeadlineTimer deadline(TestTiming::ms(10000));
    // The address may arrive in pieces, so output is gathered up to the newline. qMax keeps the
    // wait at 1 ms or more if the deadline passes between the check and the call.
    while (!printed.contains('\n') && !deadline.hasExpired()
           && mDaemon.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
        printed += mDaemon.readAllStandardOutput();
    // Without a newline indexOf() gives -1 and left(-1) is empty, so a cut-off address ends in the
    // error below.
    mSession = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
    if (mSession.isEmpty()) {
        mError = QStringLiteral("dbus-daemon printed no address");
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mSession);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), mRuntime.path());
    // As on a desktop, the launcher also publishes the bus on the display's
    // root window, where Qt programs find it as they start.
    mLauncher.setProcessEnvironment(env);
    mLauncher.setProgram(launcher);
    mLauncher.setArguments({QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    mLauncher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mLauncher.start();
    if (!mLauncher.waitForStarted(TestTiming::ms(5000))) {
        mError = QStringLiteral("at-spi-bus-launcher did not start");
        return false;
    }

    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // Both polling loops share this one deadline: if the address takes 12000 of the 15000, the
    // registry has 3000 left.
    deadline.setRemainingTime(TestTiming::ms(15000));
    while (mAddress.isEmpty() && !deadline.hasExpired()) {
        const QDBusMessage reply = callOn(mSession, QStringLiteral("test-a11y-session"), ask);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            mAddress = reply.arguments().constFirst().toString();
        else
            // Asked again a moment later.
            QTest::qWait(50);
    }
    if (mAddress.isEmpty()) {
        mError = QStringLiteral("the accessibility bus did not come up");
        return false;
    }
    // The registry is started on the accessibility bus by activation.
    while (!deadline.hasExpired()) {
        const QDBusMessage reply = registeredEvents(mAddress);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        // Asked again a moment later.
        QTest::qWait(50);
    }
    mError = QStringLiteral("the accessibility registry did not come up");
    return false;
}

bool AccessibilityBus::hasEventListeners() const
{
    const QDBusMessage reply = registeredEvents(mAddress);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The list arrives as an undecoded D-Bus array; being at its end right after beginArray()
    // means it is empty, so no element needs decoding.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    const bool any = !list.atEnd();
    list.endArray();
    return any;
}

void AccessibilityBus::stop()
{
    // The launcher ends the accessibility bus it started, and the registry
    // ends with that bus.
    for (QProcess *process : {&mLauncher, &mDaemon}) {
        // Skipping ended processes lets the destructor call stop() again after an explicit stop.
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(TestTiming::ms(3000))) {
            // kill() cannot be ignored as terminate() can; the second wait lets QProcess notice
            // the exit.
            process->kill();
            process->waitForFinished(TestTiming::ms(3000));
        }
    }
}

QProcessEnvironment AccessibilityBus::environment(QProcessEnvironment base) const
{
    // insert() replaces an inherited session address, so the program does not reach the desktop's
    // own bus.
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mSession);
    base.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return base;
}
