#pragma once

#include <QObject>

#include <functional>

class QTimer;

// The pace of the settings loop that keeps the mouse's DPI and switches in
// line with what is wanted: a step every period while it runs. It rests
// while a step would have nothing to ask, write or log, and runs again from
// the change that gives it work (wake). What a step does is its owner's.
//
// Threads: it belongs to the thread it was made on (the GUI thread), and so
// do its steps: every call checks it, and one from elsewhere stops the
// program.
class SettingsLoop : public QObject
{
    Q_OBJECT
public:
    // step runs one step; hasWork says whether a step would do anything now.
    SettingsLoop(int periodMs, std::function<void()> step, std::function<bool()> hasWork,
                 QObject *parent = nullptr);

    void start();
    void stop();
    // A change that may give the resting loop work starts it again; the next
    // step comes a period later, as it would have.
    void wake();
    // One step, then rest if nothing is left to do: what the period runs.
    void step();
    // The timer the period runs on (tests slow it down or watch it).
    QTimer *timer() const { return mTimer; }

private:
    // Stops the program when called off the loop's thread.
    void onOwnThread(const char *what) const;

    const std::function<void()> mStep;
    const std::function<bool()> mHasWork;
    QTimer *mTimer = nullptr;
    bool mResting = false;
};
