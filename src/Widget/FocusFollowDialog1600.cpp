/*
 * Ties the shared floating box to the caret form and its presenter: the constructor assembles them
 * in a fixed order, and the base's start and stop hooks drive the presenter's follow timer.
 */
#include "Widget/FocusFollowDialog1600.h"

#include "Widget/FloatingBoxForm.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/MadeWindows.h"
#include "WidgetPresenter/FocusFollowPresenter.h"

#include <QCursor>
#include <QMouseEvent>

FocusFollowDialog1600 *FocusFollowDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new FocusFollowDialog1600); });
}

FocusFollowDialog1600::FocusFollowDialog1600(QWidget *parent)
    : FloatingBoxDialog(true, parent), ui(new Ui::FocusFollowDialog1600)
{
    ui->setupUi(this);
    setUpForm(QStringLiteral("VoxmiraFollowDialog"));
    // The follow hooks and stopTimer() use this pointer unchecked, so it must be set before any of
    // them runs.
    mPresenter = new FocusFollowPresenter(this);
    setBoxPresenter(mPresenter);
    initViews();
    initDatas();
    connectPanes();
    setListener();
}

FocusFollowDialog1600::~FocusFollowDialog1600()
{
    // The form record is no QObject, so no parent frees it; the widgets it points to belong to the
    // dialog.
    delete ui;
}

void FocusFollowDialog1600::stopTimer()
{
    mPresenter->stopFollowTimer();
}

void FocusFollowDialog1600::retranslateUi()
{
    retranslateForm([this] { ui->retranslateUi(this); });
}

void FocusFollowDialog1600::startFollowing()
{
    mPresenter->startFollowTimer();
}

void FocusFollowDialog1600::stopFollowing()
{
    mPresenter->stopFollowTimer();
}

void FocusFollowDialog1600::mousePressEvent(QMouseEvent *event)
{
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    // QCursor::pos() is in screen coordinates, unlike the event's local position.
    if (event->button() == Qt::LeftButton && !panel->geometry().contains(QCursor::pos())
        && panel->isVisible())
        panel->hideMenu();
    QDialog::mousePressEvent(event);
}
