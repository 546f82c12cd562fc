#pragma once

#include "Platform/SingleInstance.h"

// Ends or locks the user's session or the machine. Every answer only says
// whether the request could be handed to the system.
class PowerActions : public SingleInstance<PowerActions>
{
public:
    enum class Action { LogOff, PowerOff, Reboot, Hibernate, Lock };

    virtual ~PowerActions() = default;

    // Whether the system will take power requests from this process at all.
    virtual bool enablePrivilege() = 0;
    // force: running programs and inhibitors do not hold the action back.
    virtual bool request(Action action, bool force) = 0;

    // logind, or a recording when VOXMIRA_POWER is "recording"; tests may
    // replace it (ownership stays with the caller, nullptr restores it).
    static PowerActions *instance();
};
