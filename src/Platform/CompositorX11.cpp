// X11 backend of Compositor. A compositing manager owns the manager
// selection _NET_WM_CM_S<screen> while it runs (EWMH); XFixes tells every
// change of that selection's owner, also when the owner's window or client
// goes away without giving it up.
#include "Platform/Compositor.h"

#include <QByteArray>
#include <QDebug>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

class X11Compositor : public Compositor
{
public:
    // Takes ownership of display, which the destructor closes. mRunning is already correct when
    // the constructor returns, so isRunning() can be asked at once, without waiting for an event.
    X11Compositor(Display *display, int fixesEventBase)
        : mDisplay(display), mFixesEventBase(fixesEventBase)
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(mDisplay));
        // False makes the server create the atom when it does not exist yet, so the selection can
        // be watched before any compositor has run. On screen 0 the name is "_NET_WM_CM_S0".
        mSelection = XInternAtom(mDisplay, name.constData(), False);
        XFixesSelectSelectionInput(mDisplay, DefaultRootWindow(mDisplay), mSelection,
                                   XFixesSetSelectionOwnerNotifyMask
                                       | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
        // Asked only after the events were selected: a change that comes after this answer still
        // produces an event, whereas the other order would leave a gap.
        mRunning = XGetSelectionOwner(mDisplay, mSelection) != None;
        XFlush(mDisplay);
        mNotifier = new QSocketNotifier(ConnectionNumber(mDisplay), QSocketNotifier::Read, this);
        connect(mNotifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        qDebug().noquote().nospace() << "compositor running: " << (mRunning ? "yes" : "no");
    }
    ~X11Compositor() override
    {
        // The notifier watches the connection's socket, so it has to go before XCloseDisplay
        // closes that descriptor; left to QObject's child cleanup it would outlive it.
        delete mNotifier;
        XCloseDisplay(mDisplay);
    }

    bool isRunning() const override { return mRunning; }

private:
    void readEvents()
    {
        bool changed = false;
        // Empties the whole queue before acting, since one wake-up can stand for several events.
        // XNextEvent would block on an empty queue, hence the XPending check.
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            // Extension events have no fixed numbers: the server assigns the base, and XFixes adds
            // its own offset to it.
            if (event.type == mFixesEventBase + XFixesSelectionNotify)
                changed = true;
        }
        if (!changed)
            return;
        // Asks for the present owner instead of reading it from the events, so a burst of changes
        // ends in one answer. When one manager replaces another, the state may be the same as
        // before and no signal is sent.
        const bool running = XGetSelectionOwner(mDisplay, mSelection) != None;
        if (running == mRunning)
            return;
        mRunning = running;
        qDebug().noquote().nospace() << "compositor running: " << (mRunning ? "yes" : "no");
        emit signalRunningChanged(mRunning);
    }

    Display *mDisplay;
    int mFixesEventBase;
    Atom mSelection = None;
    bool mRunning = false;
    QSocketNotifier *mNotifier = nullptr;
};

}  // namespace

// Gives nullptr when there is no display or the server lacks XFixes. The object is created without
// a parent, so the caller has to delete it.
Compositor *createX11Compositor()
{
    // A connection of its own, so its events never mix with Qt's.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    int major = 0, minor = 0;
    // The XFixes protocol expects a client to announce its version before it makes other requests,
    // so this comes before the constructor selects events.
    XFixesQueryVersion(display, &major, &minor);
    return new X11Compositor(display, eventBase);
}
