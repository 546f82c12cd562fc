#pragma once

#include <QComboBox>

// A combo box that remembers whether its list is open, so a window can
// tell the pointer leaving it for the list from the pointer leaving it.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    bool isPopupShown();
    // Style sheets reach the list's rows only through a styled delegate.
    void initDelegate();

    void showPopup() override;
    void hidePopup() override;

private:
    bool mIsPopupShown = false;
};
