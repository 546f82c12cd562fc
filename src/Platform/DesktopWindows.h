#pragma once

#include "Platform/SingleInstance.h"

#include <QPoint>
#include <QRect>
#include <QString>

// What the program asks of the desktop about other applications' windows:
// the foreground window's class and rectangle, the text caret, and where the
// keyboard's input focus is, to hand it back to a window.
class DesktopWindows : public SingleInstance<DesktopWindows>
{
public:
    struct Window
    {
        QString className;
        QRect rect;  // screen coordinates
        bool isDesktopOrShell = false;
        quint64 handle = 0;  // tells windows apart; 0 when unknown
        // The window inside it that holds the input focus; 0 when unknown.
        quint64 focus = 0;
        qint64 pid = 0;  // the process it belongs to; 0 when unknown
    };

    virtual ~DesktopWindows() = default;

    // False when there is no foreground window: the top-level window that
    // holds the keyboard's input focus now (not what the window manager
    // last announced), with the window inside it that holds it.
    virtual bool foregroundWindow(Window *window) = 0;
    // The foreground window's handle, 0 when there is none; asked afresh
    // each time, and cheaply, for a check before every typed key.
    virtual quint64 focusWindow()
    {
        Window window;
        return foregroundWindow(&window) ? window.handle : 0;
    }
    // The rectangle of the whole desktop (all screens).
    virtual QRect desktopRect() = 0;
    // Lower right corner of the foreground thread's caret, screen coordinates.
    virtual bool guiThreadCaret(QPoint *point) = 0;
    // Upper left corner of the caret of the focus window, screen coordinates.
    virtual bool focusCaret(QPoint *point) = 0;

    // Whether the object that holds the input focus is a password field;
    // false where that cannot be told.
    virtual bool focusIsPasswordField() { return false; }

    // Whether the window is still on the screen.
    virtual bool isWindowShown(quint64 handle) = 0;
    // Gives the input focus to window (its focus window where it has one):
    // asks the window manager where one runs, else sets it. False when the
    // window is gone.
    virtual bool giveFocus(const Window &window) = 0;
    // Has the window manager show the desktop (every window out of the
    // way); false when no window manager that offers it answers.
    virtual bool showDesktop() = 0;

    // A window of this program (one that exists on the display).
    static bool isOwnWindow(quint64 handle);

    // X11 on the xcb platform, else a desktop with no windows; tests may
    // replace it (ownership stays with the caller, nullptr restores it).
    static DesktopWindows *instance();
};

// Defined in DesktopWindowsX11.cpp; nullptr without a display.
DesktopWindows *createX11DesktopWindows();
