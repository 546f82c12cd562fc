#include "Widget/SoftKeyboardDialog1600.h"

#include "ui_SoftKeyboardDialog1600.h"

SoftKeyboardDialog1600 *SoftKeyboardDialog1600::getInstance(QWidget *parent)
{
    // The parent counts only on first use.
    return sharedInstance([&] { return new SoftKeyboardDialog1600(parent); });
}

SoftKeyboardDialog1600::SoftKeyboardDialog1600(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::SoftKeyboardDialog1600)
{
    ui->setupUi(this);
    // Opaque: the form's background picture covers the whole window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("VoxmiraSignSoftKeyboard"));
    setFocusPolicy(Qt::NoFocus);
}

SoftKeyboardDialog1600::~SoftKeyboardDialog1600()
{
    delete ui;
}

void SoftKeyboardDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
}
