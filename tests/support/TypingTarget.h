#pragma once

// The typing target of the tests (tests/Platform/typing_target.cpp), another
// program on the display whose line edit the typed keys reach.

#include "Platform/InputSynthJournal.h"
#include "TestTiming.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace TypingTarget {

// Asks the target to quit and returns the text its field held.
inline QString finish(QProcess &target)
{
    target.write("quit\n");
    target.closeWriteChannel();
    if (!target.waitForFinished(TestTiming::ms(5000)))
        return QStringLiteral("<no exit>");
    const QString output = QString::fromUtf8(target.readAllStandardOutput());
    const int at = output.indexOf(QLatin1String("text:"));
    if (at < 0)
        return QStringLiteral("<no text>");
    return QString::fromUtf8(QByteArray::fromHex(output.mid(at + 5).trimmed().toLatin1()));
}

// Why real typing cannot be tested here, or an empty text when it can.
inline QString missing(const QString &xdotoolUse)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X display (run under xvfb-run)");
    if (dynamic_cast<JournalInputSynth *>(InputSynth::instance()))
        return QStringLiteral("XTest is not available on this display");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("needs xdotool ") + xdotoolUse;
    return QString();
}

}  // namespace TypingTarget
