#pragma once

#include "Platform/PowerActions.h"

#include <QString>
#include <QStringList>

// systemd's systemctl and loginctl, started with argument lists.
class LogindPowerActions : public PowerActions
{
public:
    bool enablePrivilege() override;
    bool request(Action action, bool force) override;

    // The program and arguments of an action; empty program when unknown.
    static QString program(Action action);
    static QStringList arguments(Action action, bool force, const QString &sessionId);
};
