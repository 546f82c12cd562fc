#pragma once

#include "Widget/WindowDrag.h"

#include <QDialog>

class QLabel;
class QPushButton;

// Shown when the desktop has no notification area, where the program's icon
// and with it every way into the program would live: it says so, what gives
// one, and opens the settings window. It goes once a notification area
// appears and the icon is there.
class NoTrayDialog1600 : public QDialog
{
    Q_OBJECT
public:
    explicit NoTrayDialog1600(QWidget *parent = nullptr);

    static QString titleText();
    static QString messageText();

signals:
    void signalOpenSettings();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void retranslateUi();

    QLabel *mTitle;
    QLabel *mText;
    QPushButton *mButtonSettings;
    QPushButton *mButtonClose;
    QPushButton *mClose;
    WindowDrag mDrag;
};
