#pragma once

#include <QElapsedTimer>
#include <QObject>

class QSocketNotifier;
struct KeyWatchConnection;

// Every key event the X server delivers, from any client, seen through the
// RECORD extension: tells when the program has stopped typing, so a target
// can be read back with keys of its own without any of them landing among
// the program's.
class KeyWatch : public QObject
{
    Q_OBJECT
public:
    KeyWatch();
    ~KeyWatch() override;

    bool start();
    // Key presses and releases seen so far.
    int events() const { return mEvents; }
    // Waits until no key event has come for quietMs, at most limitMs.
    bool waitQuiet(int quietMs, int limitMs);
    // Waits until count key events have been seen, at most limitMs.
    bool waitEvents(int count, int limitMs);

private:
    void read();

    KeyWatchConnection *mConnection = nullptr;
    QSocketNotifier *mNotifier = nullptr;
    int mEvents = 0;
    QElapsedTimer mSinceLast;

    friend struct KeyWatchConnection;
};
