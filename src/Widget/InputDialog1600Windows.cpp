// The windows of the program that the input hub reaches and that are built
// apart from it: each is reached through its accessor in one function here.
// A window not built yet answers null (hidden, nowhere under the pointer).
#include "Widget/ExplainDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/QuitDialog1600.h"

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

QWidget *InputDialog1600::quitDialog()
{
    return QuitDialog1600::getInstance();
}

QWidget *InputDialog1600::explainDialog()
{
    return ExplainDialog1600::getInstance();
}
