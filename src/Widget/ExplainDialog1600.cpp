/*
 * Shows a manual page as one scaled picture in a frameless window laid out entirely in code. The
 * constructor puts a title bar above a fixed picture area and fills it with a built-in page;
 * setExplainImage() later swaps that picture. The mouse handlers pass their events to one shared
 * drag helper, since a frameless window has no system title bar to move it by.
 */
#include "Widget/ExplainDialog1600.h"

#include "Widget/CompositorFallback.h"
#include "Widget/MadeWindows.h"
#include "WidgetPresenter/DevicePicture.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kImageWidth = 920;
constexpr int kImageHeight = 570;

}  // namespace

WindowDrag ExplainDialog1600::sDrag;

ExplainDialog1600 *ExplainDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new ExplainDialog1600); });
}

ExplainDialog1600::ExplainDialog1600(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExplainDialog1600"));
    resize(936, 624);
    // No selector: children without a style of their own take it too.
    setStyleSheet(QStringLiteral(
        "background-image:url(:/zh_res/res1600_900/Explain/manual_background_shadow.png);"
        "border:0px solid #E0DDDC;"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    mExplainNavigation = new QFrame(this);
    mExplainNavigation->setObjectName(QStringLiteral("mExplainNavigation"));
    // The bar and the picture are 920 wide and start at x 8 in a 936-wide window, so 8 pixels stay
    // clear on each side; 40 + 570 leaves 14 of the 624 rows below.
    mExplainNavigation->setGeometry(8, 0, 920, 40);
    mExplainNavigation->setStyleSheet(QStringLiteral(
        "QFrame#mExplainNavigation{background-image:url(:/zh_res/res1600_900/Explain/"
        "manual_navigation.png);border:0px;}"));
    mExplainNavigation->setFrameShape(QFrame::StyledPanel);
    mExplainNavigation->setFrameShadow(QFrame::Raised);

    mExplainButtonClose = new QPushButton(mExplainNavigation);
    mExplainButtonClose->setObjectName(QStringLiteral("mExplainButtonClose"));
    mExplainButtonClose->setGeometry(885, 5, 30, 30);
    mExplainButtonClose->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background-image:url(:/zh_res/res1600_900/Explain/manual_btn_shut_down_normal.png);}"
        "QPushButton:hover{background-image:url(:/zh_res/res1600_900/Explain/manual_btn_shut_down_hover.png);}"
        "QPushButton:pressed{background-image:url(:/zh_res/res1600_900/Explain/manual_btn_shut_down_pressed.png);}"));
    mExplainButtonClose->setCheckable(false);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter would then
    // press it and close the manual.
    mExplainButtonClose->setAutoDefault(false);
    mExplainButtonClose->setDefault(false);

    label = new QLabel(mExplainNavigation);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(0, 0, 920, 40);
    label->setStyleSheet(QStringLiteral(
        "background:transparent;border:none;font:bold 20px \"Segoe UI Semibold\";color:#FFFFFF;"));
    label->setAlignment(Qt::AlignCenter);
    // The title label covers the whole bar, so the close button is raised after it; under the
    // label it would get no clicks.
    label->raise();
    mExplainButtonClose->raise();

    mExplainImage = new QLabel(this);
    mExplainImage->setObjectName(QStringLiteral("mExplainImage"));
    mExplainImage->setGeometry(8, 40, kImageWidth, kImageHeight);
    mExplainImage->setPixmap(
        QPixmap(QStringLiteral(":/zh_res/res1600_900/Explain/manual_panel_background_010112.png")));
    mExplainImage->setScaledContents(true);

    setWindowTitle(QStringLiteral("Dialog"));
    // Writes to the button and the title label, so both must exist by now.
    retranslateUi();
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setWindowTitle(QStringLiteral("Voxmira"));

    connect(mExplainButtonClose, &QPushButton::clicked, this, &QWidget::close);
}

void ExplainDialog1600::setExplainImage(QString path)
{
    // A file that yields no picture leaves the area empty. Only a picture
    // of the kinds and size the server's may have is decoded.
    QPixmap picture = QPixmap::fromImage(DevicePicture::read(path));
    // Only a loaded picture is scaled, as Qt warns about scaling a null one. It is stretched to
    // exactly 920 by 570, whatever its own proportions.
    if (!picture.isNull())
        picture = picture.scaled(kImageWidth, kImageHeight, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    mExplainImage->setPixmap(picture);
}

void ExplainDialog1600::retranslateUi()
{
    // The button is drawn by its pictures alone, so its text stays empty in each language.
    mExplainButtonClose->setText(QString());
    label->setText(tr("Manual"));
}

void ExplainDialog1600::mousePressEvent(QMouseEvent *event)
{
    sDrag.press(event);
}

void ExplainDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    sDrag.release(this, event);
}

void ExplainDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    sDrag.move(this, event);
}
