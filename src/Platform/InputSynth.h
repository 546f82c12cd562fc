#pragma once

#include "Platform/SingleInstance.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Synthesised keyboard input into whatever application has the focus.
// Keys are named by Windows virtual-key codes, which is how the rest of the
// program (key tables, command words) speaks of them; each backend maps them
// to what its system understands.
class InputSynth : public SingleInstance<InputSynth>
{
public:
    virtual ~InputSynth() = default;

    // One key going down (up == false) or up.
    virtual void keyEvent(int virtualKey, bool up) = 0;

    // A key combination: the keys go down in order and up in reverse. A
    // backend that sees the keyboard lets go of the modifier keys the user
    // holds that the combination does not name (Shift after a Shift+click),
    // and puts them back after, so the program gets the combination itself.
    virtual void keyChord(const QList<int> &virtualKeys)
    {
        for (int key : virtualKeys)
            keyEvent(key, false);
        for (int i = virtualKeys.size() - 1; i >= 0; --i)
            keyEvent(virtualKeys.at(i), true);
    }

    // Types one UTF-16 unit as a press and release; answers how many events
    // went out (2, or 0 when the input was refused). A high surrogate may be
    // held back until its low half arrives, since some systems type whole
    // code points only. A line feed and a tab are the Return and Tab keys;
    // a line feed right after a carriage return is part of its line break.
    virtual int sendUnicode(ushort unit) = 0;

    // The units the caller types next, from the next one on, as far as it
    // knows them; each sendUnicode of the next unit moves on by one. A
    // backend may make ready for several characters at once (X11 lends key
    // codes to a batch of characters the keyboard map lacks).
    virtual void expectUnicode(const QString &upcoming) { Q_UNUSED(upcoming) }

    // Milliseconds to wait before this unit can go out without risk to
    // characters typed before it (a key code lent to text shortly before may
    // still be unread by the focused program); 0 when it can go now. While
    // the wait hangs on the focused program's answer, a short time to ask
    // again. sendUnicode waits out the rest itself when called earlier.
    virtual int unicodeDelayMs(ushort unit)
    {
        Q_UNUSED(unit)
        return 0;
    }

    // Keys from now on go only while the input focus is inside this
    // top-level window (0: wherever it is). A backend that can look at the
    // focus in the same step as the key refuses the key otherwise, so none
    // lands in a window the focus moved to after the caller last looked:
    // sendUnicode answers 0 and focusRefused() is true.
    virtual void guardFocus(quint64 topWindow) { Q_UNUSED(topWindow) }
    // Whether the last key press or unit was refused because the focus had
    // left the guarded window.
    virtual bool focusRefused() const { return false; }

    // True once after keys sent to the focused program through its input
    // method did not come back from the method within the backend's bound
    // (the method keeps them, or went away): some text may not have arrived.
    virtual bool takeKeysNotBack() { return false; }

    // The first extra mouse button (XBUTTON1) going down or up; a backend
    // without a pointer does nothing.
    virtual void xButton1Event(bool up) { Q_UNUSED(up) }

    // The backend picked by VOXMIRA_INPUT ("x11" or "journal"); without it,
    // X11 when the application runs on the xcb platform, else the journal.
    // Tests may replace it (ownership stays with the caller, nullptr restores
    // the default).
    static InputSynth *instance();
};

// Creates the X11 backend over XTest; nullptr when no display can be opened
// or the server lacks XTest. Defined in InputSynthX11.cpp.
InputSynth *createX11InputSynth();

// Whether the X11 backend types text over this key code. Its key events are
// the program's own typed text, which the X11 hook reports as injected.
bool isBorrowedX11KeyCode(int keycode);

// Whether this press (or release) of keycode is one the X11 backend sent
// for text on a key of the keyboard map, or for the modifiers around it;
// each such event is answered once, in the order sent. Also injected text.
bool takeTypedX11KeyEvent(int keycode, bool press);

// How long each key of the X11 backends held the server, in ns, since last
// asked; for the bench.
QVector<qint64> takeX11ServerHoldsNs();

// What the server has sent the X11 backends' connections that nobody has
// read yet, in bytes (events read into Xlib's queue included); for tests.
int unreadX11TypingBytesForTest();
