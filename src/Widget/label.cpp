/*
 * Turns mouse events on a label into signals: enter and leave through an event filter, left-button
 * press and release through the handlers.
 */
#include "Widget/label.h"

#include <QEvent>
#include <QMouseEvent>

label::label(QWidget *parent) : QLabel(parent, Qt::WindowFlags())
{
    // The label filters its own events, so eventFilter sees them before QLabel does.
    installEventFilter(this);
}

bool label::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return false;
    if (event->type() == QEvent::Enter) {
        emit signalsMouseEnter();
        // Returning true ends the event here; QLabel never handles it.
        return true;
    }
    if (event->type() == QEvent::Leave) {
        emit signalsMouseLeave();
        return true;
    }
    return false;
}

void label::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit signalsMousePress();
    QLabel::mousePressEvent(event);
}

void label::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit signalsMouseRelease();
    QLabel::mouseReleaseEvent(event);
}
