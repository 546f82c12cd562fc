#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Places windows in the work area (the screen less the task bar) that
// WinUtils::getScreenRect answers. That area need not start at the desktop's
// origin: a task bar at the top or the left moves its corner, and so does a
// primary screen that stands right of or below another.
namespace WorkArea {

// Where a window of size goes to sit in the area's bottom-right corner.
inline QPoint bottomRight(const QRect &area, const QSize &size)
{
    return area.topLeft() + QPoint(area.width() - size.width(), area.height() - size.height());
}

// Where a window of size goes to sit in the area's middle (integer halves).
inline QPoint centred(const QRect &area, const QSize &size)
{
    return area.topLeft()
           + QPoint(area.width() / 2 - size.width() / 2, area.height() / 2 - size.height() / 2);
}

}  // namespace WorkArea
