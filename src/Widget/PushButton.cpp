/*
 * Turns a button's mouse entry and its left-button presses and releases into signals, watching for
 * the entry through an event filter the button installs on itself.
 */
#include "Widget/PushButton.h"

#include <QEvent>
#include <QMouseEvent>

PushButton::PushButton(QWidget *parent) : QPushButton(parent)
{
    installEventFilter(this);
}

bool PushButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Enter) {
        emit signalsMouseEnter();
        // Returning true ends the event here, so QPushButton does not get the Enter.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PushButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit signalsMouseLeftButtonPress();
    QPushButton::mousePressEvent(event);
}

void PushButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit signalsMouseLeftButtonRelease();
    QPushButton::mouseReleaseEvent(event);
}
