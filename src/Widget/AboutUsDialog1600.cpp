/*
 * Shows the version in a frameless, translucent dialog that is made once and shared through
 * getInstance. Both buttons end it through done with different results, and the mouse handlers
 * pass their events to mDrag, which stands in for the missing title bar.
 */
#include "Widget/AboutUsDialog1600.h"

#include "Utils/AppVersion.h"
#include "Widget/CompositorFallback.h"
#include "Widget/MadeWindows.h"
#include "ui_AboutUsDialog1600.h"

AboutUsDialog1600 *AboutUsDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new AboutUsDialog1600); });
}

AboutUsDialog1600::AboutUsDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::AboutUsDialog1600)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Where no compositor runs, this masks the window to the parts it draws, as translucency would
    // not show there.
    followCompositor(this);
    ui->mTextVersionNum->setText(tr("%1").arg(QLatin1String(kAppVersion)));
    connect(ui->mButtonClose, &QPushButton::clicked, this, [this]() { done(0); });
    connect(ui->mButtonSubmit, &QPushButton::clicked, this, [this]() { done(1); });
}

AboutUsDialog1600::~AboutUsDialog1600()
{
    delete ui;
}

void AboutUsDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("Voxmira"));
    // The number is put in by code, not by the form, so it is set again after the form's texts.
    ui->mTextVersionNum->setText(tr("%1").arg(QLatin1String(kAppVersion)));
}

void AboutUsDialog1600::setVersionText(const QString &text)
{
    ui->mTextVersion->setText(text);
}

void AboutUsDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void AboutUsDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}

void AboutUsDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}
