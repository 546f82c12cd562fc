/*
 * Answers the DesktopWindows questions from public fields instead of a real display. The has...
 * flags decide whether a query succeeds, and a failed query leaves the caller's variable
 * untouched. With its defaults it is a desktop without windows, the state in which
 * DesktopWindows::instance() uses it as a fallback.
 */
#pragma once

#include "Platform/DesktopWindows.h"

#include <QList>
#include <QSet>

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
    // The input focus is on the foreground window; giveFocus makes its
    // window the foreground unless it is gone.
    QSet<quint64> gone;
    // Every handle passed to giveFocus(), in order, including those it refused.
    QList<quint64> focusGiven;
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
    bool passwordFocus = false;
    bool focusIsPasswordField() override { return passwordFocus; }
    // Any handle other than 0 counts as shown until it is put into gone; it need not have been the
    // foreground before.
    bool isWindowShown(quint64 handle) override { return handle != 0 && !gone.contains(handle); }
    bool giveFocus(const Window &window) override
    {
        focusGiven.append(window.handle);
        if (!isWindowShown(window.handle))
            return false;
        // Later foregroundWindow() and focusWindow() calls report this window, as after a real
        // change of focus.
        foreground = window;
        hasForeground = true;
        return true;
    }
    bool showDesktop() override
    {
        ++desktopShown;
        return hasWindowManager;
    }
};
