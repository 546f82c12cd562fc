#pragma once

// The typing target of the tests (tests/Platform/typing_target.cpp), another
// program on the display whose line edit the typed keys reach.

#include "Platform/InputSynthJournal.h"
#include "TestTiming.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

namespace TypingTarget {

// What the target saw: its text, every change of it, the keyboard-map
// notices and the window manager's pings it received; of the Xlib target
// (tests/Platform/xlib_target.cpp) also the key presses and those it
// dropped.
struct Report
{
    QString text;
    int mappings = -1;
    int pings = -1;
    int keys = -1;
    int dropped = -1;
    int modified = -1;  // keys with Control, Alt or Super (the Xlib target)
    struct Change
    {
        qint64 ns = 0;  // monotonic clock, comparable across processes
        int removed = 0;
        QString added;
    };
    QVector<Change> changes;
    bool ok = false;

    // Replays the changes; empty when every text on the way was a beginning
    // of expected, else where and how it went wrong.
    QString firstDisorder(const QString &expected) const
    {
        QString now;
        for (int i = 0; i < changes.size(); ++i) {
            now.chop(changes.at(i).removed);
            now += changes.at(i).added;
            if (!expected.startsWith(now)) {
                int same = 0;
                while (same < now.size() && same < expected.size()
                       && now.at(same) == expected.at(same))
                    ++same;
                return QStringLiteral(
                           "change %1 of %2 left %3 units, off from unit %4: '%5' for '%6'")
                    .arg(i)
                    .arg(changes.size())
                    .arg(now.size())
                    .arg(same)
                    .arg(now.mid(same, 8), expected.mid(same, 8));
            }
        }
        return now == expected ? QString()
                               : QStringLiteral("ends with %1 of %2 units")
                                     .arg(now.size())
                                     .arg(expected.size());
    }
};

inline Report parse(const QByteArray &output)
{
    Report report;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("change:")) {
            const QList<QByteArray> parts = line.mid(7).split(':');
            if (parts.size() == 3)
                report.changes.append({parts.at(0).toLongLong(), parts.at(1).toInt(),
                                       QString::fromUtf8(QByteArray::fromHex(parts.at(2)))});
        } else if (line.startsWith("pings:")) {
            report.pings = line.mid(6).trimmed().toInt();
        } else if (line.startsWith("keys:")) {
            report.keys = line.mid(5).trimmed().toInt();
        } else if (line.startsWith("modified:")) {
            report.modified = line.mid(9).trimmed().toInt();
        } else if (line.startsWith("dropped:")) {
            report.dropped = line.mid(8).trimmed().toInt();
        } else if (line.startsWith("mappings:")) {
            report.mappings = line.mid(9).trimmed().toInt();
        } else if (line.startsWith("text:")) {
            report.text = QString::fromUtf8(QByteArray::fromHex(line.mid(5).trimmed()));
            report.ok = true;
        }
    }
    return report;
}

// Starts the target program with arguments, gives its window the focus (the
// one it names with "focus:", else its "window:") and waits until it reads
// keys. Empty when it does, else what went wrong; window gets the id of the
// window given the focus.
inline QString start(QProcess &target, const QString &program, const QStringList &arguments,
                     QByteArray *window = nullptr)
{
    target.setProgram(program);
    target.setArguments(arguments);
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start();
    // A target that failed to get ready is not left for the next case.
    const auto gone = [&target](const QString &why) {
        target.kill();
        target.waitForFinished(TestTiming::ms(5000));
        return why;
    };
    // Generous bounds: they end at the event, and a Qt program's first
    // window takes seconds on a busy machine.
    if (!target.waitForStarted(TestTiming::ms(15000)))
        return gone(QStringLiteral("the typing target did not start"));
    QByteArray output;
    // Waits in the event loop, as the test's own windows keep running.
    const auto says = [&](const QByteArray &what) {
        QEventLoop loop;
        const auto read = [&] {
            output += target.readAllStandardOutput();
            if (output.contains(what))
                loop.quit();
        };
        // Both go with the loop.
        QObject::connect(&target, &QProcess::readyReadStandardOutput, &loop, read);
        QObject::connect(&target, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         &loop, &QEventLoop::quit);
        QTimer::singleShot(TestTiming::ms(30000), &loop, &QEventLoop::quit);
        read();
        if (!output.contains(what))
            loop.exec();
        return output.contains(what);
    };
    if (!says("window:"))
        return gone(QStringLiteral("the typing target showed no window"));
    const QByteArray name = output.contains("focus:") ? "focus:" : "window:";
    const int at = output.indexOf(name) + name.size();
    const QByteArray id = output.mid(at, output.indexOf('\n', at) - at).trimmed();
    // No window manager runs under Xvfb: focus the window ourselves.
    QProcess focus;
    focus.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QString::fromLatin1(id)});
    if (!focus.waitForFinished(TestTiming::ms(5000)) || focus.exitCode() != 0)
        return gone(QStringLiteral("xdotool windowfocus failed"));
    if (!says("ready"))
        return gone(QStringLiteral("the typing target did not get ready"));
    if (window)
        *window = id;
    return QString();
}

// Waits until the target's edit holds text, which it reports itself as soon
// as it has read the keys; false when it did not within a time that only a
// fault reaches (by default).
inline bool waitForText(QProcess &target, const QString &text, int limitMs = 30000)
{
    target.write("until:" + text.toUtf8().toHex() + "\n");
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = TestTiming::ms(limitMs);
    while (clock.elapsed() < limit) {
        while (target.canReadLine()) {
            if (target.readLine().trimmed() == "reached")
                return true;
        }
        target.waitForReadyRead(int(qMax<qint64>(1, limit - clock.elapsed())));
    }
    return false;
}

// waitForText for a test whose own event loop must keep running meanwhile:
// it waits in the loop, never blocked on the target.
inline bool waitForTextInLoop(QProcess &target, const QString &text, int limitMs = 30000)
{
    target.write("until:" + text.toUtf8().toHex() + "\n");
    QEventLoop loop;
    bool reached = false;
    const auto read = [&] {
        while (target.canReadLine()) {
            if (target.readLine().trimmed() == "reached") {
                reached = true;
                loop.quit();
            }
        }
    };
    const QMetaObject::Connection connection =
        QObject::connect(&target, &QProcess::readyReadStandardOutput, &loop, read);
    QTimer::singleShot(TestTiming::ms(limitMs), &loop, &QEventLoop::quit);
    read();
    if (!reached)
        loop.exec();
    QObject::disconnect(connection);
    return reached;
}

// Asks the target to quit and returns all it saw.
inline Report finishReport(QProcess &target)
{
    target.write("quit\n");
    target.closeWriteChannel();
    if (!target.waitForFinished(TestTiming::ms(10000)))
        return Report();
    return parse(target.readAllStandardOutput());
}

// Units of everything a dictation types: ASCII, Latin-1, many different
// CJK characters (more than a standard map has spare key codes), an emoji
// and a character outside the Basic Multilingual Plane.
inline QString mixedText(int units)
{
    QString text;
    int cjk = 0;
    while (text.size() < units) {
        text += QStringLiteral("Voice ");
        for (int i = 0; i < 6; ++i)
            text += QChar(0x4E00 + (cjk++ * 37) % 0x5000);
        text += QString::fromUtf8(" café ÄÖÜ ½ 42; \U0001F600 \U00020BB7 ");
    }
    text.truncate(units);
    if (text.at(text.size() - 1).isHighSurrogate())
        text.back() = QLatin1Char('.');
    return text;
}

// Units of a Chinese dictation: a new character every fourth unit, beside
// common ones that come back and full-width punctuation, and now and then a
// new character outside the Basic Multilingual Plane. New characters come
// faster than a standard map has spare key codes per settle time.
inline QString cjkHeavyText(int units)
{
    const QString common = QString::fromUtf8("的是了我在有这个，。");
    QString text;
    int fresh = 0;
    int rare = 0;
    for (int i = 0; text.size() < units; ++i) {
        if (i % 50 == 49) {
            const uint outside = 0x20100u + uint(rare++) * 3;
            text += QString::fromUcs4(&outside, 1);
        } else if (i % 4 == 0)
            text += QChar(0x4E00 + (fresh++ * 37) % 0x5000);
        else
            text += common.at((i * 7) % common.size());
    }
    text.truncate(units);
    if (text.at(text.size() - 1).isHighSurrogate())
        text.back() = QChar(0x3002);
    return text;
}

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
