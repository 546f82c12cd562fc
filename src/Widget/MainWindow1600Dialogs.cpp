// Placing the dialogs that the main window opens, and the manual viewer
// asked for from the tray side.

#include "Utils/WinUtils.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/WorkArea.h"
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
    viewer->move(WorkArea::centred(WinUtils::getInstance()->getScreenRect(), viewer->size()));
    viewer->show();
}
