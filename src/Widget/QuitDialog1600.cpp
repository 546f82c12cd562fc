/*
 * Asks whether to quit. The submit button has the tray icon deleted and ends the event loop, while
 * the cancel button closes the dialog with result 0. Mouse events go to mDrag so that the
 * frameless window can be moved.
 */
#include "Widget/QuitDialog1600.h"

#include "Widget/CompositorFallback.h"
#include "Widget/MadeWindows.h"
#include "Widget/MainWindow1600.h"
#include "ui_QuitDialog1600.h"

#include <QCoreApplication>

QuitDialog1600 *QuitDialog1600::getInstance(QWidget *parent)
{
    return sharedInstance([&] { return MadeWindows::made(new QuitDialog1600(parent)); });
}

QuitDialog1600::QuitDialog1600(QWidget *parent) : QDialog(parent), ui(new Ui::QuitDialog1600)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    init();
}

QuitDialog1600::~QuitDialog1600()
{
    // The widgets made by setupUi() are children of the dialog; ui itself is a plain object and
    // needs its own delete.
    delete ui;
}

void QuitDialog1600::init()
{
    connect(ui->mQuitButtonSubmit, &QPushButton::clicked, this, &QuitDialog1600::confirmQuit);
    connect(ui->mQuitButtonCancel, &QPushButton::clicked, this, [this]() { done(0); });
}

void QuitDialog1600::confirmQuit()
{
    // The icon's deletion is carried out as the loop ends, which takes it
    // out of the notification area; nothing else needs saving.
    MainWindow1600::getInstance()->deleteSysTrayIcon();
    QCoreApplication::quit();
}

void QuitDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    // The form's own retranslation can replace the window title, so the fixed one is set again.
    setWindowTitle(QStringLiteral("Voxmira"));
}

void QuitDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void QuitDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}

void QuitDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}
