// Pictures of the main window's settings pages and of its main menu.

#include "Widget/MainWindow1600.h"
#include "../MainWindow1600Probe.h"
#include "Snapshot.h"
#include "SnapshotMainWindow.h"

namespace {

MainWindow1600 *page(int index)
{
    MainWindow1600 *window = snapshotMainWindow();
    window->changeView(index);
    return window;
}

}  // namespace

VOXMIRA_SNAPSHOT(MainWindow1600_page0_home)
{
    return page(0);
}
VOXMIRA_SNAPSHOT(MainWindow1600_page2_application)
{
    return page(2);
}
VOXMIRA_SNAPSHOT(MainWindow1600_page3_mouse)
{
    return page(3);
}
VOXMIRA_SNAPSHOT(MainWindow1600_page6_preferences)
{
    return page(6);
}

VOXMIRA_SNAPSHOT(MainWindow1600_page7_proxy)
{
    MainWindow1600 *window = page(7);
    window->setProxyType(1);
    window->setProxyIPAddress(QStringLiteral("proxy.example.invalid"));
    window->setProxyPort(QStringLiteral("8080"));
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_menu)
{
    return MainWindow1600Probe(snapshotMainWindow()).menu();
}
VOXMIRA_SNAPSHOT(MainWindow1600_menu_viewLanguage)
{
    return MainWindow1600Probe(snapshotMainWindow()).languageMenu();
}
