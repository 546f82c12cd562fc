#pragma once

#include "Platform/DesktopWindows.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// Sets flags on a window that shows beside the user's work: it is shown
// without being activated and never takes the keyboard focus, under any
// window manager, also when clicked (on X11: WM_HINTS input False,
// _NET_WM_USER_TIME 0 and no WM_TAKE_FOCUS).
void setNoFocusWindowFlags(QWidget *window, Qt::WindowFlags flags);

// The keyboard focus lent to such a window while the user edits in it. The
// loan remembers the application window that held the focus, and the focus
// goes back to that window before the window sends its text there, or when
// it hides: never to the desktop or to whatever lies under the pointer.
class FocusLoan : public QObject
{
    Q_OBJECT
public:
    explicit FocusLoan(QWidget *window);

    // Lets the window take the focus and asks for it. The window that had
    // the focus is remembered unless a loan is already out.
    void borrow();
    bool isOut() const { return mOut; }
    // The window the focus came from; handle 0 when it rested on none of
    // the user's windows.
    const DesktopWindows::Window &lender() const { return mLender; }

    // Gives the focus back and ends the loan; done(true) once the lender
    // holds the focus, or at once when no loan is out. done(false) when the
    // lender is gone, there was none, or it did not take the focus within
    // kHandBackWaitMs: the focus stays where it is then. done runs only
    // while context lives.
    void handBack(QObject *context, const std::function<void(bool)> &done);

    static constexpr int kHandBackWaitMs = 1000;
    static constexpr int kHandBackPollMs = 10;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void end();
    bool lenderHoldsFocus() const;

    QWidget *mWindow;
    bool mOut = false;
    DesktopWindows::Window mLender;
    QTimer *mWait = nullptr;
    QPointer<QObject> mContext;
    std::function<void(bool)> mDone;
    QElapsedTimer mSince;
};
