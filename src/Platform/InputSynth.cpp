#include "Platform/InputSynth.h"

#include <QDebug>
#include <QGuiApplication>

namespace {
QString hex(int code)
{
    return QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

InputSynth *createDefault()
{
    const QByteArray wanted = qgetenv("VOXMIRA_INPUT").trimmed().toLower();
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (wanted == "x11" || (wanted.isEmpty() && onX11)) {
        if (InputSynth *x11 = createX11InputSynth())
            return x11;
        qWarning().noquote().nospace() << "InputSynth: X11 input unavailable, keys are only recorded";
    }
    return new JournalInputSynth;
}
} // namespace

InputSynth *InputSynth::instance()
{
    return sharedInstance(createDefault);
}

void JournalInputSynth::keyEvent(int virtualKey, bool up)
{
    mEvents.append({Event::Key, virtualKey, up});
}

int JournalInputSynth::sendUnicode(ushort unit)
{
    mEvents.append({Event::Unicode, unit, false});
    mEvents.append({Event::Unicode, unit, true});
    return 2;
}

QStringList JournalInputSynth::describe() const
{
    QStringList lines;
    for (const Event &event : mEvents) {
        lines << (event.kind == Event::Key ? QStringLiteral("key ") : QStringLiteral("unicode "))
                     + hex(event.code) + (event.up ? QStringLiteral(" up") : QStringLiteral(" down"));
    }
    return lines;
}
