#include "Widget/TextEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>

TextEdit::TextEdit(QWidget *parent) : QTextEdit(parent)
{
    installEventFilter(this);
}

bool TextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || event->type() != QEvent::KeyPress)
        return false;
    // Only the key code counts: modifiers held with these keys change nothing.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit signalEditEnterKey(); return true;
    case Qt::Key_Space: emit signalEditSpaceKey(); return true;
    default: return false;
    }
}

void TextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit signalEditMouseButtonRelease();
        // The press has already placed the caret where the user clicked.
        emit signalMouseLeftbuttonRelease(textCursor().position());
    }
    QTextEdit::mouseReleaseEvent(event);
}

void TextEdit::keyPressEvent(QKeyEvent *event)
{
    QTextEdit::keyPressEvent(event);
}

void TextEdit::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: emit signalSystemBackspaceKey(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit signalSystemEnterKey(); break;
    case Qt::Key_Space: emit signalSystemSpaceKey(); break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Caret movement stays inside the pane; the window around it must
        // not take the release for its own.
        event->accept();
        return;
    default: break;
    }
    QTextEdit::keyReleaseEvent(event);
}
