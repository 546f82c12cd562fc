#include "WidgetPresenter/TypingQueue.h"

#include "Platform/DesktopWindows.h"
#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
// How often a text waiting for the focus to leave the program asks.
constexpr int kOwnFocusPollMs = 10;
// How far ahead the units to be typed are told to the backend.
constexpr int kUnitsAhead = 256;

bool endsWithLineBreak(const QString &text)
{
    const int size = text.size();
    return size >= 2 && text.at(size - 2) == QLatin1Char('\r')
           && text.at(size - 1) == QLatin1Char('\n');
}

void chopCharacter(QString *text)
{
    const int size = text->size();
    if (size >= 2 && text->at(size - 1).isLowSurrogate() && text->at(size - 2).isHighSurrogate())
        text->chop(2);
    else if (endsWithLineBreak(*text))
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
    // A shared high surrogate alone is not a shared character, nor a shared
    // "\r" a shared line break when one of the two goes on with "\n".
    if (n > 0 && a.at(n - 1).isHighSurrogate())
        --n;
    else if (n > 0 && a.at(n - 1) == QLatin1Char('\r')
             && ((n < a.size() && a.at(n) == QLatin1Char('\n'))
                 || (n < b.size() && b.at(n) == QLatin1Char('\n'))))
        --n;
    return n;
}

int TypingQueue::characterCount(const QString &text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (i + 1 < text.size()
            && ((unit.isHighSurrogate() && text.at(i + 1).isLowSurrogate())
                || (unit == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n'))))
            ++i;
        ++count;
    }
    return count;
}

TypingQueue::Segment &TypingQueue::openSegment(bool byCaller, bool ofText)
{
    // Typed text and text put into the program's own box never share a
    // segment: neither's record says what the other window holds.
    if (!mSegments.isEmpty() && mSegments.last().byCaller != byCaller)
        endSegment();
    if (mSegments.isEmpty() || mSegments.last().closed) {
        Segment segment;
        // The sentences of a text go where its first one went.
        segment.window =
            ofText && mTextOpen ? mTextWindow : WinUtils::getInstance()->getForegroundWindowId();
        if (ofText && !mTextOpen) {
            mTextWindow = segment.window;
            mTextOpen = true;
        }
        segment.byCaller = byCaller;
        segment.ofText = ofText;
        segment.text = mText;
        segment.dropped = ofText && mTextDropped;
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
    Segment &segment = openSegment(false, true);
    segment.aim = word;
    if (segment.dropped) {
        reportNotTyped(segment);
        return QString();
    }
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
    schedule(0);
    return rest;
}

void TypingQueue::endSegment()
{
    if (mSegments.isEmpty() || mSegments.last().closed)
        return;
    Segment &segment = mSegments.last();
    segment.closed = true;
    if (segment.dropped && segment.ofText)
        mTextNotTyped += notTyped(segment);
}

void TypingQueue::beginText()
{
    endSegment();
    mTextOpen = false;
    mTextNotTyped.clear();
    mTextHeld = false;
    mTextDropped = false;
    ++mText;
}

void TypingQueue::holdText()
{
    mTextHeld = true;
}

void TypingQueue::releaseText()
{
    if (!mTextHeld)
        return;
    mTextHeld = false;
    schedule(0);
}

void TypingQueue::dropText()
{
    mTextHeld = false;
    mTextDropped = true;
    for (Segment &segment : mSegments) {
        if (segment.ofText && segment.text == mText && !segment.dropped) {
            drop(&segment, "the input method takes the keys");
            if (segment.closed)
                mTextNotTyped += notTyped(segment);
        }
    }
    schedule(0);
}

void TypingQueue::typeText(const QString &text)
{
    endSegment();
    Segment &segment = openSegment(false, false);
    for (const QChar unit : text)
        segment.pending.append(Step::unitKey(unit));
    segment.aim = text;
    segment.closed = true;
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
    Segment &segment = openSegment(true, false);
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
    // With nothing ahead and nothing to take back, the tail goes in before
    // the caller goes on.
    if (wasIdle)
        runCalls();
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

qint64 TypingQueue::keyGapNs() const
{
    if (!mSinceKey.isValid())
        return 0;
    return qMax<qint64>(0, qint64(kKeyGapMs) * 1000000 - mSinceKey.nsecsElapsed());
}

bool TypingQueue::focusMoved(const Segment &segment)
{
    if (segment.window == 0)
        return false;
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
    return true;
}

QString TypingQueue::notTyped(const Segment &segment)
{
    // The box's own text stays in the box.
    if (segment.byCaller)
        return QString();
    return segment.aim.mid(commonPrefix(segment.screen, segment.aim));
}

void TypingQueue::reportNotTyped(const Segment &segment)
{
    const QString rest = notTyped(segment);
    if (rest.isEmpty())
        return;
    emit signalNotTyped(segment.ofText ? mTextNotTyped + rest : rest);
}

void TypingQueue::drop(Segment *segment, const char *why)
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
    qDebug().noquote().nospace() << "TypingQueue: " << (why ? why : "another window has the focus")
                                 << ", " << keys << " keys of this sentence are not typed";
    const QString rest = notTyped(*segment);
    if (!rest.isEmpty())
        qDebug().noquote().nospace() << "TypingQueue: not typed: " << rest;
    segment->pending = calls;
    segment->dropped = true;
    reportNotTyped(*segment);
}

void TypingQueue::runCalls()
{
    for (;;) {
        while (!mSegments.isEmpty() && mSegments.first().closed
               && mSegments.first().pending.isEmpty())
            mSegments.removeFirst();
        if (mSegments.isEmpty() || mSegments.first().pending.isEmpty()
            || mSegments.first().pending.first().kind != Step::Call)
            return;
        Segment &segment = mSegments.first();
        const Step step = segment.pending.takeFirst();
        // The call may come back to the queue: nothing of it is held here.
        if (step.receiver) {
            segment.screen.append(step.text);
            step.put(step.text);
        }
    }
}

void TypingQueue::expectUnits() const
{
    QString upcoming;
    for (const Segment &segment : mSegments) {
        for (const Step &step : segment.pending) {
            if (step.kind == Step::Unit)
                upcoming.append(QChar(step.unit));
            if (upcoming.size() >= kUnitsAhead)
                break;
        }
        if (upcoming.size() >= kUnitsAhead)
            break;
    }
    WinUtils::getInstance()->expectUnicode(upcoming);
}

bool TypingQueue::sendKey(Segment *segment, bool *unitNext)
{
    WinUtils *win = WinUtils::getInstance();
    const Step step = segment->pending.takeFirst();
    // The look at the focus above and the key are one step for the backend
    // that can make them so: the user may move the focus in between.
    win->guardFocus(segment->window);
    if (step.kind == Step::Backspace) {
        win->pressBackspace();
    } else {
        mPace.sending();
        win->sendUnicode(wchar_t(step.unit));
    }
    const bool refused = win->focusRefused();
    win->guardFocus(0);
    if (refused) {
        segment->pending.prepend(step);
        return false;
    }
    if (step.kind == Step::Backspace)
        chopCharacter(&segment->screen);
    else
        segment->screen.append(QChar(step.unit));
    mSinceKey.start();
    *unitNext = !segment->pending.isEmpty() && segment->pending.first().kind == Step::Unit;
    return true;
}

void TypingQueue::runStep()
{
    // Calls go at once; every key a millisecond after the one before at
    // least, units at their pace. The focus is asked for before each key.
    for (;;) {
        runCalls();
        if (WinUtils::getInstance()->takeKeysNotBack())
            emit signalKeysNotBack();
        if (mSegments.isEmpty() || mSegments.first().pending.isEmpty()) {
            emit signalIdle();
            return;
        }
        Segment &segment = mSegments.first();
        // Asked for again once the hold ends.
        if (segment.ofText && segment.text == mText && mTextHeld)
            return;
        if (!focusSettled(&segment)) {
            schedule(Intervals::ms(kOwnFocusPollMs));
            return;
        }
        const qint64 gap = keyGapNs();
        if (gap > 0) {
            scheduleNs(gap);
            return;
        }
        const Step &next = segment.pending.first();
        if (next.kind == Step::Unit) {
            expectUnits();
            const qint64 wait = TypingClock::atLeast(
                mPace.remainingNs(), WinUtils::getInstance()->unicodeDelayMs(wchar_t(next.unit)));
            // Timers fire on whole milliseconds: what is left below one goes now.
            if (wait >= 1000000) {
                scheduleNs(wait);
                return;
            }
        }
        if (focusMoved(segment)) {
            drop(&segment);
            continue;
        }
        bool unitNext = false;
        if (!sendKey(&segment, &unitNext)) {
            drop(&segment);
            continue;
        }
        scheduleNs(unitNext ? qMax(keyGapNs(), mPace.remainingNs()) : keyGapNs());
        return;
    }
}
