// The windows of the program that the input hub reaches and that are built
// apart from it: each is reached through its accessor in one function here.
// A window not built yet answers null (hidden, nowhere under the pointer).
#include "Widget/InputDialog1600.h"

// The tray panel: MenuDialog1600::getInstance().
QWidget *InputDialog1600::trayPanel()
{
    return nullptr;
}

// MenuView::hideView on the tray panel: hides it and answers whether its
// text-translation switch is checked.
bool InputDialog1600::hideTrayPanel()
{
    return false;
}

// The quit confirmation: QuitDialog1600::getInstance().
QWidget *InputDialog1600::quitDialog()
{
    return nullptr;
}

// The manual viewer: ExplainDialog1600::getInstance().
QWidget *InputDialog1600::explainDialog()
{
    return nullptr;
}
