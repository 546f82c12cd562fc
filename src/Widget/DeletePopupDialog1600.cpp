/*
 * Builds a frameless question window whose two buttons end exec() with 1 or 0, and hands out one
 * shared instance made on first use.
 */
#include "Widget/DeletePopupDialog1600.h"

#include "Widget/CompositorFallback.h"
#include "Widget/MadeWindows.h"
#include "ui_DeletePopupDialog1600.h"

DeletePopupDialog1600 *DeletePopupDialog1600::getInstance(QWidget *parent)
{
    return sharedInstance([&] { return MadeWindows::made(new DeletePopupDialog1600(parent)); });
}

DeletePopupDialog1600::DeletePopupDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::DeletePopupDialog1600)
{
    ui->setupUi(this);
    // setWindowFlags() replaces the flags and hides a visible widget, so it belongs here, before
    // the first show.
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    connect(ui->mButtonSubmit, &QPushButton::clicked, this, [this]() { done(1); });
    connect(ui->mButtonCancel, &QPushButton::clicked, this, [this]() { done(0); });
}

DeletePopupDialog1600::~DeletePopupDialog1600()
{
    delete ui;
}

void DeletePopupDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("Voxmira"));
}
