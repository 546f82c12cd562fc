#pragma once

#include "Platform/InputSynth.h"

#include <QList>
#include <QStringList>

// Records every event instead of sending it, for tests and for systems
// without a way to type into other programs.
class JournalInputSynth : public InputSynth
{
public:
    struct Event
    {
        enum Kind { Key, Unicode, XButton1 };
        Kind kind;
        int code;  // virtual key, or the UTF-16 unit
        bool up;
        bool operator==(const Event &other) const
        {
            return kind == other.kind && code == other.code && up == other.up;
        }
    };

    void keyEvent(int virtualKey, bool up) override;
    int sendUnicode(ushort unit) override;
    void xButton1Event(bool up) override;
    // A test says keys did not come back from an input method: told once.
    bool takeKeysNotBack() override
    {
        const bool was = keysNotBack;
        keysNotBack = false;
        return was;
    }
    bool keysNotBack = false;

    QList<Event> events() const { return mEvents; }
    // The events as one line each, "key 0xA2 down", "unicode 0x4F60 up",
    // "xbutton1 down".
    QStringList describe() const;
    void clear() { mEvents.clear(); }

private:
    QList<Event> mEvents;
};
