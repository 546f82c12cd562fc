#pragma once

#include "Widget/MainWindow1600.h"

#include <QMenu>
#include <QSystemTrayIcon>

class MainWindowPresenter;

// What the tests read of the main window beyond its widgets, which they find
// by object name.
class MainWindow1600Probe
{
public:
    explicit MainWindow1600Probe(MainWindow1600 *window) : mWindow(window) {}
    QSystemTrayIcon *trayIcon() const { return mWindow->mSystemTrayIcon; }
    QMenu *menu() const { return mWindow->mMenu; }
    QMenu *languageMenu() const { return mWindow->mMenuViewLanguage; }
    MainWindowPresenter *presenter() const { return mWindow->mPresenter; }
    void showExplainFromTray() { mWindow->showExplainFromTray(); }
    QPair<QAbstractButton *, QAbstractButton *> switchControls(DeviceController::SwitchId id) const
    {
        return mWindow->switchControls(id);
    }

private:
    MainWindow1600 *mWindow;
};
