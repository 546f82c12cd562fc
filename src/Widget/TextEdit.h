#pragma once

#include <QPoint>
#include <QTextEdit>

// The editable text pane of the floating boxes and the translation bubble.
// Enter, Return and Space never reach the text: the boxes send their text
// with those keys, so the presses become signals instead.
class TextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextEdit(QWidget *parent = nullptr);

signals:
    void signalEditFinish();
    void signalEditSpaceKey();
    void signalEditEnterKey();
    void signalSystemBackspaceKey();
    void signalSystemEnterKey();
    void signalSystemSpaceKey();
    void signalEditMouseButtonRelease();
    void signalCursorMove(QPoint point);
    void signalMouseLeftbuttonRelease(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
