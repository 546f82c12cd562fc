/*
 * Chooses the compositor object by platform, falling back to CompositorFixed when xcb yields none,
 * so the factory never returns null.
 */
#include "Platform/Compositor.h"

#include "Platform/CompositorFixed.h"

#include <QGuiApplication>

Compositor *Compositor::instance()
{
    return sharedInstance([]() -> Compositor * {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (Compositor *x11 = createX11Compositor())
                return x11;
        }
        return new CompositorFixed(true);
    });
}
