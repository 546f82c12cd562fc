#include "WidgetPresenter/TypingQueue.h"

#include "Platform/DesktopWindows.h"
#include "Utils/WinUtils.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
// Backspaces sent in one go before the event loop gets its turn again.
constexpr int kBackspaceBurst = 32;
// How long units type without asking whether the focus has moved.
constexpr int kFocusRecheckMs = 100;
// How often a text waiting for the focus to leave the program asks.
constexpr int kOwnFocusPollMs = 10;

void chopCharacter(QString *text)
{
    const int size = text->size();
    if (size >= 2 && text->at(size - 1).isLowSurrogate() && text->at(size - 2).isHighSurrogate())
        text->chop(2);
    else
        text->chop(1);
}
}  // namespace

TypingQueue::TypingQueue(QObject *parent) : QObject(parent), mTimer(new QTimer(this))
{
    mTimer->setSingleShot(true);
    mTimer->setTimerType(Qt::PreciseTimer);
    connect(mTimer, &QTimer::timeout, this, &TypingQueue::runStep);
}

int TypingQueue::commonPrefix(const QString &a, const QString &b)
{
    const int limit = qMin(a.size(), b.size());
    int n = 0;
    while (n < limit && a.at(n) == b.at(n))
        ++n;
    // A shared high surrogate alone is not a shared character.
    if (n > 0 && a.at(n - 1).isHighSurrogate())
        --n;
    return n;
}

int TypingQueue::characterCount(const QString &text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

TypingQueue::Segment &TypingQueue::openSegment(bool byCaller)
{
    // Typed text and text put into the program's own box never share a
    // segment: neither's record says what the other window holds.
    if (!mSegments.isEmpty() && mSegments.last().byCaller != byCaller)
        endSegment();
    if (mSegments.isEmpty() || mSegments.last().closed) {
        Segment segment;
        segment.window = WinUtils::getInstance()->getForegroundWindowId();
        segment.byCaller = byCaller;
        mSegments.append(segment);
    }
    return mSegments.last();
}

bool TypingQueue::isSticky(const Segment &segment)
{
    // The low half of a character whose high half is out must follow it.
    return !segment.pending.isEmpty() && segment.pending.first().kind == Step::Unit
           && QChar::isLowSurrogate(segment.pending.first().unit) && !segment.screen.isEmpty()
           && segment.screen.back().isHighSurrogate();
}

QString TypingQueue::typeOver(const QString &word)
{
    Segment &segment = openSegment(false);
    segment.aim = word;
    if (segment.dropped)
        return QString();
    QString base = segment.screen;
    QList<Step> kept;
    if (isSticky(segment)) {
        kept.append(segment.pending.first());
        base.append(QChar(segment.pending.first().unit));
    }
    segment.pending = kept;
    const int n = commonPrefix(base, word);
    for (int i = characterCount(base.mid(n)); i > 0; --i)
        segment.pending.append(Step::backspaceKey());
    const QString rest = word.mid(n);
    for (const QChar unit : rest)
        segment.pending.append(Step::unitKey(unit));
    mSinceFocusCheck.invalidate();
    schedule(0);
    return rest;
}

void TypingQueue::endSegment()
{
    if (!mSegments.isEmpty())
        mSegments.last().closed = true;
}

void TypingQueue::typeText(const QString &text)
{
    endSegment();
    Segment &segment = openSegment(false);
    for (const QChar unit : text)
        segment.pending.append(Step::unitKey(unit));
    segment.closed = true;
    mSinceFocusCheck.invalidate();
    schedule(0);
}

void TypingQueue::typeTextElsewhere(const QString &text)
{
    typeText(text);
    Segment &segment = mSegments.last();
    if (!isOwnWindow(segment.window))
        return;
    segment.window = 0;
    segment.awaitingFocus = true;
    segment.sinceAsked.start();
}

void TypingQueue::afterTyped(QObject *receiver, const std::function<void()> &call)
{
    if (isIdle()) {
        call();
        return;
    }
    endSegment();
    Step step;
    step.kind = Step::Call;
    step.receiver = receiver;
    step.put = [call](const QString &) { call(); };
    Segment segment;
    segment.pending.append(step);
    segment.closed = true;
    mSegments.append(segment);
    schedule(0);
}

QString TypingQueue::eraseTo(const QString &content, QObject *receiver,
                             const std::function<void(const QString &)> &put)
{
    const bool wasIdle = isIdle();
    Segment &segment = openSegment(true);
    // Measured against what the segment is to hold, not what it holds yet:
    // the corrections still waiting go out first.
    const int n = commonPrefix(segment.aim, content);
    const int backspaces = characterCount(segment.aim.mid(n));
    segment.aim = content;
    Step call;
    call.kind = Step::Call;
    call.receiver = receiver;
    call.put = put;
    if (!segment.dropped) {
        for (int i = backspaces; i > 0; --i)
            segment.pending.append(Step::backspaceKey());
        call.text = content.mid(n);
    }
    segment.pending.append(call);
    mSinceFocusCheck.invalidate();
    // With nothing ahead the correction goes out before the caller goes on,
    // as far as one burst of Backspaces reaches.
    if (wasIdle)
        runReady();
    schedule(0);
    return call.text;
}

bool TypingQueue::isIdle() const
{
    for (const Segment &segment : mSegments) {
        if (!segment.pending.isEmpty())
            return false;
    }
    return true;
}

QString TypingQueue::typedText() const
{
    if (mSegments.isEmpty() || mSegments.last().closed)
        return QString();
    return mSegments.last().screen;
}

QString TypingQueue::aimedText() const
{
    if (mSegments.isEmpty() || mSegments.last().closed)
        return QString();
    return mSegments.last().aim;
}

void TypingQueue::schedule(int ms)
{
    if (!mTimer->isActive())
        mTimer->start(ms);
}

void TypingQueue::scheduleNs(qint64 ns)
{
    schedule(int((ns + 999999) / 1000000));
}

bool TypingQueue::focusMoved(const Segment &segment)
{
    if (segment.window == 0)
        return false;
    const bool backspace = segment.pending.first().kind == Step::Backspace;
    if (!backspace && mSinceFocusCheck.isValid() && mSinceFocusCheck.elapsed() < kFocusRecheckMs)
        return false;
    mSinceFocusCheck.start();
    return WinUtils::getInstance()->getForegroundWindowId() != segment.window;
}

bool TypingQueue::isOwnWindow(quint64 window)
{
    return DesktopWindows::isOwnWindow(window);
}

bool TypingQueue::focusSettled(Segment *segment)
{
    if (!segment->awaitingFocus)
        return true;
    // Between the box and the application the focus may rest on nothing
    // or on the desktop: that is not where the text goes either.
    DesktopWindows::Window window;
    const bool found = DesktopWindows::instance()->foregroundWindow(&window);
    const quint64 id = found ? window.handle : 0;
    const bool elsewhere = found && !window.isDesktopOrShell && !isOwnWindow(id);
    if (!elsewhere && segment->sinceAsked.elapsed() < kOwnFocusWaitMs)
        return false;
    segment->awaitingFocus = false;
    // Keys for the desktop reach whatever window lies under the pointer.
    if (!found || window.isDesktopOrShell) {
        drop(segment);
        return false;
    }
    segment->window = id;
    mSinceFocusCheck.start();
    return true;
}

void TypingQueue::drop(Segment *segment)
{
    // The calls still run, with nothing to put in: the box does not hold
    // what their tails were measured against.
    QList<Step> calls;
    int keys = 0;
    for (Step &step : segment->pending) {
        if (step.kind != Step::Call) {
            ++keys;
            continue;
        }
        step.text.clear();
        calls.append(step);
    }
    qDebug().noquote().nospace() << "TypingQueue: another window has the focus, " << keys
                                 << " keys of this sentence are not typed";
    segment->pending = calls;
    segment->dropped = true;
}

bool TypingQueue::runReady()
{
    bool ran = false;
    int burst = kBackspaceBurst;
    for (;;) {
        while (!mSegments.isEmpty() && mSegments.first().closed
               && mSegments.first().pending.isEmpty()) {
            mSegments.removeFirst();
            mSinceFocusCheck.invalidate();  // the next segment may belong elsewhere
        }
        if (mSegments.isEmpty() || mSegments.first().pending.isEmpty())
            return ran;
        Segment &segment = mSegments.first();
        const Step::Kind kind = segment.pending.first().kind;
        if (kind == Step::Call) {
            const Step step = segment.pending.takeFirst();
            // The call may come back to the queue: nothing of it is held here.
            if (step.receiver) {
                segment.screen.append(step.text);
                step.put(step.text);
            }
            ran = true;
            continue;
        }
        if (kind != Step::Backspace || burst == 0)
            return ran;
        ran = true;
        if (focusMoved(segment)) {
            drop(&segment);
            continue;
        }
        WinUtils *win = WinUtils::getInstance();
        for (; burst > 0 && !segment.pending.isEmpty()
               && segment.pending.first().kind == Step::Backspace;
             --burst) {
            segment.pending.removeFirst();
            win->pressBackspace();
            chopCharacter(&segment.screen);
        }
    }
}

void TypingQueue::runStep()
{
    // Calls and Backspaces go at once; units are paced.
    if (runReady()) {
        schedule(0);
        return;
    }
    if (mSegments.isEmpty() || mSegments.first().pending.isEmpty()) {
        emit signalIdle();
        return;
    }
    Segment &segment = mSegments.first();
    if (!focusSettled(&segment)) {
        schedule(kOwnFocusPollMs);
        return;
    }
    WinUtils *win = WinUtils::getInstance();
    const qint64 wait = TypingClock::atLeast(
        mPace.remainingNs(), win->unicodeDelayMs(wchar_t(segment.pending.first().unit)));
    // Timers fire on whole milliseconds: what is left below one goes now.
    if (wait >= 1000000) {
        scheduleNs(wait);
        return;
    }
    if (!isSticky(segment) && focusMoved(segment)) {
        drop(&segment);
        schedule(0);
        return;
    }
    const ushort unit = segment.pending.takeFirst().unit;
    mPace.sending();
    win->sendUnicode(wchar_t(unit));
    segment.screen.append(QChar(unit));
    scheduleNs(mPace.remainingNs());
}
