/*
 * Chooses the desktop backend, X11 on the xcb platform and otherwise a ScriptedDesktopWindows with
 * nothing set, and recognises the program's own windows.
 */
#include "Platform/DesktopWindows.h"

#include "Platform/DesktopWindowsScripted.h"

#include <QGuiApplication>
#include <QWindow>

DesktopWindows *DesktopWindows::instance()
{
    return sharedInstance([]() -> DesktopWindows * {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The X11 backend can fail to start; control then falls through to the scripted one,
            // so a backend is created either way.
            if (DesktopWindows *x11 = createX11DesktopWindows())
                return x11;
        }
        return new ScriptedDesktopWindows;
    });
}

bool DesktopWindows::isOwnWindow(quint64 handle)
{
    if (handle == 0)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow *own : windows) {
        // Only windows that exist on the display: winId() would make one.
        if (own->handle() && quint64(own->winId()) == handle)
            return true;
    }
    return false;
}
