/*
 * Runs a small box over other windows that shows a dictation microphone or a speech translation
 * and has the result typed where the user was writing. mCaretBox picks one of two kinds: one
 * placed at the caret, one that keeps its place. Page 0 is dictation, page 2 the translation
 * before speech arrives, page 1 the two text panes. An init call lays out a page and shows it
 * shortly after; text then fills and resizes the panes, and toHide() decides whether it is sent.
 * setUpForm() must run first, and mBoxPresenter must be set before initViews(), connectPanes() and
 * setListener().
 */
#include "Widget/FloatingBoxDialog.h"
#include "Widget/ElidedText.h"

#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusLoan.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/LastGeometry.h"
#include "Widget/TextEdit.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "Widget/WorkArea.h"
#include "WidgetPresenter/FloatingBoxPresenter.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPoint>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QSize>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>

namespace {

const char *const kTickIcon =
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_frame_selected.png";
const char *const kMicActive = ":/zh_res/res1600_900/Input/voice_search_btn_mic_white0001.png";
const char *const kMicIdle = ":/zh_res/res1600_900/Input/voice_translation_to_word_mic.png";
// These sheets hold a font name outside Latin-1, so they are read with fromUtf8(), while the plain
// resource paths go through fromLatin1().
const char *const kHintGreen = "QLabel#mLabelShowHint{font: 12px \"微软雅黑\";color:#339933;}";
const char *const kHintRed = "QLabel#mLabelShowHint{font: 12px \"微软雅黑\";color:#D80000;}";
const char *const kFollowSpeakIdle =
    "QPushButton{border:0px solid gray;background:url(:/zh_res/res1600_900/TextTranslate/translation_gendu_l0001.png);}"
    "QPushButton::hover{background:url(:/zh_res/res1600_900/TextTranslate/translation_gendu_l0002.png);}"
    "QPushButton::pressed{background:url(:/zh_res/res1600_900/TextTranslate/translation_gendu_l0003.png);}";
const char *const kFollowSpeakReading =
    "QPushButton{border:0px solid gray;background:url(:/zh_res/res1600_900/TextTranslate/translation_gendu_d_l0001.png);}"
    "QPushButton::hover{background:url(:/zh_res/res1600_900/TextTranslate/translation_gendu_d_l0002.png);}"
    "QPushButton::pressed{background:url(:/zh_res/res1600_900/TextTranslate/translation_gendu_d_l0003.png);}";
const char *const kSendModeMenuStyle =
    "QMenu {background-color: white;border: 0px solid #96D9F2;}QMenu::item {background-color: transparent;"
    "font: 15px \"Noto Sans S Chinese DemiLight\";color: #73898C;padding:8px 32px;margin:0px 5px;"
    "border-bottom:1px solid #DBDBDB;}QMenu::item:selected "
    "{background:url(:/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_frame_hover.png);}";

constexpr QSize kDictationBox{106, 112};  // the dictation page
// A pane follows its document up to 139 pixels. From 140 on it gets a scroll bar and the height
// 134, so a document of 139 gives a pane of 139 and one of 140 gives 134.
constexpr int kPaneCap = 140;
constexpr int kPaneScrollHeight = 134;
// The time of a resize grows with its distance: panes that change by 10 and 20 pixels ask for 240
// ms.
constexpr int kPaneMsPerPixel = 8;
constexpr int kMouseOverTickMs = 100;
constexpr int kTranslateDelayMs = 500;  // after the last edit of the source pane
constexpr int kWaitingHideMs = 1000;
constexpr int kShowDelayMs = 30;
constexpr int kCaretShowDelayMs = 20;

}  // namespace

// With automatic and with manual sending; the manual one has room for the
// send row. A y alone keeps the widget's x.
struct FloatingBoxDialog::TranslateGeometry
{
    QSize box;        // the dialog, the stacked widget and the page's frames
    QRect paneFrame;  // Layout2 on page 1, Layout0 on page 2
    int lineHeight;   // each pane's height at a translation start
    int sourceY;
    int upperLineY;
    int targetLanguageY;
    int targetY;
    int hintY;
    int followSpeakY;
    int editButtonY;   // the edit and language buttons at the top
    int editButton2X;  // page 2's hidden edit button
    int sendRowLineY;  // manual sending only: the lower separator
    int sendRowY;      // and the send and send-mode buttons
    int languagesY;    // page 2: the two language buttons
    int swapY;         // page 2: the language swap image
    QPoint mic;        // page 2's microphone; the fixed box keeps x with automatic sending
    int speakY;        // page 2's speaking image
};

namespace {

using TranslateGeometry = FloatingBoxDialog::TranslateGeometry;

// Values follow the field order of the struct, so a new field needs its value at the same place in
// both tables. The pane frame ends at the box's lower edge in each: 64 + 85 = 149 here, 64 + 115 =
// 179 with manual sending. The send row's 144 and 148 are not applied from this table, as
// setAutoSendLayout() hides the row.
const TranslateGeometry kAutoSendGeometry{
    {300, 149}, {0, 64, 300, 85}, 26, 67, 100, 111, 106, 129, 100, 30, 220, 144, 148, 102,
    105,        {137, 20},        80};
const TranslateGeometry kManualSendGeometry{
    {300, 179}, {0, 64, 300, 115}, 26, 67, 100, 111, 106, 129, 100, 30, 220, 144, 148, 127,
    130,        {137, 25},         90};

// Takes a plain QWidget because bindForm() keeps several of the images as such. Null, or a widget
// that is not a QLabel, is left alone.
void setImage(QWidget *labelWidget, const QString &path)
{
    if (auto *l = qobject_cast<QLabel *>(labelWidget))
        l->setPixmap(QPixmap(path));
}

void moveY(QWidget *w, int y)
{
    w->move(w->x(), y);
}

void setHeight(QWidget *w, int h)
{
    w->resize(w->width(), h);
}

// Like grown(), only computes an end rectangle for the animation; the widget itself does not move
// yet.
QRect shifted(QWidget *w, int dy)
{
    return w->geometry().translated(0, dy);
}

// The two edges move separately: dTop 5 with dBottom 12 lowers the top by 5 and makes the widget 7
// taller.
QRect grown(QWidget *w, int dTop, int dBottom)
{
    return w->geometry().adjusted(0, dTop, 0, dBottom);
}

}  // namespace

// Moves all entries to their end rectangles at the same pace. Start values are read from the
// widgets now, so a call during an earlier animation goes on from where they stand. The group owns
// the single animations and deletes itself when it stops, or goes with its owner.
void startGeometryAnimation(QObject *owner, const QList<QPair<QWidget *, QRect>> &entries,
                            int duration)
{
    auto *group = new QParallelAnimationGroup(owner);
    for (const auto &entry : entries) {
        auto *animation = new QPropertyAnimation(entry.first, "geometry", group);
        animation->setDuration(duration);
        animation->setStartValue(entry.first->geometry());
        animation->setEndValue(entry.second);
        group->addAnimation(animation);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Stores only the kind of box and makes the focus loan. setUpForm() fills in the widgets and
// initDatas() makes the timers, so nearly no other method can run before those two.
FloatingBoxDialog::FloatingBoxDialog(bool caretBox, QWidget *parent)
    : QDialog(parent), mCaretBox(caretBox), mLoan(new FocusLoan(this))
{
}

FloatingBoxDialog::~FloatingBoxDialog() = default;

// Picks the text for this kind of box; an empty one means that this kind logs nothing at that
// point.
void FloatingBoxDialog::logLine(const QString &caretLine, const QString &fixedLine) const
{
    const QString &line = mCaretBox ? caretLine : fixedLine;
    if (!line.isEmpty())
        qDebug().noquote().nospace() << line;
}

// The form's children must exist already, since they are looked up by object name. initMenus() has
// to follow bindForm(), because its menus are parented to widgets found there.
void FloatingBoxDialog::setUpForm(const QString &windowTitle)
{
    bindForm();
    // The box must not take the focus from the window the user types into, hence these flags and
    // the focus policy below. Where it needs keys itself, mLoan borrows the focus.
    setNoFocusWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(windowTitle);
    initMenus();
}

void FloatingBoxDialog::bindForm()
{
    // Each name below has to exist in the form: a debug build stops here on a missing one, while
    // without asserts the pointer stays null.
    const auto find = [this](const char *name) {
        QWidget *w = findChild<QWidget *>(QLatin1String(name));
        Q_ASSERT_X(w, "FloatingBoxDialog::bindForm", name);
        return w;
    };
    mStackedWidget = qobject_cast<QStackedWidget *>(find("mStackedWidget"));
    mDictationImageMic = find("mDictationImageMic");
    mDictationImageMic_0 = find("mDictationImageMic_0");
    mDictationImageSpeak = find("mDictationImageSpeak");
    mDictationTextLanguage = qobject_cast<QLabel *>(find("mDictationTextLanguage"));
    mTranslateView = find("TranslateView");
    mTranslateShadow = find("TranslateShadow");
    mTranslateLayout = find("TranslateLayout");
    mLayout2 = find("Layout2");
    mSource = qobject_cast<TextEdit *>(find("mTextTranslateSourceOut"));
    mTarget = qobject_cast<TextEdit *>(find("mTextTranslateTargetOut"));
    mTranslateTextSourceLanguage = qobject_cast<QLabel *>(find("mTranslateTextSourceLanguage"));
    mTranslateTextTargetLanguage = qobject_cast<QLabel *>(find("mTranslateTextTargetLanguage"));
    mLabelShowHint = qobject_cast<QLabel *>(find("mLabelShowHint"));
    mButtonFollowSpeak = qobject_cast<QPushButton *>(find("mButtonFollowSpeak"));
    mButtonTranslateEdit2 = qobject_cast<QPushButton *>(find("mButtonTranslateEdit2"));
    mButtonSend = qobject_cast<QPushButton *>(find("mButtonSend"));
    mButtonSetSendMode = qobject_cast<QPushButton *>(find("mButtonSetSendMode"));
    mTranslateImageMic = qobject_cast<QLabel *>(find("mTranslateImageMic"));
    mTranslateImageMic_0 = qobject_cast<QLabel *>(find("mTranslateImageMic_0"));
    // The two forms name their separators differently; these members let the layout code treat
    // both alike.
    mUpperLine = find(mCaretBox ? "mLine2" : "mLine");
    mLowerLine = find(mCaretBox ? "mLine3" : "mLine1");
    mButtonTranslateChangeLang = find("mButtonTranslateChangeLang");
    mTranslateInitView = find("TranslateInitView");
    mLayoutInit1 = find("LayoutInit1");
    mLayout0 = find("Layout0");
    mButtonInitTranslateEdit2 = qobject_cast<QPushButton *>(find("mButtonInitTranslateEdit2"));
    mButtonInitTranslateChangeLang = find("mButtonInitTranslateChangeLang");
    mTranslateChangeSourceLanguage = qobject_cast<QLabel *>(find("mTranslateChangeSourceLanguage"));
    mTranslateChangeTargetLanguage = qobject_cast<QLabel *>(find("mTranslateChangeTargetLanguage"));
    mTranslateImageChange = find("mTranslateImageChange");
    mTranslateImageMic_1 = find("mTranslateImageMic_1");
    mTranslateImageSpeak = find("mTranslateImageSpeak");
    // The arrows that point at the caret exist in the caret form alone, so code that uses them has
    // to check mCaretBox first.
    if (mCaretBox) {
        mDictationImageTop = find("mDictationImageTop");
        mTranslateImageTop = find("mTranslateImageTop");
        mTranslateImageInitTop = find("mTranslateImageInitTop");
    }
    fitPrompts();
}

void FloatingBoxDialog::initMenus()
{
    // Menus and send-mode actions are made once and kept as long as the widgets they belong to,
    // because the setters such as setEnterSendChecked() change the actions whether or not the menu
    // is open.
    mShortMenu = new QMenu(mStackedWidget);
    mSendModeMenu = new QMenu(mButtonSetSendMode);
    mTargetMenu = new QMenu(mTarget);
    mActionEnterSend = new QAction(mSendModeMenu);
    mActionSpaceSend = new QAction(mSendModeMenu);
    mActionAutoSend = new QAction(mSendModeMenu);
}

void FloatingBoxDialog::initViews()
{
    // Reads the send modes from mBoxPresenter, which therefore has to be set by now.
    createSendModeMenu();
    mButtonSetSendMode->setToolTip(QStringLiteral("Select sending mode"));
    mButtonTranslateEdit2->setToolTip(QStringLiteral("Edit"));
    // Both panes start read-only. onEditView() opens the source pane for typing, and toHide()
    // closes it again.
    mSource->setReadOnly(true);
    mTarget->setReadOnly(true);
    mButtonInitTranslateChangeLang->hide();
    mButtonTranslateChangeLang->hide();
}

void FloatingBoxDialog::initDatas()
{
    // mIsKeySend notes that the user asked to send, mIsEditView that the source text is being
    // edited, mIsEditFocus that the edit button started the edit, and mIsSourcePane which pane the
    // copy entries act on.
    mIsMouseOver = mIsEditView = mIsKeySend = mIsEditFocus = mIsSourcePane = false;
    mTimerMouseOver = new QTimer(this);
    mTimerMouseOver->setInterval(Intervals::ms(kMouseOverTickMs));
    connect(mTimerMouseOver, &QTimer::timeout, this, [this] { onMouseOverTick(); });
    mTimerTranslateDelay = new QTimer(this);
    mTimerTranslateDelay->setInterval(Intervals::ms(kTranslateDelayMs));
    // Single shot and restarted at each edit, so a burst of typing leads to one translation after
    // it ends.
    mTimerTranslateDelay->setSingleShot(true);
    connect(mTimerTranslateDelay, &QTimer::timeout, this, [this] { onTranslateDelayExpired(); });
}

void FloatingBoxDialog::connectPanes()
{
    connect(mBoxPresenter->typingQueue(), &TypingQueue::signalNotTyped, this,
            &FloatingBoxDialog::keepNotTyped);
    // Queued, so that textChange() runs after the change is complete and not from inside the
    // document's signal. When a pane is cleared and filled in one go, the call then measures the
    // final text.
    connect(mSource->document(), &QTextDocument::contentsChanged, this,
            &FloatingBoxDialog::textChange, Qt::QueuedConnection);
    connect(mTarget->document(), &QTextDocument::contentsChanged, this,
            &FloatingBoxDialog::textChange, Qt::QueuedConnection);
    // Fires for texts set by code as well; onTranslateDelayRestart() tells them apart by the
    // pane's read-only state.
    connect(mSource, &QTextEdit::textChanged, this, [this] { onTranslateDelayRestart(); });
}

void FloatingBoxDialog::setListener()
{
    // For onSourceKey() and onTargetKey(), true stands for Enter and false for Space.
    connect(mSource, &TextEdit::signalEditEnterKey, this, [this] { onSourceKey(true); });
    connect(mSource, &TextEdit::signalEditSpaceKey, this, [this] { onSourceKey(false); });
    connect(mButtonSend, &QPushButton::clicked, this, [this] { onSendClicked(); });
    connect(mTarget, &TextEdit::signalEditSpaceKey, this, [this] { onTargetKey(false); });
    connect(mTarget, &TextEdit::signalEditEnterKey, this, [this] { onTargetKey(true); });
    // showMenu() returns only when the menu has closed, so the caret box gets its source pane's
    // focus back after the choice.
    connect(mButtonSetSendMode, &QPushButton::clicked, this, [this] {
        mButtonSetSendMode->showMenu();
        if (mCaretBox)
            mSource->setFocus(Qt::OtherFocusReason);
    });
    connect(mButtonTranslateEdit2, &QPushButton::clicked, this, [this] { onEditButton(); });
    connect(mButtonInitTranslateEdit2, &QPushButton::clicked, this, [this] { onEditButton(); });
    connect(mSource, &TextEdit::signalEditMouseButtonRelease, this, &FloatingBoxDialog::onEditView);
    if (mCaretBox)
        connect(mTarget, &TextEdit::signalMouseLeftbuttonRelease, this,
                [this](int) { onTargetClicked(); });
    else
        connect(mTarget, &TextEdit::signalEditMouseButtonRelease, this,
                [this] { onTargetClicked(); });
    // A right click on the box itself opens the panel without a pane; the two panes below have
    // handlers of their own, 0 for the translation and 1 for the source.
    mStackedWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mStackedWidget, &QWidget::customContextMenuRequested, this,
            [this](QPoint) { openOptionPanel(0, -1); });
    mTarget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mTarget, &QWidget::customContextMenuRequested, this,
            [this](QPoint) { openOptionPanel(1, 0); });
    mSource->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mSource, &QWidget::customContextMenuRequested, this,
            [this](QPoint) { openOptionPanel(1, 1); });
    // The panel comes from getInstance(), so its signals reach each box that has run
    // setListener(), not just the one that opened it.
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    connect(panel, &InputMenu1Dialog1600::signalsInputMenuQuit, this, [this] { toHide(); });
    connect(panel, &InputMenu1Dialog1600::signalsInputMenuSoftKeyboard, this, [this] { toHide(); });
    connect(panel, &InputMenu1Dialog1600::signalsInputMenuSelectAndCopy, this,
            [this] { copyPane(true); });
    connect(panel, &InputMenu1Dialog1600::signalsInputMenuCopy, this, [this] { copyPane(false); });
    // The text is read at the click, so the current translation is the one passed on.
    connect(mButtonFollowSpeak, &QPushButton::clicked, this,
            [this] { mBoxPresenter->onFollowSpeak(mTarget->toPlainText()); });
}

// ---------------------------------------------------------------------------
// Hub queries

bool FloatingBoxDialog::isOnMouseEnter() const
{
    // A box about to show was just placed: its geometry is where it will be.
    if (!hasBeenShown(this) && !mShowPending)
        return false;
    // For a window without a parent geometry() is in screen coordinates, as is the pointer's
    // position, so the two compare directly.
    return geometry().contains(QCursor::pos());
}

bool FloatingBoxDialog::isOnSendModeMenu() const
{
    // A hidden menu keeps its last geometry, so its visibility has to be asked as well.
    return !mSendModeMenu->isHidden() && mSendModeMenu->geometry().contains(QCursor::pos());
}

bool FloatingBoxDialog::isOnShortMenu() const
{
    return !mShortMenu->isHidden() && mShortMenu->geometry().contains(QCursor::pos());
}

bool FloatingBoxDialog::isOnTargetMenu() const
{
    return !mTargetMenu->isHidden() && mTargetMenu->geometry().contains(QCursor::pos());
}

void FloatingBoxDialog::resetStatus()
{
    mBoxPresenter->clearTranslate();
}

void FloatingBoxDialog::setTranslateFinish(bool finish)
{
    mBoxPresenter->setTranslateFinish(finish);
}

void FloatingBoxDialog::onRecVolume(int value)
{
    mBoxPresenter->onRecVolume(value);
}

void FloatingBoxDialog::translateSourceText()
{
    const QString text = mSource->toPlainText();
    if (!text.isEmpty())
        mBoxPresenter->translate(text);
}

// ---------------------------------------------------------------------------
// Showing and hiding

void FloatingBoxDialog::toShow()
{
    // From here a new showing begins: flags, hint and panes of the previous one are reset before
    // show(), so no old text appears.
    setMicImage(true);
    mIsEditView = false;
    mIsKeySend = false;
    mKeptDictation = false;
    // Steps still waiting from an earlier showing, in toWaitingHide() and afterFocusReturned(),
    // compare this number and return without acting once it has changed.
    ++mShowGeneration;
    // Decided anew each time, because the target language may have changed and keepDictation()
    // hides this button and the two language labels.
    mButtonFollowSpeak->setVisible(mBoxPresenter->isTargetLanguageSpeakable());
    mTranslateTextSourceLanguage->show();
    mTranslateTextTargetLanguage->show();
    showHint(0);
    mSource->clear();
    mTarget->clear();
    show();
    mTimerMouseOver->start();
    mBoxPresenter->setWaitingHide(false);
    mBoxPresenter->setAudioEnable(true);
    mShowPending = false;
    // Text that came between the layout and the show. It can be handed on only now:
    // setVoiceTranslateSourceText() drops a text while the box is hidden, and stores it again
    // while mShowPending is set. The member is emptied first, so it is used once.
    const QString early = mPendingSourceText;
    mPendingSourceText.clear();
    if (!early.isEmpty())
        setVoiceTranslateSourceText(early);
}

// Ends a translation, with or without sending it. The output has to stay ahead of
// clearTranslate(), since outputResult() takes its text from the presenter and not from the panes.
void FloatingBoxDialog::finishOutput(bool output)
{
    if (output)
        mBoxPresenter->outputResult();
    mIsEditView = false;
    mSource->clear();
    mTarget->clear();
    mBoxPresenter->clearTranslate();
}

// Stops the input and then decides by page and flags what happens to the text. Pages 0 and 2 just
// hide. Page 1 waits for an unfinished translation, takes the delayed way through toWaitingHide()
// in click mode without a send request, and otherwise hides and perhaps sends.
void FloatingBoxDialog::toHide()
{
    logLine(QStringLiteral("FocusFollowDialog1600::toHide"),
            QStringLiteral("NoFocusFollowDialog1600::toHide()"));
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    if (panel->isVisible())
        panel->hideMenu();
    mTimerMouseOver->stop();
    // Locking the source pane ends an edit; changes to a read-only pane start no delayed
    // translation.
    mSource->setReadOnly(true);
    if (mCaretBox)
        mSource->setFocusPolicy(Qt::NoFocus);
    // A text stored for a showing that is now called off must not turn up in the next one.
    mPendingSourceText.clear();
    emit signalStopInput();
    mBoxPresenter->setAudioEnable(false);
    // While the presenter reports follow-speak the box stays open: input has stopped, but nothing
    // is hidden, sent or cleared.
    if (mBoxPresenter->isFollowSpeak())
        return;
    // A kept dictation goes only where the user sends it: closed otherwise,
    // it would be typed into the input method it was kept from.
    if (mKeptDictation && !mIsKeySend) {
        mKeptDictation = false;
        hide();
        finishOutput(false);
        return;
    }
    mKeptDictation = false;
    // Pages 0 and 2 hold no translation, so there is nothing to output or clear.
    const int page = currentView();
    if (page == 0 || page == 2) {
        logLine(QStringLiteral("focusFollow toHide0000"),
                QStringLiteral("NofocusFollow toHide0000"));
        hide();
        return;
    }
    if (page != 1)
        return;
    if (!mBoxPresenter->isTranslateFinish()) {
        // The presenter learns that a hide is due. Nothing is cleared here, as the source text
        // still waits for its translation; without a send request the box also stays visible.
        mBoxPresenter->setWaitingHide(true);
        if (mIsKeySend) {
            logLine(QStringLiteral("focusFollow toHide1111"),
                    QStringLiteral("NofocusFollow toHide1111"));
            mIsEditView = false;
            // The translation is typed when it arrives: the focus goes
            // back now, while the box still holds it.
            afterFocusReturned(true, [this] { hide(); });
        }
    } else if (mBoxPresenter->isClickMode() && !mIsKeySend) {
        toWaitingHide();
    } else {
        if (!mBoxPresenter->isClickMode())
            logLine(QStringLiteral("focusFollow toHide2222"),
                    QStringLiteral("NofocusFollow toHide2222"));
        // A send request gives true in each mode. Without one, automatic sending gives true for an
        // untouched text, but false once mIsEditView is set, and the edited text is then cleared
        // unsent.
        const bool output = mIsKeySend || (mBoxPresenter->isAutoSendMode() && !mIsEditView);
        afterFocusReturned(output, [this, output] {
            hide();
            finishOutput(output);
        });
    }
}

// Runs the step at once when no focus is borrowed, otherwise after mLoan reports the outcome. If
// the focus could not go back, a step that sends is replaced by keepUnsent(), while a mere hide
// still runs.
void FloatingBoxDialog::afterFocusReturned(bool sending, const std::function<void()> &step)
{
    if (!mLoan->isOut()) {
        step();
        return;
    }
    // The box borrowed the focus from where the user was typing; the text
    // goes there, once that window holds the focus again.
    const quint64 generation = mShowGeneration;
    // The answer may come later. If the box has begun another showing by then, the number differs
    // and the step is dropped, as it would hide or clear the new text.
    mLoan->handBack(this, [this, sending, step, generation](bool back) {
        if (generation != mShowGeneration)
            return;
        if (back || !sending)
            step();
        else
            keepUnsent();
    });
}

// Keeps the translation readable when its target window is gone, so the user can copy it or send
// it elsewhere.
void FloatingBoxDialog::keepUnsent()
{
    qDebug().noquote().nospace()
        << (mCaretBox ? "FocusFollowDialog1600" : "NoFocusFollowDialog1600")
        << ": the window the text was for is gone, the text stays in the box";
    // The send did not happen; left set, the flag would make the next toHide() treat a mere close
    // as a send.
    mIsKeySend = false;
    // The pane is empty when the translation arrived while the box was hidden, as
    // setVoiceTranslateTargetText() clears it then; the presenter still has the text.
    if (mTarget->toPlainText().isEmpty())
        mTarget->setPlainText(mBoxPresenter->translateResult());
    // Plain show(), because toShow() would clear both panes.
    if (isHidden())
        show();
    VoxmiraMessageDialog1600::getInstance()->showMessage(targetGoneText());
}

// Receives what the typing queue could not type. The hidden box comes back with just that rest, so
// another send adds only the missing part.
void FloatingBoxDialog::keepNotTyped(const QString &rest)
{
    if (rest.isEmpty())
        return;
    // A box showing again holds another translation now: the rest is only
    // in the log.
    if (isVisible())
        return;
    qDebug().noquote().nospace() << (mCaretBox ? "FocusFollowDialog1600"
                                               : "NoFocusFollowDialog1600")
                                 << ": the focus moved while typing, the rest stays in the box";
    keepText(rest);
    VoxmiraMessageDialog1600::getInstance()->showMessage(notTypedText());
}

// The text goes to the presenter as well as to the pane: sending uses the presenter's result, so a
// text set in the pane alone would be seen but not sent. It shows the box with show(), since
// toShow() would empty the panes.
void FloatingBoxDialog::keepText(const QString &text)
{
    mIsKeySend = false;
    mBoxPresenter->keepTranslateResult(text);
    mTarget->setPlainText(text);
    show();
}

// Offers a dictation that could not be typed on the translation page, where it can be copied or
// sent. The order matters: the layout clears the panes, so keepText() has to come after it.
void FloatingBoxDialog::keepDictation(const QString &text)
{
    if (text.isEmpty())
        return;
    qDebug().noquote().nospace() << (mCaretBox ? "FocusFollowDialog1600"
                                               : "NoFocusFollowDialog1600")
                                 << ": the dictation was not typed, it stays in the box";
    // Hidden first, so that the page change and the new size are not seen; keepText() shows the
    // box again.
    if (isVisible())
        hide();
    // The page that holds a text to send; the dictation's own shows none.
    layOutTranslatePages();
    startTranslateAnimation();
    // startTranslateAnimation() has just set the recognizing hint, which does not suit a finished
    // text.
    showHint(0);
    setMicImage(false);
    // No translation: the panes' languages and reading aloud are not its.
    mTranslateTextSourceLanguage->hide();
    mTranslateTextTargetLanguage->hide();
    mButtonFollowSpeak->hide();
    keepText(text);
    // With this flag toHide() discards the text unless the user asked to send it; toShow() resets
    // it.
    mKeptDictation = true;
}

QString FloatingBoxDialog::notTypedText()
{
    return tr("The focus moved to another window. The rest of the text stays in the box.");
}

QString FloatingBoxDialog::targetGoneText()
{
    return tr("The window the text was for is closed. The text stays in the box.");
}

// Closes the box after a translation, one second late, so that the user can read it or move the
// pointer onto it. A text the user has asked to send goes out at once instead.
void FloatingBoxDialog::toWaitingHide()
{
    logLine(QStringLiteral("FocusFollowDialog1600::toWaitingHide"), QString());
    if (mIsKeySend) {
        logLine(QStringLiteral("FocusFollowDialog1600::toWaitingHide()::outputResult11"),
                QString());
        // No hide() here: when a send request met an unfinished translation, toHide() has already
        // arranged for it.
        afterFocusReturned(true, [this] { finishOutput(true); });
        return;
    }
    // The step belongs to this showing: a later one is not hidden by it.
    const quint64 generation = mShowGeneration;
    QTimer::singleShot(Intervals::ms(kWaitingHideMs), this, [this, generation] {
        if (generation != mShowGeneration)
            return;
        if (mCaretBox) {
            const auto b = [](bool v) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            };
            qDebug().noquote().nospace() << "+++=== " << b(mIsMouseOver) << b(mIsEditView)
                                         << b(mBoxPresenter->isAutoSendMode());
        }
        // The pointer is looked up when the second is over; mIsMouseOver serves only the log line
        // here.
        const bool outside = !geometry().contains(QCursor::pos());
        // Click mode closes the box wherever the pointer is. Otherwise it closes only with
        // automatic sending, no edit under way and the pointer outside; in the remaining cases it
        // stays open with its text.
        if ((outside && !mIsEditView && mBoxPresenter->isAutoSendMode())
            || mBoxPresenter->isClickMode()) {
            logLine(QStringLiteral("focusFollow toHide3333"),
                    QStringLiteral("NofocusFollow toHide3333"));
            // Page 1 is the one with a translation, so on another page the box hides and clears
            // without output.
            const bool output = currentView() == 1;
            afterFocusReturned(output, [this, output] {
                hide();
                finishOutput(output);
            });
        }
    });
}

// For the caret box this just turns the page. The fixed box also starts a new showing through
// toShow(), which empties both panes.
void FloatingBoxDialog::changeView(int page)
{
    mStackedWidget->setCurrentIndex(page);
    if (!mCaretBox) {
        qDebug().noquote().nospace() << "NoFocusFollowDialog1600 setCurrentIndex " << page;
        toShow();
    }
}

int FloatingBoxDialog::currentView()
{
    return mStackedWidget->currentIndex();
}

// ---------------------------------------------------------------------------
// Pages

void FloatingBoxDialog::setInitDictationView()
{
    setMicImage(true);
    // Size and page are set before followCaret(), which computes the position from the box's size
    // and picks arrow and offsets by the current page.
    resize(kDictationBox);
    mStackedWidget->resize(kDictationBox);
    mDictationImageMic->hide();
    mDictationImageMic_0->hide();
    mDictationImageSpeak->show();
    mStackedWidget->setCurrentIndex(0);
    if (mCaretBox) {
        followCaret();
        startFollowing();
    } else {
        qDebug().noquote().nospace() << "NoFocusFollowDialog1600 setCurrentIndex 0";
    }
    // Set before the wait begins: until toShow() runs, a text that arrives is stored rather than
    // dropped, and isOnMouseEnter() accepts the geometry of the box that is still hidden.
    mShowPending = true;
    // Raised already here, so that a delayed hide of the previous showing cannot run during the
    // wait and clear this one.
    ++mShowGeneration;
    QTimer::singleShot(Intervals::ms(kShowDelayMs), this, [this] {
        if (!mCaretBox)
            mIsMouseOver = isOnMouseEnter() || mIsMouseOver;
        toShow();
        if (mCaretBox && isOnMouseEnter())
            mIsMouseOver = true;
    });
}

void FloatingBoxDialog::startDictationAnimation()
{
    // The speaking prompt gives way to the microphone. showMicLevel() relies on this, as it draws
    // levels on page 0 only while the prompt is hidden.
    mDictationImageSpeak->hide();
    mDictationImageMic->show();
    mDictationImageMic_0->show();
    mStackedWidget->setCurrentIndex(0);
    // The fixed box takes the dictation size and starts its showing here too; the caret box just
    // swaps its images.
    if (!mCaretBox) {
        resize(kDictationBox);
        mStackedWidget->resize(kDictationBox);
        qDebug().noquote().nospace() << "NoFocusFollowDialog1600 setCurrentIndex 0";
        mShowPending = true;
        QTimer::singleShot(Intervals::ms(kShowDelayMs), this, [this] { toShow(); });
    }
}

void FloatingBoxDialog::setInitTranslateView()
{
    setMicImage(true);
    // Gives the box its size for the current send mode, which followCaret() needs below.
    layOutTranslatePages();
    mStackedWidget->setCurrentIndex(2);
    if (mCaretBox) {
        followCaret();
        startFollowing();
    }
    mShowPending = true;
    ++mShowGeneration;
    QTimer::singleShot(Intervals::ms(mCaretBox ? kCaretShowDelayMs : kShowDelayMs), this, [this] {
        // Asked before toShow(), while the box may never have been visible; mShowPending makes the
        // test count its geometry all the same.
        if (isOnMouseEnter())
            mIsMouseOver = true;
        toShow();
    });
}

// Lays out page 1 through one of the two send layouts and page 2 from the same table, so the box
// keeps its size when speech switches it from page 2 to page 1. It also empties the panes, so a
// text to keep must be set afterwards.
void FloatingBoxDialog::layOutTranslatePages()
{
    if (mCaretBox) {
        resize(kManualSendGeometry.box);
        mStackedWidget->resize(kManualSendGeometry.box);
    }
    mSource->clear();
    mTarget->clear();
    const bool autoSend = mBoxPresenter->isAutoSendMode();
    if (autoSend)
        setAutoSendLayout();
    else
        setManualSendLayout();
    const TranslateGeometry &g = autoSend ? kAutoSendGeometry : kManualSendGeometry;
    mTranslateInitView->resize(g.box);
    mLayout0->setGeometry(g.paneFrame);
    mLayoutInit1->move(0, 0);
    moveY(mButtonInitTranslateChangeLang, g.editButtonY);
    // Placed but hidden, so page 2 offers no edit button.
    mButtonInitTranslateEdit2->move(g.editButton2X, g.editButtonY);
    mButtonInitTranslateEdit2->hide();
    moveY(mTranslateChangeSourceLanguage, g.languagesY);
    moveY(mTranslateChangeTargetLanguage, g.languagesY);
    moveY(mTranslateImageChange, g.swapY);
    // The caret box uses (137, 20) in both modes. The fixed box gets (137, 25) with manual
    // sending, but with automatic sending only y 20 is set.
    if (mCaretBox)
        mTranslateImageMic_1->move(kAutoSendGeometry.mic);
    else if (autoSend)
        moveY(mTranslateImageMic_1, g.mic.y());
    else
        mTranslateImageMic_1->move(g.mic);
    moveY(mTranslateImageSpeak, g.speakY);
}

void FloatingBoxDialog::startTranslateAnimation()
{
    // Runs before the page changes, so the arrow is chosen for the page still shown; followCaret()
    // moves the arrows of both translation pages.
    if (mCaretBox)
        followCaret();
    // No bars at the start: textChange() turns one on when a document reaches 140 pixels.
    mSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTarget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mStackedWidget->setCurrentIndex(1);
    showHint(1);
    if (!mCaretBox)
        qDebug().noquote().nospace() << "NoFocusFollowDialog1600 setCurrentIndex 1";
}

void FloatingBoxDialog::setAutoSendLayout()
{
    // Also takes back the height an earlier text or edit had added. The row hidden below returns
    // when onEditView() finds the send button hidden.
    applyTranslateGeometry(kAutoSendGeometry);
    mLowerLine->hide();
    mButtonSend->hide();
    mButtonSetSendMode->hide();
}

void FloatingBoxDialog::setManualSendLayout()
{
    const TranslateGeometry &g = kManualSendGeometry;
    // Has to come first: it resets the frames to 179 pixels, which makes the room the send row is
    // placed in.
    applyTranslateGeometry(g);
    moveY(mButtonTranslateEdit2, g.editButtonY);
    mButtonTranslateEdit2->show();
    moveY(mButtonInitTranslateChangeLang, g.editButtonY);
    moveY(mLowerLine, g.sendRowLineY);
    mLowerLine->show();
    moveY(mButtonSend, g.sendRowY);
    mButtonSend->show();
    moveY(mButtonSetSendMode, g.sendRowY);
    mButtonSetSendMode->show();
}

// What both translation-page layouts set.
void FloatingBoxDialog::applyTranslateGeometry(const TranslateGeometry &g)
{
    // The casts give the list one element type, QWidget *, without which its type could not be
    // deduced.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(mStackedWidget),
                       mTranslateView, mTranslateShadow, mTranslateLayout})
        w->resize(g.box);
    mLayout2->setGeometry(g.paneFrame);
    // Both panes go back to 26 pixels, and textChange() grows them from there as text arrives.
    setHeight(mSource, g.lineHeight);
    moveY(mSource, g.sourceY);
    moveY(mUpperLine, g.upperLineY);
    moveY(mTranslateTextTargetLanguage, g.targetLanguageY);
    setHeight(mTarget, g.lineHeight);
    moveY(mTarget, g.targetY);
    moveY(mLabelShowHint, g.hintY);
    moveY(mButtonFollowSpeak, g.followSpeakY);
}

// ---------------------------------------------------------------------------
// Placement at the caret

void FloatingBoxDialog::followCaret()
{
    if (!mCaretBox)
        return;
    WinUtils *win = WinUtils::getInstance();
    const QPoint caret = win->getGuiThreadCaretPos();
    const int page = currentView();
    // The arrow belongs to the page, so the page has to be set before this call.
    QWidget *arrow =
        page == 0 ? mDictationImageTop : (page == 1 ? mTranslateImageTop : mTranslateImageInitTop);
    arrow->show();
    const int aw = arrow->width();
    // A zero coordinate counts as no caret found: the box stays where it is, with its arrow shown.
    if (caret.x() == 0 || caret.y() == 0)
        return;
    // Counted from the corner of the work area of the caret's screen.
    const QRect area = win->getScreenRect(caret);
    // On a screen whose work area begins at x 1920, a caret at 2500 gives cx 580. All the sums
    // below stay in these local coordinates until the final move().
    const int cx = caret.x() - area.left();
    const int cy = caret.y() - area.top();
    const int W = area.width();
    const int H = area.height();
    const int bw = width();
    const int bh = height();

    const bool dictation = page == 0;
    // bx is the box's left edge in the work area and ax the arrow's left edge in the box. In the
    // middle of the screen the box is centred on the caret: with bw 300 and cx 800, bx is 650 and
    // ax the fixed 135.
    int bx = 0;
    int ax = 0;
    // So near the left edge an arrow centred on the caret would leave the box, so it stops at 2.
    if (cx < aw / 2) {
        bx = 2;
        ax = 2;
    } else if (cx < bw / 2) {
        // The box can move no further left, so the arrow moves inside it instead.
        bx = 2;
        ax = dictation ? cx - aw : cx - aw / 2;
    } else if (cx < W - bw / 2) {
        bx = cx - bw / 2;
        ax = dictation ? 37 : 135;
    } else if (cx <= W - aw / 2) {
        // The box rests against the right edge and the arrow slides. With W 1920, bw 300, a
        // 30-pixel arrow and cx 1800, bx is 1620 and ax is 300 - 120 - 15 = 165.
        bx = W - bw;
        ax = dictation ? bw - (W - cx) - aw : bw - (W - cx) - aw / 2;
    } else if (cx > W) {
        // The caret lies beyond the work area, so no offset can be derived from it and the arrow
        // takes a fixed place near the right end.
        bx = W - bw - 2;
        ax = dictation ? 69 : 264;
    } else {
        // The last half arrow width before the edge: the box keeps 2 pixels clear and the arrow is
        // drawn in by 10 more.
        bx = W - bw - 2;
        ax = dictation ? bw - (W - cx) - aw - 10 : bw - (W - cx) - aw / 2 - 10;
    }

    int by = 0;
    // The top of the box follows the caret while it fits. With H 1040 and bh 179, a caret at 860
    // gives 860, but one at 861 no longer fits and gives 859.
    if (cy < 0) {
        by = 2;
    } else if (cy < H - bh) {
        by = cy;
    } else {
        by = H - bh - 2;
        // Without room below, the box goes to the lower right corner, which overrides the bx found
        // above. It no longer points at the caret, so the arrow is hidden.
        bx = W - bw - 2;
        arrow->hide();
    }
    if (dictation) {
        mDictationImageTop->move(ax, 0);
    } else {
        // Both translation arrows move together, so the arrow keeps its place when page 2 changes
        // to page 1.
        mTranslateImageTop->move(ax, 0);
        mTranslateImageInitTop->move(ax, 0);
    }
    move(area.topLeft() + QPoint(bx, by));
}

// ---------------------------------------------------------------------------
// Texts and hints

void FloatingBoxDialog::setDictationLanguage(const QString &name)
{
    mDictationTextLanguage->setText(name);
}

void FloatingBoxDialog::setTranslateSourceLanguage(const QString &name)
{
    mTranslateTextSourceLanguage->setText(QStringLiteral("%1:").arg(name));
}

void FloatingBoxDialog::setTranslateTargetLanguage(const QString &name)
{
    mTranslateTextTargetLanguage->setText(QStringLiteral("%1:").arg(name));
}

void FloatingBoxDialog::setChangeSourceLanguage(const QString &name)
{
    mTranslateChangeSourceLanguage->setText(name);
}

void FloatingBoxDialog::setChangeTargetLanguage(const QString &name)
{
    mTranslateChangeTargetLanguage->setText(name);
}

void FloatingBoxDialog::setVoiceTranslateSourceText(const QString &text)
{
    // A hidden box shows no text. If it is about to show, the newest text is kept and toShow()
    // passes it in again; otherwise it is dropped.
    if (isHidden()) {
        if (mShowPending)
            mPendingSourceText = text;
        mSource->clear();
        return;
    }
    // Voice heard before the box showed never switched it to the running
    // page; without that switch the translation would never be typed.
    if (currentView() == 2)
        startTranslateAnimation();
    showHint(3);
    // Replaces the whole text. In a read-only pane this starts no delay timer, so the translation
    // is requested directly below.
    mSource->setPlainText(text);
    mBoxPresenter->translate(mSource->toPlainText());
    mSource->setFocus(Qt::OtherFocusReason);
    mSource->moveCursor(QTextCursor::End);
    if (mCaretBox)
        qDebug().noquote().nospace() << "setVoiceTranslateSourceText: " << logExcerpt(text);
}

void FloatingBoxDialog::setVoiceTranslateTargetText(const QString &text)
{
    // An empty source pane means that the text this translation belongs to has been cleared, so
    // the translation is not shown. A hidden box does not show it either, but the presenter's
    // result remains available to keepUnsent().
    if (mSource->toPlainText().isEmpty() || isHidden()) {
        if (!mCaretBox)
            qDebug().noquote().nospace()
                << "NoFocusFollowDialog1600::setVoiceTranslateTargetText: text000: "
                << logExcerpt(text);
        mTarget->clear();
        return;
    }
    showHint(0);
    if (mCaretBox)
        mTarget->document()->setTextWidth(mTarget->width() - 15);
    mTarget->setPlainText(text);
    // The box takes the keys that send the translation; the focus goes back
    // before the translation is typed.
    if (!mBoxPresenter->isAutoSendMode())
        mLoan->borrow();
    if (!mCaretBox)
        qDebug().noquote().nospace()
            << "NoFocusFollowDialog1600::setVoiceTranslateTargetText: text: " << logExcerpt(text);
}

void FloatingBoxDialog::clearVoiceTranslateText()
{
    mSource->clear();
    mTarget->clear();
}

// Code 0 clears the hint, 1 to 4 choose a text, and another code leaves the present hint
// untouched. Code 4 alone is shown in red.
void FloatingBoxDialog::showHint(int code)
{
    QString text;
    switch (code) {
    case 0: break;
    case 1: text = tr("Recognizing..."); break;
    case 2: text = tr("Recognize error!"); break;
    case 3: text = tr("Translating..."); break;
    case 4: text = tr("Translate error!"); break;
    default: return;
    }
    mLabelShowHint->setStyleSheet(QString::fromUtf8(code == 4 ? kHintRed : kHintGreen));
    mLabelShowHint->setText(text);
}

void FloatingBoxDialog::setEnterSendChecked(bool on)
{
    // An icon made from an empty path is a null icon, which takes the tick away. This changes only
    // the look; the mode itself is held by the presenter.
    mActionEnterSend->setIcon(QIcon(on ? QString::fromLatin1(kTickIcon) : QString()));
}

void FloatingBoxDialog::setSpaceSendChecked(bool on)
{
    mActionSpaceSend->setIcon(QIcon(on ? QString::fromLatin1(kTickIcon) : QString()));
}

void FloatingBoxDialog::setAutoSendChecked(bool on)
{
    mActionAutoSend->setIcon(QIcon(on ? QString::fromLatin1(kTickIcon) : QString()));
}

void FloatingBoxDialog::setLocalIpId(int id)
{
    mBoxPresenter->setLocalIpId(id);
}

// ---------------------------------------------------------------------------
// Microphone images

void FloatingBoxDialog::setMicImage(bool active)
{
    const QString path = QString::fromLatin1(active ? kMicActive : kMicIdle);
    // The images ending in _0 hold the plain microphone, the other two the level frame that
    // showMicLevel() puts in.
    for (QWidget *w :
         {mDictationImageMic, mDictationImageMic_0, static_cast<QWidget *>(mTranslateImageMic),
          static_cast<QWidget *>(mTranslateImageMic_0)})
        setImage(w, path);
}

void FloatingBoxDialog::updateVolume()
{
    if (isVisible())
        showMicLevel(mBoxPresenter->getVolume());
}

// Levels up to 3 hide the level frame, so the plain microphone remains. Higher ones choose a
// picture by a number padded to four digits: level 7 ends in white0007.png.
void FloatingBoxDialog::showMicLevel(int level)
{
    if (level <= 3) {
        mDictationImageMic->hide();
        mTranslateImageMic->hide();
        return;
    }
    // Frames 0004 to 0012 of the level images.
    const QString frame = QStringLiteral(":/zh_res/res1600_900/Input/voice_search_btn_mic_white")
                          + QStringLiteral("%1").arg(level, 4, 10, QLatin1Char('0'))
                          + QStringLiteral(".png");
    const int page = currentView();
    // While the speaking prompt is up, page 0 shows no microphone, so levels are ignored until
    // startDictationAnimation() hides it.
    if (page == 0 && mDictationImageSpeak->isHidden()) {
        setImage(mDictationImageMic_0, QString::fromLatin1(kMicActive));
        setImage(mDictationImageMic, frame);
        mDictationImageMic->show();
    } else if (page == 1) {
        setImage(mTranslateImageMic_0, QString::fromLatin1(kMicActive));
        setImage(mTranslateImageMic, frame);
        mTranslateImageMic->show();
    }
}

// ---------------------------------------------------------------------------
// Pane sizing

void FloatingBoxDialog::textChange()
{
    QTextDocument *source = mSource->document();
    QTextDocument *target = mTarget->document();
    // adjustSize() picks a text width of its own, so the width has to be set again after it. The
    // heights read below depend on how the lines wrap at that width.
    source->adjustSize();
    target->adjustSize();
    source->setTextWidth(mSource->width() - 8);
    target->setTextWidth(mTarget->width() - 8);
    // Two empty panes keep the heights the layout gave them; otherwise clearing them for a new
    // showing would start a resize.
    if (source->isEmpty() && target->isEmpty())
        return;
    const int s = int(source->size().height());
    const int t = int(target->size().height());
    mSource->setVerticalScrollBarPolicy(s >= kPaneCap ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    mTarget->setVerticalScrollBarPolicy(t >= kPaneCap ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    // Document heights are compared with the pane heights, so a capped pane always differs: with s
    // 200 and a pane of 134 the call still comes, but its change is 0.
    if (s != mSource->height() || t != mTarget->height())
        setChangeTranslateView(s >= kPaneCap ? kPaneScrollHeight : s,
                               t >= kPaneCap ? kPaneScrollHeight : t);
    // Scrolled to the end, so the newest words are the visible ones.
    mSource->verticalScrollBar()->setValue(mSource->verticalScrollBar()->maximum());
    mTarget->verticalScrollBar()->setValue(mTarget->verticalScrollBar()->maximum());
}

// Turns two new pane heights into one animation of the whole page. With the source going from 26
// to 52 and the translation from 26 to 40, dS is 26 and dT 14: the frames grow by 40, and 40 * 8 =
// 320 ms is requested. Smaller heights give negative values and shrink the box the same way.
void FloatingBoxDialog::setChangeTranslateView(int sourceHeight, int targetHeight)
{
    qDebug().noquote().nospace() << "setChangeTranslateView";
    const int dS = sourceHeight - mSource->height();
    const int dT = targetHeight - mTarget->height();
    QList<QPair<QWidget *, QRect>> entries;
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(mStackedWidget),
                       mTranslateView, mTranslateShadow, mTranslateLayout, mLayout2})
        entries.append({w, grown(w, 0, dS + dT)});
    entries.append({mSource, grown(mSource, 0, dS)});
    entries.append({mUpperLine, shifted(mUpperLine, dS)});
    entries.append({mTranslateTextTargetLanguage, shifted(mTranslateTextTargetLanguage, dS)});
    // The translation pane's top follows the source pane's growth, and its bottom adds its own, so
    // its height changes by dT alone.
    entries.append({mTarget, grown(mTarget, dS, dS + dT)});
    entries.append({mLabelShowHint, shifted(mLabelShowHint, dS + dT)});
    // The button sits beside the top of the translation pane, so it moves by dS, while what lies
    // below that pane moves by both.
    entries.append({mButtonFollowSpeak, shifted(mButtonFollowSpeak, dS)});
    for (QWidget *w : {static_cast<QWidget *>(mButtonSend), mLowerLine,
                       static_cast<QWidget *>(mButtonSetSendMode)})
        entries.append({w, shifted(w, dS + dT)});
    startGeometryAnimation(this, entries, Intervals::ms((qAbs(dS) + qAbs(dT)) * kPaneMsPerPixel));
}

// ---------------------------------------------------------------------------
// Send modes and the option panel

QString FloatingBoxDialog::sendModeText(int entry) const
{
    // The numbering 0 Enter, 1 Space, 2 automatic is shared with createSendModeMenu() and
    // onSendModeToggle(), so it has to change in all three together.
    switch (entry) {
    case 0: return tr("Send by Enter key");
    case 1: return tr("Send by Space key");
    default: return tr("Automatic sending mode");
    }
}

// Wraps the form's own retranslation, passed in as a callback, with what has to be saved before it
// and renewed after it.
void FloatingBoxDialog::retranslateForm(const std::function<void()> &retranslate)
{
    // The form puts its placeholders back into the language labels; nothing
    // else fills them again until a setting is stored, so they keep their text.
    QLabel *const labels[] = {mDictationTextLanguage, mTranslateTextSourceLanguage,
                              mTranslateTextTargetLanguage, mTranslateChangeSourceLanguage,
                              mTranslateChangeTargetLanguage};
    QStringList kept;
    for (QLabel *label : labels)
        kept << label->text();
    retranslate();
    // kept was filled in the order of labels, so the same index belongs to the same label.
    for (int i = 0; i < kept.size(); ++i)
        labels[i]->setText(kept.at(i));
    retranslateSendModes();
    // The form has put the full prompt texts back, so the fit is worked out again for the new
    // language. It must follow retranslate(), because eliding starts from the text the label
    // holds.
    fitPrompts();
}

void FloatingBoxDialog::fitPrompts()
{
    // The Japanese prompt is wider than its speech-bubble picture.
    elideWhereCut(this,
                  {QStringLiteral("mDictationImageSpeak"), QStringLiteral("mTranslateImageSpeak")});
}

void FloatingBoxDialog::retranslateSendModes()
{
    mActionEnterSend->setText(sendModeText(0));
    mActionSpaceSend->setText(sendModeText(1));
    mActionAutoSend->setText(sendModeText(2));
}

void FloatingBoxDialog::createSendModeMenu()
{
    // Meant for one call, while the menu is still empty: clear() deletes the actions it removes
    // when the menu is their parent, and a second pass would also connect each action twice.
    mSendModeMenu->clear();
    QAction *actions[] = {mActionEnterSend, mActionSpaceSend, mActionAutoSend};
    const bool on[] = {mBoxPresenter->isEnterSend(), mBoxPresenter->isSpaceSend(),
                       mBoxPresenter->isAutoSendMode()};
    for (int i = 0; i < 3; ++i) {
        // The caret box leaves the icon of a mode that is off alone, as a new action has none.
        if (on[i])
            actions[i]->setIcon(QIcon(QString::fromLatin1(kTickIcon)));
        else if (!mCaretBox)
            actions[i]->setIcon(QIcon());
        actions[i]->setText(sendModeText(i));
        connect(actions[i], &QAction::triggered, this, [this, i] { onSendModeToggle(i); });
    }
    mSendModeMenu->addAction(mActionEnterSend);
    mSendModeMenu->addAction(mActionSpaceSend);
    mSendModeMenu->addAction(mActionAutoSend);
    mSendModeMenu->setStyleSheet(QString::fromUtf8(kSendModeMenuStyle));
    mButtonSetSendMode->setMenu(mSendModeMenu);
}

// Flips one send mode in the presenter and its tick in the menu, then either closes the box or
// gives the focus to the translation pane, where the send keys are heard.
void FloatingBoxDialog::onSendModeToggle(int entry)
{
    FloatingBoxPresenter *p = mBoxPresenter;
    // Read before the setter runs, because both the new value and the new tick are its opposite.
    const bool wasOn =
        entry == 0 ? p->isEnterSend() : (entry == 1 ? p->isSpaceSend() : p->isAutoSendMode());
    if (entry == 0)
        p->setEnterSend(!wasOn);
    else if (entry == 1)
        p->setSpaceSend(!wasOn);
    else
        p->setAutoSendMode(!wasOn);
    QAction *action =
        entry == 0 ? mActionEnterSend : (entry == 1 ? mActionSpaceSend : mActionAutoSend);
    action->setIcon(QIcon(wasOn ? QString() : QString::fromLatin1(kTickIcon)));
    if (mCaretBox) {
        mSource->setReadOnly(true);
        // Automatic sending changes the layout, and layOutTranslatePages() applies that for the
        // next showing, so the box closes. The two key modes need no new layout and leave it open.
        if (entry == 2) {
            toHide();
            qDebug().noquote().nospace() << "AutoSend::triggered::toHide()";
        } else {
            mTarget->setFocus(Qt::OtherFocusReason);
        }
    } else {
        mTarget->setFocus(Qt::OtherFocusReason);
        if (entry == 2) {
            emit signalStopInput();
            toHide();
        }
    }
}

// pane: -1 none (page 0), 0 the translation pane, 1 the source pane.
void FloatingBoxDialog::openOptionPanel(int page, int pane)
{
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    if (panel->isVisible())
        panel->hideMenu();
    // With the pointer at (500, 400) and a panel of 200 by 150, the wanted corner is (300, 250).
    const QPoint cursor = QCursor::pos();
    // Above and left of the pointer, as far as the work area allows.
    panel->move(WorkArea::inside(WinUtils::getInstance()->getScreenRect(cursor), panel->size(),
                                 cursor - QPoint(panel->width(), panel->height())));
    if (page == 0)
        panel->showMenu1();
    else
        panel->showMenu2();
    // The panel takes no keys; the copy entries' keys go to the pane.
    if (pane != -1)
        mLoan->borrow();
    emit signalStopInput();
    // Remembered for copyPane(), which runs later from the panel's signal. Without a pane the
    // earlier choice stays.
    if (pane == 0) {
        mIsSourcePane = false;
        if (mCaretBox)
            mIsEditView = false;
    } else if (pane == 1) {
        mIsSourcePane = true;
    }
}

// The pane needs the focus before the presenter's copy step, whose keys go to it.
void FloatingBoxDialog::copyPane(bool selectAll)
{
    TextEdit *pane = mIsSourcePane ? mSource : mTarget;
    pane->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        mBoxPresenter->selectAllAndCopy();
    else
        mBoxPresenter->copy();
    // In both cases the clipboard ends up with the pane's whole plain text, so the result does not
    // depend on a selection.
    QApplication::clipboard()->setText(pane->toPlainText(), QClipboard::Clipboard);
}

// Runs every tick between toShow() and toHide(). The flag becomes false only while the option
// panel is open and the pointer is outside both the box and the send-mode menu.
void FloatingBoxDialog::onMouseOverTick()
{
    const QPoint cursor = QCursor::pos();
    if (geometry().contains(cursor) || mSendModeMenu->geometry().contains(cursor)) {
        mIsMouseOver = true;
        return;
    }
    if (!InputMenu1Dialog1600::getInstance()->isVisible()) {
        mIsMouseOver = true;
        return;
    }
    // On page 1 the flag is also kept while the text is being edited or waits for a manual send.
    if (currentView() != 1 || (!mIsEditView && mBoxPresenter->isAutoSendMode()))
        mIsMouseOver = false;
}

// ---------------------------------------------------------------------------
// Editing and sending

void FloatingBoxDialog::onTranslateDelayRestart()
{
    // Each edit pushes the translation back by the full delay. Changes in a read-only pane come
    // from code that requests its translation itself, so they start nothing.
    mTimerTranslateDelay->stop();
    if (!mSource->isReadOnly())
        mTimerTranslateDelay->start();
}

void FloatingBoxDialog::onTranslateDelayExpired()
{
    // Read when the delay is over, so it is the latest text; a pane emptied meanwhile asks for no
    // translation.
    const QString text = mSource->toPlainText();
    if (!text.isEmpty())
        mBoxPresenter->translate(text);
}

// Switches the box from showing to editing: it stops the input, opens the source pane for typing,
// borrows the focus and makes sure that the send row is there.
void FloatingBoxDialog::onEditView()
{
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    if (panel->isVisible())
        panel->hideMenu();
    // Further clicks in the pane land here during an edit and must not repeat the steps below.
    if (mIsEditView)
        return;
    setMicImage(false);
    mIsEditView = true;
    // The box is to keep its place while the user types in it, as the caret is then its own.
    if (mCaretBox)
        stopFollowing();
    emit signalStopInput();
    mSource->setReadOnly(false);
    mSource->setFocusPolicy(Qt::StrongFocus);
    // The keys the user types now come to the box.
    mLoan->borrow();
    // A click in the pane has already placed the cursor there, but the edit button has not, so
    // after the button it goes to the end of the text.
    if (mIsEditFocus) {
        mIsEditFocus = false;
        mSource->setFocus(Qt::OtherFocusReason);
        mSource->moveCursor(QTextCursor::End);
    }
    // With automatic sending the send row is hidden, and an edited text needs it. A fresh box
    // grows from 149 to 184; its pane frame then ends at 64 + 120 = 184, so the separator goes to
    // 149 and the buttons to 153.
    if (mButtonSend->isHidden()) {
        for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(mStackedWidget),
                           mTranslateView, mTranslateShadow, mTranslateLayout, mLayout2})
            w->resize(300, w->height() + 35);
        const int bottom = mLayout2->y() + mLayout2->height();
        moveY(mLowerLine, bottom - 35);
        moveY(mButtonSend, bottom - 31);
        moveY(mButtonSetSendMode, bottom - 31);
        mLowerLine->show();
        mButtonSend->show();
        mButtonSetSendMode->show();
    }
    // Page 2 has no text panes, so the fixed box turns to page 1 for the edit.
    if (!mCaretBox && currentView() == 2) {
        mStackedWidget->setCurrentIndex(1);
        qDebug().noquote().nospace() << "NoFocusFollowDialog1600 setCurrentIndex 1";
    }
}

void FloatingBoxDialog::onEditButton()
{
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    if (panel->isVisible())
        panel->hideMenu();
    // Set before onEditView(), which reads it to decide where the cursor goes.
    mIsEditFocus = true;
    onEditView();
}

void FloatingBoxDialog::insertVoiceTranslateOnEditingSourceText(const QString &text)
{
    // Voice goes into the text only during an edit; otherwise setVoiceTranslateSourceText() is the
    // way in.
    if (mSource->isReadOnly()) {
        qDebug().noquote().nospace() << "insert error";
        return;
    }
    showHint(mCaretBox ? 3 : 0);
    // Inserted at the cursor, but the whole source text is translated again, since the new words
    // can change the sentence around them.
    mSource->insertPlainText(text);
    mBoxPresenter->translate(mSource->toPlainText());
}

// The flag must be set before toHide(), which reads it to choose between sending and closing. The
// delay is stopped so that no further translation starts once the text is on its way.
void FloatingBoxDialog::onSourceKey(bool enter)
{
    mBoxPresenter->stopPlaying();
    mIsKeySend = true;
    mTimerTranslateDelay->stop();
    mTarget->setFocus(Qt::OtherFocusReason);
    // enter tells which key came; the box closes only if that key is switched on as a send key.
    if (enter ? mBoxPresenter->isEnterSend() : mBoxPresenter->isSpaceSend())
        toHide();
}

// The button sends in each send mode, so no mode is checked.
void FloatingBoxDialog::onSendClicked()
{
    mBoxPresenter->stopPlaying();
    mIsKeySend = true;
    mTimerTranslateDelay->stop();
    if (mCaretBox)
        qDebug().noquote().nospace() << "mButtonSend::clicked::toHide()";
    toHide();
}

void FloatingBoxDialog::onTargetKey(bool enter)
{
    // A key that is not a send key changes nothing here, and playback goes on.
    if (!(enter ? mBoxPresenter->isEnterSend() : mBoxPresenter->isSpaceSend()))
        return;
    qDebug().noquote().nospace() << (enter ? "signalEditEnterKey::clicked::toHide()"
                                           : "signalEditSpaceKey::clicked::toHide()");
    mBoxPresenter->stopPlaying();
    mIsKeySend = true;
    mTimerTranslateDelay->stop();
    toHide();
}

void FloatingBoxDialog::onTargetClicked()
{
    // Leaving the source text ends the edit as far as sending goes: under automatic sending
    // toHide() will output the text again.
    mIsEditView = false;
    if (mCaretBox) {
        InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
        // A click inside the panel's own area must not close it before its entry is handled.
        if (panel->isVisible() && !panel->geometry().contains(QCursor::pos()))
            panel->hideMenu();
    }
}

// Changes only the pictures of the button; whether reading runs is the presenter's state.
void FloatingBoxDialog::setFollowSpeakLook(bool reading)
{
    mButtonFollowSpeak->setStyleSheet(
        QString::fromLatin1(reading ? kFollowSpeakReading : kFollowSpeakIdle));
}

bool FloatingBoxDialog::isFollowSpeak() const
{
    return mBoxPresenter->isFollowSpeak();
}

// ---------------------------------------------------------------------------
// Operations and context menus that nothing in the program reaches

namespace {

const char *const kLayoutOn2 =
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_background_on0002.png";
const char *const kLayoutOn4 =
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_background_on0004.png";
const char *const kArrow =
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_angle.png";
const char *const kArrowHover =
    ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_angle_hover.png";

// Cuts the shared sheet at its first QMenu::item, so a menu can bring its own rule for the frame
// and still have the same entries as the send-mode menu.
QString menuItemRules()
{
    const QString style = QString::fromUtf8(kSendModeMenuStyle);
    return style.mid(style.indexOf(QLatin1String("QMenu::item")));
}

// The rule names the object, so children do not inherit the picture; it matches only a QLabel with
// that object name.
void setBackground(QWidget *w, const char *path)
{
    w->setStyleSheet(
        QStringLiteral("QLabel#%1{background:url(%2);}").arg(w->objectName(), QLatin1String(path)));
}

}  // namespace

// Draws one step of a level change. It hides the image at 2 and below, while showMicLevel() does
// so up to 3.
void FloatingBoxDialog::showLevelFrame(QLabel *label, int level)
{
    if (level <= 2) {
        label->hide();
        return;
    }
    const int page = currentView();
    if ((page == 0 && mDictationImageSpeak->isHidden()) || page == 1) {
        setImage(label, QStringLiteral(":/zh_res/res1600_900/Input/voice_search_btn_mic_white")
                            + QStringLiteral("%1").arg(level, 4, 10, QLatin1Char('0'))
                            + QStringLiteral(".png"));
        label->show();
    }
}

// Walks the image from level to target one frame at a time, in about 30 ms altogether: from 4 to 9
// there are 5 steps of 30 / 5 - 1 = 5 ms, and from 30 steps on the interval is 0.
void FloatingBoxDialog::stepMicLevel(QLabel *label, int level, int target)
{
    const int steps = qAbs(target - level);
    // Returns before the division below, which needs at least one step.
    if (steps == 0 || !label)
        return;
    // A timer instead of sleeping keeps the GUI thread serving meanwhile.
    const int interval = qMax(0, int(30.0 / steps - 1));
    auto *timer = new QTimer(this);
    timer->setInterval(Intervals::ms(interval));
    const int step = target > level ? 1 : -1;
    // The lambda is mutable because its own copy of level counts on from tick to tick.
    connect(timer, &QTimer::timeout, this, [this, timer, label, level, target, step]() mutable {
        level += step;
        showLevelFrame(label, level);
        if (level == target) {
            timer->stop();
            // Deleted later, not at once, since this code runs inside the timer's own signal.
            timer->deleteLater();
        }
    });
    timer->start();
}

// State 1 is the highlighted look and another value the normal one. Page 0 has no pane to style.
void FloatingBoxDialog::setLayoutStyle(int state)
{
    const int page = currentView();
    if (page != 1 && page != 2)
        return;
    const bool highlighted = state == 1;
    QWidget *pane = page == 1 ? mLayout2 : mLayout0;
    // Only the caret box's page 1 in its normal look goes without the fill colour.
    const bool background = highlighted || !(mCaretBox && page == 1);
    pane->setStyleSheet(
        QStringLiteral("QLabel#%1{%2border:1px solid %3;border-top-color:#ffffff;"
                       "border-bottom-left-radius:5px;border-bottom-right-radius:5px;}")
            .arg(pane->objectName(),
                 background ? QStringLiteral("background-color:#F6FCFE;") : QString(),
                 highlighted ? QStringLiteral("#34AEDC") : QStringLiteral("#96D9F2")));
    // Layout1 is looked up by name here because bindForm() keeps no pointer to it.
    setBackground(page == 1 ? findChild<QWidget *>(QStringLiteral("Layout1")) : mLayoutInit1,
                  highlighted ? kLayoutOn4 : kLayoutOn2);
    if (mCaretBox)
        setBackground(page == 1 ? mTranslateImageTop : mTranslateImageInitTop,
                      highlighted ? kArrowHover : kArrow);
}

// The presenter flips the setting and tells what has to follow: close the box, replace both texts,
// or neither. It gets the panes' texts so that it can work out the replacements.
void FloatingBoxDialog::onRemovePunctuation(QAction *action)
{
    const FloatingBoxPresenter::PunctuationToggle change = mBoxPresenter->togglePunctuation(
        currentView() == 1, mSource->toPlainText(), mTarget->toPlainText());
    action->setIcon(change.on ? QIcon(QString::fromLatin1(kTickIcon)) : QIcon());
    if (change.hide) {
        toHide();
    } else if (change.rewrite) {
        mSource->clear();
        mTarget->clear();
        mSource->setPlainText(change.source);
        mTarget->setPlainText(change.target);
        // Setting the text moves the cursor to the start, so during an edit it goes back to the
        // end.
        if (!mSource->isReadOnly())
            mSource->moveCursor(QTextCursor::End);
    } else if (!mSource->isReadOnly()) {
        mSource->setFocus(Qt::OtherFocusReason);
    }
}

void FloatingBoxDialog::onClickModeEntry(QAction *action)
{
    const bool on = !mBoxPresenter->isClickMode();
    // Set before toHide(), which reads the mode: once click mode is on, a finished translation
    // closes through toWaitingHide().
    mBoxPresenter->setClickMode(on);
    action->setIcon(on ? QIcon(QString::fromLatin1(kTickIcon)) : QIcon());
    toHide();
    if (mCaretBox)
        qDebug().noquote().nospace() << "singleClick::triggered::toHide()";
}

void FloatingBoxDialog::onExitEntry()
{
    toHide();
    if (mCaretBox)
        qDebug().noquote().nospace() << "closeView::triggered::toHide()";
}

// The entries belong to the menu, and the clear() at the next opening deletes them, so their ticks
// are worked out afresh each time. The two menus differ only in the spelling they pass in.
void FloatingBoxDialog::addModeEntries(QMenu *menu, const QString &signText,
                                       const QString &clickText)
{
    QAction *sign = new QAction(signText, menu);
    if (mBoxPresenter->isDelAllSign())
        sign->setIcon(QIcon(QString::fromLatin1(kTickIcon)));
    connect(sign, &QAction::triggered, this, [this, sign] { onRemovePunctuation(sign); });
    menu->addAction(sign);
    // Click mode exists only for the mouse's first key type.
    if (mBoxPresenter->getKeyType() == 0) {
        QAction *click = new QAction(clickText, menu);
        if (mBoxPresenter->isClickMode())
            click->setIcon(QIcon(QString::fromLatin1(kTickIcon)));
        connect(click, &QAction::triggered, this, [this, click] { onClickModeEntry(click); });
        menu->addAction(click);
    }
}

void FloatingBoxDialog::addExitEntry(QMenu *menu)
{
    QAction *exit = new QAction(QStringLiteral("Exit"), menu);
    connect(exit, &QAction::triggered, this, [this] { onExitEntry(); });
    menu->addAction(exit);
}

// The asked point is not used; the menu opens at the pointer. show() returns at once, unlike the
// exec() of the translation pane's menu.
void FloatingBoxDialog::onShortMenu(QPoint point)
{
    Q_UNUSED(point)
    mShortMenu->clear();
    addModeEntries(mShortMenu, QStringLiteral("Remove Punctuation"),
                   QStringLiteral("Support for Click Mode"));
    addExitEntry(mShortMenu);
    mShortMenu->setStyleSheet(
        QStringLiteral("QMenu{background-color: white;border: 0px solid #96D9F2;}")
        + menuItemRules());
    mShortMenu->move(QCursor::pos());
    mShortMenu->show();
}

void FloatingBoxDialog::onTargetMenu(QPoint point)
{
    Q_UNUSED(point)
    mTargetMenu->clear();
    addModeEntries(mTargetMenu, QStringLiteral("Remove punctuation"),
                   QStringLiteral("Support for click mode"));
    // The menu belongs to the translation pane, so that is the pane copied.
    QAction *selectAll = new QAction(QStringLiteral("Select all and Copy"), mTargetMenu);
    connect(selectAll, &QAction::triggered, this, [this] {
        // copyPane() goes by this flag, which may still name the source pane from an earlier
        // panel.
        mIsSourcePane = false;
        copyPane(true);
    });
    mTargetMenu->addAction(selectAll);
    QAction *copy = new QAction(QStringLiteral("Copy"), mTargetMenu);
    connect(copy, &QAction::triggered, this, [this] {
        mIsSourcePane = false;
        copyPane(false);
    });
    mTargetMenu->addAction(copy);
    addExitEntry(mTargetMenu);
    // The shared entry rules are used with their side margin taken out, so the entries reach the
    // frame.
    mTargetMenu->setStyleSheet(
        QStringLiteral("QMenu{background-color: white;border: 1px solid white;}")
        + menuItemRules().replace(QLatin1String("margin:0px 5px;"),
                                  QLatin1String("margin:0px 0px;")));
    // Blocks until the menu closes, while its entries run their handlers.
    mTargetMenu->exec(QCursor::pos());
}

void FloatingBoxDialog::fillSendModeMenu()
{
    // clear() would delete the kept actions, which the send-mode setters
    // still update; only the entries of an earlier call go.
    for (QAction *a : mSendModeMenu->actions()) {
        // Removing an action does not delete it; the three kept ones live on as children of the
        // menu.
        mSendModeMenu->removeAction(a);
        if (a != mActionEnterSend && a != mActionSpaceSend && a != mActionAutoSend)
            a->deleteLater();
    }
    const char *const texts[] = {"Send by Enter key", "Send by Space key",
                                 "Automatic sending mode"};
    const bool on[] = {mBoxPresenter->isEnterSend(), mBoxPresenter->isSpaceSend(),
                       mBoxPresenter->isAutoSendMode()};
    for (int i = 0; i < 3; ++i) {
        // New actions stand in for the kept ones, so their ticks show the modes as they are at
        // this call, and later setEnterSendChecked() and its like do not change them.
        QAction *action = new QAction(QString::fromLatin1(texts[i]), mSendModeMenu);
        if (on[i])
            action->setIcon(QIcon(QString::fromLatin1(kTickIcon)));
        connect(action, &QAction::triggered, this, [this, i] { onSendModeToggle(i); });
        mSendModeMenu->addAction(action);
    }
    mSendModeMenu->setStyleSheet(QString::fromUtf8(kSendModeMenuStyle));
    mSendModeMenu->show();
}
