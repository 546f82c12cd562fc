#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/WindowDrag.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The manual of the connected mouse model as one picture; a built-in page
// until the controller supplies the model's own. Closing only hides it.
class ExplainDialog1600 : public QDialog, public SingleInstance<ExplainDialog1600>
{
    Q_OBJECT
public:
    // Made without a parent on first use.
    static ExplainDialog1600 *getInstance();

    explicit ExplainDialog1600(QWidget *parent = nullptr);

    // Neither shows nor raises the viewer.
    virtual void setExplainImage(QString path);
    void retranslateUi();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QFrame *mExplainNavigation;
    QPushButton *mExplainButtonClose;
    QLabel *label;
    QLabel *mExplainImage;
    // One viewer exists, so one drag.
    static WindowDrag sDrag;
};
