/*
 * Finds the composing engine in use by running the command-line tools of ibus and then fcitx5, and
 * reports it through looked(). The fcitx5 part is reached only when ibus is not installed or names
 * no composing engine. The steps are chained callbacks, and mLooking stays set across them, so
 * every way out has to clear it and emit looked().
 */
#include "Platform/InputMethodEngine.h"

#include "Platform/SessionBusNames.h"
#include "Platform/ToolProcess.h"

#include <QStandardPaths>
#include <QTimer>

namespace {
// Cuts at the first line feed and trims the rest, so "2\n" gives "2"; empty output gives an empty
// string.
QString firstLine(const QByteArray &printed)
{
    return QString::fromUtf8(printed).section(QLatin1Char('\n'), 0, 0).trimmed();
}
}  // namespace

InputMethodEngine::InputMethodEngine(QObject *parent) : QObject(parent) {}

void InputMethodEngine::look()
{
    if (mLooking)
        return;
    mLooking = true;
    // Each tool finds its own method's bus as the user's programs do.
    const QString ibus = QStandardPaths::findExecutable(QStringLiteral("ibus"));
    if (ibus.isEmpty()) {
        // Goes through the event loop because lookAtFcitx5() emits at once when its tool is
        // missing, and looked() must not arrive inside look().
        QTimer::singleShot(0, this, &InputMethodEngine::lookAtFcitx5);
        return;
    }
    ToolProcess::run(ibus, {QStringLiteral("engine")}, kToolLimitMs, this,
                     [this](const ToolProcess::Result &result) {
                         const QString engine = composingIbus(result.ok, result.output);
                         if (engine.isEmpty()) {
                             lookAtFcitx5();
                             return;
                         }
                         mLooking = false;
                         emit looked(engine);
                     });
}

void InputMethodEngine::lookAtFcitx5()
{
    const QString remote = QStandardPaths::findExecutable(QStringLiteral("fcitx5-remote"));
    const auto done = [this](const QString &engine) {
        // Cleared before the signal, so a slot called directly from it can start a new look.
        mLooking = false;
        emit looked(engine);
    };
    if (remote.isEmpty()) {
        done(QString());
        return;
    }
    // Its tool would have the bus start fcitx5 where it is installed and
    // not running, and fcitx5 takes over from a running ibus: it is asked
    // only while it runs already. Without a bus fcitx5 cannot run, and its
    // tool would abort (a crash report on every dictation).
    SessionBusNames::askOwned(
        QStringLiteral("org.fcitx.Fcitx5"), kToolLimitMs, this, [this, remote, done](bool runs) {
            if (!runs) {
                done(QString());
                return;
            }
            ToolProcess::run(remote, {}, kToolLimitMs, this,
                             [this, remote, done](const ToolProcess::Result &state) {
                                 // Any state but 2 ends the look here and saves the second run of
                                 // the tool.
                                 if (!state.ok || firstLine(state.output) != QLatin1String("2")) {
                                     done(QString());
                                     return;
                                 }
                                 ToolProcess::run(
                                     remote, {QStringLiteral("-n")}, kToolLimitMs, this,
                                     [state, done](const ToolProcess::Result &name) {
                                         // The state is captured by value, since this callback
                                         // runs after the one that received it.
                                         done(name.ok ? composingFcitx5(state.output, name.output)
                                                      : QString());
                                     });
                             });
        });
}

QString InputMethodEngine::composingIbus(bool ok, const QByteArray &printed)
{
    const QString engine = firstLine(printed);
    // "xkb:us::eng" gives an empty string, "libpinyin" comes back unchanged.
    if (!ok || engine.isEmpty() || engine.startsWith(QLatin1String("xkb:")))
        return QString();
    return engine;
}

QString InputMethodEngine::composingFcitx5(const QByteArray &state, const QByteArray &name)
{
    const QString engine = firstLine(name);
    // State "2" with "pinyin" gives "pinyin"; with "keyboard-us" it gives an empty string.
    if (firstLine(state) != QLatin1String("2") || engine.isEmpty()
        || engine.startsWith(QLatin1String("keyboard-")))
        return QString();
    return engine;
}
