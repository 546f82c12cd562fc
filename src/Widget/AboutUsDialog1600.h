#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/WindowDrag.h"

#include <QDialog>

namespace Ui {
class AboutUsDialog1600;
}

// The about box with the program's version. OK ends it with 1, the close
// button with 0; either only hides it.
class AboutUsDialog1600 : public QDialog, public SingleInstance<AboutUsDialog1600>
{
    Q_OBJECT
public:
    // Made without a parent on first use.
    static AboutUsDialog1600 *getInstance();

    explicit AboutUsDialog1600(QWidget *parent = nullptr);
    ~AboutUsDialog1600() override;

    void retranslateUi();
    void setVersionText(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    Ui::AboutUsDialog1600 *ui;
    WindowDrag mDrag;
};
