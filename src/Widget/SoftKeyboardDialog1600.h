#pragma once

#include "Platform/SingleInstance.h"

#include <QDialog>

namespace Ui {
class SoftKeyboardDialog1600;
}

// The "Quick editing keyboard": a window above all others that types symbols
// and editing keys into the focused application without taking the focus.
// What each key sends is the table in SoftKeyboardKeys.h.
class SoftKeyboardDialog1600 : public QDialog, public SingleInstance<SoftKeyboardDialog1600>
{
    Q_OBJECT
public:
    static SoftKeyboardDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit SoftKeyboardDialog1600(QWidget *parent = nullptr);
    ~SoftKeyboardDialog1600() override;

    // The title stays: the keyboard finds its own native window by it.
    void retranslateUi();

private:
    Ui::SoftKeyboardDialog1600 *ui;
};
