#pragma once

#include "Platform/SingleInstance.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// The program's hands on the rest of the desktop: the caret of the focused
// application, typed text and key chords, the foreground window, and
// Simplified-to-Traditional conversion of results.
class WinUtils : public SingleInstance<WinUtils>
{
public:
    static WinUtils *getInstance();

    QPoint getGuiThreadCaretPos();
    QPoint getFocusCaretPos();
    // (0, 0) or any point with x <= 0 or y <= 0 means "no caret".
    QPoint getCaretPos();

    // A screen of the desktop: all of it, and its work area (what the task
    // bar and the panels leave free).
    struct Screen
    {
        QRect geometry;
        QRect workArea;
    };
    // The desktop's screens, the primary first.
    QList<Screen> getScreens();
    // The primary screen's work area.
    QRect getScreenRect();
    // The work area of the screen that holds point, else of the screen
    // nearest to it: a window placed beside the caret or the selection stays
    // on that screen and clear of its panels.
    QRect getScreenRect(const QPoint &point);

    void pressWinD();
    void pressWinC();
    void pressCtrlA();
    void pressCtrlC();
    void pressCtrlX();
    void pressCtrlV();
    void pressBackspace();
    void pressEnter();
    void pressDelete();

    void sendUnicode(wchar_t unit);
    // The units to be sent next, from the next one on (the typing backend
    // may make ready for several at once).
    void expectUnicode(const QString &upcoming);
    // Milliseconds before unit can be sent without risk to the characters
    // sent before it; 0 when it can go now.
    int unicodeDelayMs(wchar_t unit);
    // Keys go only while the focus is in this top-level window (0: any);
    // whether the last key was refused because it had left.
    void guardFocus(quint64 topWindow);
    bool focusRefused() const;
    // Once, after keys sent did not come back from the input method.
    bool takeKeysNotBack();
    // Types up to the first NUL, one UTF-16 unit at a time with a pause
    // after each so the receiving program takes them in one by one.
    void sendUnicodeString(const QString &text);

    QString getForegroundClassName();
    // Tells the foreground window (the one the keyboard focus is in) from
    // any other; 0 when there is none. Asked of the desktop each time.
    quint64 getForegroundWindowId();
    bool isForegroundFullScreen();
    // Whether the foreground window is a terminal emulator's, where Ctrl+C
    // interrupts the program running inside.
    bool isForegroundTerminal();
    bool isWindows10();

    QString Simp2Trad(const QString &text);
    QString Simp2TradBIG5(const QString &text);

    bool fileExists(const QString &name);

    // The exit flags a caller may give exitWindows (the force flags are
    // added by exitWindows itself).
    static constexpr unsigned ExitLogOff = 0;
    static constexpr unsigned ExitShutdown = 1;
    static constexpr unsigned ExitReboot = 2;
    static constexpr unsigned ExitPowerOff = 8;
    // False for any other flags, else whether the request was handed on.
    bool exitWindows(unsigned flags, bool force);
    bool enableShutdownPrivilege();
    bool logOff();
    bool reboot();
    bool shutDown();
    bool hibernate();
    bool lockScreen();

    // The pause after each typed unit, 10 ms unless a test shortens it.
    static void setTypingPauseForTest(int milliseconds);
    // One screen whose whole rectangle is the work area that getScreenRect
    // answers; a null rectangle ends it.
    static void setScreenRectForTest(const QRect &rect);
    // The screens that getScreens answers, the primary first; an empty list
    // ends it.
    static void setScreensForTest(const QList<Screen> &screens);
    static int typingPause();

private:
    WinUtils() = default;
    void pressChord(int modifier, int key);
    void pressKey(int key);
};
