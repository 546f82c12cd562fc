#pragma once

#include "Platform/SingleInstance.h"

#include <QList>
#include <QString>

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

    // Types one UTF-16 unit as a press and release; answers how many events
    // went out (2, or 0 when the input was refused). A high surrogate may be
    // held back until its low half arrives, since some systems type whole
    // code points only.
    virtual int sendUnicode(ushort unit) = 0;

    // The backend picked by VOXMIRA_INPUT ("x11" or "journal"); without it,
    // X11 when the application runs on the xcb platform, else the journal.
    // Tests may replace it (ownership stays with the caller, nullptr restores
    // the default).
    static InputSynth *instance();
};

// Records every event instead of sending it, for tests and for systems
// without a way to type into other programs.
class JournalInputSynth : public InputSynth
{
public:
    struct Event
    {
        enum Kind { Key, Unicode };
        Kind kind;
        int code;   // virtual key, or the UTF-16 unit
        bool up;
        bool operator==(const Event &other) const
        {
            return kind == other.kind && code == other.code && up == other.up;
        }
    };

    void keyEvent(int virtualKey, bool up) override;
    int sendUnicode(ushort unit) override;

    QList<Event> events() const { return mEvents; }
    // The events as one line each, "key 0xA2 down", "unicode 0x4F60 up".
    QStringList describe() const;
    void clear() { mEvents.clear(); }

private:
    QList<Event> mEvents;
};

// Creates the X11 backend over XTest; nullptr when no display can be opened
// or the server lacks XTest. Defined in InputSynthX11.cpp.
InputSynth *createX11InputSynth();
