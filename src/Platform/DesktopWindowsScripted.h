#pragma once

#include "Platform/DesktopWindows.h"

// A desktop whose answers the test sets.
class ScriptedDesktopWindows : public DesktopWindows
{
public:
    bool hasForeground = false;
    Window foreground;
    QRect desktop;
    bool hasGuiCaret = false;
    QPoint guiCaret;
    bool hasFocusCaret = false;
    QPoint focusCaretPoint;
    bool hasWindowManager = false;
    int desktopShown = 0;  // times showDesktop was asked

    bool foregroundWindow(Window *window) override
    {
        if (hasForeground)
            *window = foreground;
        return hasForeground;
    }
    QRect desktopRect() override { return desktop; }
    bool guiThreadCaret(QPoint *point) override
    {
        if (hasGuiCaret)
            *point = guiCaret;
        return hasGuiCaret;
    }
    bool focusCaret(QPoint *point) override
    {
        if (hasFocusCaret)
            *point = focusCaretPoint;
        return hasFocusCaret;
    }
    bool showDesktop() override
    {
        ++desktopShown;
        return hasWindowManager;
    }
};
