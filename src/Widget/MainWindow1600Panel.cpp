// The main window's side of the tray panel: taking it at start-up, what the
// panel asks of the window, and what the controller hands on to it.

#include "Widget/AboutUsDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QSystemTrayIcon>

void MainWindow1600::initMenuDialog()
{
    mMenuDialog = MenuDialog1600::getInstance();
    connect(mPresenter, &MainWindowPresenter::signalGetDeviceInfo, mMenuDialog,
            &MenuDialog1600::onGetDeviceInfo);
    connect(mMenuDialog, &MenuDialog1600::signalIntoMainView, this,
            &MainWindow1600::onShowMainView);
    connect(mMenuDialog, &MenuDialog1600::signalsToShowExplain, [this] { onMenuShowExplain(); });
}

void MainWindow1600::showMenuView()
{
    // The about box and the delete confirmation give way to the panel.
    for (QWidget *dialog : {static_cast<QWidget *>(AboutUsDialog1600::getInstance()),
                            static_cast<QWidget *>(DeletePopupDialog1600::getInstance())})
        if (dialog->isVisible())
            dialog->hide();
    // Where the tray tells where its icon is, the panel opens at that edge.
    mMenuDialog->showAtTrayIcon(mSystemTrayIcon ? mSystemTrayIcon->geometry() : QRect());
}

void MainWindow1600::onMenuShowExplain()
{
    showExplainFromTray();
}

void MainWindow1600::setMenuDeviceName(QString name)
{
    if (mMenuDialog)
        mMenuDialog->setDeviceName(name);
}

void MainWindow1600::setMenuWebsite(QString url)
{
    if (mMenuDialog)
        mMenuDialog->setWebsite(url);
}
