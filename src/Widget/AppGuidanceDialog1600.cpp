/*
 * Sets up a frameless, translucent picture window in the corner of the primary screen's work area,
 * movable by dragging and closed by its button.
 */
#include "Widget/AppGuidanceDialog1600.h"

#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/WorkArea.h"
#include "ui_AppGuidanceDialog1600.h"

AppGuidanceDialog1600::AppGuidanceDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::AppGuidanceDialog1600)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setWindowTitle(QStringLiteral("Voxmira"));
    init();
}

AppGuidanceDialog1600::~AppGuidanceDialog1600()
{
    delete ui;
}

void AppGuidanceDialog1600::init()
{
    // Needs the size that setupUi gave the window, so init runs after it. The place is set once,
    // at construction, and a dragged window is not put back when shown again.
    move(WorkArea::bottomRight(WinUtils::getInstance()->getScreenRect(), size()));
    connect(ui->mButtonClose, &QPushButton::clicked, this, [this]() { close(); });
}

void AppGuidanceDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void AppGuidanceDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}

void AppGuidanceDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}
