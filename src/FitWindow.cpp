#include "FitWindow.h"

#include <QFont>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace {

constexpr int kDesignWidth = 1920;
int sTestScreenWidth = 0;

// Products are cut towards zero, as a plain conversion does.
int scaled(int value, float factor)
{
    return static_cast<int>(static_cast<float>(value) * factor);
}

void scaleLeaf(QWidget *widget, float factor)
{
    widget->move(scaled(widget->x(), factor), scaled(widget->y(), factor));
    widget->resize(scaled(widget->width(), factor), scaled(widget->height(), factor));

    const QVariant fontValue = widget->property("font");
    if (fontValue.canConvert<QFont>()) {
        QFont font = fontValue.value<QFont>();
        // A font sized in pixels has no point size and stays as it is.
        const int pointSize = scaled(font.pointSize(), factor);
        if (font.pointSize() > 0 && pointSize > 0) {
            font.setPointSize(pointSize);
            widget->setProperty("font", font);
        }
    }

    const QVariant pixmapValue = widget->property("pixmap");
    if (pixmapValue.canConvert<QPixmap>()) {
        const QPixmap pixmap = pixmapValue.value<QPixmap>();
        if (!pixmap.isNull()) {
            widget->setProperty("pixmap",
                                pixmap.scaled(scaled(pixmap.width(), factor),
                                              scaled(pixmap.height(), factor),
                                              Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }
}

}  // namespace

void FitWindow::setScreenWidthForTest(int width)
{
    sTestScreenWidth = width;
}

int FitWindow::screenWidth()
{
    if (sTestScreenWidth > 0)
        return sTestScreenWidth;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

float FitWindow::scaleFactor()
{
    return static_cast<float>(screenWidth()) / static_cast<float>(kDesignWidth);
}

void FitWindow::fit(QWidget *window)
{
    if (!window)
        return;
    const int width = screenWidth();
    // Without a screen there is nothing to fit to; shrinking to nothing
    // would lose the window.
    if (width <= 0 || width >= kDesignWidth)
        return;
    const float factor = scaleFactor();
    scaleChildren(factor, window->children());
    window->resize(scaled(window->width(), factor), scaled(window->height(), factor));
}

void FitWindow::scaleChildren(float factor, const QObjectList &children)
{
    for (QObject *object : children) {
        if (!object->children().isEmpty()) {
            // A container keeps its own geometry; only what it holds scales.
            scaleChildren(factor, object->children());
        } else if (auto *widget = qobject_cast<QWidget *>(object)) {
            scaleLeaf(widget, factor);
        }
    }
}
