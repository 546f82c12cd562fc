#pragma once

#include "Platform/SingleInstance.h"

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// The program's short notice: one message in the bottom-right corner of the
// work area for 1500 ms, never taking the keyboard focus. One toast serves
// the input hub, the main window and the tray panel.
class VoxmiraMessageDialog1600 : public QDialog, public SingleInstance<VoxmiraMessageDialog1600>
{
    Q_OBJECT
public:
    static VoxmiraMessageDialog1600 *getInstance();

    explicit VoxmiraMessageDialog1600(QWidget *parent = nullptr);
    ~VoxmiraMessageDialog1600() override;

    // Shows text; a message while one is shown replaces it and restarts the
    // full 1500 ms.
    void showMessage(QString text);

private:
    struct Widgets
    {
        QFrame *shadowFrame = nullptr;
        QFrame *bgFrame = nullptr;
        QLabel *label = nullptr;
    };

    Widgets ui;
    QTimer *mTimerHide = nullptr;
};
