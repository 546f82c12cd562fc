#pragma once

// Marks the auto-start prompt as the view of its presenter; the presenter
// asks nothing of it.
class AppAutoRunView
{
protected:
    ~AppAutoRunView() = default;
};
