// X11 backend of DesktopWindows. The foreground window is the top-level
// window of the keyboard focus: the window manager's active window may lag
// seconds behind it, and without one nobody sets it. X has no caret that
// other clients can ask for: the caret is the one the applications report
// on the accessibility bus, and counts only while its application owns the
// foreground window.
#include "Platform/AccessibleCaret.h"
#include "Platform/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

class X11DesktopWindows : public DesktopWindows
{
public:
    explicit X11DesktopWindows(Display *display) : mDisplay(display)
    {
        mTypeAtom = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE", False);
        mDesktopTypeAtom = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        mPidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
    }
    ~X11DesktopWindows() override { XCloseDisplay(mDisplay); }

    bool foregroundWindow(Window *window) override
    {
        // Windows of other clients may vanish while we look at them.
        auto previous = XSetErrorHandler(ignoreErrors);
        const bool found = describe(inputFocus(), window);
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return found;
    }

    quint64 focusWindow() override
    {
        // One round trip while the focus stays on the same window.
        const ::Window focus = inputFocus();
        if (focus == mFocus)
            return mFocusTop;
        auto previous = XSetErrorHandler(ignoreErrors);
        ::Window top = focus;
        XClassHint hint{nullptr, nullptr};
        if (focus && focus != DefaultRootWindow(mDisplay)) {
            if (const ::Window named = withClass(focus, &hint)) {
                top = named;
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        mFocus = focus;
        mFocusTop = top;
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

private:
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
        const qint64 pid = processOf(::Window(window.handle));
        if (pid && caret.pid && pid != caret.pid)
            return false;
        if (!window.rect.adjusted(-2, -2, 2, 2).intersects(caret.rect))
            return false;
        *bar = caret.rect;
        return true;
    }

    qint64 processOf(::Window window)
    {
        auto previous = XSetErrorHandler(ignoreErrors);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        qint64 pid = 0;
        if (XGetWindowProperty(mDisplay, window, mPidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &remaining, &data)
                == Success
            && data) {
            if (type == XA_CARDINAL && format == 32 && count == 1)
                pid = qint64(*reinterpret_cast<unsigned long *>(data));
            XFree(data);
        }
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return pid;
    }

    // The window that holds the keyboard focus; 0 for none, and for "the
    // window under the pointer", which is no window the focus was given to.
    ::Window inputFocus()
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        if (focus == PointerRoot || focus == None)
            return 0;
        return focus;
    }

    // The focus may sit on a child; the class belongs to the top window.
    ::Window withClass(::Window window, XClassHint *hint)
    {
        const ::Window root = DefaultRootWindow(mDisplay);
        while (window && window != root) {
            if (XGetClassHint(mDisplay, window, hint))
                return window;
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(mDisplay, window, &rootReturn, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            window = parent;
        }
        return 0;
    }

    bool isDesktopType(::Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        bool desktop = false;
        if (XGetWindowProperty(mDisplay, window, mTypeAtom, 0, 16, False, XA_ATOM, &type, &format,
                               &count, &remaining, &data)
                == Success
            && data) {
            const auto *atoms = reinterpret_cast<unsigned long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                desktop = desktop || atoms[i] == mDesktopTypeAtom;
            XFree(data);
        }
        return desktop;
    }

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
        *out = Window{className, QRect(x, y, attributes.width, attributes.height),
                      isDesktopType(window), quint64(window)};
        return true;
    }

    Display *mDisplay;
    ::Window mFocus = 0;     // the focus when last asked
    ::Window mFocusTop = 0;  // and its top-level window
    Atom mTypeAtom;
    Atom mDesktopTypeAtom;
    Atom mPidAtom;
    std::unique_ptr<AccessibleCaret> mAccessible = std::make_unique<AccessibleCaret>();
};

}  // namespace

DesktopWindows *createX11DesktopWindows()
{
    Display *display = XOpenDisplay(nullptr);
    return display ? new X11DesktopWindows(display) : nullptr;
}
