#pragma once

#include "Platform/SingleInstance.h"

#include <QDialog>

namespace Ui {
class DeletePopupDialog1600;
}

// Asks before the selected command words are deleted. Run with exec():
// 1 deletes, 0 keeps; Escape and a hide() while it runs give 0 as well.
class DeletePopupDialog1600 : public QDialog, public SingleInstance<DeletePopupDialog1600>
{
    Q_OBJECT
public:
    // The parent counts on first use only; every caller passes none.
    static DeletePopupDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit DeletePopupDialog1600(QWidget *parent = nullptr);
    ~DeletePopupDialog1600() override;

    void retranslateUi();

private:
    Ui::DeletePopupDialog1600 *ui;
};
