#include "Widget/UpdateDialog1600.h"

#include "Utils/CommonUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/CompositorFallback.h"
#include "Widget/ElidedText.h"
#include "Widget/MadeWindows.h"
#include "WidgetPresenter/UpdatePresenter.h"
#include "ui_UpdateDialog1600.h"

#include <QMouseEvent>

#include <utility>

namespace {

// The longest line of release notes the browser gets: a few lines of its
// width, so ordinary notes wrap as written, while notes of one endless line
// are laid out in pieces, quickly.
constexpr int kNotesLineChars = 500;

}  // namespace

UpdateDialog1600 *UpdateDialog1600::getInstance()
{
    return sharedInstance([] {
        UpdateDialog1600 *dialog = MadeWindows::made(new UpdateDialog1600);
        if (wiring())
            wiring()(dialog);
        return dialog;
    });
}

std::function<void(UpdateDialog1600 *)> &UpdateDialog1600::wiring()
{
    static std::function<void(UpdateDialog1600 *)> wire;
    return wire;
}

void UpdateDialog1600::setWiring(std::function<void(UpdateDialog1600 *)> wire)
{
    wiring() = std::move(wire);
}

UpdateDialog1600::UpdateDialog1600(QWidget *parent) : QDialog(parent), ui(new Ui::UpdateDialog1600)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    mPresenter = new UpdatePresenter(this);
    setListener();
}

UpdateDialog1600::~UpdateDialog1600()
{
    delete mPresenter;
    delete ui;
}

void UpdateDialog1600::setListener()
{
    connect(ui->mButtonOk, &QPushButton::clicked, this, [this]() { hide(); });
    connect(ui->mButtonOnVerra, &QPushButton::clicked, this, [this]() {
        // A refused update offers only closing: the checks go on.
        if (mUpdateOffered)
            emit signalNoUpdate();
        hide();
    });
    connect(ui->mButtonUpdate, &QPushButton::clicked, mPresenter, &UpdatePresenter::onButtonUpdate);
    connect(ui->mButtonCancel, &QPushButton::clicked, mPresenter, &UpdatePresenter::onButtonCancel);
    connect(ui->Close, &QPushButton::clicked, this, [this]() { close(); });
}

int UpdateDialog1600::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

void UpdateDialog1600::retranslateUi()
{
    // The generated text step would also empty the version label.
    const QString version = ui->mTextNewestVersion->text();
    ui->retranslateUi(this);
    ui->mTextNewestVersion->setText(version);
    setWindowTitle(QStringLiteral("Voxmira"));
    showOfferButtons();
}

void UpdateDialog1600::setUpdateOffered(bool offered)
{
    mUpdateOffered = offered;
    showOfferButtons();
}

// Without an offer the right button alone stays, as wide as the page and
// with the look and text of the up-to-date page's "OK".
void UpdateDialog1600::showOfferButtons()
{
    QPushButton *later = ui->mButtonOnVerra;
    if (mLaterLook.isEmpty())
        mLaterLook = later->styleSheet();
    ui->mButtonUpdate->setVisible(mUpdateOffered);
    if (mUpdateOffered) {
        later->setGeometry(ui->mButtonUpdate->geometry().translated(ui->mButtonUpdate->width(), 0));
        later->setStyleSheet(mLaterLook);
        later->setText(tr("talk about later"));
    } else {
        later->setGeometry(ui->mButtonOk->geometry());
        later->setStyleSheet(ui->mButtonOk->styleSheet());
        later->setText(ui->mButtonOk->text());
    }
}

void UpdateDialog1600::onVersion(VersionInfo vi)
{
    mPresenter->onVersion(vi);
}

void UpdateDialog1600::toReject()
{
    done(0);
}

void UpdateDialog1600::toAccept()
{
    done(1);
}

void UpdateDialog1600::setCurrentPage(int page)
{
    ui->stackedWidget->setCurrentIndex(page);
}

void UpdateDialog1600::setProgressValue(int value)
{
    ui->progressBar->setValue(value);
}

void UpdateDialog1600::setProgressMaximum(int maximum)
{
    // No length announced: a busy bar. The minimum stays 0, so a value of
    // 0 always holds when the next download starts.
    ui->progressBar->setRange(0, qMax(0, maximum));
}

void UpdateDialog1600::toHide()
{
    hide();
}

void UpdateDialog1600::toClose()
{
    close();
}

void UpdateDialog1600::toShow()
{
    show();
}

void UpdateDialog1600::setVersion(QString version)
{
    ui->mTextNewestVersion->setText(
        QCoreApplication::translate("UpdateDialog1600", "%1").arg(version));
}

void UpdateDialog1600::setVersionDescription(QString text)
{
    // The notes come from the server: never read as markup.
    ui->mUpdateTextDescription->setPlainText(breakLongLines(text, kNotesLineChars));
}

void UpdateDialog1600::hideAppAutoRunView()
{
    AppAutoRunDialog1600 *prompt = AppAutoRunDialog1600::getInstance();
    if (prompt->isHidden())
        return;
    prompt->uncheckAutoRun();
    prompt->onButtonSubmit();
    prompt->hide();
}

void UpdateDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void UpdateDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}

void UpdateDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}
