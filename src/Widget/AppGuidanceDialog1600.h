#pragma once

#include "Widget/WindowDrag.h"

#include <QDialog>

namespace Ui {
class AppGuidanceDialog1600;
}

// A tall guidance picture with a close button; nothing opens it yet.
class AppGuidanceDialog1600 : public QDialog
{
    Q_OBJECT
public:
    explicit AppGuidanceDialog1600(QWidget *parent = nullptr);
    ~AppGuidanceDialog1600() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void init();

    Ui::AppGuidanceDialog1600 *ui;
    WindowDrag mDrag;
};
