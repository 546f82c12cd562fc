#include "Platform/InputMethodEngine.h"

#include "Platform/ToolProcess.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {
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
        mLooking = false;
        emit looked(engine);
    };
    // fcitx5 is reached over the session bus; without one its tool aborts
    // (a crash report on every dictation) where it could say nothing.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const bool sessionBus =
        !qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty()
        || (!runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus"));
    if (remote.isEmpty() || !sessionBus) {
        done(QString());
        return;
    }
    ToolProcess::run(
        remote, {}, kToolLimitMs, this, [this, remote, done](const ToolProcess::Result &state) {
            if (!state.ok || firstLine(state.output) != QLatin1String("2")) {
                done(QString());
                return;
            }
            ToolProcess::run(remote, {QStringLiteral("-n")}, kToolLimitMs, this,
                             [state, done](const ToolProcess::Result &name) {
                                 done(name.ok ? composingFcitx5(state.output, name.output)
                                              : QString());
                             });
        });
}

QString InputMethodEngine::composingIbus(bool ok, const QByteArray &printed)
{
    const QString engine = firstLine(printed);
    if (!ok || engine.isEmpty() || engine.startsWith(QLatin1String("xkb:")))
        return QString();
    return engine;
}

QString InputMethodEngine::composingFcitx5(const QByteArray &state, const QByteArray &name)
{
    const QString engine = firstLine(name);
    if (firstLine(state) != QLatin1String("2") || engine.isEmpty()
        || engine.startsWith(QLatin1String("keyboard-")))
        return QString();
    return engine;
}
