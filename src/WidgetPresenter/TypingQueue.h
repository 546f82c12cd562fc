#pragma once

#include "Utils/TypingClock.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;

// Types recognised text into the focused application without holding up the
// GUI thread: one UTF-16 unit per step, paced by the clock, every key a
// millisecond after the one before at least (Backspaces too: some programs
// take no more), everything in the order it was asked for.
//
// Text is typed in segments. The open segment (the running sentence) can be
// retyped: a newer text cancels what is still waiting and is corrected
// against what the application really received. A closed segment is typed to
// its end. Each segment belongs to a window: the one that had the focus when
// the text it is part of began (beginText; the sentences of one dictation
// are one text), or, for typeText, when it began itself. The focus is asked
// for before every key; once another window has it, the rest of that
// segment is dropped, so no key ever reaches a window the text was not
// meant for, and what was not typed is handed on (signalNotTyped).
//
// Text the program puts into its own edited box goes through the queue too
// (eraseTo): only its Backspaces are keys, the tail is handed to a call that
// runs once everything asked for before it has been typed or dropped.
//
// Text a window of the program hands to the application it came from
// (typeTextElsewhere) belongs to the window that has the focus once none of
// the program's own windows has it: a box that hides to send its text may
// hold the focus still when it asks.
class TypingQueue : public QObject
{
    Q_OBJECT
public:
    explicit TypingQueue(QObject *parent = nullptr);

    // Puts word in place of the open segment's text (opening a segment when
    // none is open); answers the tail that will be typed after the Backspaces.
    QString typeOver(const QString &word);
    // Closes the open segment; the next text begins after it.
    void endSegment();
    // A new text begins (a dictation, say): its segments belong to the
    // window that has the focus when its first one opens. Closes the open
    // segment.
    void beginText();
    // The current text's keys wait (holdText) until the caller knows they
    // may go (releaseText), or that none of the text is to be typed
    // (dropText): then what it asked for and asks for until the next text
    // is handed on as not typed (signalNotTyped). Other text goes on
    // meanwhile only when it came before.
    void holdText();
    void releaseText();
    void dropText();
    bool isTextHeld() const { return mTextHeld; }
    // Types text as a closed segment of its own.
    void typeText(const QString &text);
    // typeText for text a window of the program sends: while one of its own
    // windows has the focus, the text waits for the focus to reach another
    // application's window, at most kOwnFocusWaitMs, and belongs to the
    // window that has it then; when the focus rests on the desktop or on no
    // window then, the text is not typed.
    void typeTextElsewhere(const QString &text);
    // Runs call, bound to receiver, once everything asked for before it has
    // been typed or dropped (at once when nothing waits): keys the caller
    // presses itself keep their place among the typed text.
    void afterTyped(QObject *receiver, const std::function<void()> &call);
    // Takes the open segment back to where it and content agree, for text
    // the caller puts in itself: the Backspaces wait for everything asked for
    // before them, then put runs with the tail, bound to receiver. Corrections
    // follow one another; none cancels the one before. What a dropped segment
    // would have put in is empty. Answers the tail.
    QString eraseTo(const QString &content, QObject *receiver,
                    const std::function<void(const QString &)> &put);

    bool isIdle() const;
    // What the application holds of the open segment so far.
    QString typedText() const;
    // What the open segment is to hold once everything asked for went out.
    QString aimedText() const;

    // Units of text that share a beginning, never ending inside a character
    // (nor inside a "\r\n").
    static int commonPrefix(const QString &a, const QString &b);
    // Characters (code points) of text, as Backspace takes them: "\r\n" is
    // one line break.
    static int characterCount(const QString &text);

    static constexpr int kOwnFocusWaitMs = 500;
    // The least time between two keys.
    static constexpr int kKeyGapMs = 1;

signals:
    // Everything asked for has been typed or dropped.
    void signalIdle();
    // What was asked for and not typed once the focus had moved away: of the
    // current text (beginText) all of it so far, else of one typeText. It
    // comes again as more of it is dropped.
    void signalNotTyped(const QString &text);
    // Keys typed did not come back from the input method in time: some of
    // the text may not have reached the application.
    void signalKeysNotBack();

private:
    struct Step
    {
        enum Kind { Unit, Backspace, Call };
        Kind kind = Unit;
        ushort unit = 0;
        QString text;  // Call: what put puts in
        QPointer<QObject> receiver;
        std::function<void(const QString &)> put;

        static Step backspaceKey()
        {
            Step step;
            step.kind = Backspace;
            return step;
        }
        static Step unitKey(QChar unit)
        {
            Step step;
            step.unit = unit.unicode();
            return step;
        }
    };
    struct Segment
    {
        quint64 window = 0;  // 0: the focus could not be told, no guard
        QString screen;      // what the application received
        QString aim;         // what it is to hold
        QList<Step> pending;
        bool closed = false;
        bool dropped = false;
        bool byCaller = false;       // the tails are put in by calls, not typed
        bool ofText = false;         // one of the sentences of the current text
        quint64 text = 0;            // which text it is of (beginText counts them)
        bool awaitingFocus = false;  // the window is the one the focus goes to
        QElapsedTimer sinceAsked;
    };

    Segment &openSegment(bool byCaller, bool ofText);
    void schedule(int ms);
    void scheduleNs(qint64 ns);
    void runStep();
    void runCalls();
    // False, with the step kept, when the backend refused the key because
    // the focus had left the segment's window.
    bool sendKey(Segment *segment, bool *unitNext);
    qint64 keyGapNs() const;
    void expectUnits() const;
    void drop(Segment *segment, const char *why = nullptr);
    void reportNotTyped(const Segment &segment);
    static QString notTyped(const Segment &segment);
    bool focusMoved(const Segment &segment);
    bool focusSettled(Segment *segment);
    static bool isOwnWindow(quint64 window);
    static bool isSticky(const Segment &segment);

    QList<Segment> mSegments;  // typed front to back; only the last may be open
    QTimer *mTimer;
    TypingClock mPace;
    QElapsedTimer mSinceKey;    // since the last key went out; invalid: none yet
    quint64 mTextWindow = 0;    // the window of the current text
    bool mTextOpen = false;     // a segment of the current text has opened
    QString mTextNotTyped;      // what its closed segments did not type
    quint64 mText = 0;          // the current text, counted
    bool mTextHeld = false;     // its keys wait
    bool mTextDropped = false;  // none of it is typed
};
