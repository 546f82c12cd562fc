#pragma once

#include "WidgetPresenter/MessageView.h"

#include <QDialog>

namespace Ui {
class MessageDialog;
}

// A small message window with a text, a confirm and a cancel button
// (results 1 and 0). Each user keeps its own.
class MessageDialog : public QDialog, public MessageView
{
    Q_OBJECT
public:
    explicit MessageDialog(QWidget *parent = nullptr);
    ~MessageDialog() override;

    void setMessageText(const QString &text) override;
    QString messageText() const;
    void hideSubmitButton(bool hide) override;
    void hideCancelButton(bool hide) override;
    void toShow() override { show(); }
    void toClose() override { close(); }
    void retranslateUi();

private:
    Ui::MessageDialog *ui;
};
