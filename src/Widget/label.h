#pragma once

#include <QLabel>

// A label that acts as a button: it reports the mouse entering, leaving,
// pressing and releasing it.
class label : public QLabel
{
    Q_OBJECT
public:
    explicit label(QWidget *parent = nullptr);

signals:
    void signalsMouseEnter();
    void signalsMouseLeave();
    void signalsMousePress();
    void signalsMouseRelease();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
