#pragma once

#include <QHash>
#include <QtGlobal>

#include <array>

// Bounds a link's key reports to what a hand can do, key by key. A key whose
// reports come faster is in a burst: its reports are dropped until it calms,
// and the pairs stay whole: a press that was passed on keeps its release, a
// dropped press loses its release too. Not locked: an owner that feeds it
// from several threads guards it with its own mutex.
class KeyReportRate
{
public:
    // A quick hand clicks a button ten times a second, a press and a release
    // each: more than twice that many reports of a key in a second is a
    // receiver that floods, not a user.
    static constexpr int kMaxReports = 20;
    static constexpr qint64 kWindowMs = 1000;

    enum class Verdict { Pass, Drop, DropBurstBegins };
    // One report of key (press or release) at nowMs, a monotonic clock.
    Verdict report(int key, bool press, qint64 nowMs);

private:
    struct Key
    {
        std::array<qint64, kMaxReports> times{};  // the last reports, passed or not, as a ring
        int next = 0;                             // the oldest of them, overwritten next
        int count = 0;
        bool down = false;       // the last report passed on was a press
        bool swallowed = false;  // a press was dropped: its release goes too
        bool burst = false;      // a report of this flood was dropped already
    };
    QHash<int, Key> mKeys;
};
