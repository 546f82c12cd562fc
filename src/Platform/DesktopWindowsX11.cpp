// X11 backend of DesktopWindows. The foreground window is the top-level
// window of the keyboard focus: the window manager's active window may lag
// seconds behind it, and without one nobody sets it. X has no caret that
// other clients can ask for: the caret is the one the applications report
// on the accessibility bus, and counts only while its application owns the
// foreground window.
#include "Platform/AccessibleCaret.h"
#include "Platform/DesktopWindows.h"
#include "Platform/X11Errors.h"
#include "Platform/X11Focus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

class X11DesktopWindows : public DesktopWindows
{
public:
    explicit X11DesktopWindows(Display *display) : mDisplay(display)
    {
        mActiveAtom = XInternAtom(mDisplay, "_NET_ACTIVE_WINDOW", False);
        mTypeAtom = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE", False);
        mDesktopTypeAtom = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        mPidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        mCheckAtom = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        mSupportedAtom = XInternAtom(mDisplay, "_NET_SUPPORTED", False);
        mShowingDesktopAtom = XInternAtom(mDisplay, "_NET_SHOWING_DESKTOP", False);
    }
    ~X11DesktopWindows() override { XCloseDisplay(mDisplay); }

    bool foregroundWindow(Window *window) override
    {
        // Windows of other clients may vanish while we look at them.
        const X11ErrorsIgnored ignored;
        const ::Window focus = inputFocus();
        const bool found = describe(focus, window);
        if (found)
            window->focus = quint64(focus);
        XSync(mDisplay, False);
        return found;
    }

    quint64 focusWindow() override
    {
        const X11ErrorsIgnored ignored;
        const ::Window top = mFocusTop.ask(mDisplay);
        XSync(mDisplay, False);
        return top;
    }

    QRect desktopRect() override
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(mDisplay, DefaultRootWindow(mDisplay), &attributes))
            return QRect();
        return QRect(0, 0, attributes.width, attributes.height);
    }

    bool guiThreadCaret(QPoint *point) override
    {
        QRect bar;
        if (!foregroundCaret(&bar))
            return false;
        *point = QPoint(bar.x() + bar.width(), bar.y() + bar.height());
        return true;
    }
    bool focusCaret(QPoint *point) override
    {
        QRect bar;
        if (!foregroundCaret(&bar))
            return false;
        *point = bar.topLeft();
        return true;
    }

    // One question to the focused program over the bus, answered within
    // milliseconds; a hung one is given up well within the selection's wait.
    bool focusIsPasswordField() override { return mAccessible->focusIsPassword(300); }

    bool isWindowShown(quint64 handle) override
    {
        const X11ErrorsIgnored ignored;
        const bool shown = viewable(::Window(handle));
        return shown;
    }

    bool giveFocus(const Window &window) override
    {
        const X11ErrorsIgnored ignored;
        const ::Window top = ::Window(window.handle);
        const bool shown = viewable(top);
        if (shown && managerOffers(mActiveAtom)) {
            // A window manager keeps its own idea of the active window and
            // would take the focus back from a client that set it: it is
            // asked, as a pager asks, for the user's own choice.
            askManager(top, mActiveAtom, 2, CurrentTime);
        } else if (shown) {
            // The window inside it that had the focus, where it still shows:
            // a terminal or an editor reads its keys there.
            const ::Window inner = ::Window(window.focus);
            XSetInputFocus(mDisplay, inner && viewable(inner) ? inner : top, RevertToParent,
                           CurrentTime);
        }
        XSync(mDisplay, False);
        return shown;
    }

    bool showDesktop() override
    {
        const X11ErrorsIgnored ignored;
        const ::Window root = DefaultRootWindow(mDisplay);
        const bool offered = managerOffers(mShowingDesktopAtom);
        if (offered)
            askManager(root, mShowingDesktopAtom, 1, 0);
        XSync(mDisplay, False);
        return offered;
    }

private:
    // A request to the window manager about window; EWMH has clients send
    // them to the root window.
    void askManager(::Window window, Atom type, long first, long second)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = first;
        event.xclient.data.l[1] = second;
        XSendEvent(mDisplay, DefaultRootWindow(mDisplay), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    bool viewable(::Window window)
    {
        XWindowAttributes attributes;
        return window && XGetWindowAttributes(mDisplay, window, &attributes)
               && attributes.map_state == IsViewable;
    }

    // The first value of a 32-bit property; 0 when it has none.
    unsigned long property32(::Window window, Atom property, Atom type)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        unsigned long value = 0;
        if (XGetWindowProperty(mDisplay, window, property, 0, 1, False, type, &actual, &format,
                               &count, &remaining, &data)
                == Success
            && data) {
            if (actual == type && format == 32 && count == 1)
                value = *reinterpret_cast<unsigned long *>(data);
            XFree(data);
        }
        return value;
    }

    ::Window windowProperty(::Window window, Atom property)
    {
        return ::Window(property32(window, property, XA_WINDOW));
    }

    // Whether the atom list property holds atom.
    bool listsAtom(::Window window, Atom property, Atom atom)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        bool listed = false;
        if (XGetWindowProperty(mDisplay, window, property, 0, 1024, False, XA_ATOM, &type, &format,
                               &count, &remaining, &data)
                == Success
            && data) {
            const auto *atoms = reinterpret_cast<unsigned long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                listed = listed || atoms[i] == atom;
            XFree(data);
        }
        return listed;
    }

    // A window manager runs while the window it names on the root names
    // itself too (a stale name outlives the manager), and lists feature
    // among what it offers.
    bool managerOffers(Atom feature)
    {
        const ::Window root = DefaultRootWindow(mDisplay);
        const ::Window check = windowProperty(root, mCheckAtom);
        if (!check || windowProperty(check, mCheckAtom) != check)
            return false;
        return listsAtom(root, mSupportedAtom, feature);
    }

    // The accessible caret, when it lies in the foreground window: typed
    // text goes there, so a caret of any other window does not count.
    bool foregroundCaret(QRect *bar)
    {
        AccessibleCaret::Caret caret;
        if (!mAccessible->caret(&caret))
            return false;
        Window window;
        if (!foregroundWindow(&window) || window.isDesktopOrShell)
            return false;
        const qint64 pid = window.pid;
        if (pid && caret.pid && pid != caret.pid)
            return false;
        if (!window.rect.adjusted(-2, -2, 2, 2).intersects(caret.rect))
            return false;
        *bar = caret.rect;
        return true;
    }

    qint64 processOf(::Window window)
    {
        const X11ErrorsIgnored ignored;
        const qint64 pid = qint64(property32(window, mPidAtom, XA_CARDINAL));
        XSync(mDisplay, False);
        return pid;
    }

    ::Window inputFocus() { return X11Focus::inputFocus(mDisplay); }
    ::Window withClass(::Window window, XClassHint *hint)
    {
        return X11Focus::withClass(mDisplay, window, hint);
    }

    bool isDesktopType(::Window window) { return listsAtom(window, mTypeAtom, mDesktopTypeAtom); }

    bool describe(::Window window, Window *out)
    {
        if (!window)
            return false;
        const ::Window root = DefaultRootWindow(mDisplay);
        if (window == root) {
            *out = Window{QString(), desktopRect(), true, quint64(root)};
            return true;
        }
        XClassHint hint{nullptr, nullptr};
        const ::Window top = withClass(window, &hint);
        QString className;
        if (top) {
            className = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
            XFree(hint.res_name);
            XFree(hint.res_class);
            window = top;
        }
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(mDisplay, window, &attributes))
            return false;
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(mDisplay, window, root, 0, 0, &x, &y, &child);
        *out = Window{className,
                      QRect(x, y, attributes.width, attributes.height),
                      isDesktopType(window),
                      quint64(window),
                      0,
                      processOf(window)};
        return true;
    }

    Display *mDisplay;
    X11Focus::TopOfFocus mFocusTop;
    Atom mActiveAtom;
    Atom mTypeAtom;
    Atom mDesktopTypeAtom;
    Atom mPidAtom;
    Atom mCheckAtom;
    Atom mSupportedAtom;
    Atom mShowingDesktopAtom;
    std::unique_ptr<AccessibleCaret> mAccessible = std::make_unique<AccessibleCaret>();
};

}  // namespace

DesktopWindows *createX11DesktopWindows()
{
    Display *display = XOpenDisplay(nullptr);
    return display ? new X11DesktopWindows(display) : nullptr;
}
