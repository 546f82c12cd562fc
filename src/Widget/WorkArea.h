#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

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

// Where a window of size goes to sit in the area's corner nearest the tray
// icon, so it opens at the icon's edge; an unknown icon gives the bottom-right.
inline QPoint nearestCorner(const QRect &area, const QSize &size, const QRect &icon)
{
    if (!icon.isValid())
        return bottomRight(area, size);
    const QPoint centre = icon.center();
    const bool right = centre.x() - area.left() >= area.left() + area.width() - centre.x();
    const bool bottom = centre.y() - area.top() >= area.top() + area.height() - centre.y();
    QPoint at = area.topLeft()
                + QPoint(right ? area.width() - size.width() : 0,
                         bottom ? area.height() - size.height() : 0);
    // A tray inside the area (no task bar reserves room for it) stays in
    // sight: the window stands beside the icon.
    if (QRect(at, size).intersects(icon))
        at.setY(bottom ? icon.top() - size.height() : icon.bottom() + 1);
    return at;
}

// Where a window of size at wanted goes to lie wholly inside the area: moved
// in by as little as it takes (a window larger than the area keeps its top
// left corner in it).
inline QPoint inside(const QRect &area, const QSize &size, const QPoint &wanted)
{
    const int x = qMax(area.left(), qMin(wanted.x(), area.left() + area.width() - size.width()));
    const int y = qMax(area.top(), qMin(wanted.y(), area.top() + area.height() - size.height()));
    return QPoint(x, y);
}

// Where a window of size goes to sit in the area's middle (integer halves).
inline QPoint centred(const QRect &area, const QSize &size)
{
    return area.topLeft()
           + QPoint(area.width() / 2 - size.width() / 2, area.height() / 2 - size.height() / 2);
}

}  // namespace WorkArea
