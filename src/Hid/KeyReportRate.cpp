#include "Hid/KeyReportRate.h"

#include <utility>

KeyReportRate::Verdict KeyReportRate::report(int key, bool press, qint64 nowMs)
{
    Key &k = mKeys[key];
    // Counted whether passed or not, so a burst lasts as long as the flood.
    const bool over = k.count == kMaxReports && nowMs - k.times[size_t(k.next)] < kWindowMs;
    k.times[size_t(k.next)] = nowMs;
    k.next = (k.next + 1) % kMaxReports;
    k.count = qMin(k.count + 1, kMaxReports);
    if (!over)
        k.burst = false;
    // The burst begins with its first dropped report.
    const Verdict dropped = k.burst ? Verdict::Drop : Verdict::DropBurstBegins;

    if (press) {
        if (over) {
            // A press of a key that is down already ends with the release
            // of the one passed on.
            if (!k.down)
                k.swallowed = true;
            k.burst = true;
            return dropped;
        }
        k.down = true;
        k.swallowed = false;
        return Verdict::Pass;
    }
    if (k.down) {
        k.down = false;
        return Verdict::Pass;
    }
    const bool swallowed = std::exchange(k.swallowed, false);
    if (over) {
        k.burst = true;
        return dropped;
    }
    // The release of a press dropped in a burst that has calmed since.
    if (swallowed)
        return Verdict::Drop;
    // A release without a press (the key went down before the link was
    // open) passes as it always did.
    return Verdict::Pass;
}
