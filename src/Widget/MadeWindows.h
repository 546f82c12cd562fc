#pragma once

// The single-instance windows are made on first use. Their accessors pass
// each new window through made(), which records it, so that a question
// about a window need not make it, and gives it the current view language
// (a later change of language reaches the windows made by then).
namespace MadeWindows {

template <typename Window>
Window *&slot()
{
    static Window *window = nullptr;
    return window;
}

// The window this accessor has made, or null; makes nothing.
template <typename Window>
Window *existing()
{
    return slot<Window>();
}

template <typename Window>
Window *made(Window *window)
{
    slot<Window>() = window;
    window->retranslateUi();
    return window;
}

}  // namespace MadeWindows
