/*
 * Shows the battery card, animates its pages and slides it away when the user leaves it alone.
 * showView picks the page and lets the presenter run the matching frame animation, then toShow
 * cancels a running slide, restores the full size, places the card and starts the auto-hide timer.
 * Each tick goes to autoHideCheck, which in the end calls startHideAnimation; that shrinks the
 * window and hides it when finished. mSlideOut is set while such a slide runs, and the steps that
 * show or close the card clear it first.
 */
#include "Widget/LowbatDialog1600.h"

#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusLoan.h"
#include "Widget/MadeWindows.h"
#include "Widget/WorkArea.h"
#include "WidgetPresenter/LowbatPresenter.h"
#include "ui_LowbatDialog1600.h"

#include <QCursor>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kWidth = 251;
constexpr int kHeight = 259;

// Pads the frame number to four digits: frame 7 gives the stem followed by 0007.png.
QString framePath(const char *stem, int frame)
{
    return QString::fromLatin1(stem) + QStringLiteral("%1.png").arg(frame, 4, 10, QLatin1Char('0'));
}

}  // namespace

LowbatDialog1600 *LowbatDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new LowbatDialog1600); });
}

LowbatDialog1600::LowbatDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::LowbatDialog1600), mTimerAutoHide(new QTimer(this))
{
    ui->setupUi(this);
    setNoFocusWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    mPresenter = new LowbatPresenter(this);
    mTimerAutoHide->setInterval(Intervals::ms(kAutoHideIntervalMs));
    connect(mTimerAutoHide, &QTimer::timeout, this, [this]() { autoHideCheck(QCursor::pos()); });
    connect(ui->mButtonNoLongerRemind, &QPushButton::clicked, this,
            &LowbatDialog1600::onNoLongerRemind);
    placeInCorner();
}

LowbatDialog1600::~LowbatDialog1600()
{
    // The presenter draws into the form through this view, so it goes before ui.
    delete mPresenter;
    delete ui;
}

QString LowbatDialog1600::lowbatFramePath(int frame)
{
    return framePath(":/zh_res/res1600_900/Lowbat/lobat_animation/lobat_animation", frame);
}

QString LowbatDialog1600::minLowbatFramePath(int frame)
{
    return framePath(
        ":/zh_res/res1600_900/Lowbat/lowbat_power_shortage_animation/lowbat_power_shortage", frame);
}

int LowbatDialog1600::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

bool LowbatDialog1600::isNoLongerRemindShown() const
{
    // isHidden() rather than isVisible(): the button's own flag counts, even while the card itself
    // is off the screen.
    return !ui->mButtonNoLongerRemind->isHidden();
}

bool LowbatDialog1600::isAutoHideRunning() const
{
    return mTimerAutoHide->isActive();
}

bool LowbatDialog1600::isSlidingOut() const
{
    return !mSlideOut.isNull();
}

bool LowbatDialog1600::isHidden()
{
    return QDialog::isHidden();
}

void LowbatDialog1600::restoreGeometry()
{
    // A slide-out leaves the window collapsed.
    resize(kWidth, kHeight);
    ui->shadow->setGeometry(0, 0, kWidth, kHeight);
    ui->mButtonNoLongerRemind->setGeometry(154, 0, 95, 95);
    // Leaves equal margins on opposite sides: 251 - 8 - 235 = 8 across and 259 - 7 - 245 = 7 down.
    ui->stackedWidget->setGeometry(8, 7, 235, 245);
    for (QWidget *page :
         {ui->LowbatView, ui->MinLowbatView, ui->MouseShutdownView, ui->MouseCharging})
        page->setGeometry(0, 0, 235, 245);
    for (QWidget *bg :
         {static_cast<QWidget *>(ui->LowbatBg), static_cast<QWidget *>(ui->MinLowbatBg),
          static_cast<QWidget *>(ui->MouseShutdownBg), static_cast<QWidget *>(ui->MouseChargingBg)})
        bg->setGeometry(0, 0, 235, 245);
    ui->mLowbatAnimation->setGeometry(0, 0, 235, 215);
    ui->mMinLowbatAnimation->setGeometry(0, 0, 235, 215);
}

void LowbatDialog1600::placeInCorner()
{
    move(WorkArea::bottomRight(WinUtils::getInstance()->getScreenRect(), size()));
}

void LowbatDialog1600::stopSlideOut()
{
    if (!mSlideOut)
        return;
    // Stopped part-way it would neither tell of the hide nor hide.
    mSlideOut->disconnect(this);
    mSlideOut->stop();
    // DeleteWhenStopped frees the animation only later, from the event loop; clearing now makes
    // isSlidingOut() false at once.
    mSlideOut.clear();
}

void LowbatDialog1600::toShow()
{
    // A notice asked for while the card slides out replaces the slide.
    stopSlideOut();
    // Only after the slide is stopped, as a running one would overwrite the size on its next step.
    // placeInCorner below then works from the full size().
    restoreGeometry();
    ui->mButtonNoLongerRemind->setHidden(currentPage() >= 2);
    placeInCorner();
    showNormal();
    mTimerAutoHide->start();
}

// A page outside 0 to 3 leaves the animations and the page as they are but still shows the card.
// The page is set before toShow, which reads it to decide about the button.
void LowbatDialog1600::showView(int page)
{
    mAutoHideCount = 0;
    if (page == 0) {
        mPresenter->stopMinLowbatAnimation();
        mPresenter->startLowbatAnimation();
    } else if (page == 1) {
        mPresenter->stopLowbatAnimation();
        mPresenter->startMinLowbatAnimation();
    } else if (page == 2 || page == 3) {
        mPresenter->stopLowbatAnimation();
        mPresenter->stopMinLowbatAnimation();
    }
    if (page >= 0 && page <= 3)
        ui->stackedWidget->setCurrentIndex(page);
    toShow();
}

void LowbatDialog1600::hideView()
{
    if (QDialog::isHidden())
        return;
    mAutoHideCount = 0;
    mTimerAutoHide->stop();
    startHideAnimation();
}

void LowbatDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("Voxmira"));
}

void LowbatDialog1600::autoHideCheck(const QPoint &global)
{
    // The area is one pixel larger to the right and below: a card covering x 0 to 250 still counts
    // the cursor at 251 as inside.
    if (frameGeometry().adjusted(0, 0, 1, 1).contains(global)) {
        mAutoHideCount = 0;
        return;
    }
    if (++mAutoHideCount < kAutoHideTicks)
        return;
    startHideAnimation();
    mTimerAutoHide->stop();
    mAutoHideCount = 0;
}

// Moves only the top edge, up by the shadow's height, so the card grows from its bottom edge; the
// auto-hide timer waits until that has finished.
void LowbatDialog1600::startShowAnimation()
{
    showNormal();
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kSlideMs);
    const QRect from = geometry();
    animation->setStartValue(from);
    animation->setEndValue(from.adjusted(0, -ui->shadow->height(), 0, 0));
    connect(animation, &QPropertyAnimation::finished, this, [this]() { mTimerAutoHide->start(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LowbatDialog1600::startHideAnimation()
{
    // A second call must not start another animation on the same geometry while one is running.
    if (mSlideOut)
        return;
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kSlideMs);
    const QRect from = geometry();
    animation->setStartValue(from);
    QRect to = from;
    // The top edge moves down to meet the bottom one. With top 800 and height 259, bottom is 1058,
    // so both candidates give 1059 and the final height is 0; qMin keeps it from going negative.
    to.setTop(qMin(from.bottom() + 1, from.top() + ui->shadow->height()));
    animation->setEndValue(to);
    mSlideOut = animation;
    // The page's signal goes out before hide(), so a directly connected slot still finds the card
    // on the screen; pages 2 and 3 report nothing.
    connect(animation, &QPropertyAnimation::finished, this, [this]() {
        mSlideOut.clear();
        if (currentPage() == 0)
            emit signalLowbatViewAutoHide();
        else if (currentPage() == 1)
            emit signalMinLowbatViewAutoHide();
        hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The signal goes out before the slide is stopped, so a slide that a connected slot starts is
// cancelled as well.
void LowbatDialog1600::onNoLongerRemind()
{
    if (currentPage() == 0) {
        mPresenter->stopLowbatAnimation();
        emit signalLowbatNoLongerRemind();
    } else if (currentPage() == 1) {
        mPresenter->stopMinLowbatAnimation();
        emit signalMinLowbatNoLongerRemind();
    }
    // A card closed for good must not slide out of nowhere later.
    stopSlideOut();
    mTimerAutoHide->stop();
    mAutoHideCount = 0;
    close();
}

void LowbatDialog1600::setLowbatAnimation(int frame)
{
    ui->mLowbatAnimation->setPixmap(QPixmap(lowbatFramePath(frame)));
}

void LowbatDialog1600::setMinLowbatAnimation(int frame)
{
    ui->mMinLowbatAnimation->setPixmap(QPixmap(minLowbatFramePath(frame)));
}

void LowbatDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void LowbatDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}

void LowbatDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}
