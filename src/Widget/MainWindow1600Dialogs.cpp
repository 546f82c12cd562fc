// Placing the dialogs that the main window opens, and the manual viewer
// asked for from the tray side.

#include "Utils/WinUtils.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"

void MainWindow1600::placeOverWindow(QWidget *dialog) const
{
    dialog->move(x() + (width() - dialog->width()) / 2, y() + (height() - dialog->height()) / 2);
}

void MainWindow1600::showExplainFromTray()
{
    // A mouse model without a manual picture has nothing to show.
    if (mPresenter->isExplainImageEmpty())
        return;
    ExplainDialog1600 *viewer = ExplainDialog1600::getInstance();
    const QRect area = WinUtils::getInstance()->getScreenRect();
    viewer->move(area.width() / 2 - viewer->width() / 2, area.height() / 2 - viewer->height() / 2);
    viewer->show();
}
