#include "WidgetPresenter/TypingQueue.h"

#include "Utils/WinUtils.h"

#include <QDebug>
#include <QTimer>

namespace {
// Backspaces sent in one go before the event loop gets its turn again.
constexpr int kBackspaceBurst = 32;
// How long units type without asking whether the focus has moved.
constexpr int kFocusRecheckMs = 100;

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

TypingQueue::Segment &TypingQueue::openSegment()
{
    if (mSegments.isEmpty() || mSegments.last().closed) {
        Segment segment;
        segment.window = WinUtils::getInstance()->getForegroundWindowId();
        mSegments.append(segment);
    }
    return mSegments.last();
}

bool TypingQueue::isSticky(const Segment &segment)
{
    // The low half of a character whose high half is out must follow it.
    return !segment.pending.isEmpty() && !segment.pending.first().backspace
           && QChar::isLowSurrogate(segment.pending.first().unit) && !segment.screen.isEmpty()
           && segment.screen.back().isHighSurrogate();
}

QString TypingQueue::typeOver(const QString &word)
{
    Segment &segment = openSegment();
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
        segment.pending.append(Step{true, 0});
    const QString rest = word.mid(n);
    for (const QChar unit : rest)
        segment.pending.append(Step{false, unit.unicode()});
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
    Segment &segment = openSegment();
    for (const QChar unit : text)
        segment.pending.append(Step{false, unit.unicode()});
    segment.closed = true;
    mSinceFocusCheck.invalidate();
    schedule(0);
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
    const bool backspace = segment.pending.first().backspace;
    if (!backspace && mSinceFocusCheck.isValid() && mSinceFocusCheck.elapsed() < kFocusRecheckMs)
        return false;
    mSinceFocusCheck.start();
    return WinUtils::getInstance()->getForegroundWindowId() != segment.window;
}

void TypingQueue::runStep()
{
    while (!mSegments.isEmpty() && mSegments.first().closed
           && mSegments.first().pending.isEmpty()) {
        mSegments.removeFirst();
        mSinceFocusCheck.invalidate();  // the next segment may belong elsewhere
    }
    if (mSegments.isEmpty() || mSegments.first().pending.isEmpty()) {
        emit signalIdle();
        return;
    }
    Segment &segment = mSegments.first();
    WinUtils *win = WinUtils::getInstance();
    if (!segment.pending.first().backspace) {
        const qint64 wait = TypingClock::atLeast(
            mPace.remainingNs(), win->unicodeDelayMs(wchar_t(segment.pending.first().unit)));
        // Timers fire on whole milliseconds: what is left below one goes now.
        if (wait >= 1000000) {
            scheduleNs(wait);
            return;
        }
    }
    if (!isSticky(segment) && focusMoved(segment)) {
        qDebug().noquote().nospace()
            << "TypingQueue: another window has the focus, " << segment.pending.size()
            << " keys of this sentence are not typed";
        segment.pending.clear();
        segment.dropped = true;
        schedule(0);
        return;
    }
    if (segment.pending.first().backspace) {
        for (int i = 0;
             i < kBackspaceBurst && !segment.pending.isEmpty() && segment.pending.first().backspace;
             ++i) {
            segment.pending.removeFirst();
            win->pressBackspace();
            chopCharacter(&segment.screen);
        }
        schedule(0);
        return;
    }
    const ushort unit = segment.pending.takeFirst().unit;
    mPace.sending();
    win->sendUnicode(wchar_t(unit));
    segment.screen.append(QChar(unit));
    scheduleNs(mPace.remainingNs());
}
