/*
 * Picks the window backend when the shared instance is made: X11 on xcb if a display opens, else
 * Qt's.
 */
#include "Platform/NativeWindowStyle.h"

#include "Platform/NativeWindowStyleQt.h"

#include <QGuiApplication>

NativeWindowStyle *NativeWindowStyle::instance()
{
    return sharedInstance([]() -> NativeWindowStyle * {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (NativeWindowStyle *x11 = createX11NativeWindowStyle())
                return x11;
        }
        return new QtNativeWindowStyle;
    });
}
