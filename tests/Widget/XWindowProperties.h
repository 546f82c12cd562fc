#pragma once

// What the X tests read of a window's properties, on their own connection.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace XWindowProperties {

// A property that holds one window; 0 where it is not set.
inline Window window(Display *display, Window window, const char *name)
{
    const Atom atom = XInternAtom(display, name, True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    Window value = 0;
    if (atom != None
        && XGetWindowProperty(display, window, atom, 0, 1, False, XA_WINDOW, &type, &format, &count,
                              &remaining, &data)
               == Success
        && data && count == 1)
        value = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    return value;
}

// A window manager runs: its check window names itself (a manager that
// ended leaves the root's property behind).
inline bool managerRuns(Display *display)
{
    const Window check = window(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    return check && window(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

}  // namespace XWindowProperties
