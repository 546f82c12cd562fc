#include "Widget/CompositorFallback.h"

#include "Platform/Compositor.h"

#include <QBitmap>
#include <QChildEvent>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

// The colour most of the window's fully drawn pixels have: what a window
// without translucency shows under its see-through parts.
QColor mostDrawnColour(const QImage &drawn)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = 0;
    // Every fourth pixel of every fourth row is enough to find it.
    for (int y = 0; y < drawn.height(); y += 4) {
        const QRgb *line = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); x += 4) {
            if (qAlpha(line[x]) != 255)
                continue;
            const int count = ++counts[line[x]];
            if (count > bestCount) {
                bestCount = count;
                best = line[x];
            }
        }
    }
    return bestCount ? QColor::fromRgb(best) : QColor(Qt::white);
}

class CompositorFollower : public QObject
{
public:
    explicit CompositorFollower(QWidget *window) : QObject(window), mWindow(window)
    {
        watch(window);
        connect(Compositor::instance(), &Compositor::signalRunningChanged, this,
                [this] { refresh(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
                watch(static_cast<QWidget *>(child));
            break;
        case QEvent::Paint:
            // Under the window's own drawing, its background: what is drawn
            // part see-through shows over it, not over black.
            if (watched == mWindow && mMasked && !mGrabbing) {
                QPainter painter(mWindow);
                painter.setClipRegion(mWindow->mask());
                painter.fillRect(mWindow->rect(), mUnderlay);
            }
            break;
        case QEvent::Show:
            // Without a window manager a window mapped again stays where it
            // was in the stacking order, under every window shown since: it
            // comes up on top, as a manager puts it (under one the raise is
            // a request the manager answers).
            if (watched == mWindow)
                QTimer::singleShot(0, mWindow, [window = mWindow] {
                    if (window->isVisible())
                        window->raise();
                });
            if (!Compositor::instance()->isRunning() || mMasked)
                scheduleRefresh();
            break;
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        // Whatever the window paints anew may change what it covers: the
        // mask follows once the paint is done. A part that appears where
        // the mask cut the window away asks no paint of it: the children's
        // own changes count too.
        case QEvent::UpdateRequest:
            if (!Compositor::instance()->isRunning() || mMasked)
                scheduleRefresh();
            break;
        default: break;
        }
        return false;
    }

private:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child :
             widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            watch(child);
    }

    void scheduleRefresh()
    {
        if (mPending)
            return;
        mPending = true;
        QTimer::singleShot(0, this, [this] {
            mPending = false;
            refresh();
        });
    }

    void refresh()
    {
        if (Compositor::instance()->isRunning()) {
            if (mMasked) {
                mMasked = false;
                mWindow->clearMask();
                mWindow->update();
            }
            return;
        }
        if (!mWindow->isVisible())
            return;
        // The window as it draws itself over a clear background (the whole
        // of it, whatever the mask left); what is at least half covered
        // stays.
        mGrabbing = true;
        QImage drawn = mWindow->grab().toImage();
        mGrabbing = false;
        if (drawn.size() != mWindow->size())
            drawn = drawn.scaled(mWindow->size());
        drawn = drawn.convertToFormat(QImage::Format_ARGB32);
        QRegion covered(QBitmap::fromImage(drawn.createAlphaMask(Qt::ThresholdAlphaDither)));
        if (covered.isEmpty())
            return;
        const QVariant own = mWindow->property("voxmiraOpaqueBackground");
        const QColor underlay = own.canConvert<QColor>() && own.value<QColor>().isValid()
                                    ? own.value<QColor>()
                                    : mostDrawnColour(drawn);
        const bool repaint = !mMasked || underlay != mUnderlay;
        mUnderlay = underlay;
        mMasked = true;
        if (covered != mWindow->mask())
            mWindow->setMask(covered);
        if (repaint)
            mWindow->update();
    }

    QWidget *mWindow;
    QColor mUnderlay = Qt::white;
    bool mPending = false;
    bool mMasked = false;
    bool mGrabbing = false;
};

}  // namespace

void followCompositor(QWidget *window)
{
    static const char kFollowing[] = "voxmiraFollowsCompositor";
    if (window->property(kFollowing).toBool())
        return;
    window->setProperty(kFollowing, true);
    new CompositorFollower(window);
}
