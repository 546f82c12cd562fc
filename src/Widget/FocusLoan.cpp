#include "Widget/FocusLoan.h"

#include "Platform/NativeWindowStyle.h"
#include "Utils/Intervals.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QString hex(quint64 handle)
{
    return QStringLiteral("0x") + QString::number(handle, 16);
}

// The flag on the native window as well: a window already made takes it
// without being made again, as a hidden and shown one would.
void setAcceptsFocus(QWidget *window, bool accepts)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    window->overrideWindowFlags(flags);
    if (QWindow *native = window->windowHandle())
        native->setFlags(flags);
}

// A window that takes no input but offers WM_TAKE_FOCUS is still focused
// by a window manager when clicked (openbox then gives the focus to none
// of the windows, and the user's next key is lost): before each showing,
// the native window offers no WM_TAKE_FOCUS. Made again when its flags
// change, it loses that, hence every time.
class NoTakeFocus : public QObject
{
public:
    explicit NoTakeFocus(QWidget *window) : QObject(window), mWindow(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mWindow && event->type() == QEvent::Show
            && mWindow->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
            NativeWindowStyle *style = NativeWindowStyle::instance();
            const quint64 native = quint64(mWindow->winId());
            if (!style->hasNoActivateStyle(native))
                style->addNoActivateStyle(native);
        }
        return false;
    }

private:
    QWidget *mWindow;
};

}  // namespace

void setNoFocusWindowFlags(QWidget *window, Qt::WindowFlags flags)
{
    window->setWindowFlags(flags | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->installEventFilter(new NoTakeFocus(window));
}

FocusLoan::FocusLoan(QWidget *window) : QObject(window), mWindow(window)
{
    window->installEventFilter(this);
}

void FocusLoan::borrow()
{
    if (!mOut) {
        DesktopWindows::Window focus;
        mLender = DesktopWindows::Window();
        if (DesktopWindows::instance()->foregroundWindow(&focus) && !focus.isDesktopOrShell
            && !DesktopWindows::isOwnWindow(focus.handle))
            mLender = focus;
        mOut = true;
        qDebug().noquote().nospace() << "FocusLoan: " << mWindow->objectName()
                                     << " takes the focus from window " << hex(mLender.handle);
    }
    setAcceptsFocus(mWindow, true);
    mWindow->activateWindow();
}

bool FocusLoan::lenderHoldsFocus() const
{
    // Asked every poll: the cheap look, not the window's whole description.
    return DesktopWindows::instance()->focusWindow() == mLender.handle;
}

void FocusLoan::end()
{
    mOut = false;
    if (mWait)
        mWait->stop();
    setAcceptsFocus(mWindow, false);
}

void FocusLoan::handBack(QObject *context, const std::function<void(bool)> &done)
{
    if (!mOut) {
        done(true);
        return;
    }
    const bool given = mLender.handle != 0 && DesktopWindows::instance()->giveFocus(mLender);
    if (!given) {
        qDebug().noquote().nospace()
            << "FocusLoan: window " << hex(mLender.handle) << " is gone, the focus stays";
        end();
        done(false);
        return;
    }
    qDebug().noquote().nospace() << "FocusLoan: the focus goes back to window "
                                 << hex(mLender.handle);
    if (lenderHoldsFocus()) {
        end();
        done(true);
        return;
    }
    // A window manager moves the focus when it gets to the request.
    mContext = context;
    mDone = done;
    if (!mWait) {
        mWait = new QTimer(this);
        mWait->setInterval(Intervals::ms(kHandBackPollMs));
    }
    mWait->disconnect();
    mSince.start();
    connect(mWait, &QTimer::timeout, this, [this] {
        const bool back = lenderHoldsFocus();
        if (!back && mSince.elapsed() < kHandBackWaitMs)
            return;
        if (!back)
            qDebug().noquote().nospace()
                << "FocusLoan: window " << hex(mLender.handle) << " did not take the focus back";
        end();
        const std::function<void(bool)> call = mDone;
        mDone = nullptr;
        if (mContext)
            call(back);
    });
    mWait->start();
}

bool FocusLoan::eventFilter(QObject *watched, QEvent *event)
{
    // Hidden while the loan is out and no send waits for it: the focus
    // goes back without waiting, so it does not fall to the desktop.
    if (watched == mWindow && event->type() == QEvent::Hide && mOut
        && !(mWait && mWait->isActive())) {
        if (mLender.handle != 0 && DesktopWindows::instance()->giveFocus(mLender))
            qDebug().noquote().nospace()
                << "FocusLoan: the focus goes back to window " << hex(mLender.handle);
        end();
    }
    return QObject::eventFilter(watched, event);
}
