/*
 * Runs a floating box that the mouse can drag and whose pages come from a stacked widget. The
 * constructor builds the form and presenter, places the box at the bottom right and then starts
 * listening for page changes. A press stores the pointer's position, and moves and the release
 * shift the box by the distance covered since the last event.
 */
#include "Widget/NoFocusFollowDialog1600.h"

#include "Utils/WinUtils.h"
#include "Widget/FloatingBoxForm.h"
#include "Widget/MadeWindows.h"
#include "Widget/WorkArea.h"
#include "WidgetPresenter/NoFocusFollowPresenter.h"

#include <QCursor>
#include <QMouseEvent>
#include <QStackedWidget>

NoFocusFollowDialog1600 *NoFocusFollowDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new NoFocusFollowDialog1600); });
}

NoFocusFollowDialog1600::NoFocusFollowDialog1600(QWidget *parent)
    : FloatingBoxDialog(false, parent), ui(new Ui::NoFocusFollowDialog1600)
{
    ui->setupUi(this);
    setUpForm(QStringLiteral("VoxmiraNoFollowDialog"));
    mPresenter = new NoFocusFollowPresenter(this);
    setBoxPresenter(mPresenter);
    initDatas();
    connectPanes();
    initViews();
    const QRect area = WinUtils::getInstance()->getScreenRect();
    move(WorkArea::bottomRight(area, QSize(310, 402)));
    mSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTarget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wired after initViews() and the first placing, so a page chosen during set-up does not shift
    // the box.
    connect(mStackedWidget, &QStackedWidget::currentChanged, this,
            [this](int index) { onPageChanged(index); });
    setListener();
}

NoFocusFollowDialog1600::~NoFocusFollowDialog1600()
{
    delete ui;
}

void NoFocusFollowDialog1600::retranslateUi()
{
    retranslateForm([this] { ui->retranslateUi(this); });
}

void NoFocusFollowDialog1600::onShowMenu()
{
    mButtonSetSendMode->showMenu();
}

// Page 0 stands 7 pixels further left than the others. From x = 1000, going 0, 2, 1, 0 gives 1007,
// 1007 and 1000 again.
void NoFocusFollowDialog1600::onPageChanged(int index)
{
    if (mLastPageIndex != 0 && index == 0)
        move(x() - 7, y());
    else if (mLastPageIndex == 0 && index > 0)
        move(x() + 7, y());
    mLastPageIndex = index;
}

void NoFocusFollowDialog1600::dragTo(const QPoint &global)
{
    const QPoint delta = global - mDragPosition;
    // Stored even when the work area holds the box back, so the box follows at once when the
    // pointer turns round.
    mDragPosition = global;
    // The box stays in the work area of the pointer's screen, where its
    // option panel can open too.
    move(WorkArea::inside(WinUtils::getInstance()->getScreenRect(global), size(), pos() + delta));
}

void NoFocusFollowDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDragPosition = event->globalPos();
    mIsDragging = true;
    QDialog::mousePressEvent(event);
}

void NoFocusFollowDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    if (mIsDragging)
        dragTo(event->globalPos());
}

void NoFocusFollowDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mIsDragging)
        return;
    // The last step goes to the release point before the drag ends.
    dragTo(event->globalPos());
    mIsDragging = false;
}

void NoFocusFollowDialog1600::keyPressEvent(QKeyEvent *)
{
    // Keys that reach the box itself are ignored; Escape does not close it.
}

// Tells whether the cursor is over a frame of the current page; space between the frames counts as
// outside.
bool NoFocusFollowDialog1600::isOnLayout()
{
    if (isHidden())
        return false;
    const int page = currentView();
    const QStringList frames =
        page == 0   ? QStringList{QStringLiteral("DictationLayout")}
        : page == 1 ? QStringList{QStringLiteral("Layout1"), QStringLiteral("Layout2")}
                    : QStringList{QStringLiteral("Layout0"), QStringLiteral("LayoutInit1")};
    // The frames' rectangles in screen coordinates, where the cursor is.
    const QPoint cursor = QCursor::pos();
    for (const QString &name : frames) {
        const QWidget *frame = findChild<QWidget *>(name);
        // A name with no widget is passed over. A frame at x = 100, 50 wide, covers 100 to 149.
        if (frame && QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()).contains(cursor))
            return true;
    }
    return false;
}

void NoFocusFollowDialog1600::onSetSendModeMenu(QPoint point)
{
    Q_UNUSED(point)
    fillSendModeMenu();
}
