// X11 backend of NativeWindowStyle. A window that says in WM_HINTS that it
// takes no input and offers no WM_TAKE_FOCUS is never given the focus by a
// window manager (the ICCCM "no input" model).
#include "Platform/NativeWindowStyle.h"
#include "Platform/X11Errors.h"

#include <QVector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Windows of other clients may vanish while we look at them.
class IgnoreErrors
{
public:
    explicit IgnoreErrors(Display *display) : mDisplay(display) {}
    // X errors arrive later than the requests that caused them. This sync fetches them while
    // mIgnored still lives, since members are destroyed after the destructor's body.
    ~IgnoreErrors() { XSync(mDisplay, False); }
    IgnoreErrors(const IgnoreErrors &) = delete;
    IgnoreErrors &operator=(const IgnoreErrors &) = delete;

private:
    Display *mDisplay;
    const X11ErrorsIgnored mIgnored;
};

// Works on an X connection of its own, which it owns and closes; the display passed in must not be
// null.
class X11NativeWindowStyle : public NativeWindowStyle
{
public:
    explicit X11NativeWindowStyle(Display *display) : mDisplay(display)
    {
        mNameAtom = XInternAtom(mDisplay, "_NET_WM_NAME", False);
        mUtf8Atom = XInternAtom(mDisplay, "UTF8_STRING", False);
        mPidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        mTakeFocusAtom = XInternAtom(mDisplay, "WM_TAKE_FOCUS", False);
    }
    ~X11NativeWindowStyle() override { XCloseDisplay(mDisplay); }

    quint64 findTopLevelWindow(const QString &title) override
    {
        IgnoreErrors guard(mDisplay);
        // A reparenting window manager puts the client window one level
        // below its frame.
        const QVector<::Window> top = children(DefaultRootWindow(mDisplay));
        // Direct children of the root are tried before any frame is opened. With root, frame and
        // client nested in that order, the client is found by the second loop; anything deeper is
        // not searched.
        for (::Window window : top) {
            if (matches(window, title))
                return window;
        }
        for (::Window frame : top) {
            for (::Window window : children(frame)) {
                if (matches(window, title))
                    return window;
            }
        }
        return 0;
    }

    bool addNoActivateStyle(quint64 window) override
    {
        IgnoreErrors guard(mDisplay);
        // Existing hints are changed in place, so the icon, group and other fields survive the
        // write. A window without hints gets the zeroed struct, with InputHint as its only flag.
        XWMHints *hints = XGetWMHints(mDisplay, ::Window(window));
        XWMHints fresh{};
        XWMHints *use = hints ? hints : &fresh;
        use->flags |= InputHint;
        use->input = False;
        XSetWMHints(mDisplay, ::Window(window), use);
        if (hints)
            XFree(hints);

        Atom *protocols = nullptr;
        int count = 0;
        // Fails when the window has no WM_PROTOCOLS; there is nothing to take out then.
        if (XGetWMProtocols(mDisplay, ::Window(window), &protocols, &count)) {
            QVector<Atom> kept;
            for (int i = 0; i < count; ++i) {
                if (protocols[i] != mTakeFocusAtom)
                    kept.append(protocols[i]);
            }
            XFree(protocols);
            // Written back only if something was dropped: WM_DELETE_WINDOW and WM_TAKE_FOCUS make
            // count 2 and kept 1, so the shorter list replaces the old one.
            if (kept.size() != count)
                XSetWMProtocols(mDisplay, ::Window(window), kept.data(), kept.size());
        }
        XSync(mDisplay, False);
        // Reads the properties back from the server, so a window that vanished during the change
        // is reported as false. This nests a second guard inside the one above.
        return hasNoActivateStyle(window);
    }

    bool hasNoActivateStyle(quint64 window) override
    {
        IgnoreErrors guard(mDisplay);
        XWMHints *hints = XGetWMHints(mDisplay, ::Window(window));
        if (!hints)
            return false;
        // The input field means something only when InputHint is set in the flags.
        const bool noInput = (hints->flags & InputHint) && !hints->input;
        XFree(hints);
        if (!noInput)
            return false;
        Atom *protocols = nullptr;
        int count = 0;
        bool takesFocus = false;
        if (XGetWMProtocols(mDisplay, ::Window(window), &protocols, &count)) {
            for (int i = 0; i < count; ++i)
                takesFocus = takesFocus || protocols[i] == mTakeFocusAtom;
            XFree(protocols);
        }
        // Both halves are needed: a window with input off that still offers WM_TAKE_FOCUS may be
        // asked by the window manager to take the focus itself.
        return !takesFocus;
    }

private:
    // Copies the ids so that Xlib's array can be freed here. A failed query, as for a window just
    // gone, gives an empty list.
    QVector<::Window> children(::Window parent)
    {
        QVector<::Window> list;
        ::Window root = 0, up = 0, *kids = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(mDisplay, parent, &root, &up, &kids, &count))
            return list;
        for (unsigned int i = 0; i < count; ++i)
            list.append(kids[i]);
        if (kids)
            XFree(kids);
        return list;
    }

    // Another program's window of the same title is not ours to restyle.
    bool matches(::Window window, const QString &title)
    {
        // The title is compared first, which saves the round trip for the process id on most
        // windows.
        if (nameOf(window) != title)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        // Stays true when the window carries no usable process id, so the title alone decides
        // then.
        bool ours = true;
        if (XGetWindowProperty(mDisplay, window, mPidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &remaining, &data)
                == Success
            && data) {
            // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit systems, hence the
            // unsigned long.
            if (type == XA_CARDINAL && format == 32 && count == 1)
                ours = *reinterpret_cast<unsigned long *>(data)
                       == static_cast<unsigned long>(getpid());
            XFree(data);
        }
        return ours;
    }

    QString nameOf(::Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        // The length counts 32-bit units, so 1024 reads up to 4096 bytes of the title. A property
        // of another type yields no items, and the older WM_NAME is tried below.
        if (XGetWindowProperty(mDisplay, window, mNameAtom, 0, 1024, False, mUtf8Atom, &type,
                               &format, &count, &remaining, &data)
                == Success
            && data) {
            const QString name =
                type == mUtf8Atom && format == 8
                    ? QString::fromUtf8(reinterpret_cast<const char *>(data), int(count))
                    : QString();
            XFree(data);
            if (!name.isEmpty())
                return name;
        }
        char *legacy = nullptr;
        if (XFetchName(mDisplay, window, &legacy) && legacy) {
            const QString name = QString::fromLatin1(legacy);
            XFree(legacy);
            return name;
        }
        return QString();
    }

    Display *mDisplay;
    Atom mNameAtom = None;
    Atom mUtf8Atom = None;
    Atom mPidAtom = None;
    Atom mTakeFocusAtom = None;
};

}  // namespace

NativeWindowStyle *createX11NativeWindowStyle()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return new X11NativeWindowStyle(display);
}
