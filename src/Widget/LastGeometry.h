#pragma once

#include <QPoint>
#include <QWidget>

// Whether a top-level window has a last place on the screen: it has been shown
// at least once. Before its first show Qt still answers a geometry (a menu's
// is 0,0 100x30, a dialog's its form's), a place the window never was.
// The native window is made by the first show and kept after hiding.
inline bool hasBeenShown(const QWidget *window)
{
    return window && window->windowHandle() != nullptr;
}

// Whether the window's last geometry holds the point, shown now or not.
inline bool lastGeometryContains(const QWidget *window, const QPoint &point)
{
    return hasBeenShown(window) && window->geometry().contains(point);
}
