/*
 * Shows the text it is given in a bar that widens to fit, and turns the presenter's view calls
 * into calls on two floating boxes, a bubble and a toolbar that are fetched on first use. Text
 * enters through setInputText, and the field's queued change signal then leads to animateWidth.
 * toShow opens the bar after a short delay that toHide cancels, so both rely on the timer and
 * animation group built during construction. The init methods hide competing windows before they
 * prepare a box. A click elsewhere goes through forceFinish, which may stop the recognition and
 * schedule hideAfterClickAway.
 */
#include "Widget/InputDialog1600.h"

#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/FocusLoan.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/LastGeometry.h"
#include "Widget/MadeWindows.h"
#include "Widget/MainWindow1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "Widget/WorkArea.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/ReadAloud.h"
#include "ui_InputDialog1600.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kShowDelayMs = 30;
// The gap between stopping the recognition in forceFinish and hiding the windows in
// hideAfterClickAway.
constexpr int kClickAwayHideMs = 30;

// Prefix for the picture names that updateVolume and showFace put together at run time.
const QString kImages = QStringLiteral(":/zh_res/res1600_900/Input/");
const QString kFirstLevel =
    QStringLiteral(":/zh_res/res1600_900/Input/voice_search_btn_mic_white0001.png");
const QString kTranslateMic =
    QStringLiteral(":/zh_res/res1600_900/Input/voice_translation_to_word_mic.png");
const QString kMenuTick = QStringLiteral(
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_frame_selected.png");

const QString kPanelNormal = QStringLiteral(
    "QFrame#gridFrame1{\n"
    "\tborder:0px solid gray;\n"
    "\tborder-top-left-radius:4px;\n"
    "\tborder-bottom-left-radius:4px;\n"
    "\tbackground-image:url(\":/zh_res/res1600_900/Input/voice_search_panel_background_l.png\");\n"
    "}");
// Same picture and corners as the normal panel, plus a one-pixel frame. Its right side is white,
// like the left side in textFieldStyle, so no coloured line runs between panel and field.
const QString kPanelOrange = QStringLiteral(
    "QFrame#gridFrame1{\n"
    "\tborder:1px solid;\n"
    "\tborder-top-color:#FF9966;\n"
    "\tborder-bottom-color:#FF9966;\n"
    "\tborder-left-color:#FF9966;\n"
    "\tborder-right-color:#ffffff;\n"
    "\tborder-top-left-radius:4px;\n"
    "\tborder-bottom-left-radius:4px;\n"
    "\tbackground-image:url(\":/zh_res/res1600_900/Input/voice_search_panel_background_l.png\");\n"
    "}");

QString textFieldStyle(const QString &textColour, const QString &frameColour)
{
    // %1 is the text colour and %2 the frame colour. The font set here is the one animateWidth
    // measures with, so a change of font or padding also affects the width limits there.
    return QStringLiteral("QLineEdit{\n"
                          "\tbackground:#F6FCFE;\n"
                          "\tborder-style:solid;\n"
                          "\tborder-left-width:0px;\n"
                          "\tborder-top-width:1px;\n"
                          "\tborder-bottom-width:1px;\n"
                          "\tborder-right-width:1px;\n"
                          "\tborder-color:%2;\n"
                          "\tborder-left-color:#ffffff;\n"
                          "\tfont:18px \"Noto Sans S Chinese DemiLight\";\n"
                          "\tcolor:%1;\n"
                          "\tpadding-left:8px;\n"
                          "\tborder-top-right-radius:4px;\n"
                          "\tborder-bottom-right-radius:4px;\n"
                          "}")
        .arg(textColour, frameColour);
}

const QString kMenuStyle = QStringLiteral(
    "QMenu{background-color:#FFFFFF;border:none;}"
    "QMenu::item{background-color:transparent;font:15px \"Noto Sans S Chinese DemiLight\";color:#73898C;"
    "padding:8px 32px;margin:0px 5px;border-bottom:1px solid #DBDBDB;}"
    "QMenu::item:selected{background-image:url(\":/zh_res/res1600_900/FocusFollow/Translate/"
    "voice_translation_to_word_frame_hover.png\");}");

// A geometry test: the window's last geometry, shown now or not; a window
// never shown has none.
bool containsCursor(const QWidget *window)
{
    return lastGeometryContains(window, QCursor::pos());
}

bool isShown(const QWidget *window)
{
    // Accepts null, which counts as not shown; the lookups of other windows rely on that. A
    // minimised window is not hidden in Qt's sense and counts as shown.
    return window && !window->isHidden();
}

}  // namespace

InputDialog1600 *InputDialog1600::getInstance(QWidget *parent)
{
    // The parent reaches only the constructor, so it has no effect on a call that finds the
    // instance already made.
    return sharedInstance([&] { return MadeWindows::made(new InputDialog1600(parent)); });
}

InputDialog1600::InputDialog1600(QWidget *parent) : QDialog(parent), ui(new Ui::InputDialog1600)
{
    ui->setupUi(this);
    setNoFocusWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Voxmira"));

    mPresenter = new InputPresenter(this);
    mMenu = new QMenu(this);

    // Two pixels clear of the work area's corner.
    move(WorkArea::bottomRight(WinUtils::getInstance()->getScreenRect(), size() + QSize(2, 2)));

    // toShow and toHide use the timer and the animation group without a null check, so neither may
    // be called before this has run.
    initDatas();
    setListener();
}

InputDialog1600::~InputDialog1600()
{
    // The presenter's timers and hooks would otherwise reach a view that is gone.
    delete mPresenter;
    // Frees only the struct of pointers; the widgets themselves are children of the dialog and go
    // with it. It comes after the presenter, which may still reach the view until it is deleted.
    delete ui;
}

void InputDialog1600::initDatas()
{
    mIsMarked = false;
    mIsMouseOnMainWindow = false;
    ui->mTextInputOut->setReadOnly(true);
    mAnimationGroup = new QParallelAnimationGroup(this);
    // Single shot and restarted by each start(), so several toShow calls within the delay lead to
    // one show().
    mTimerShow = new QTimer(this);
    mTimerShow->setSingleShot(true);
    mTimerShow->setInterval(Intervals::ms(kShowDelayMs));
    connect(mTimerShow, &QTimer::timeout, this, [this] { show(); });
}

void InputDialog1600::setListener()
{
    // Queued, so animateWidth runs from the event loop after the caller has finished. toHide, for
    // example, has by then emptied mInputText and reset the layout, and the measured width of 0
    // makes animateWidth leave that layout alone.
    connect(
        ui->mTextInputOut, &QLineEdit::textChanged, this, [this] { animateWidth(); },
        Qt::QueuedConnection);
}

// The boxes are made when first needed, not with the hub: each is
// connected as the hub first reaches it and given the address id the hub
// was told before.
template <typename Box>
Box *InputDialog1600::floatingBox(Box *&box)
{
    // box is a reference to the member itself, so the first call fills it and later calls skip
    // this block. That keeps the connection single: a second one would run stopStatus twice per
    // signal.
    if (!box) {
        box = Box::getInstance();
        // The boxes ask for the recognition to stop when they hide or start editing.
        connect(box, &FloatingBoxDialog::signalStopInput, this, &InputDialog1600::stopStatus);
        // onLocalIpId reaches only boxes that exist already; one made later catches up here. The
        // flag, not the value, tells whether an id came, so 0 can be passed on as well.
        if (mHaveLocalIpId)
            box->setLocalIpId(mLocalIpId);
    }
    return box;
}

FocusFollowDialog1600 *InputDialog1600::focusBox()
{
    return floatingBox(mFocusFollowDialog);
}

NoFocusFollowDialog1600 *InputDialog1600::noFocusBox()
{
    return floatingBox(mNoFocusFollowDialog);
}

TextTranslateDialog1600 *InputDialog1600::textTranslateBox()
{
    // Unlike the floating boxes, the bubble reports straight to the presenter and not to a slot of
    // the hub. The null test keeps the connection single.
    if (!mTextTranslateDialog) {
        mTextTranslateDialog = TextTranslateDialog1600::getInstance();
        connect(mTextTranslateDialog, &TextTranslateDialog1600::signalToTextTranslate, mPresenter,
                &InputPresenter::onToTextTranslate);
        if (mHaveLocalIpId)
            mTextTranslateDialog->setLocalIpId(mLocalIpId);
    }
    return mTextTranslateDialog;
}

PaddleWordsDialog1600 *InputDialog1600::paddleWordsBox()
{
    // The toolbar is given no address id, neither here nor in onLocalIpId; both its buttons go
    // directly to the presenter.
    if (!mPaddleWordsDialog) {
        mPaddleWordsDialog = PaddleWordsDialog1600::getInstance();
        connect(mPaddleWordsDialog, &PaddleWordsDialog1600::signalTranslateButtonPress, mPresenter,
                &InputPresenter::onToShowTextTranslate);
        connect(mPaddleWordsDialog, &PaddleWordsDialog1600::signalReadingButtonPress, mPresenter,
                &InputPresenter::onToStartTextReading);
    }
    return mPaddleWordsDialog;
}

void InputDialog1600::setBoxesMicImage(bool on)
{
    // Goes through the getters, so a call makes whichever box is still lacking.
    focusBox()->setMicImage(on);
    noFocusBox()->setMicImage(on);
}

void InputDialog1600::retranslateUi()
{
    // The context menu needs nothing here, as onShortMenu builds its entries with tr() each time
    // it opens.
    ui->retranslateUi(this);
}

void InputDialog1600::stopStatus()
{
    // Sets only the boxes' microphones; the bar's own two labels are changed by setMicImage. This
    // is also the slot behind the boxes' signalStopInput, so hiding a box can lead here.
    mPresenter->stopStatus();
    setBoxesMicImage(false);
}

int InputDialog1600::getAudioVolume()
{
    return mPresenter->getAudioVolume();
}

// ---------------------------------------------------------------------------
// The voice bar

void InputDialog1600::resetLayout()
{
    // The resting layout: the panel starts 86 pixels left of the field, and the field ends at x =
    // 700. animateWidth keeps both the gap and the right edge, so these numbers and its limits
    // belong together.
    ui->gridFrame1->move(380, 0);
    ui->mTextInputOut->setGeometry(466, 0, 234, 46);
}

void InputDialog1600::animateWidth()
{
    // The style sheet's font, also before the bar was first shown.
    ui->mTextInputOut->ensurePolished();
    const int w = QFontMetrics(ui->mTextInputOut->font()).horizontalAdvance(mInputText);
    // The limits follow from resetLayout. A text 214 wide plus 20 fills the resting width of 234
    // exactly, so growth starts at 215. At 594 the field is 614 wide and the panel has moved from
    // 380 to 0, the dialog's left edge. Outside the range the geometry is left as it is.
    if (w < 215 || w > 594)
        return;
    // Stopping first freezes both widgets where they are, so the geometry read below is the true
    // starting point when text arrives during a movement. clear() also deletes the old animations.
    mAnimationGroup->stop();
    mAnimationGroup->clear();
    // Growth is to the left. With a resting field and a text 300 wide, delta is 300 + 20 - 234 =
    // 86: the field's left edge goes from 466 to 380, the panel from 380 to 294, and it takes 430
    // ms. A shorter text gives a negative delta and moves both to the right.
    const int delta = w + 20 - ui->mTextInputOut->width();
    const QRect field = ui->mTextInputOut->geometry();
    const QRect panel = ui->gridFrame1->geometry();
    const QRect fieldTarget = field.adjusted(-delta, 0, 0, 0);
    const QRect panelTarget = panel.translated(-delta, 0);
    // Five milliseconds per pixel keeps the speed the same for short and long moves; qAbs is
    // needed because a duration may not be negative.
    const int duration = qAbs(delta) * 5;
    // The casts give both pairs one type, which the braced list needs. Equal distance and duration
    // keep panel and field joined throughout the movement.
    for (const auto &entry : {qMakePair(static_cast<QWidget *>(ui->mTextInputOut), fieldTarget),
                              qMakePair(static_cast<QWidget *>(ui->gridFrame1), panelTarget)}) {
        auto *animation = new QPropertyAnimation(entry.first, "geometry");
        animation->setDuration(duration);
        animation->setStartValue(entry.first->geometry());
        animation->setEndValue(entry.second);
        // The group takes ownership, so the clear() at the next run or in toHide frees the
        // animation.
        mAnimationGroup->addAnimation(animation);
    }
    mAnimationGroup->start();
}

void InputDialog1600::toShow()
{
    // Undoes what the last session may have left: the orange style and a widened field.
    setInputFrameStyle(0);
    resetLayout();
    ui->mFramePlsSpeak->show();
    // Only the bar's appearance waits for the timer; the hook and the audio below are switched on
    // at once.
    mTimerShow->start();
    mPresenter->restartHook();
    mPresenter->setAudioEnable(true);
}

void InputDialog1600::toHide()
{
    qDebug().noquote().nospace() << "InputDialog1600::toHide()";
    // A hide inside the show delay wins: the bar does not come back.
    mTimerShow->stop();
    ui->mShowFace->hide();
    // The animation has to stop before resetLayout below, or its next step would overwrite the
    // resting geometry.
    mAnimationGroup->stop();
    mAnimationGroup->clear();
    mPresenter->resetVoiceDetected();
    mInputText.clear();
    ui->mTextInputOut->clear();
    resetLayout();
    // While the pointer is on the open context menu the bar stays up and the command content is
    // not put out. The text, the layout and the audio are reset in either case.
    if (!isOnMenuMouseEnter()) {
        hide();
        // Comes after hide(), so the bar is already off the screen when the content is put out.
        mPresenter->outputCommandContent();
    }
    mPresenter->setAudioEnable(false);
    qDebug().noquote().nospace() << "InputDialog1600::toHide() end";
}

bool InputDialog1600::isViewHidden()
{
    // Speaks of the bar alone, and is still true during the delay between toShow and the actual
    // show().
    return isHidden();
}

void InputDialog1600::updateVolume(int level)
{
    // Low levels hide only the level picture; mInputImageMic_0 keeps what it shows.
    if (level <= 3) {
        ui->mInputImageMic->hide();
        return;
    }
    ui->mInputImageMic_0->setPixmap(QPixmap(kFirstLevel));
    // The number in the file name has four digits, so the fixed zeros depend on the level: 7 gives
    // white0007 and 12 gives white0012. The second pattern fits two-digit levels.
    const QString name = level <= 9 ? QStringLiteral("voice_search_btn_mic_white000%1.png")
                                    : QStringLiteral("voice_search_btn_mic_white00%1.png");
    ui->mInputImageMic->setPixmap(QPixmap(kImages + name.arg(level)));
    ui->mInputImageMic->show();
}

void InputDialog1600::setInputText(const QString &text)
{
    // animateWidth measures this copy and not the field, so it is set before setText triggers the
    // change signal. Setting the same text again emits no signal and starts no movement.
    mInputText = text;
    ui->mFramePlsSpeak->hide();
    ui->mShowFace->hide();
    // An empty text ends here without stopping the identify animation, which gives way only to
    // real text.
    if (text.isEmpty()) {
        ui->mTextInputOut->clear();
        return;
    }
    mPresenter->stopIdentifyAnimation();
    ui->mTextInputOut->setText(text);
}

void InputDialog1600::setInputFrameStyle(int style)
{
    // Panel and field are restyled together so that their frames match. A value other than 0 or 1
    // leaves the current style in place.
    if (style == 0) {
        ui->gridFrame1->setStyleSheet(kPanelNormal);
        ui->mTextInputOut->setStyleSheet(
            textFieldStyle(QStringLiteral("#676d6d"), QStringLiteral("#96D9F2")));
    } else if (style == 1) {
        ui->gridFrame1->setStyleSheet(kPanelOrange);
        ui->mTextInputOut->setStyleSheet(
            textFieldStyle(QStringLiteral("#FF9966"), QStringLiteral("#FF9966")));
    }
}

void InputDialog1600::clearInputText()
{
    // Empties the field alone; mInputText keeps the last text until setInputText or toHide
    // replaces it.
    ui->mTextInputOut->clear();
}

void InputDialog1600::showPlsSpeak()
{
    // More than a label switch: toShow also resets style and layout, restarts the hook and enables
    // the audio.
    ui->mFramePlsSpeak->show();
    toShow();
}

void InputDialog1600::hidePlsSpeak()
{
    ui->mFramePlsSpeak->hide();
}

int InputDialog1600::getTimeInterval()
{
    return 30;
}

void InputDialog1600::setLanguageText(const QString &text)
{
    ui->mLabelChangeLanguage->setText(text);
}

void InputDialog1600::resetMicImage()
{
    // Does nothing while the bar is hidden.
    if (!isHidden())
        ui->mInputImageMic->setPixmap(QPixmap(kFirstLevel));
}

void InputDialog1600::showFace(int kind)
{
    // With any kind but 0 and 1 the label appears with the picture it had before.
    if (kind == 0)
        ui->mShowFace->setPixmap(
            QPixmap(kImages + QStringLiteral("voice_search_expression0001.png")));
    else if (kind == 1)
        ui->mShowFace->setPixmap(
            QPixmap(kImages + QStringLiteral("voice_search_expression0002.png")));
    ui->mShowFace->show();
}

bool InputDialog1600::isOnMouseEnter()
{
    // Goes by the last geometry, so it can be true for a hidden bar when the pointer is where the
    // bar last stood.
    return containsCursor(this);
}

bool InputDialog1600::isOnMenuMouseEnter()
{
    // The shown test is needed because the menu keeps its last geometry after closing; without it
    // toHide could leave the bar up for a menu that is gone.
    return isShown(mMenu) && containsCursor(mMenu);
}

void InputDialog1600::setMicImage(bool on)
{
    // The boxes choose their own pictures, while both labels of the bar get the same one here.
    setBoxesMicImage(on);
    const QPixmap picture(on ? kFirstLevel : kTranslateMic);
    ui->mInputImageMic->setPixmap(picture);
    ui->mInputImageMic_0->setPixmap(picture);
}

// ---------------------------------------------------------------------------
// Voice-translation text: only the boxes shown, the fixed box first

void InputDialog1600::setVoiceTranslateSourceText(const QString &text)
{
    // The getter in the condition fills the member, so the pointer can be used directly below. The
    // two tests are independent: if both boxes are shown, both get the text.
    if (isShown(noFocusBox()))
        mNoFocusFollowDialog->setVoiceTranslateSourceText(text);
    if (isShown(focusBox()))
        mFocusFollowDialog->setVoiceTranslateSourceText(text);
}

void InputDialog1600::setVoiceTranslateTargetText(const QString &text)
{
    if (isShown(noFocusBox()))
        mNoFocusFollowDialog->setVoiceTranslateTargetText(text);
    if (isShown(focusBox()))
        mFocusFollowDialog->setVoiceTranslateTargetText(text);
}

void InputDialog1600::insertVoiceTranslateOnEditingSourceText(const QString &text)
{
    if (isShown(noFocusBox()))
        mNoFocusFollowDialog->insertVoiceTranslateOnEditingSourceText(text);
    if (isShown(focusBox()))
        mFocusFollowDialog->insertVoiceTranslateOnEditingSourceText(text);
}

void InputDialog1600::clearVoiceTranslateText()
{
    if (isShown(noFocusBox()))
        mNoFocusFollowDialog->clearVoiceTranslateText();
    if (isShown(focusBox()))
        mFocusFollowDialog->clearVoiceTranslateText();
}

// ---------------------------------------------------------------------------
// The caret-following box

int InputDialog1600::currentFocusView()
{
    // Even a mere question makes the box if there is none yet; that holds for the queries below
    // too.
    return focusBox()->currentView();
}

bool InputDialog1600::isFocusViewHidden()
{
    return !isShown(focusBox());
}

void InputDialog1600::toHideFocusView()
{
    qDebug().noquote().nospace() << "InputDialog1600::toHideFocusView()";
    // The voice flag is reset and the box's timer stopped before the box hides, because hiding can
    // come back through signalStopInput into stopStatus.
    mPresenter->resetVoiceDetected();
    focusBox()->stopTimer();
    focusBox()->toHide();
}

void InputDialog1600::initFoDictationView()
{
    // The bar and the fixed box go first, through their own hide paths, so that they do not stay
    // up beside this box. The hook is restarted last, once the view is prepared.
    if (!isHidden()) {
        toHide();
        qDebug().noquote().nospace() << "KKKKKKKKKKKK";
    }
    if (isShown(noFocusBox()))
        toHideNoFocusView();
    focusBox()->setInitDictationView();
    mPresenter->restartHook();
}

void InputDialog1600::startFoDictationAnimation()
{
    focusBox()->startDictationAnimation();
}

void InputDialog1600::initFoTranslateView()
{
    // Same order as for dictation: clear away the others, prepare the view, then restart the hook.
    if (!isHidden()) {
        toHide();
        qDebug().noquote().nospace() << "LLLLLLLLLLLL";
    }
    if (isShown(noFocusBox()))
        toHideNoFocusView();
    focusBox()->setInitTranslateView();
    mPresenter->restartHook();
}

void InputDialog1600::startFoTranslateAnimation()
{
    focusBox()->startTranslateAnimation();
}

int InputDialog1600::getFocusViewHeight()
{
    return focusBox()->height();
}

bool InputDialog1600::isFoEditView()
{
    return focusBox()->isEditView();
}

bool InputDialog1600::isFoOnMouseEnter()
{
    return focusBox()->isOnMouseEnter();
}

bool InputDialog1600::isFoFollowSpeak()
{
    return focusBox()->isFollowSpeak();
}

void InputDialog1600::resetFoStatus()
{
    focusBox()->resetStatus();
}

bool InputDialog1600::isFoOnMouseEnterClick()
{
    // A click counts as on the box exactly when the pointer is over it; there is no separate click
    // state.
    return isFoOnMouseEnter();
}

void InputDialog1600::setFoKeySend()
{
    focusBox()->setKeySend();
}

// ---------------------------------------------------------------------------
// The fixed box

int InputDialog1600::currentNoFocusView()
{
    return noFocusBox()->currentView();
}

bool InputDialog1600::isNoFocusViewHidden()
{
    // A dictation kept there is out of the voice input's way: the next one
    // opens the box anew.
    return !isShown(noFocusBox()) || noFocusBox()->holdsKeptDictation();
}

void InputDialog1600::toHideNoFocusView()
{
    qDebug().noquote().nospace() << "InputDialog1600::toHideNoFocusView";
    // Unlike toHideFocusView there is no timer to stop here first.
    mPresenter->resetVoiceDetected();
    noFocusBox()->toHide();
}

void InputDialog1600::initNoFoDictationView()
{
    qDebug().noquote().nospace() << "InputDialog1600::initNoFoDictationView()";
    // The mirror image of initFoDictationView: here the caret-following box has to give way, and
    // toHideFocusView also stops its timer.
    if (!isHidden()) {
        toHide();
        qDebug().noquote().nospace() << "MMMMMMMMMMMMMMM";
    }
    if (isShown(focusBox()))
        toHideFocusView();
    noFocusBox()->setInitDictationView();
    mPresenter->restartHook();
}

void InputDialog1600::startNoFoDictationAnimation()
{
    noFocusBox()->startDictationAnimation();
}

void InputDialog1600::initNoFoTranslateView()
{
    qDebug().noquote().nospace() << "InputDialog1600::initNoFoTranslateView()";
    // Differs from initNoFoDictationView only in the view prepared at the end; keep the order of
    // the steps alike in both.
    if (!isHidden()) {
        toHide();
        qDebug().noquote().nospace() << "NNNNNNNNNNN";
    }
    if (isShown(focusBox()))
        toHideFocusView();
    noFocusBox()->setInitTranslateView();
    mPresenter->restartHook();
}

void InputDialog1600::startNoFoTranslateAnimation()
{
    noFocusBox()->startTranslateAnimation();
}

void InputDialog1600::changeNoFocusView(int page)
{
    noFocusBox()->changeView(page);
}

bool InputDialog1600::isNoFoEditView()
{
    return noFocusBox()->isEditView();
}

bool InputDialog1600::isNoFoOnMouseEnter()
{
    return noFocusBox()->isOnMouseEnter();
}

bool InputDialog1600::isNoFoExtra()
{
    return false;
}

bool InputDialog1600::isNoFoFollowSpeak()
{
    return noFocusBox()->isFollowSpeak();
}

void InputDialog1600::resetNoFoStatus()
{
    noFocusBox()->resetStatus();
}

bool InputDialog1600::isNoFoOnMouseEnterClick()
{
    return isNoFoOnMouseEnter();
}

void InputDialog1600::setNoFoKeySend()
{
    noFocusBox()->setKeySend();
}

// ---------------------------------------------------------------------------
// The translation bubble

void InputDialog1600::showTextTranslateView()
{
    textTranslateBox()->toShow();
}

bool InputDialog1600::isTextTranslateViewHidden()
{
    // Asking makes the bubble if needed; a new one that was not shown yet counts as hidden.
    return !isShown(textTranslateBox());
}

QString InputDialog1600::getTextTranslateSourceText()
{
    return textTranslateBox()->getSourceText();
}

void InputDialog1600::setTextTranslateSourceText(const QString &text)
{
    textTranslateBox()->setSourceText(text);
}

void InputDialog1600::setTextTranslateTargetText(const QString &text)
{
    textTranslateBox()->setTargetText(text);
}

// ---------------------------------------------------------------------------
// The tray panel, the battery, the selection toolbar and the hub's flags

bool InputDialog1600::isMenuViewHidden()
{
    // With no panel the lookup may give null, which isShown reports as hidden.
    return !isShown(trayPanel());
}

bool InputDialog1600::hideMenuView()
{
    // Outside text-translate mode the panel is not touched and the answer is false; otherwise the
    // answer is that of hideTrayPanel.
    if (!mPresenter->isTextTranslateMode())
        return false;
    return hideTrayPanel();
}

void InputDialog1600::setBatteryEnough(bool enough)
{
    mPresenter->setPowerEnough(enough);
}

void InputDialog1600::showPaddleWordsView()
{
    paddleWordsBox()->toShow();
}

bool InputDialog1600::isPaddleWordsViewHidden()
{
    return !isShown(paddleWordsBox());
}

void InputDialog1600::hidePaddleWordsView()
{
    paddleWordsBox()->toHide();
}

bool InputDialog1600::isMarked()
{
    return mIsMarked;
}

void InputDialog1600::clearMarked()
{
    mIsMarked = false;
}

void InputDialog1600::setExtraValues(int first, int second, int third)
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    Q_UNUSED(third)
}

bool InputDialog1600::isViewIdle()
{
    // A fixed answer, whatever the bar and the boxes are doing; isViewReady and isViewFree do the
    // same.
    return true;
}

bool InputDialog1600::isViewReady()
{
    return true;
}

bool InputDialog1600::isViewFree()
{
    return true;
}

void InputDialog1600::updateView() {}

// ---------------------------------------------------------------------------
// The main window and the other windows

void InputDialog1600::showMainView(int page)
{
    MainWindow1600::getInstance()->onShowMainView(page);
}

void InputDialog1600::showExplainView()
{
    QWidget *manual = explainDialog();
    // A manual that is already open, even minimised, is left as it is. Null is passed over.
    if (manual && manual->isHidden())
        manual->showNormal();
}

bool InputDialog1600::isOnInputMenuMouseEnter()
{
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    // As with the context menu, the shown test keeps a closed panel's last geometry from counting.
    return isShown(panel) && containsCursor(panel);
}

int InputDialog1600::getDeviceType()
{
    return mPresenter->getDeviceType();
}

bool InputDialog1600::isDeviceInfoReady()
{
    return mPresenter->isDeviceInfoReady();
}

void InputDialog1600::showSystemOperation(int kind)
{
    Q_UNUSED(kind)
}

void InputDialog1600::showMessage(const QString &text)
{
    VoxmiraMessageDialog1600::getInstance()->showMessage(text);
}

void InputDialog1600::keepNotTyped(const QString &text)
{
    // The fixed box: the caret it would follow is in a window that got none
    // of the text.
    if (isShown(focusBox()))
        toHideFocusView();
    noFocusBox()->keepDictation(text);
}

bool InputDialog1600::isAppAutoRunViewHidden()
{
    return AppAutoRunDialog1600::getInstance()->isHidden();
}

void InputDialog1600::setAppAutoRun(bool on)
{
    // The prompt's own operation for this does nothing; only its existence counts.
    Q_UNUSED(on)
    AppAutoRunDialog1600::getInstance();
}

// ---------------------------------------------------------------------------
// Click-away rule and toolbar gate

void InputDialog1600::forceFinish()
{
    // Nothing is open, so the click concerns none of these windows and a recognition is not
    // stopped for it.
    if (isHidden() && !isShown(noFocusBox()) && !isShown(focusBox()) && !isShown(textTranslateBox())
        && !isShown(trayPanel()) && !isShown(paddleWordsBox()))
        return;
    // Each test from here on is a reason to keep everything open. They go by the last geometry, so
    // a place where a hidden window last stood also counts as inside.
    if (containsCursor(this) || containsCursor(focusBox()) || containsCursor(noFocusBox()))
        return;
    // A box's menus are asked about separately, since they can reach beyond the box's own
    // geometry. The casts give the list a single element type.
    for (FloatingBoxDialog *box : {static_cast<FloatingBoxDialog *>(focusBox()),
                                   static_cast<FloatingBoxDialog *>(noFocusBox())}) {
        if (box->isOnSendModeMenu() || box->isOnShortMenu() || box->isOnTargetMenu())
            return;
    }
    if (containsCursor(textTranslateBox()) || containsCursor(trayPanel()) || containsCursor(mMenu))
        return;
    ReadAloud *reading = ReadAloud::current();
    // A reading for the bubble or a pressed key keeps the windows open wherever the pointer is; a
    // reading for the toolbar does the same below.
    if (reading->reads(ReadAloud::Bubble) || mPresenter->isKeyPress())
        return;
    if (paddleWordsBox()->isOnMouseEnter() || reading->reads(ReadAloud::Toolbar))
        return;
    if (containsCursor(quitDialog()) || containsCursor(InputMenu1Dialog1600::getInstance())
        || containsCursor(SoftKeyboardDialog1600::getInstance()))
        return;

    qDebug().noquote().nospace() << "========forceFinish: ";
    // The presenter is called directly and not through the hub's stopStatus, so the boxes'
    // microphone pictures are not changed here.
    mPresenter->stopStatus();
    // Passing this as context drops the call if the hub is destroyed before the delay is over.
    QTimer::singleShot(Intervals::ms(kClickAwayHideMs), this, [this] { hideAfterClickAway(); });
}

void InputDialog1600::hideAfterClickAway()
{
    // Time has passed since forceFinish looked, so each window is tested again and only those
    // still shown are hidden.
    if (isShown(paddleWordsBox()))
        mPaddleWordsDialog->toHide();
    QWidget *quit = quitDialog();
    if (isShown(quit))
        quit->hide();
    if (isShown(textTranslateBox()))
        mTextTranslateDialog->toHide();
    if (isShown(focusBox())) {
        // The timer stops and the translation is marked finished before the box hides. In click
        // mode that mark is left out, here and for the fixed box.
        mFocusFollowDialog->stopTimer();
        if (!mPresenter->isClickMode())
            mFocusFollowDialog->setTranslateFinish(true);
        mFocusFollowDialog->toHide();
        qDebug().noquote().nospace() << "forceFinish::toHide()";
    }
    if (isShown(noFocusBox())) {
        if (!mPresenter->isClickMode())
            mNoFocusFollowDialog->setTranslateFinish(true);
        mNoFocusFollowDialog->toHide();
    }
    if (isShown(trayPanel()))
        hideTrayPanel();
    // The bar comes last; its toHide also puts out the command content and switches the audio off.
    if (!isHidden()) {
        toHide();
        qDebug().noquote().nospace() << "GGGGGGGGGGGGG";
    }
}

bool InputDialog1600::canShowPaddleWordsView()
{
    // The first of several vetoes, in this order: the foreground window's class, the pointer on
    // the main window, an open panel, box or toolbar, and the pointer on the soft keyboard. An
    // open voice bar or translation bubble is not among them.
    if (PaddleWordsDialog1600::refusesForegroundClass(
            WinUtils::getInstance()->getForegroundClassName()))
        return false;
    if (mIsMouseOnMainWindow)
        return false;
    if (isShown(trayPanel()) || isShown(focusBox()) || isShown(noFocusBox())
        || isShown(paddleWordsBox()))
        return false;
    return !containsCursor(SoftKeyboardDialog1600::getInstance());
}

// ---------------------------------------------------------------------------
// Context menu and slots

void InputDialog1600::onShortMenu(const QPoint &point)
{
    // The menu is placed by the cursor, not by this point. It is rebuilt at each opening, and
    // clear() deletes the old actions along with their connections.
    Q_UNUSED(point)
    mMenu->clear();

    QAction *removePunctuation = mMenu->addAction(tr("Remove Punctuation"));
    removePunctuation->setIcon(mPresenter->isDelAllSign() ? QIcon(kMenuTick) : QIcon());
    connect(removePunctuation, &QAction::triggered, this, [this, removePunctuation] {
        // Read when the entry is chosen, not when the menu was built, so the toggle starts from
        // the current setting. on is the state before the switch, hence the inverted icon below.
        const bool on = mPresenter->isDelAllSign();
        mPresenter->setDelAllSign(!on);
        removePunctuation->setIcon(on ? QIcon() : QIcon(kMenuTick));
    });

    // Click mode is offered only for key type 0; for other types the entry is missing.
    if (mPresenter->getKeyType() == 0) {
        QAction *clickMode = mMenu->addAction(tr("Support for Click Mode"));
        clickMode->setIcon(mPresenter->isClickMode() ? QIcon(kMenuTick) : QIcon());
        connect(clickMode, &QAction::triggered, this, [this, clickMode] {
            const bool on = mPresenter->isClickMode();
            mPresenter->setClickMode(!on);
            clickMode->setIcon(on ? QIcon() : QIcon(kMenuTick));
            // Changing the mode also ends the current session of the bar; the punctuation switch
            // above does not.
            toHide();
            qDebug().noquote().nospace() << "IIIIIIIIIIIII";
        });
    }

    // Closes the voice bar only; the program goes on running.
    QAction *exit = mMenu->addAction(tr("Exit"));
    connect(exit, &QAction::triggered, this, [this] {
        toHide();
        qDebug().noquote().nospace() << "JJJJJJJJJJJJJJ";
    });

    // The sheet has to be set before sizeHint is read, because its font and padding decide the
    // menu's size.
    mMenu->setStyleSheet(kMenuStyle);
    const QSize size = mMenu->sizeHint();
    const QPoint cursor = QCursor::pos();
    // Puts the menu's lower right corner 25 pixels above the cursor. A menu of 200 by 120 with the
    // cursor at (1500, 850) starts at (1300, 705).
    mMenu->move(cursor.x() - size.width(), cursor.y() - size.height() - 25);
    mMenu->show();
}

void InputDialog1600::onLocalIpId(int id)
{
    mPresenter->onLocalIpId(id);
    // Kept for boxes made later. The members are tested directly and not through the getters, so
    // that an arriving id does not make any box.
    mLocalIpId = id;
    mHaveLocalIpId = true;
    if (mNoFocusFollowDialog)
        mNoFocusFollowDialog->setLocalIpId(id);
    if (mFocusFollowDialog)
        mFocusFollowDialog->setLocalIpId(id);
    if (mTextTranslateDialog)
        mTextTranslateDialog->setLocalIpId(id);
}

void InputDialog1600::onGetUserCommandWord(QList<CommandWord> words)
{
    mPresenter->onGetUserCommandWord(words);
}

void InputDialog1600::onGetDirectUIs(QList<DirectUI> directUIs)
{
    mPresenter->onGetDirectUIs(directUIs);
}

void InputDialog1600::onTextChange() {}

void InputDialog1600::onMouseEnterMainwindow()
{
    // Read by canShowPaddleWordsView, which holds the toolbar back until the pointer has left.
    mIsMouseOnMainWindow = true;
}

void InputDialog1600::onMouseLeaveMainwindow()
{
    mIsMouseOnMainWindow = false;
}
