/*
 * Picks the input hook backend: silent for exactly "none", otherwise X11.
 */
#include "Platform/GlobalInputHook.h"

#include <QByteArray>

GlobalInputHook *GlobalInputHook::instance()
{
    return sharedInstance([] {
        return qgetenv("VOXMIRA_HOOK") == "none" ? createNullInputHook() : createX11InputHook();
    });
}
