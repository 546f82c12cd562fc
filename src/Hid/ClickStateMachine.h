#pragma once

#include <QHash>
#include <QObject>
#include <QVector>

// Turns press and release of keys into clicks, long presses and double
// presses, one record per key, advanced by a 10 ms tick. Not locked: an owner
// that feeds it from another thread guards it with its own mutex and emits
// the returned gestures after releasing that mutex.
class ClickStateMachine
{
public:
    enum class Gesture { Click, LongClick, DoubleClick };

    struct Event
    {
        Gesture gesture;
        int key;
        int status;  // unused for Click
    };

    // The stored numbers of a record's state.
    enum State { Open = 0, LongPress = 2, DoublePress = 3 };

    struct Record
    {
        int key = 0;
        int state = Open;
        int presses = 0;
        int releases = 0;
        int ticks = 0;
    };

    QVector<Event> press(int key);
    // emitDoubleRelease false drops the signal that ends a double press (the
    // hook's drag); the record is removed either way.
    QVector<Event> release(int key, bool emitDoubleRelease = true);
    QVector<Event> tick();
    // No gesture open: the tick has nothing to do until the next press.
    bool idle() const { return mRecords.isEmpty(); }

private:
    friend class TestClickStateMachine;

    // For tests: the records held now.
    bool hasRecord(int key) const { return mRecords.contains(key); }
    Record record(int key) const { return mRecords.value(key); }
    int recordCount() const { return mRecords.size(); }

    QHash<int, Record> mRecords;
};

// Emits gestures through an owner's signalClickListener,
// signalLongClickListener and signalDoubleClickListener.
template <typename Owner>
void emitClickGestures(Owner *owner, const QVector<ClickStateMachine::Event> &events)
{
    for (const ClickStateMachine::Event &e : events) {
        switch (e.gesture) {
        case ClickStateMachine::Gesture::Click: emit owner->signalClickListener(e.key); break;
        case ClickStateMachine::Gesture::LongClick:
            emit owner->signalLongClickListener(e.key, e.status);
            break;
        case ClickStateMachine::Gesture::DoubleClick:
            emit owner->signalDoubleClickListener(e.key, e.status);
            break;
        }
    }
}
