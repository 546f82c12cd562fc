/*
 * Runs the small toolbar that appears near the pointer and takes it away once the pointer has
 * stayed off it. toShow() places it and starts a timer, whose ticks let onCheckCursor() count the
 * time spent outside the toolbar and its reader menu. Clicks leave as signals, the reading
 * button's by way of mReading, which can set the button's look and steer the timer through the
 * ToolbarReadingView methods. hideEvent() stops both the reading and the timer. setListener() must
 * run after the buttons exist, since it connects them and hangs the menu on one.
 */
#include "Widget/PaddleWordsDialog1600.h"

#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusLoan.h"
#include "Widget/LastGeometry.h"
#include "Widget/MadeWindows.h"
#include "WidgetPresenter/ToolbarReadingPresenter.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHideEvent>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kImages = QStringLiteral(":/zh_res/res1600_900/PaddleWords/");
const QString kSelectedIcon = QStringLiteral(
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_frame_selected.png");
// The count must exceed this, so the 25th tick in a row outside hides the toolbar.
constexpr int kOutsideTicksBeforeHide = 24;

// Null means the real pointer. Only the address is kept, so the point must stay alive as long as
// it is set here.
const QPoint *gCursorForTest = nullptr;

// normal and extra are whole declarations, each ending in a semicolon, and go into the first rule;
// hover and pressed are bare file names to which kImages is added.
QString buttonLook(const QString &normal, const QString &hover, const QString &pressed,
                   const QString &extra = QString())
{
    return QStringLiteral("QPushButton{border:0px solid gray;") + normal + extra
           + QStringLiteral("}\nQPushButton::hover{background:url(") + kImages + hover
           + QStringLiteral(");}\nQPushButton::pressed{background:url(") + kImages + pressed
           + QStringLiteral(");}");
}

QString imageBackground(const QString &image)
{
    return QStringLiteral("background:url(") + kImages + image + QStringLiteral(");");
}

QString idleLook()
{
    return buttonLook(imageBackground(QStringLiteral("translation_gendu_normal.png")),
                      QStringLiteral("translation_gendu_hover.png"),
                      QStringLiteral("translation_gendu_pressed.png"));
}

QString readingLook()
{
    return buttonLook(imageBackground(QStringLiteral("translation_gendu_d_normal.png")),
                      QStringLiteral("translation_gendu_d_hover.png"),
                      QStringLiteral("translation_gendu_d_pressed.png"));
}

// The normal state is fully transparent, so the picture of gridFrame shows through behind the
// text.
QString translateLook()
{
    return buttonLook(QStringLiteral("background-color:#00000000;"),
                      QStringLiteral("translation_yi0002.png"),
                      QStringLiteral("translation_yi0003.png"),
                      QStringLiteral("font:bold 15px \"Segoe UI Semibold\";color:#FFFFFF;"));
}

QString settingLook()
{
    return buttonLook(imageBackground(QStringLiteral("translation_saidan_normal.png")),
                      QStringLiteral("translation_saidan_hover.png"),
                      QStringLiteral("translation_saidan_pressed.png"))
           + QStringLiteral("\nQPushButton::menu-indicator{image:none;}");
}

const QString kMenuStyle = QStringLiteral(
    "QMenu{background-color:#F6FCFE;border: 0px solid #96D9F2;}"
    "QMenu::item{background-color:transparent;font:15px \"Noto Sans S Chinese DemiLight\";"
    "color:#73898C;padding:8px 32px;margin:0px 5px;border-bottom:1px solid #DBDBDB;}"
    "QMenu::item:selected{background-image:url(:/zh_res/res1600_900/FocusFollow/Translate/"
    "voice_translation_to_word_frame_hover.png);}");

// The classes the toolbar must not cover; exact, case-sensitive names.
const char *const kRefusedClasses[] = {"XLMAIN",  "bosa_sdm_XL9", "Net UI Tool Window",
                                       "Flash12", "illustrator",  "Photoshop"};

}  // namespace

PaddleWordsDialog1600 *PaddleWordsDialog1600::getInstance(QWidget *parent)
{
    // The parent counts only on first use.
    return sharedInstance([&] { return MadeWindows::made(new PaddleWordsDialog1600(parent)); });
}

PaddleWordsDialog1600::PaddleWordsDialog1600(QWidget *parent) : QDialog(parent, Qt::WindowFlags())
{
    mCursorPos = QPoint(0, 0);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PaddleWordsDialog1600"));
    resize(123, 26);
    setStyleSheet(QString());
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    ui.shadowFrame = new QFrame(this);
    ui.shadowFrame->setObjectName(QStringLiteral("shadowFrame"));
    ui.shadowFrame->setGeometry(0, 0, 123, 26);
    ui.gridFrame = new QFrame(ui.shadowFrame);
    ui.gridFrame->setObjectName(QStringLiteral("gridFrame"));
    ui.gridFrame->setGeometry(0, 0, 123, 26);
    ui.gridFrame->setStyleSheet(QStringLiteral("QFrame#gridFrame{background:url(") + kImages
                                + QStringLiteral("translation0004.png);}"));
    ui.mButtonTranslate = new QPushButton(ui.gridFrame);
    ui.mButtonTranslate->setObjectName(QStringLiteral("mButtonTranslate"));
    ui.mButtonTranslate->setGeometry(23, 1, 71, 24);
    ui.mButtonTranslate->setStyleSheet(translateLook());
    ui.mButtonReading = new QPushButton(ui.gridFrame);
    ui.mButtonReading->setObjectName(QStringLiteral("mButtonReading"));
    ui.mButtonReading->setGeometry(95, 1, 27, 24);
    ui.mButtonReading->setStyleSheet(idleLook());
    ui.mButtonSetting = new QPushButton(ui.gridFrame);
    ui.mButtonSetting->setObjectName(QStringLiteral("mButtonSetting"));
    ui.mButtonSetting->setGeometry(124, 1, 25, 24);
    ui.mButtonSetting->setStyleSheet(settingLook());

    setWindowTitle(tr("Dialog"));
    ui.mButtonSetting->setText(QString());
    ui.mButtonTranslate->setText(tr("Translate"));
    ui.mButtonReading->setText(QString());

    setNoFocusWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setWindowTitle(QStringLiteral("Voxmira"));
    setListener();
}

PaddleWordsDialog1600::~PaddleWordsDialog1600() = default;

void PaddleWordsDialog1600::setListener()
{
    mPronPersonMenu = new QMenu(ui.mButtonSetting);
    createPronPersonMenu();

    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    mUserPreferences = preferences->getUserPreferences();
    mPronPerson = mUserPreferences.pronPerson;
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &PaddleWordsDialog1600::onPreferences);

    mCursorOutCount = 0;
    mTimerCheckCursor = new QTimer(this);
    mTimerCheckCursor->setInterval(Intervals::ms(100));
    connect(mTimerCheckCursor, &QTimer::timeout, this, &PaddleWordsDialog1600::onCheckCursor);

    mReading = new ToolbarReadingPresenter(this, this);
    connect(mReading, &ToolbarReadingPresenter::readingAsked, this,
            &PaddleWordsDialog1600::signalReadingButtonPress);

    connect(ui.mButtonTranslate, &QPushButton::clicked, this,
            [this] { emit signalTranslateButtonPress(); });
    connect(ui.mButtonReading, &QPushButton::clicked, this,
            [this] { mReading->onReadingButton(mPronPerson); });
    connect(ui.mButtonSetting, &QPushButton::clicked, ui.mButtonSetting, &QPushButton::showMenu);

    ui.mButtonTranslate->setToolTip(QStringLiteral("Text Translation"));
    ui.mButtonReading->setToolTip(QStringLiteral("CN/EN Reading"));
    ui.mButtonSetting->setToolTip(QStringLiteral("Select the Reader"));
}

// clear() deletes the old actions, which the menu owns, so the menu can be built again; the four
// pointers are then replaced by new ones.
void PaddleWordsDialog1600::createPronPersonMenu()
{
    mPronPersonMenu->clear();
    mActionLady = new QAction(tr("Lady"), mPronPersonMenu);
    mActionMan = new QAction(tr("Man"), mPronPersonMenu);
    mActionLoby = new QAction(tr("Loby"), mPronPersonMenu);
    mActionPanggu = new QAction(tr("Panggu"), mPronPersonMenu);
    const int current = PreferencesUtils::getInstance()->getUserPreferences().pronPerson;
    // The stored value is not the position in the menu: there is no 2, so the third entry, Loby,
    // stands for 3. A stored value outside these four leaves every entry without an icon.
    const QList<QPair<QAction *, int>> entries = {
        {mActionLady, 0}, {mActionMan, 1}, {mActionLoby, 3}, {mActionPanggu, 4}};
    for (const auto &entry : entries) {
        entry.first->setIcon(entry.second == current ? QIcon(kSelectedIcon) : QIcon());
        QAction *action = entry.first;
        const int value = entry.second;
        connect(action, &QAction::triggered, this,
                [this, action, value] { onPronPersonChosen(action, value); });
        mPronPersonMenu->addAction(action);
    }
    mPronPersonMenu->setStyleSheet(kMenuStyle);
    ui.mButtonSetting->setMenu(mPronPersonMenu);
}

QList<QAction *> PaddleWordsDialog1600::pronPersonActions() const
{
    return {mActionLady, mActionMan, mActionLoby, mActionPanggu};
}

void PaddleWordsDialog1600::retranslateUi()
{
    setWindowTitle(tr("Dialog"));
    ui.mButtonSetting->setText(QString());
    ui.mButtonTranslate->setText(tr("Translate"));
    ui.mButtonReading->setText(QString());
    mActionLady->setText(tr("Lady"));
    mActionMan->setText(tr("Man"));
    mActionLoby->setText(tr("Loby"));
    mActionPanggu->setText(tr("Panggu"));
}

void PaddleWordsDialog1600::setCursorPosForTest(const QPoint *position)
{
    gCursorForTest = position;
}

QPoint PaddleWordsDialog1600::cursorPos()
{
    return gCursorForTest ? *gCursorForTest : QCursor::pos();
}

QPoint PaddleWordsDialog1600::placement(const QPoint &pointer, const QRect &area, const QSize &size)
{
    // Counted from the work area's corner; a pointer over a panel at the
    // left does not put the toolbar under it.
    const int right = area.left() + area.width();
    // The left edge follows the pointer unless the toolbar would reach the right edge. In an area
    // from 0 to 1920, a toolbar 123 wide is put at 100 for a pointer at 100, but at 1797 for one
    // at 1900. A pointer left of the area gives area.left().
    const int x =
        pointer.x() + size.width() < right ? qMax(pointer.x(), area.left()) : right - size.width();
    // The top edge goes 55 above the pointer if that leaves more than the toolbar's height free
    // above it, else 20 below. With a height of 26 and an area top of 0, a pointer at 82 gives 27
    // (82 - 55 - 26 = 1), while one at 81 gives 101, since the difference is then 0.
    const int y =
        pointer.y() - 55 - size.height() > area.top() ? pointer.y() - 55 : pointer.y() + 20;
    return QPoint(x, y);
}

// An empty or unknown class name matches nothing, so the answer is false.
bool PaddleWordsDialog1600::refusesForegroundClass(const QString &className)
{
    for (const char *refused : kRefusedClasses) {
        if (className == QLatin1String(refused))
            return true;
    }
    return false;
}

// getInstance() makes the toolbar if there is none yet; a fresh one is not visible, so toHide() is
// skipped for it.
void PaddleWordsDialog1600::endForTextTranslateOff()
{
    PaddleWordsDialog1600 *toolbar = getInstance();
    toolbar->mReading->stopPlaying();
    if (toolbar->isVisible())
        toolbar->toHide();
}

bool PaddleWordsDialog1600::isReading() const
{
    return mReading->isReading();
}

// The reader menu is a window of its own that can reach beyond the toolbar, so it is asked
// separately; otherwise the toolbar could vanish while a reader is being chosen.
bool PaddleWordsDialog1600::isOnMouseEnter() const
{
    const QPoint p = cursorPos();
    return lastGeometryContains(this, p) || lastGeometryContains(mPronPersonMenu, p);
}

void PaddleWordsDialog1600::setReadingLook(bool reading)
{
    ui.mButtonReading->setStyleSheet(reading ? readingLook() : idleLook());
}

// Unlike resumePointerWatch(), this starts the count afresh even while the timer is running,
// giving the pointer the full 25 ticks again.
void PaddleWordsDialog1600::restartPointerWatch()
{
    mCursorOutCount = 0;
    mTimerCheckCursor->start();
}

void PaddleWordsDialog1600::pausePointerWatch()
{
    if (mTimerCheckCursor->isActive()) {
        mTimerCheckCursor->stop();
        mCursorOutCount = 0;
    }
}

// A running watch keeps its count, so repeated calls do not put off the hiding.
void PaddleWordsDialog1600::resumePointerWatch()
{
    if (!mTimerCheckCursor->isActive())
        restartPointerWatch();
}

// The pointer is read once, so getCursorPos() and the placement agree even if it moves meanwhile.
// The toolbar is moved before show() so that it does not first appear at its old place, and the
// presenter is told last, after show().
void PaddleWordsDialog1600::toShow()
{
    setReadingLook(false);
    const QPoint p = cursorPos();
    mCursorPos = p;
    mCursorOutCount = 0;
    mTimerCheckCursor->start();
    move(placement(p, WinUtils::getInstance()->getScreenRect(p), size()));
    show();
    setFocusPolicy(Qt::NoFocus);
    mReading->onShown();
}

// One tick inside sets the count back to 0, so only an unbroken run outside hides the toolbar.
// This way out does not pass through toHide(), so onSentAway() is not called; hideEvent() still
// stops the reading.
void PaddleWordsDialog1600::onCheckCursor()
{
    if (isOnMouseEnter())
        mCursorOutCount = 0;
    else
        ++mCursorOutCount;
    if (mCursorOutCount > kOutsideTicksBeforeHide) {
        hide();
        // hide() sends no hide event if the toolbar is already hidden, so the timer is stopped
        // here too.
        mTimerCheckCursor->stop();
    }
}

// The whole copy of the preferences is written back, not just the reader; onPreferences() keeps
// that copy current so that settings changed elsewhere are not overwritten with old values.
void PaddleWordsDialog1600::onPronPersonChosen(QAction *chosen, int value)
{
    for (QAction *action : pronPersonActions())
        action->setIcon(action == chosen ? QIcon(kSelectedIcon) : QIcon());
    mUserPreferences.pronPerson = value;
    mPronPerson = value;
    PreferencesUtils::getInstance()->setUserPreferences(mUserPreferences);
    mReading->onReaderChosen(mPronPerson);
}

void PaddleWordsDialog1600::onPreferences(UserPreferences preferences)
{
    mUserPreferences = preferences;
}

// The presenter hears of it before hide(), while isViewHidden() still answers false for a shown
// toolbar.
void PaddleWordsDialog1600::toHide()
{
    if (mTimerCheckCursor->isActive())
        mTimerCheckCursor->stop();
    mReading->onSentAway();
    hide();
}

// An accepted close also hides a visible toolbar, so hideEvent() follows and stopPlaying() is
// called a second time.
void PaddleWordsDialog1600::closeEvent(QCloseEvent *event)
{
    mReading->stopPlaying();
    event->accept();
}

void PaddleWordsDialog1600::hideEvent(QHideEvent *event)
{
    mReading->stopPlaying();
    // The end of a reading stopped on the way here restarts the watch.
    mTimerCheckCursor->stop();
    QDialog::hideEvent(event);
}
