#include "Widget/CompositorFallback.h"

#include "Platform/Compositor.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

class CompositorFollower : public QObject
{
public:
    explicit CompositorFollower(QWidget *window) : QObject(window), mWindow(window)
    {
        window->installEventFilter(this);
        connect(Compositor::instance(), &Compositor::signalRunningChanged, this,
                [this] { refresh(); });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        // Whatever the window paints anew may change what it covers: the
        // mask follows once the paint is done.
        case QEvent::UpdateRequest:
            if (!Compositor::instance()->isRunning() || mMasked)
                scheduleRefresh();
            break;
        default: break;
        }
        return false;
    }

private:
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
            }
            return;
        }
        if (!mWindow->isVisible())
            return;
        // The window as it draws itself over a clear background; what is at
        // least half covered stays.
        QImage drawn = mWindow->grab().toImage();
        if (drawn.size() != mWindow->size())
            drawn = drawn.scaled(mWindow->size());
        QRegion covered(QBitmap::fromImage(drawn.createAlphaMask(Qt::ThresholdAlphaDither)));
        if (covered.isEmpty())
            return;
        mMasked = true;
        mWindow->setMask(covered);
    }

    QWidget *mWindow;
    bool mPending = false;
    bool mMasked = false;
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
