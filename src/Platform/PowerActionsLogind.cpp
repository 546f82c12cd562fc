/*
 * Maps a power or session action to systemctl or loginctl with an argument list and starts it
 * detached. request combines the two static helpers with the session identifier from the
 * environment. Its result tells whether the tool was started, not whether the action was carried
 * out.
 */
#include "Platform/PowerActionsLogind.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

bool LogindPowerActions::enablePrivilege()
{
    // logind asks polkit per request; all this process can check is that
    // the tools are there.
    return !QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("loginctl")).isEmpty();
}

QString LogindPowerActions::program(Action action)
{
    switch (action) {
    case Action::LogOff:
    case Action::Lock: return QStringLiteral("loginctl");
    case Action::PowerOff:
    case Action::Reboot:
    case Action::Hibernate: return QStringLiteral("systemctl");
    }
    // Reached only by a value outside the enumeration; request takes the empty name as a refusal.
    return QString();
}

QStringList LogindPowerActions::arguments(Action action, bool force, const QString &sessionId)
{
    QStringList args;
    switch (action) {
    // Both session actions return from inside the switch, so force has no effect on them.
    case Action::LogOff:
        // terminate-session needs an identifier; "self" is the caller's session.
        return {QStringLiteral("terminate-session"),
                sessionId.isEmpty() ? QStringLiteral("self") : sessionId};
    case Action::Lock:
        // Without an identifier loginctl locks the caller's own session.
        if (sessionId.isEmpty())
            return {QStringLiteral("lock-session")};
        return {QStringLiteral("lock-session"), sessionId};
    case Action::PowerOff: args << QStringLiteral("poweroff"); break;
    case Action::Reboot: args << QStringLiteral("reboot"); break;
    case Action::Hibernate: args << QStringLiteral("hibernate"); break;
    }
    // A forced Reboot gives "reboot --ignore-inhibitors".
    if (force)
        args << QStringLiteral("--ignore-inhibitors");
    return args;
}

bool LogindPowerActions::request(Action action, bool force)
{
    const QString file = program(action);
    if (file.isEmpty())
        return false;
    const QString session = QString::fromLocal8Bit(qgetenv("XDG_SESSION_ID"));
    return QProcess::startDetached(file, arguments(action, force, session));
}
