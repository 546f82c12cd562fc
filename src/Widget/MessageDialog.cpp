/*
 * Wraps the generated form in a frameless window that stays on top and turns its two buttons into
 * the dialog results 1 and 0.
 */
#include "Widget/MessageDialog.h"

#include "ui_MessageDialog.h"

MessageDialog::MessageDialog(QWidget *parent) : QDialog(parent), ui(new Ui::MessageDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    // done() hides the window without deleting it, so its owner can show it again. Escape also
    // ends in 0, through QDialog's reject().
    connect(ui->mMessageButtonSubmit, &QPushButton::clicked, this, [this]() { done(1); });
    connect(ui->mMessageButtonCancel, &QPushButton::clicked, this, [this]() { done(0); });
}

MessageDialog::~MessageDialog()
{
    delete ui;
}

void MessageDialog::setMessageText(const QString &text)
{
    ui->mMessageTextTitle->setText(text);
}

QString MessageDialog::messageText() const
{
    return ui->mMessageTextTitle->text();
}

void MessageDialog::hideSubmitButton(bool hide)
{
    ui->mMessageButtonSubmit->setHidden(hide);
}

void MessageDialog::hideCancelButton(bool hide)
{
    ui->mMessageButtonCancel->setHidden(hide);
}

void MessageDialog::retranslateUi()
{
    ui->retranslateUi(this);
    // Put back last, since the form's own retranslateUi() may set another title.
    setWindowTitle(QStringLiteral("Voxmira"));
}
