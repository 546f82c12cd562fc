#include "Widget/SoftKeyboardDialog1600.h"

#include "ui_SoftKeyboardDialog1600.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

SoftKeyboardDialog1600 *SoftKeyboardDialog1600::getInstance(QWidget *parent)
{
    static QMutex mutex;
    static std::atomic<SoftKeyboardDialog1600 *> instance{nullptr};
    if (!instance) {
        QMutexLocker locker(&mutex);
        if (!instance)
            instance = new SoftKeyboardDialog1600(parent);
    }
    return instance;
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
