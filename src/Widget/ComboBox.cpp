#include "Widget/ComboBox.h"

#include <QStyledItemDelegate>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    mIsPopupShown = false;
}

bool ComboBox::isPopupShown()
{
    return mIsPopupShown;
}

void ComboBox::initDelegate()
{
    // The combo box never owns its delegate; as its child the delegate goes with it.
    setItemDelegate(new QStyledItemDelegate(this));
}

void ComboBox::showPopup()
{
    mIsPopupShown = true;
    QComboBox::showPopup();
}

void ComboBox::hidePopup()
{
    mIsPopupShown = false;
    QComboBox::hidePopup();
}
