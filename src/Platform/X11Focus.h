#pragma once

// The keyboard focus as the X11 backends name it: its top-level window is
// the first window up from the focus that has a class. Include after every
// Qt header (Xlib's macros break them). Windows of other clients may vanish
// meanwhile: the caller ignores X errors around these and syncs after.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace X11Focus {

// The window that holds the keyboard focus; 0 for none, and for "the
// window under the pointer", which is no window the focus was given to.
inline ::Window inputFocus(Display *display)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == PointerRoot || focus == None)
        return 0;
    return focus;
}

// The window's parent; 0 when it is gone (or is the root).
inline ::Window parentOf(Display *display, ::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

// The first window up from window, itself included, that has a class,
// with the class in hint (the caller frees its two strings); 0 for none.
inline ::Window withClass(Display *display, ::Window window, XClassHint *hint)
{
    const ::Window root = DefaultRootWindow(display);
    while (window && window != root) {
        if (XGetClassHint(display, window, hint))
            return window;
        window = parentOf(display, window);
    }
    return 0;
}

// The focus's top-level window (the focus itself when none up from it has
// a class), one round trip while the focus stays on the same window.
class TopOfFocus
{
public:
    ::Window ask(Display *display) { return topOf(display, inputFocus(display)); }
    // The same for a focus already asked for; no round trip while it stays.
    ::Window topOf(Display *display, ::Window focus)
    {
        if (focus == PointerRoot)
            focus = 0;
        if (focus == mFocus)
            return mTop;
        ::Window top = focus;
        XClassHint hint{nullptr, nullptr};
        if (focus && focus != DefaultRootWindow(display)) {
            if (const ::Window named = withClass(display, focus, &hint)) {
                top = named;
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        mFocus = focus;
        mTop = top;
        return top;
    }

private:
    ::Window mFocus = 0;  // the focus when last asked
    ::Window mTop = 0;    // and its top-level window
};

}  // namespace X11Focus
