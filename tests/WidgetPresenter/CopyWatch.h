#pragma once

#include "Utils/ClipboardUtils.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

// Watches what the presenter asks of the clipboard worker, so a test waits
// until the selection copy has ended instead of sitting out its time-outs.
class CopyWatch
{
public:
    CopyWatch()
        : mSaveAsks(ClipboardUtils::getInstance(), &ClipboardUtils::cacheClipboard)
        , mRestoreAsks(ClipboardUtils::getInstance(), &ClipboardUtils::revertClipboard)
    {
    }

    // Until every path of the copy a gesture began has ended: the gesture
    // taken, the user's clipboard asked back if it was saved (by the
    // time-out, the empty checks or the copy's arrival), the worker done
    // with it and the presenter with the worker's last answers.
    bool waitEnded(int timeoutMs)
    {
        if (!waitQueuedCalls(timeoutMs))
            return false;
        if (!mSaveAsks.isEmpty() && mRestoreAsks.isEmpty() && !mRestoreAsks.wait(timeoutMs))
            return false;
        return waitWorker(timeoutMs) && waitQueuedCalls(timeoutMs);
    }

    // The hook's gestures reach the presenter, and the worker's answers it,
    // through queued calls: once a call queued after them has run, it has
    // taken them.
    static bool waitQueuedCalls(int timeoutMs)
    {
        // An event loop of its own: a test's qWait would hold the presenter's
        // timers back in sleeps meanwhile.
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.exit(0); }, Qt::QueuedConnection);
        return loop.exec() == 0;
    }

    // The worker does what it is asked in order: once a read asked now is
    // answered, everything asked before it is done.
    static bool waitWorker(int timeoutMs)
    {
        ClipboardUtils *utils = ClipboardUtils::getInstance();
        QSignalSpy answers(utils, &ClipboardUtils::signalClipboardTextResult);
        const int request = utils->requestClipboardText(timeoutMs);
        const QDeadlineTimer deadline(timeoutMs);
        const auto answered = [&] {
            return std::any_of(answers.cbegin(), answers.cend(),
                               [request](const QList<QVariant> &answer) {
                                   return answer.at(0).toInt() == request;
                               });
        };
        while (!answered()) {
            if (deadline.hasExpired() || !answers.wait(int(deadline.remainingTime())))
                return false;
        }
        return true;
    }

private:
    QSignalSpy mSaveAsks;
    QSignalSpy mRestoreAsks;
};
