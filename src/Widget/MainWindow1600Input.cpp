// The main window's side of the input hub: the hub is taken (and with it the
// voice input started) while the window is built, and gets the controller's
// address id, command words and direct-UI list and the pointer's presence
// over the window.
#include "Widget/InputDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"

void MainWindow1600::initInputDialog()
{
    mInputDialog = InputDialog1600::getInstance();
    connect(mPresenter, &MainWindowPresenter::signalLocalIpId, mInputDialog,
            &InputDialog1600::onLocalIpId);
    connect(mPresenter, &MainWindowPresenter::signalLoadUserCommandWord, mInputDialog,
            &InputDialog1600::onGetUserCommandWord);
    connect(mPresenter, &MainWindowPresenter::signalDirectUIsToInput, mInputDialog,
            &InputDialog1600::onGetDirectUIs);
    connect(this, &MainWindow1600::signalsMouseEnter, mInputDialog,
            &InputDialog1600::onMouseEnterMainwindow);
    connect(this, &MainWindow1600::signalsMouseLeave, mInputDialog,
            &InputDialog1600::onMouseLeaveMainwindow);
}
