/*
 * Shows a text above its translation in a frameless bubble that grows with both. setSourceText
 * writes the text, asks the presenter to translate it and shows the bubble; the answer comes back
 * through setTargetText. A change of either document queues onTextChange, which measures both
 * documents and has resizePanes animate the bubble away from the geometry of setDefaultLayout. The
 * source pane's read-only flag is the switch between showing and editing: while it is off, a
 * changed text asks for a delayed translation. The copy countdown and the translation hints share
 * one label.
 */
#include "Widget/TextTranslateDialog1600.h"

#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/ElidedText.h"
#include "Widget/FocusLoan.h"
#include "Widget/MadeWindows.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/TextTranslateDialog1600Form.h"
#include "WidgetPresenter/TextTranslatePresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

const QString kImages = QStringLiteral(":/zh_res/res1600_900/TextTranslate/");
// A document up to 137 px high is shown whole; from 138 px its pane is held at kPaneCap and gets a
// scroll bar. paneHeights and onTextChange both test this value, so the bar and the capped height
// come together.
constexpr int kScrollThreshold = 137;
constexpr int kCloseLabelTickMs = 1000;
constexpr int kPaneMin = 51;
constexpr int kPaneCap = 134;
constexpr int kMsPerPixel = 5;

// An image name is folder, stem and state number: while reading, the hover image is
// translation_gendu_d_l0002.png under kImages. Both stems therefore need the files 0001 to 0003,
// for the normal, hover and pressed look.
QString speakLook(bool reading)
{
    const QString stem =
        reading ? QStringLiteral("translation_gendu_d_l") : QStringLiteral("translation_gendu_l");
    return QStringLiteral("QPushButton{border:0px solid gray;background:url(") + kImages + stem
           + QStringLiteral("0001.png);}\nQPushButton::hover{background:url(") + kImages + stem
           + QStringLiteral("0002.png);}\nQPushButton::pressed{background:url(") + kImages + stem
           + QStringLiteral("0003.png);}");
}

const QString kScrollBarStyle =
    QStringLiteral("QScrollBar:vertical{width:6px;background:transparent;}"
                   "QScrollBar::handle:vertical{background:#96D9F2;border-radius:3px;}"
                   "QScrollBar::handle:vertical:hover{background:#96D9F2;border-radius:3px;}"
                   "QScrollBar::add-line:vertical{background:#FFFFFF;}"
                   "QScrollBar::sub-line:vertical{background:#FFFFFF;}");

const QString kMenuStyle = QStringLiteral(
    "QMenu{background-color:#FFFFFF;border:1px solid #FFFFFF;}"
    "QMenu::item{font:16px \"Noto Sans S Chinese Medium\";padding:8px 32px;margin:0px;"
    "border-bottom:1px solid #DBDBDB;}"
    "QMenu::item:selected{background-image:url(:/zh_res/res1600_900/FocusFollow/Translate/"
    "voice_translation_to_word_frame_hover.png);}");

// Where the whole text fits, the bar has no range and this changes nothing.
void scrollToEnd(QTextEdit *pane)
{
    QScrollBar *bar = pane->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace

TextTranslateDialog1600 *TextTranslateDialog1600::getInstance(QWidget *parent)
{
    // The parent counts only on first use.
    return sharedInstance([&] { return MadeWindows::made(new TextTranslateDialog1600(parent)); });
}

// The form is built before anything touches its widgets, and filling its language list does not
// reach onChangeLanguage because setListener connects later. setDefaultLayout then replaces the
// designed geometry.
TextTranslateDialog1600::TextTranslateDialog1600(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::TextTranslateDialog1600)
{
    ui->setupUi(this);
    elideComboBoxes(this);
    mDragPosition = QPoint(0, 0);
    mLoan = new FocusLoan(this);
    setNoFocusWindowFlags(this, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                    | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    mIsEditFocus = false;
    mPresenter = new TextTranslatePresenter(this);
    ui->mButtonEdit->setToolTip(QStringLiteral("Edit the Text"));
    ui->mButtonCopy->setToolTip(QStringLiteral("Copy the Translated Text"));
    ui->mTextEditSource->setReadOnly(true);
    ui->mTextEditTarget->setReadOnly(true);
    mCloseLabelCount = 2;
    mTimerCloseLabel = new QTimer(this);
    mTimerCloseLabel->setInterval(Intervals::ms(kCloseLabelTickMs));
    connect(mTimerCloseLabel, &QTimer::timeout, this, &TextTranslateDialog1600::onCloseLabel);
    ui->mTextEditTarget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->mTextEditTarget, &QWidget::customContextMenuRequested, this,
            &TextTranslateDialog1600::onRightMenu);
    setListener();
    setDefaultLayout();
    ui->mTextEditSource->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
    ui->mTextEditTarget->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
}

TextTranslateDialog1600::~TextTranslateDialog1600()
{
    // The presenter listens to settings broadcasts; it must not outlive its view.
    delete mPresenter;
    // This frees the record of pointers; the widgets themselves are children of the dialog and go
    // with it.
    delete ui;
}

void TextTranslateDialog1600::setListener()
{
    connect(ui->mButtonClose, &QPushButton::clicked, this, [this] { onClose(); });
    // The flag tells onButtonEdit that the button began the edit, so it must place the focus and
    // the caret; a click into the text has already chosen a spot.
    connect(ui->mButtonEdit, &QPushButton::clicked, this, [this] {
        mIsEditFocus = true;
        onButtonEdit();
    });
    connect(ui->mButtonCopy, &QPushButton::clicked, this, [this] { onButtonCopy(); });
    connect(ui->mComboTextTranslateLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &TextTranslateDialog1600::onChangeLanguage);
    // Queued, so the panes are measured after the running code has finished. setSourceText changes
    // the document first and toShow resets the layout afterwards; a direct call would measure
    // before that reset.
    connect(ui->mTextEditSource->document(), &QTextDocument::contentsChanged, this,
            &TextTranslateDialog1600::onTextChange, Qt::QueuedConnection);
    connect(ui->mTextEditTarget->document(), &QTextDocument::contentsChanged, this,
            &TextTranslateDialog1600::onTextChange, Qt::QueuedConnection);
    // Text written while the pane is read-only is not typing and starts no delayed translation;
    // setSourceText asks for its translation itself.
    connect(ui->mTextEditSource, &QTextEdit::textChanged, this, [this] {
        if (ui->mTextEditSource->isReadOnly())
            return;
        mPresenter->delayTranslate();
        showHint(TextTranslatePresenter::HintTranslating);
    });
    connect(ui->mTextEditSource, &TextEdit::signalEditMouseButtonRelease, this,
            &TextTranslateDialog1600::onButtonEdit);
    connect(ui->mButtonFollowSpeak, &QPushButton::clicked, this,
            [this] { mPresenter->onFollowSpeak(ui->mTextEditTarget->toPlainText()); });
    // The pane turns Space into a signal, so the blank is put in here. insertPlainText replaces a
    // selection as typing would, and it fires textChanged, so a space typed during an edit also
    // asks for a new translation.
    connect(ui->mTextEditSource, &TextEdit::signalEditSpaceKey, this,
            [this] { ui->mTextEditSource->insertPlainText(QStringLiteral(" ")); });
}

// ---------------------------------------------------------------------------
// TextTranslateView

QString TextTranslateDialog1600::getSourceText()
{
    return ui->mTextEditSource->toPlainText();
}

void TextTranslateDialog1600::setSourceReadOnly(bool on)
{
    ui->mTextEditSource->setReadOnly(on);
}

void TextTranslateDialog1600::setSourceText(const QString &text)
{
    // Selected text from another program is shown as it is, never as markup.
    ui->mTextEditSource->setPlainText(text);
    mPresenter->translate(text);
    toShow();
    // Comes after toShow, which blanks the hint label and would wipe a hint set earlier.
    mPresenter->startTranslatingHint();
}

void TextTranslateDialog1600::setTargetText(const QString &text)
{
    showHint(TextTranslatePresenter::HintNone);
    // An answer that arrives after the source was cleared, for example by toHide, is dropped, so
    // the target pane stays empty.
    if (!ui->mTextEditSource->toPlainText().isEmpty())
        ui->mTextEditTarget->setPlainText(text);
}

void TextTranslateDialog1600::setTextTranslateLanguage(int row)
{
    // A different row fires currentIndexChanged. onChangeLanguage ignores that while the bubble is
    // hidden, but in a visible bubble it goes on to the presenter like a user's choice.
    ui->mComboTextTranslateLanguage->setCurrentIndex(row);
}

int TextTranslateDialog1600::getTextTranslateLanguage()
{
    return ui->mComboTextTranslateLanguage->currentIndex();
}

void TextTranslateDialog1600::setHintText(const QString &text)
{
    // Changes the words alone; the colour stays as the last showHint left it.
    ui->mLabelShow->setText(text);
}

// HintNone keeps the text empty and so blanks the label, while an unknown code returns before the
// label is touched. The error is shown in red, the other hints in the default green.
void TextTranslateDialog1600::showHint(int code)
{
    QString text;
    QString colour = QStringLiteral("#339933");
    switch (code) {
    case TextTranslatePresenter::HintNone: break;
    case TextTranslatePresenter::HintTranslating: text = tr("Translating..."); break;
    case TextTranslatePresenter::HintError:
        text = tr("Translate error!");
        colour = QStringLiteral("#D80000");
        break;
    case TextTranslatePresenter::HintCopied: text = tr("Copy success!"); break;
    default: return;
    }
    ui->mLabelShow->setStyleSheet(
        QStringLiteral("border:none;font:13px \"Noto Sans S Chinese Medium\";"
                       "background:#F6FCFE;color:")
        + colour + QStringLiteral(";"));
    ui->mLabelShow->setText(text);
}

bool TextTranslateDialog1600::isViewHidden()
{
    return isHidden();
}

// The layout is reset before the move because placement counts with the bubble's current size. A
// bubble that is already visible keeps its place, and the source becomes read-only again, which
// ends a running edit.
void TextTranslateDialog1600::toShow()
{
    ui->mButtonFollowSpeak->setVisible(mPresenter->isTargetLanguageSpeakable());
    showHint(TextTranslatePresenter::HintNone);
    setDefaultLayout();
    if (isHidden())
        moveToSelection();
    show();
    ui->mTextEditSource->setReadOnly(true);
}

void TextTranslateDialog1600::setLocalIpId(int id)
{
    mPresenter->setLocalIpId(id);
}

// ---------------------------------------------------------------------------
// Hiding, texts and the language list

void TextTranslateDialog1600::toHide()
{
    // Clearing queues onTextChange, which finds the source empty and leaves the pane heights
    // alone; setDefaultLayout resets them at the next toShow.
    ui->mTextEditSource->clear();
    ui->mTextEditTarget->clear();
    hide();
    ui->mTextEditSource->setReadOnly(true);
}

void TextTranslateDialog1600::retranslateUi()
{
    // Refilling the list must not pass its first entry off as the user's choice.
    QComboBox *languages = ui->mComboTextTranslateLanguage;
    const bool blocked = languages->blockSignals(true);
    ui->retranslateUi(this);
    languages->setCurrentIndex(mPresenter->textTranslateLanguage());
    // The earlier state returns, not a plain false, so a block set by a caller outlasts this call.
    languages->blockSignals(blocked);
}

// With the bubble hidden no user can have picked an entry, so the change is ignored. Otherwise the
// presenter learns the choice first, because the read-aloud button's visibility is asked from it
// right after.
void TextTranslateDialog1600::onChangeLanguage(int index)
{
    if (isHidden())
        return;
    mPresenter->onLanguageChosen(index);
    ui->mButtonFollowSpeak->setVisible(mPresenter->isTargetLanguageSpeakable());
}

// ---------------------------------------------------------------------------
// Copying and editing

void TextTranslateDialog1600::restartCloseLabel()
{
    // The countdown starts afresh with each copy, so the rest of an earlier one cannot cut the new
    // hint short.
    if (mTimerCloseLabel->isActive())
        mTimerCloseLabel->stop();
    mCloseLabelCount = 2;
    mTimerCloseLabel->start();
}

// The first tick takes the count from 2 to 1 and shows the copied hint; the second takes it to 0,
// stops the timer and blanks the label. The hint thus appears one tick after the copy and stays
// for one tick.
void TextTranslateDialog1600::onCloseLabel()
{
    showHint(TextTranslatePresenter::HintCopied);
    --mCloseLabelCount;
    if (mCloseLabelCount <= 0) {
        mTimerCloseLabel->stop();
        showHint(TextTranslatePresenter::HintNone);
    }
}

void TextTranslateDialog1600::onButtonCopy()
{
    const QString text = ui->mTextEditTarget->toPlainText();
    // An empty translation leaves the clipboard as it was and starts no hint.
    if (text.isEmpty())
        return;
    restartCloseLabel();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
    // Copying ends an edit; onButtonEdit opens the pane again.
    ui->mTextEditSource->setReadOnly(true);
}

void TextTranslateDialog1600::onRightMenu(QPoint point)
{
    Q_UNUSED(point)
    // The keys that the chosen entry types must reach the target pane, not
    // the application the text was selected in.
    mLoan->borrow();
    // exec blocks until the menu closes, so a menu on the stack lives long enough, and the chosen
    // slot has run before the focus is set below. The menu opens at the cursor, hence the unused
    // point.
    QMenu menu;
    menu.addAction(tr("Select all and Copy"), this, &TextTranslateDialog1600::onSelectAll);
    menu.addAction(tr("Copy"), this, &TextTranslateDialog1600::onCopy);
    menu.setStyleSheet(kMenuStyle);
    menu.exec(QCursor::pos());
    // The keys that the chosen entry types must reach the target pane.
    ui->mTextEditTarget->setFocus(Qt::OtherFocusReason);
}

void TextTranslateDialog1600::onSelectAll()
{
    if (ui->mTextEditTarget->toPlainText().isEmpty())
        return;
    restartCloseLabel();
    mPresenter->selectAll();
    mPresenter->copy();
    // NoFocus keeps clicks and Tab from focusing the pane, but setFocus works regardless of the
    // policy, so onRightMenu can still focus it afterwards.
    ui->mTextEditTarget->setFocusPolicy(Qt::NoFocus);
}

void TextTranslateDialog1600::onCopy()
{
    restartCloseLabel();
    mPresenter->copy();
}

void TextTranslateDialog1600::onButtonEdit()
{
    TextEdit *source = ui->mTextEditSource;
    // Clicks into the text during an edit land here too; returning early keeps the focus from
    // being borrowed again.
    if (!source->isReadOnly())
        return;
    source->setReadOnly(false);
    // The keys the user types now come to the bubble.
    mLoan->borrow();
    if (mIsEditFocus) {
        mIsEditFocus = false;
        source->setFocus(Qt::OtherFocusReason);
        source->moveCursor(QTextCursor::End);
    }
}

// ---------------------------------------------------------------------------
// Reading aloud and closing

void TextTranslateDialog1600::setReadingLook(bool reading)
{
    ui->mButtonFollowSpeak->setStyleSheet(speakLook(reading));
}

bool TextTranslateDialog1600::isFollowSpeak() const
{
    return mPresenter->isFollowSpeak();
}

// close() raises closeEvent, so on this path the presenter's onClose runs twice and has to bear
// it; a close that starts elsewhere, such as in the window manager, calls it once.
void TextTranslateDialog1600::onClose()
{
    ui->mTextEditSource->clear();
    ui->mTextEditTarget->clear();
    mPresenter->onClose();
    close();
}

void TextTranslateDialog1600::closeEvent(QCloseEvent *event)
{
    mPresenter->onClose();
    event->accept();
}

// ---------------------------------------------------------------------------
// Layout, placement and the pane heights

void TextTranslateDialog1600::setDefaultLayout()
{
    // Resets each piece that resizePanes moves, so a new text starts from known heights whatever
    // the last one left. Both panes are 70 px high; the target runs from 161 to 231, which leaves
    // 69 px of the bubble below it.
    resize(380, 300);
    ui->Shadow->resize(380, 300);
    ui->gridFrame->resize(380, 300);
    ui->Bg->setGeometry(0, 38, 380, 262);
    ui->mTextEditSource->resize(369, 70);
    ui->line->move(0, 135);
    ui->mTextTarget->move(10, 140);
    ui->mTextEditTarget->setGeometry(10, 161, 369, 70);
    ui->mButtonFollowSpeak->move(340, 140);
}

// A point nearer to the left or top edge than one bubble is pushed in to that distance; on the far
// sides the bubble is held inside the area. With a 1600x900 area at (1920, 0) and a 380x300
// bubble, the point (3500, 100) counts as (1580, 100), becomes (1220, 300) and gives (3140, 300).
QPoint TextTranslateDialog1600::placement(const QPoint &p, const QRect &area, const QSize &bubble)
{
    // Counted from the work area's corner.
    const int w = bubble.width();
    const int h = bubble.height();
    const QPoint q = p - area.topLeft();
    const int x = q.x() < w ? w : qMin(q.x(), area.width() - w);
    const int y = q.y() < h ? h : qMin(q.y(), area.height() - h);
    return area.topLeft() + QPoint(x, y);
}

void TextTranslateDialog1600::moveToSelection()
{
    const QPoint p = PaddleWordsDialog1600::getInstance()->getCursorPos();
    move(placement(p, WinUtils::getInstance()->getScreenRect(p), size()));
}

void TextTranslateDialog1600::toMoveToSelection()
{
    if (isHidden())
        moveToSelection();
}

// One document below the minimum blocks both panes, and the outputs are then left unwritten.
// Heights 60 and 200 give 60 and 134; 40 and 200 give false.
bool TextTranslateDialog1600::paneHeights(int s, int t, int *sourceHeight, int *targetHeight)
{
    if (s < kPaneMin || t < kPaneMin)
        return false;
    *sourceHeight = s > kScrollThreshold ? kPaneCap : s;
    *targetHeight = t > kScrollThreshold ? kPaneCap : t;
    return true;
}

void TextTranslateDialog1600::onTextChange()
{
    TextEdit *source = ui->mTextEditSource;
    QTextEdit *target = ui->mTextEditTarget;
    for (QTextEdit *pane : {static_cast<QTextEdit *>(source), target}) {
        // The height that counts is that of the text wrapped at the pane's width less 20 px, so
        // 349 px for a 369 px pane. setTextWidth comes second because adjustSize picks a width of
        // its own.
        pane->document()->adjustSize();
        pane->document()->setTextWidth(pane->width() - 20);
    }
    if (source->toPlainText().isEmpty())
        return;
    const int s = int(source->document()->size().height());
    const int t = int(target->document()->size().height());
    source->setVerticalScrollBarPolicy(s > kScrollThreshold ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    target->setVerticalScrollBarPolicy(t > kScrollThreshold ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    // A capped pane differs from its document's height at each change, so this branch runs again;
    // paneHeights then yields the height the pane already has, and the difference is 0.
    if (s != source->height() || t != target->height()) {
        int sourceHeight = 0;
        int targetHeight = 0;
        if (paneHeights(s, t, &sourceHeight, &targetHeight))
            resizePanes(sourceHeight, targetHeight);
        if (isHidden())
            moveToSelection();
    }
    scrollToEnd(source);
    scrollToEnd(target);
}

// What lies below the source pane moves down by dS, and the target's bottom and the outer frames
// by dS + dT. From 70 and 70 to 100 and 134, dS is 30 and dT 64: the line goes from 135 to 165,
// the bubble grows by 94 px, and the animation takes 94 * 5 = 470 ms.
int TextTranslateDialog1600::resizePanes(int sourceHeight, int targetHeight)
{
    const int dS = sourceHeight - ui->mTextEditSource->height();
    const int dT = targetHeight - ui->mTextEditTarget->height();
    const auto grown = [](QWidget *w, int top, int bottom) {
        QRect r = w->geometry();
        r.setTop(r.top() + top);
        r.setBottom(r.bottom() + bottom);
        return qMakePair(w, r);
    };
    const QList<QPair<QWidget *, QRect>> targets = {
        grown(this, 0, dS + dT),
        grown(ui->gridFrame, 0, dS + dT),
        grown(ui->Shadow, 0, dS + dT),
        grown(ui->Bg, 0, dS + dT),
        grown(ui->mTextEditSource, 0, dS),
        grown(ui->line, dS, dS),
        grown(ui->mTextTarget, dS, dS),
        grown(ui->mTextEditTarget, dS, dS + dT),
        grown(ui->mButtonFollowSpeak, dS, dS),
    };
    const int duration = (qAbs(dS) + qAbs(dT)) * kMsPerPixel;
    startGeometryAnimation(targets, duration);
    return duration;
}

void TextTranslateDialog1600::startGeometryAnimation(const QList<QPair<QWidget *, QRect>> &targets,
                                                     int duration)
{
    // The dialog owns the group and the group its animations, so DeleteWhenStopped frees them
    // together. Each animation starts at the widget's present geometry, so nothing jumps at the
    // start.
    auto *group = new QParallelAnimationGroup(this);
    for (const auto &target : targets) {
        auto *animation = new QPropertyAnimation(target.first, "geometry", group);
        animation->setDuration(duration);
        animation->setStartValue(target.first->geometry());
        animation->setEndValue(target.second);
        group->addAnimation(animation);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------------------
// Dragging

void TextTranslateDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDragPosition = event->globalPos();
    mIsDragging = true;
}

void TextTranslateDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    if (!mIsDragging)
        return;
    // mDragPosition is the last handled cursor position, not the press point: going from (500,
    // 300) to (510, 305) shifts the bubble by (10, 5). Global positions are needed because local
    // ones change as the bubble moves.
    move(pos() + event->globalPos() - mDragPosition);
    mDragPosition = event->globalPos();
}

void TextTranslateDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mIsDragging)
        return;
    // Covers the stretch between the last move event and the release.
    move(pos() + event->globalPos() - mDragPosition);
    mIsDragging = false;
}
