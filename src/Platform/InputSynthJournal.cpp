/*
 * Appends each key, text unit and button event to one list in call order, and turns that list into
 * readable lines.
 */
#include "Platform/InputSynthJournal.h"

namespace {
// Pads to at least two digits: 8 gives "0x08", 0x4F60 stays "0x4F60". Upper case is applied before
// the prefix joins, so its x stays small.
QString hex(int code)
{
    return QStringLiteral("0x")
           + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}
}  // namespace

void JournalInputSynth::keyEvent(int virtualKey, bool up)
{
    mEvents.append({Event::Key, virtualKey, up});
}

int JournalInputSynth::sendUnicode(ushort unit)
{
    // Surrogate halves are not held back or joined: each is recorded as its own press and release.
    mEvents.append({Event::Unicode, unit, false});
    mEvents.append({Event::Unicode, unit, true});
    return 2;
}

void JournalInputSynth::xButton1Event(bool up)
{
    mEvents.append({Event::XButton1, 1, up});
}

QStringList JournalInputSynth::describe() const
{
    QStringList lines;
    for (const Event &event : mEvents) {
        if (event.kind == Event::XButton1) {
            lines << (event.up ? QStringLiteral("xbutton1 up") : QStringLiteral("xbutton1 down"));
            continue;
        }
        lines << (event.kind == Event::Key ? QStringLiteral("key ") : QStringLiteral("unicode "))
                     + hex(event.code)
                     + (event.up ? QStringLiteral(" up") : QStringLiteral(" down"));
    }
    return lines;
}
