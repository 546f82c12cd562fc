#pragma once

// Desktops for the windows placed beside the caret or the selection, by
// name, for WinUtils::setScreensForTest: work areas that do not start at the
// origin and a second screen beside the primary one.

#include "Utils/WinUtils.h"

#include <QList>
#include <QString>

namespace FakeScreens {

using Screens = QList<WinUtils::Screen>;

// "one screen": 1920 x 1040, the task bar below it.
// "panel on the left": a panel along the left edge to x 64.
// "task bar at the top": 40 px high.
// "two screens": the primary as "one screen", a second 1280 x 1024 right of
//     it with a 40 px task bar of its own.
// "screen left of the primary": a second 1280 x 1024 left of and above the
//     primary, its panel 28 px at its top.
// "primary right of another": the primary (1920 x 1040 work area) stands
//     right of a screen of the same size.
inline Screens named(const QString &name)
{
    const QRect primary(0, 0, 1920, 1080);
    const WinUtils::Screen one{primary, QRect(0, 0, 1920, 1040)};
    if (name == QLatin1String("panel on the left"))
        return {{primary, QRect(64, 0, 1856, 1080)}};
    if (name == QLatin1String("task bar at the top"))
        return {{primary, QRect(0, 40, 1920, 1040)}};
    if (name == QLatin1String("two screens"))
        return {one, {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 984)}};
    if (name == QLatin1String("screen left of the primary"))
        return {one, {QRect(-1280, -200, 1280, 1024), QRect(-1280, -172, 1280, 996)}};
    if (name == QLatin1String("primary right of another"))
        return {{QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1040)},
                {primary, QRect(0, 0, 1920, 1040)}};
    return {one};
}

}  // namespace FakeScreens
