#pragma once

// A private accessibility bus for the tests: a session bus of its own with
// at-spi-bus-launcher on it, which starts the accessibility bus and its
// registry. Processes given environment() find it the way a desktop
// session's programs find theirs (org.a11y.Bus on the session bus, and the
// bus address on the X root window). That property is seen by every
// program on the display: tests that start it run on a display of their own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class AccessibilityBus
{
public:
    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Starts both and waits until the accessibility bus answers; false with
    // error() saying why.
    bool start();
    void stop();
    QString error() const { return mError; }
    QString sessionAddress() const { return mSession; }
    // The accessibility bus itself (what org.a11y.Bus.GetAddress answers).
    QString address() const { return mAddress; }
    // base with this session bus, and Qt's accessibility on.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Whether anyone registered for accessibility events yet.
    bool hasEventListeners() const;

private:
    QTemporaryDir mRuntime;
    QProcess mDaemon;
    QProcess mLauncher;
    QString mSession;
    QString mAddress;
    QString mError;
};
