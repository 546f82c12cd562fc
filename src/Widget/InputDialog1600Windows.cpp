// The windows of the program that the input hub reaches and that are built
// apart from it: each is reached through its accessor in one function here.
#include "Widget/ExplainDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/QuitDialog1600.h"

QWidget *InputDialog1600::trayPanel()
{
    return MenuDialog1600::getInstance();
}

// Hides the panel; answers whether its text-translation switch is checked.
bool InputDialog1600::hideTrayPanel()
{
    return MenuDialog1600::getInstance()->hideView();
}

QWidget *InputDialog1600::quitDialog()
{
    return QuitDialog1600::getInstance();
}

QWidget *InputDialog1600::explainDialog()
{
    return ExplainDialog1600::getInstance();
}
