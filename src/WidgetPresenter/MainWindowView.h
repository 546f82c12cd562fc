#pragma once

// What the main controller may ask of the main window. The operations come
// with the controller; the window already implements the interface.
class MainWindowView
{
public:
    virtual ~MainWindowView();
};
