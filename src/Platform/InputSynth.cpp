/*
 * Chooses between the X11 and the journal backend from VOXMIRA_INPUT and the Qt platform.
 */
#include "Platform/InputSynth.h"

#include "Platform/InputSynthJournal.h"

#include <QDebug>
#include <QGuiApplication>

namespace {
InputSynth *createDefault()
{
    const QByteArray wanted = qgetenv("VOXMIRA_INPUT").trimmed().toLower();
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // An explicit "x11" is tried on other platforms too; any other non-empty value gets the
    // journal, even on xcb.
    if (wanted == "x11" || (wanted.isEmpty() && onX11)) {
        if (InputSynth *x11 = createX11InputSynth())
            return x11;
        qWarning().noquote().nospace()
            << "InputSynth: X11 input unavailable, keys are only recorded";
    }
    return new JournalInputSynth;
}
}  // namespace

InputSynth *InputSynth::instance()
{
    return sharedInstance(createDefault);
}
