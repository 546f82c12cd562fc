#pragma once

#include <QObject>
#include <QRect>

#include <condition_variable>
#include <mutex>

class QThread;
class AccessibleCaretWorker;

// The caret of other applications as they report it on the accessibility
// bus (AT-SPI over D-Bus): GTK, Qt, LibreOffice and the browsers tell which
// object has the focus, its caret offset and that character's extents on the
// screen. A thread of its own follows the focus events and asks the focused
// object, so a caller never waits on another process: it gets the newest
// answer within a few milliseconds, else the last one known.
class AccessibleCaret
{
public:
    struct Caret
    {
        QRect rect;      // the caret bar, screen coordinates
        qint64 pid = 0;  // the application's process; 0 when unknown
    };

    // Reaches the accessibility bus through the session bus of the
    // environment; without either it never knows a caret.
    AccessibleCaret();
    ~AccessibleCaret();
    AccessibleCaret(const AccessibleCaret &) = delete;
    AccessibleCaret &operator=(const AccessibleCaret &) = delete;

    // The caret of the focused text object; false when there is none (no
    // bus, no accessible focus, or a focus without text). Waits at most
    // waitMs for a fresh answer.
    bool caret(Caret *caret, int waitMs = 4);

    // Whether the focused object is a password field, as its role (or, in a
    // browser, its input type) says; false when that is not known within
    // waitMs (no bus, no focus seen, no answer).
    bool focusIsPassword(int waitMs);

private:
    friend class AccessibleCaretWorker;
    void publish(bool has, const Caret &caret);
    void publishPassword(quint64 question, bool password);

    QThread *mThread;
    AccessibleCaretWorker *mWorker;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHas = false;
    Caret mCaret;
    quint64 mAnswers = 0;
    bool mAsked = false;
    quint64 mPasswordQuestions = 0;
    quint64 mPasswordAnswered = 0;
    bool mPassword = false;
};
