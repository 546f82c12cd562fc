#pragma once

#include "TestTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
// Before Xlib, whose macros (Status, Bool) break the Qt headers after it.
#include <QtTest>

#include <X11/Xlib.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

// Waits (polling, with a bound only a fault reaches) until done() holds.
inline bool pollUntil(const std::function<bool()> &done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > TestTiming::ms(limitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// What is missing here for a session (empty: nothing); with pinyin, for
// one whose engine can be switched to libpinyin too.
inline QString inputMethodMissing(bool pinyin)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()
        || (pinyin
            && !QFileInfo::exists(QStringLiteral("/usr/share/ibus/component/libpinyin.xml"))))
        return pinyin ? QStringLiteral("needs ibus, ibus-libpinyin and dbus-run-session "
                                       "(tools/install-deps.sh --tests)")
                      : QStringLiteral("needs ibus-daemon and dbus-run-session for an input "
                                       "method (tools/install-deps.sh --tests)");
    return QString();
}

inline QString fcitx5Missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("fcitx5")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        return QStringLiteral("needs fcitx5 and dbus-run-session (tools/install-deps.sh --tests)");
    return QString();
}

// An input method: ibus (or fcitx5) on a session bus of its own, with a
// home of its own; on a display, with its XIM front end, through which keys
// go only in programs started with XMODIFIERS=@im=ibus (@im=fcitx). The
// method can be killed and started again on the same bus.
class InputMethod
{
public:
    enum Kind { Ibus, Fcitx5 };
    explicit InputMethod(Kind kind = Ibus) : mKind(kind) {}
    ~InputMethod()
    {
        stopMethod(SIGTERM);
        for (const pid_t pid : descendants(pid_t(mSession.processId())))
            ::kill(pid, SIGCONT);
        if (mSessionChild > 0)
            ::kill(mSessionChild, SIGTERM);
        if (!mSession.waitForFinished(TestTiming::ms(5000))) {
            for (const pid_t pid : descendants(pid_t(mSession.processId())))
                ::kill(pid, SIGKILL);
            mSession.kill();
            mSession.waitForFinished(2000);
        }
    }

    // Empty once it serves the display (with none, once its clients can
    // reach it), else what went wrong.
    QString start(Display *display)
    {
        if (!mHome.isValid())
            return QStringLiteral("no home for the input method");
        mDisplay = display;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = mHome.path();
        for (const char *dir : {"config", "cache", "data", "runtime"})
            QDir(home).mkpath(QString::fromLatin1(dir));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // Its own parts find it through this, when set.
        environment.remove(QStringLiteral("IBUS_ADDRESS"));
        mEnvironment = environment;
        mSession.setProcessEnvironment(environment);
        mSession.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mSession.setStandardOutputFile(QProcess::nullDevice());
        // The bus lives as long as its child: one that waits, so that the
        // method can end and start again on it.
        mSession.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral("sleep"), QStringLiteral("infinity")});
        if (!mSession.waitForStarted(TestTiming::ms(5000)))
            return QStringLiteral("dbus-run-session did not start");
        if (!pollUntil(
                [&] {
                    mSessionChild = childNamed(pid_t(mSession.processId()), "sleep");
                    return mSessionChild > 0 && !busAddress().isEmpty();
                },
                20000))
            return QStringLiteral("dbus-run-session gave no bus within 20 s");
        mEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
        return startMethod();
    }

    // Kills the method and its parts at once, as a crash does.
    void kill() { stopMethod(SIGKILL); }
    // Starts it again on the same bus; empty once it serves again.
    QString restart()
    {
        stopMethod(SIGKILL);
        return startMethod();
    }

    // Where its clients reach it: what ibus-daemon wrote for them.
    QString address() const
    {
        const QDir bus(mHome.path() + QStringLiteral("/config/ibus/bus"));
        for (const QString &name : bus.entryList(QDir::Files)) {
            QFile file(bus.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("IBUS_ADDRESS="))
                    return QString::fromUtf8(line.mid(13).trimmed());
            }
        }
        return QString();
    }

    // The session bus the method runs on, as its programs have it.
    QString busAddress() const
    {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(mSessionChild));
        if (mSessionChild <= 0 || !environ.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray &entry : environ.readAll().split('\0')) {
            if (entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                return QString::fromUtf8(entry.mid(25));
        }
        return QString();
    }
    // Whether the method still runs.
    bool running() const
    {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(mDaemon));
        return mDaemon > 0 && comm.open(QIODevice::ReadOnly)
               && comm.readAll().trimmed() == daemonName();
    }
    pid_t daemonPid() const { return mDaemon; }

    // Switches the engine, as the user does with "ibus engine"; true once
    // the tool has ended.
    bool setEngine(const QString &name) const
    {
        QProcess ibus;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("IBUS_ADDRESS"), address());
        // It writes the choice to the user's settings: no session bus here.
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        ibus.setProcessEnvironment(environment);
        ibus.setStandardErrorFile(QProcess::nullDevice());
        ibus.start(QStringLiteral("ibus"), {QStringLiteral("engine"), name});
        return ibus.waitForFinished(TestTiming::ms(10000));
    }

    // Stops or continues the method; keys wait in it meanwhile.
    void hold(bool stop) { ::kill(mDaemon, stop ? SIGSTOP : SIGCONT); }

private:
    QByteArray daemonName() const { return mKind == Ibus ? "ibus-daemon" : "fcitx5"; }

    QString startMethod()
    {
        QStringList arguments;
        QString program;
        if (mKind == Ibus) {
            program = QStringLiteral("ibus-daemon");
            arguments = QStringList{QStringLiteral("--replace"), QStringLiteral("--panel=disable"),
                                    QStringLiteral("--emoji-extension=disable")};
            if (mDisplay)
                arguments.append(QStringLiteral("--xim"));
        } else {
            program = QStringLiteral("fcitx5");
            // Without its panel and tray parts, which want a desktop.
            arguments = QStringList{QStringLiteral("--replace"),
                                    QStringLiteral("--disable=classicui,kimpanel,notificationitem,"
                                                   "notifications,wayland,waylandim,clipboard")};
        }
        QProcessEnvironment environment = mEnvironment;
        if (mDisplay)
            environment.insert(QStringLiteral("DISPLAY"),
                               QString::fromLocal8Bit(DisplayString(mDisplay)));
        mMethod.reset(new QProcess);
        mMethod->setProcessEnvironment(environment);
        mMethod->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mMethod->setStandardOutputFile(QProcess::nullDevice());
        if (mKind == Fcitx5)
            mMethod->setStandardErrorFile(QProcess::nullDevice());
        mMethod->start(program, arguments);
        if (!mMethod->waitForStarted(TestTiming::ms(5000)))
            return program + QStringLiteral(" did not start");
        mDaemon = pid_t(mMethod->processId());
        const Atom server =
            mDisplay
                ? XInternAtom(mDisplay, mKind == Ibus ? "@server=ibus" : "@server=fcitx", False)
                : None;
        const bool ready = pollUntil(
            [&] {
                if (!running())
                    return false;
                if (mDisplay)
                    return XGetSelectionOwner(mDisplay, server) != None;
                return mKind == Fcitx5 || !address().isEmpty();
            },
            20000);
        if (ready)
            return QString();
        return mDisplay ? program + QStringLiteral(" served no XIM within 20 s")
                        : program + QStringLiteral(" wrote no address within 20 s");
    }

    void stopMethod(int signal)
    {
        if (!mMethod)
            return;
        const QVector<pid_t> parts = descendants(mDaemon);
        ::kill(mDaemon, SIGCONT);
        ::kill(mDaemon, signal);
        for (const pid_t pid : parts) {
            ::kill(pid, SIGCONT);
            ::kill(pid, signal);
        }
        if (!mMethod->waitForFinished(TestTiming::ms(5000))) {
            mMethod->kill();
            mMethod->waitForFinished(2000);
        }
        // Its XIM front end is gone when the selection has no owner.
        if (mDisplay) {
            const Atom server =
                XInternAtom(mDisplay, mKind == Ibus ? "@server=ibus" : "@server=fcitx", False);
            pollUntil([&] { return XGetSelectionOwner(mDisplay, server) == None; }, 5000);
        }
        mMethod.reset();
        mDaemon = 0;
    }

    static QVector<pid_t> descendants(pid_t root)
    {
        QVector<pid_t> found;
        if (root <= 0)
            return found;
        QVector<pid_t> parents = {root};
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (int round = 0; round < 4; ++round) {
            for (const QString &entry : entries) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
                if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray line = stat.readAll();
                const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
                const pid_t pid = pid_t(entry.toInt());
                if (fields.size() > 1 && parents.contains(pid_t(fields.at(1).toInt()))
                    && !found.contains(pid)) {
                    found.append(pid);
                    parents.append(pid);
                }
            }
        }
        return found;
    }
    static pid_t childNamed(pid_t session, const QByteArray &name)
    {
        for (const pid_t pid : descendants(session)) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
                return pid;
        }
        return 0;
    }

    Kind mKind;
    Display *mDisplay = nullptr;
    QTemporaryDir mHome;
    QProcess mSession;
    QProcessEnvironment mEnvironment;
    QScopedPointer<QProcess> mMethod;
    pid_t mSessionChild = 0;
    pid_t mDaemon = 0;
};
