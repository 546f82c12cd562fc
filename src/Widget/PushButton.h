#pragma once

#include <QPushButton>

// A key of the on-screen keyboard: it reports left-button presses and
// releases before the button itself reacts, and the mouse entering it.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PushButton(QWidget *parent = nullptr);

signals:
    void signalsMouseLeftButtonPress();
    void signalsMouseLeftButtonRelease();
    void signalsMouseEnter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
