/*
 * Searches the program's own Qt windows and keeps the style as a set of window ids, changing
 * nothing on the windows.
 */
#include "Platform/NativeWindowStyleQt.h"

#include <QGuiApplication>
#include <QWindow>

quint64 QtNativeWindowStyle::findTopLevelWindow(const QString &title)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // handle() is tested first because winId() would create the native window of a QWindow
        // that has none yet.
        if (window->title() == title && window->handle())
            return quint64(window->winId());
    }
    return 0;
}

bool QtNativeWindowStyle::addNoActivateStyle(quint64 window)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *w : windows) {
        if (w->handle() && quint64(w->winId()) == window) {
            mStyled.insert(window);
            return true;
        }
    }
    return false;
}

bool QtNativeWindowStyle::hasNoActivateStyle(quint64 window)
{
    return mStyled.contains(window);
}
