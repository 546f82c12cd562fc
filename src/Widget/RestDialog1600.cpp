/*
 * Shows a card with one of four pictures and leaves its movement to a SlideBox. showRest() needs
 * its order: the window is placed collapsed, then gets its picture, then slides up.
 */
#include "Widget/RestDialog1600.h"

#include "Widget/SlideBox.h"
#include "ui_RestDialog1600.h"

RestDialog1600::RestDialog1600(QWidget *parent) : QDialog(parent), ui(new Ui::RestDialog1600)
{
    ui->setupUi(this);
    // Made after setupUi(), because the Shadow frame of the form gives the card's full height.
    mSlide = new SlideBox(this, ui->Shadow->height());
    mSlide->place();
    connect(ui->mButtonClose, &QPushButton::clicked, this, &RestDialog1600::startHideAnimation);
}

RestDialog1600::~RestDialog1600()
{
    delete ui;
}

QString RestDialog1600::backgroundPath(int index)
{
    static const char *const kPictures[] = {
        ":/zh_res/res1600_900/Rest/bg0001.png", ":/zh_res/res1600_900/Rest/bg0002.png",
        ":/zh_res/res1600_900/Rest/bg0003.png", ":/zh_res/res1600_900/Rest/bg0004.png"};
    // The second modulo keeps negative indexes in range: -1 % 4 is -1, plus 4 is 3, so the fourth
    // picture is chosen.
    return QString::fromLatin1(kPictures[((index % 4) + 4) % 4]);
}

void RestDialog1600::showRest()
{
    mSlide->place();
    nextBackground();
    startShowAnimation();
}

void RestDialog1600::nextBackground()
{
    mShownBackground = backgroundPath(mBackgroundIndex);
    ui->mBackground->setPixmap(QPixmap(mShownBackground));
    mBackgroundIndex = (mBackgroundIndex + 1) % 4;
}

void RestDialog1600::startShowAnimation()
{
    mSlide->startShowAnimation();
}

void RestDialog1600::startHideAnimation()
{
    mSlide->startHideAnimation();
}

void RestDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("Voxmira"));
}
