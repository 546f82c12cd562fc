#pragma once

#include "Widget/MainWindow1600.h"

#include <QtGlobal>

// The main window for pictures: it brings its controller up, so no hooks,
// device or network here unless the run asks for them.
inline MainWindow1600 *snapshotMainWindow()
{
    for (const char *name :
         {"VOXMIRA_HID", "VOXMIRA_DEVNOTIFY", "VOXMIRA_BLE", "VOXMIRA_NETWORK", "VOXMIRA_PLAYER"})
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, "fake");
    if (qEnvironmentVariableIsEmpty("VOXMIRA_HOOK"))
        qputenv("VOXMIRA_HOOK", "none");
    return MainWindow1600::getInstance();
}
