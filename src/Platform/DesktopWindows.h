#pragma once

#include "Platform/SingleInstance.h"

#include <QPoint>
#include <QRect>
#include <QString>

// What the program asks of the desktop about other applications' windows:
// the foreground window's class and rectangle, and the text caret.
class DesktopWindows : public SingleInstance<DesktopWindows>
{
public:
    struct Window
    {
        QString className;
        QRect rect;  // screen coordinates
        bool isDesktopOrShell = false;
        quint64 handle = 0;  // tells windows apart; 0 when unknown
    };

    virtual ~DesktopWindows() = default;

    // False when there is no foreground window: the one that holds the
    // keyboard focus (or its top-level window).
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

    // X11 on the xcb platform, else a desktop with no windows; tests may
    // replace it (ownership stays with the caller, nullptr restores it).
    static DesktopWindows *instance();
};

// Defined in DesktopWindowsX11.cpp; nullptr without a display.
DesktopWindows *createX11DesktopWindows();
