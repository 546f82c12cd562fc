/*
 * Turns mouse presses on the form's keys into signs and key strokes for another application. A
 * press stores the key's object name and starts the long-press timer; a release before it fires
 * sends the key once, while a longer hold hands over to the repeat timer. Both ways end in
 * onButtonEvent(), which looks the name up in the key table and passes signs and editing keys
 * through one TypingQueue. Dragging the window itself moves it.
 */
#include "Widget/SoftKeyboardDialog1600.h"

#include "Platform/InputSynth.h"
#include "Platform/NativeWindowStyle.h"
#include "Utils/Intervals.h"
#include "Widget/MadeWindows.h"
#include "Widget/SoftKeyboardKeys.h"
#include "WidgetPresenter/TypingQueue.h"

#include "ui_SoftKeyboardDialog1600.h"

#include <QEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr quint8 kVkControl = 0x11;
// Serves both as window title and as search text for the native window, so the two must stay
// equal.
const QString kTitle = QStringLiteral("VoxmiraSignSoftKeyboard");
}  // namespace

SoftKeyboardDialog1600 *SoftKeyboardDialog1600::getInstance(QWidget *parent)
{
    // The parent counts only on first use.
    return sharedInstance([&] { return MadeWindows::made(new SoftKeyboardDialog1600(parent)); });
}

SoftKeyboardDialog1600::SoftKeyboardDialog1600(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui::SoftKeyboardDialog1600)
    , mTyping(new TypingQueue(this))
{
    ui->setupUi(this);
    // Opaque: the form's background picture covers the whole window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    // Shown without activation too, so the application being typed into
    // keeps the focus from the first show on.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(kTitle);
    setFocusPolicy(Qt::NoFocus);
    installEventFilter(this);
    mIsNoActivateSet = false;
    mIsEnglishSign = false;
    setListener();
}

SoftKeyboardDialog1600::~SoftKeyboardDialog1600()
{
    delete ui;
}

void SoftKeyboardDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
}

void SoftKeyboardDialog1600::setListener()
{
    connect(ui->mButtonClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->mCheckChangeSignOnOff, &QCheckBox::clicked, this,
            &SoftKeyboardDialog1600::changeSignSet);

    mTimerRepeat = new QTimer(this);
    mTimerRepeat->setInterval(Intervals::ms(kRepeatMilliseconds));
    // Precise: the repeat rate is what the user feels while holding a key.
    mTimerRepeat->setTimerType(Qt::PreciseTimer);
    // A repeat never runs ahead of the typing: while keys hit before still
    // go out, a tick adds none.
    connect(mTimerRepeat, &QTimer::timeout, this, [this] {
        if (mTyping->isIdle())
            onButtonEvent();
    });

    mIsButtonPressed = false;
    mTimerLongPress = new QTimer(this);
    mTimerLongPress->setInterval(Intervals::ms(kLongPressMilliseconds));
    mTimerLongPress->setSingleShot(true);
    mTimerLongPress->setTimerType(Qt::PreciseTimer);
    connect(mTimerLongPress, &QTimer::timeout, this, [this] {
        if (mIsButtonPressed)
            mTimerRepeat->start();
    });

    // Rows without a matching PushButton in the form are passed over and get no connection.
    QList<PushButton *> keys;
    for (const SoftKeyboardKey &key : SoftKeyboardKeys) {
        if (auto *button = findChild<PushButton *>(key.name))
            keys.append(button);
    }
    for (PushButton *button : qAsConst(keys))
        connect(button, &PushButton::signalsMouseLeftButtonPress, this,
                &SoftKeyboardDialog1600::onButtonPressEvent);
    for (PushButton *button : qAsConst(keys))
        connect(button, &PushButton::signalsMouseLeftButtonRelease, this,
                &SoftKeyboardDialog1600::onButtonReleaseEvent);
}

// The flag is read as a sign is sent, so the switch leaves signs already handed to the queue as
// they are.
void SoftKeyboardDialog1600::changeSignSet(bool english)
{
    mIsEnglishSign = english;
    for (const SoftKeyboardKey &key : SoftKeyboardKeys) {
        if (!softKeyboardKeySwitchesSet(key))
            continue;
        if (auto *button = findChild<PushButton *>(key.name))
            button->setStyleSheet(softKeyboardKeyStyleSheet(
                english ? QStringLiteral("en") : QStringLiteral("ch"), key.image));
    }
}

// sender() is null when this is called directly instead of by a signal; the empty name then
// matches no row and nothing is sent.
void SoftKeyboardDialog1600::onButtonPressEvent()
{
    mButtonName = sender() ? sender()->objectName() : QString();
    mIsButtonPressed = true;
    mTimerLongPress->start();
}

void SoftKeyboardDialog1600::onButtonReleaseEvent()
{
    mButtonName = sender() ? sender()->objectName() : QString();
    if (mButtonName.isEmpty())
        return;
    mIsButtonPressed = false;
    // A release after 200 ms finds this timer active and sends the key here. One after a full
    // second finds it spent: the repeat ticks have done the sending, and the release only stops
    // them.
    if (mTimerLongPress->isActive()) {
        mTimerLongPress->stop();
        onButtonEvent();
    }
    if (mTimerRepeat->isActive())
        mTimerRepeat->stop();
}

void SoftKeyboardDialog1600::onButtonEvent()
{
    const SoftKeyboardKey *key = softKeyboardKey(mButtonName);
    if (!key)
        return;
    // A virtual key of 0 marks a sign. Editing keys wait for the queue too, or a Backspace hit
    // right after a sign could overtake it. The lambdas may keep the row's pointer, since the
    // table lives as long as the program.
    if (key->virtualKey == 0)
        sendSign(mIsEnglishSign ? key->english : key->chinese);
    else if (key->withControl)
        mTyping->afterTyped(this, [this, key] { ctrlKeyClick(quint8(key->virtualKey)); });
    else
        mTyping->afterTyped(this, [this, key] { keyClick(quint8(key->virtualKey)); });
}

void SoftKeyboardDialog1600::keyClick(quint8 virtualKey)
{
    InputSynth *input = InputSynth::instance();
    input->keyEvent(virtualKey, false);
    input->keyEvent(virtualKey, true);
}

// Control goes down first and comes up last, so it is held around the whole stroke of the other
// key.
void SoftKeyboardDialog1600::ctrlKeyClick(quint8 virtualKey)
{
    InputSynth *input = InputSynth::instance();
    input->keyEvent(kVkControl, false);
    input->keyEvent(virtualKey, false);
    input->keyEvent(virtualKey, true);
    input->keyEvent(kVkControl, true);
}

void SoftKeyboardDialog1600::sendSign(const QString &text)
{
    mTyping->typeText(text);
}

bool SoftKeyboardDialog1600::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Enter) {
        // Applied at the first Enter: the native window exists by then.
        NativeWindowStyle *style = NativeWindowStyle::instance();
        const quint64 window = style->findTopLevelWindow(kTitle);
        // With no window found the flag stays false and the next Enter tries again. Returning true
        // keeps Enter from the dialog's own handling.
        if (!window || mIsNoActivateSet)
            return true;
        mIsNoActivateSet = true;
        style->addNoActivateStyle(window);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SoftKeyboardDialog1600::mousePressEvent(QMouseEvent *event)
{
    // Screen positions, because the window moves under the cursor while dragged and widget
    // coordinates would shift with it.
    mLastGlobalPos = event->screenPos().toPoint();
    mIsDragging = true;
}

void SoftKeyboardDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    if (!mIsDragging)
        return;
    const QPoint global = event->screenPos().toPoint();
    // From (100, 100) to (110, 95) the window moves by (10, -5). The stored point then advances,
    // so the next event adds only its own step.
    move(pos() + global - mLastGlobalPos);
    mLastGlobalPos = global;
}

void SoftKeyboardDialog1600::hideEvent(QHideEvent *event)
{
    // A key held as the keyboard hides gets no release: end its repeat here.
    mIsButtonPressed = false;
    mTimerLongPress->stop();
    mTimerRepeat->stop();
    QDialog::hideEvent(event);
}

void SoftKeyboardDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mIsDragging)
        return;
    move(pos() + event->screenPos().toPoint() - mLastGlobalPos);
    mIsDragging = false;
}
