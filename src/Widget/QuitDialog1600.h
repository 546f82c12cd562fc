#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/WindowDrag.h"

#include <QDialog>

namespace Ui {
class QuitDialog1600;
}

// Asks before the program ends. Confirm takes the tray icon away and ends
// the event loop with code 0; cancel only hides the dialog (result 0).
// Shown with show(), never run modally.
class QuitDialog1600 : public QDialog, public SingleInstance<QuitDialog1600>
{
    Q_OBJECT
public:
    static QuitDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit QuitDialog1600(QWidget *parent = nullptr);
    ~QuitDialog1600() override;

    void retranslateUi();

public slots:
    void init();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void confirmQuit();

    Ui::QuitDialog1600 *ui;
    WindowDrag mDrag;
};
