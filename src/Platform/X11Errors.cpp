/*
 * Installs one process-wide Xlib error handler that drops errors while the calling thread's
 * nesting counter is above zero and passes others to the previous handler.
 */
#include "Platform/X11Errors.h"

#include <mutex>

#include <X11/Xlib.h>

namespace {

thread_local int tIgnoring = 0;
XErrorHandler gPrevious = nullptr;
std::once_flag gInstalled;

int handleError(Display *display, XErrorEvent *error)
{
    if (tIgnoring > 0 || !gPrevious)
        return 0;
    return gPrevious(display, error);
}

}  // namespace

void X11ErrorsIgnored::install()
{
    std::call_once(gInstalled, [] { gPrevious = XSetErrorHandler(handleError); });
}

X11ErrorsIgnored::X11ErrorsIgnored()
{
    install();
    ++tIgnoring;
}

X11ErrorsIgnored::~X11ErrorsIgnored()
{
    --tIgnoring;
}
