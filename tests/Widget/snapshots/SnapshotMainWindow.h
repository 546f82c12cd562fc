#pragma once

#include "../MainWindow1600Probe.h"
#include "Widget/MainWindow1600.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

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

// The pages the user reaches through a button, not a tab: the tab checked
// is the one the user came from.
inline MainWindow1600 *snapshotPreferencesPage()
{
    MainWindow1600 *window = snapshotMainWindow();
    window->changeView(2);
    window->findChild<QAbstractButton *>(QStringLiteral("mButtonPreferenceSetting"))->click();
    return window;
}

// From the main menu, over the home page.
inline MainWindow1600 *snapshotProxyPage()
{
    MainWindow1600 *window = snapshotMainWindow();
    window->changeView(0);
    // The menu's second entry.
    MainWindow1600Probe(window).menu()->actions().at(1)->trigger();
    return window;
}
