/*
 * Builds a small frameless notice in code, with one label filling it, and shows it for a fixed
 * time. The constructor sets up the layout, window flags, position and a single-shot timer once;
 * after that showMessage only swaps the text, shows the window and starts the timer, whose timeout
 * hides the dialog. The dialog is hidden rather than destroyed, so the same instance serves the
 * next message.
 */
#include "Widget/VoxmiraMessageDialog1600.h"

#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusLoan.h"
#include "Widget/WorkArea.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace {
constexpr int kWidth = 250;
constexpr int kHeight = 120;
constexpr int kShowMilliseconds = 1500;
}  // namespace

VoxmiraMessageDialog1600 *VoxmiraMessageDialog1600::getInstance()
{
    return sharedInstance([] { return new VoxmiraMessageDialog1600; });
}

VoxmiraMessageDialog1600::VoxmiraMessageDialog1600(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VoxmiraMessageDialog1600"));
    resize(kWidth, kHeight);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    ui.shadowFrame = new QFrame(this);
    ui.shadowFrame->setObjectName(QStringLiteral("shadowFrame"));
    ui.shadowFrame->setGeometry(QRect(0, 0, kWidth, kHeight));
    ui.shadowFrame->setStyleSheet(QStringLiteral("QFrame#shadowFrame{\n}"));
    ui.shadowFrame->setFrameShape(QFrame::StyledPanel);
    ui.shadowFrame->setFrameShadow(QFrame::Raised);
    ui.bgFrame = new QFrame(ui.shadowFrame);
    ui.bgFrame->setObjectName(QStringLiteral("bgFrame"));
    ui.bgFrame->setGeometry(QRect(0, 0, kWidth, kHeight));
    ui.bgFrame->setFrameShape(QFrame::StyledPanel);
    ui.bgFrame->setFrameShadow(QFrame::Raised);
    ui.label = new QLabel(ui.bgFrame);
    ui.label->setObjectName(QStringLiteral("label"));
    ui.label->setGeometry(QRect(0, 0, kWidth, kHeight));
    ui.label->setStyleSheet(
        QStringLiteral("QLabel{\n\tbackground-color:#F6FCFE;\n\tborder:2px solid #96D9F2;\n"
                       "\tborder-radius:5px;\n\tfont:18px \"微软雅黑\";\n\tcolor:#0099FF;\n"
                       "\tpadding-left:5px;\n}"));
    ui.label->setScaledContents(false);
    ui.label->setAlignment(Qt::AlignCenter);
    ui.label->setWordWrap(true);

    setWindowTitle(tr("Dialog"));
    ui.label->setText(QString());

    // Qt::Tool keeps the notice out of the task bar, and the stays-on-top hint keeps it above
    // ordinary windows.
    setNoFocusWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Lets the desktop show through outside the label's rounded 5px corners, which would otherwise
    // sit on an opaque rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setWindowTitle(QStringLiteral("Voxmira"));

    // Placed once, in the corner of the work area.
    move(WorkArea::bottomRight(WinUtils::getInstance()->getScreenRect(), QSize(kWidth, kHeight)));

    // Made without a parent, so Qt does not delete it with the dialog; the destructor has to.
    mTimerHide = new QTimer();
    mTimerHide->setSingleShot(true);
    mTimerHide->setInterval(Intervals::ms(kShowMilliseconds));
    connect(mTimerHide, &QTimer::timeout, this, &QDialog::hide);
}

VoxmiraMessageDialog1600::~VoxmiraMessageDialog1600()
{
    delete mTimerHide;
}

void VoxmiraMessageDialog1600::showMessage(QString text)
{
    ui.label->setText(text);
    show();
    // Starting a running timer restarts it: a second message 1000 ms after the first is hidden
    // 2500 ms after the first.
    mTimerHide->start();
}
