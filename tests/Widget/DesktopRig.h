#pragma once

// The desktop a user runs the program on, on the test's own X display: no
// window manager, openbox, openbox with xcompmgr, or xfwm4 with its own
// compositor on or off; a desktop colour nothing else uses; and what the
// screen shows (the root window's image, as the server has put together
// every window on it), not what a window holds.
#include "TestTiming.h"
#include "XWindowProperties.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

class DesktopRig
{
public:
    // "none", "openbox", "openbox+xcompmgr", "xfwm4" or "xfwm4+compositor".
    static QStringList setups()
    {
        return {QStringLiteral("none"), QStringLiteral("openbox"),
                QStringLiteral("openbox+xcompmgr"), QStringLiteral("xfwm4"),
                QStringLiteral("xfwm4+compositor")};
    }

    DesktopRig() : mDisplay(XOpenDisplay(nullptr)) {}
    ~DesktopRig()
    {
        stop();
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    Display *display() const { return mDisplay; }
    const QString &setup() const { return mSetup; }
    bool managed() const { return mSetup != QLatin1String("none"); }
    bool composited() const { return mSetup.contains(QLatin1Char('+')); }

    // Brings this desktop up in place of the one before; false when it did
    // not come up.
    bool use(const QString &setup)
    {
        if (setup == mSetup && (!managed() || managerRuns()) && compositorRuns() == composited())
            return true;
        // A manager started while the one before still lets go of the
        // display may give up: once more then.
        for (int attempt = 0; attempt < 2; ++attempt)
            if (bringUp(setup))
                return true;
        return false;
    }

private:
    bool bringUp(const QString &setup)
    {
        stop();
        if (!waitFor([&] { return !managerRuns() && !compositorRuns(); }, 10000))
            return false;
        mSetup = setup;
        if (managed()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const bool xfwm4 = setup.startsWith(QLatin1String("xfwm4"));
            if (xfwm4) {
                // Without a session bus its settings fail and it manages
                // nothing.
                mBus.start(QStringLiteral("dbus-daemon"),
                           {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
                if (!mBus.waitForStarted(TestTiming::ms(5000))
                    || !waitFor([&] { return mBus.canReadLine(); }, 5000))
                    return false;
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString::fromUtf8(mBus.readLine()).trimmed());
                start(mManager, QStringLiteral("xfwm4"),
                      {composited() ? QStringLiteral("--compositor=on")
                                    : QStringLiteral("--compositor=off"),
                       QStringLiteral("--sm-client-disable")},
                      env);
            } else {
                start(mManager, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env);
            }
            if (!mManager.waitForStarted(TestTiming::ms(5000))
                || !waitFor([&] { return managerRuns(); }, 10000))
                return false;
            if (composited() && !xfwm4) {
                start(mCompositor, QStringLiteral("xcompmgr"), {}, env);
                if (!mCompositor.waitForStarted(TestTiming::ms(5000)))
                    return false;
            }
        }
        if (!waitFor([&] { return compositorRuns() == composited(); }, 10000))
            return false;
        setDesktopColour();
        return true;
    }

public:
    void stop()
    {
        for (QProcess *p : {&mCompositor, &mManager, &mBus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(TestTiming::ms(5000))) {
                    p->kill();
                    p->waitForFinished(TestTiming::ms(5000));
                }
            }
        }
        mSetup = QStringLiteral("none");
    }

    // The desktop's colour, where no window lies: nothing the program draws
    // has it. xcompmgr paints the root's picture, xfwm4 its own backdrop, so
    // under those it reads the desktop where no window lies.
    QColor desktopColour() { return pixel(QPoint(1, 1)); }

    // What the screen shows in this rectangle of the root window.
    QImage screen(const QRect &rect)
    {
        const Window root = DefaultRootWindow(mDisplay);
        XSync(mDisplay, False);
        XImage *image = XGetImage(mDisplay, root, rect.x(), rect.y(), unsigned(rect.width()),
                                  unsigned(rect.height()), AllPlanes, ZPixmap);
        QImage shown(rect.size(), QImage::Format_RGB32);
        if (!image) {
            shown.fill(Qt::black);
            return shown;
        }
        for (int y = 0; y < rect.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
            for (int x = 0; x < rect.width(); ++x)
                line[x] = 0xff000000u | (XGetPixel(image, x, y) & 0xffffffu);
        }
        XDestroyImage(image);
        return shown;
    }
    QColor pixel(const QPoint &at) { return screen(QRect(at, QSize(1, 1))).pixelColor(0, 0); }

    bool managerRuns() { return XWindowProperties::managerRuns(mDisplay); }
    bool compositorRuns()
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(mDisplay));
        return XGetSelectionOwner(mDisplay, XInternAtom(mDisplay, name.constData(), False)) != None;
    }

    static bool waitFor(const std::function<bool()> &done, int ms)
    {
        return QTest::qWaitFor(done, TestTiming::ms(ms));
    }

    static constexpr QRgb kDesktop = 0xffff00ff;

private:
    static void start(QProcess &process, const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env)
    {
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessEnvironment(env);
        // openbox warns about the menu file a menu generator would write,
        // xfwm4 about its settings.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
    }

public:
    // As xsetroot does; on this connection, which lives as long as the test,
    // so the server keeps it.
    void setDesktopColour(QRgb colour = kDesktop)
    {
        const Window root = DefaultRootWindow(mDisplay);
        XSetWindowBackground(mDisplay, root, colour & 0xffffffu);
        XClearWindow(mDisplay, root);
        XSync(mDisplay, False);
    }

private:
    Display *mDisplay;
    QString mSetup = QStringLiteral("none");
    QProcess mManager;
    QProcess mCompositor;
    QProcess mBus;  // xfwm4's session bus, where it finds its settings daemon
};
