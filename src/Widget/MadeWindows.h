#pragma once

// The single-instance windows are made on first use. Their accessors pass
// each new window through made(), which records it, so that a question
// about a window need not make it, and, once a view language has been
// applied, translates it as a change of language would have (a later change
// reaches the windows made by then).
namespace MadeWindows {

inline bool &languageApplied()
{
    static bool applied = false;
    return applied;
}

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
    if (languageApplied())
        window->retranslateUi();
    return window;
}

}  // namespace MadeWindows
