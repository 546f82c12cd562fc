/*
 * Asks whether the program should start with the session and hands a yes to the presenter, which
 * reads and writes the setting. The constructor fills the check box from the presenter, and
 * onButtonSubmit later turns the box into a write and a dialog result.
 */
#include "Widget/AppAutoRunDialog1600.h"

#include "Widget/CompositorFallback.h"
#include "Widget/MadeWindows.h"
#include "WidgetPresenter/AppAutoRunPresenter.h"
#include "ui_AppAutoRunDialog1600.h"

AppAutoRunDialog1600 *AppAutoRunDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new AppAutoRunDialog1600); });
}

AppAutoRunDialog1600::AppAutoRunDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::AppAutoRunDialog1600)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setWindowTitle(QStringLiteral("Voxmira"));
    mPresenter = new AppAutoRunPresenter(this);
    // Read only here: a later change of the setting does not reach the box by itself, so a caller
    // showing the shared dialog again uses setCheckAutoRun or uncheckAutoRun.
    ui->mSetupCheckAutoRun->setChecked(mPresenter->isAppAutoRun());
    connect(ui->mSetupButtonSubmit, &QPushButton::clicked, this,
            &AppAutoRunDialog1600::onButtonSubmit);
}

AppAutoRunDialog1600::~AppAutoRunDialog1600()
{
    delete mPresenter;
    delete ui;
}

void AppAutoRunDialog1600::setCheckAutoRun(bool on)
{
    ui->mSetupCheckAutoRun->setChecked(on);
}

bool AppAutoRunDialog1600::isCheckAutoRun() const
{
    return ui->mSetupCheckAutoRun->isChecked();
}

void AppAutoRunDialog1600::uncheckAutoRun()
{
    if (ui->mSetupCheckAutoRun->isChecked())
        ui->mSetupCheckAutoRun->setChecked(false);
}

void AppAutoRunDialog1600::onButtonSubmit()
{
    if (ui->mSetupCheckAutoRun->isChecked()) {
        mPresenter->setAppAutoRun(true);
        done(1);
    } else {
        // An unchecked box does not switch auto start off: if it was already on, it stays on.
        done(0);
    }
}

void AppAutoRunDialog1600::setAppAutoRun(bool) {}

void AppAutoRunDialog1600::retranslateUi()
{
    // The box may hold a choice not yet submitted, so it is carried over the form's retranslation.
    const bool checked = ui->mSetupCheckAutoRun->isChecked();
    ui->retranslateUi(this);
    ui->mSetupCheckAutoRun->setChecked(checked);
    setWindowTitle(QStringLiteral("Voxmira"));
}

void AppAutoRunDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void AppAutoRunDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}

void AppAutoRunDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}
