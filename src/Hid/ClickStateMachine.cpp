/*
 * Keeps one record per key from its first press until a gesture closes it. press and release count
 * the events and set the state, while tick measures the time and decides between click and long
 * press. Gestures are returned, not emitted.
 */
#include "Hid/ClickStateMachine.h"

namespace {
constexpr int kDoubleWindowTicks = 44;  // a second press up to here is a double press
constexpr int kClickTicks = 46;
constexpr int kLongPressTicks = 50;
}  // namespace

QVector<ClickStateMachine::Event> ClickStateMachine::press(int key)
{
    auto it = mRecords.find(key);
    if (it == mRecords.end()) {
        Record r;
        r.key = key;
        r.presses = 1;
        mRecords.insert(key, r);
        return {};
    }
    // A second press at tick 30 makes a double press; one at tick 45 is ignored.
    if (it->ticks <= kDoubleWindowTicks) {
        it->state = DoublePress;
        it->presses += 1;
        return {{Gesture::DoubleClick, key, 1}};
    }
    return {};
}

QVector<ClickStateMachine::Event> ClickStateMachine::release(int key, bool emitDoubleRelease)
{
    auto it = mRecords.find(key);
    if (it == mRecords.end())
        return {};
    if (it->state == LongPress) {
        mRecords.erase(it);
        return {{Gesture::LongClick, key, 0}};
    }
    if (it->state == DoublePress) {
        mRecords.erase(it);
        if (!emitDoubleRelease)
            return {};
        return {{Gesture::DoubleClick, key, 0}};
    }
    // A short press is only counted here. tick reports the click from tick 46 on, when the
    // double-press window is over.
    it->releases += 1;
    return {};
}

QVector<ClickStateMachine::Event> ClickStateMachine::tick()
{
    QVector<Event> out;
    for (auto it = mRecords.begin(); it != mRecords.end();) {
        Record &r = *it;
        r.ticks += 1;
        if (r.presses == 1 && r.releases == 1 && r.ticks >= kClickTicks) {
            out.append({Gesture::Click, r.key, 0});
            it = mRecords.erase(it);
            continue;
        }
        // Testing for equality reports the start of a long press just once, at tick 50.
        if (r.presses == 1 && r.releases != 1 && r.ticks == kLongPressTicks) {
            r.state = LongPress;
            out.append({Gesture::LongClick, r.key, 1});
        }
        ++it;
    }
    return out;
}
