#include "Platform/DesktopWindows.h"

#include "Platform/DesktopWindowsScripted.h"

#include <QGuiApplication>

DesktopWindows *DesktopWindows::instance()
{
    return sharedInstance([]() -> DesktopWindows * {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (DesktopWindows *x11 = createX11DesktopWindows())
                return x11;
        }
        return new ScriptedDesktopWindows;
    });
}
