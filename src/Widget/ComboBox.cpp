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
    setItemDelegate(new QStyledItemDelegate());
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
