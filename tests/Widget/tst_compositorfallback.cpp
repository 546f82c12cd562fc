// Translucent windows on a display of their own where no compositing manager
// runs: the voice bar and the caret box are cut to what they draw, so their
// clear margins are not drawn black. A fake compositor that takes the
// manager selection brings them back whole; when it gives up the selection,
// or its connection ends, they are cut again.
#include "Platform/Compositor.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"

#include <QPainter>

#include <QSignalSpy>

#include <X11/Xlib.h>

#include <functional>

namespace {

// Another client that claims _NET_WM_CM_S<screen>, as a compositing manager
// does when it starts.
class FakeCompositor
{
public:
    ~FakeCompositor() { quit(); }

    // A start after dropWindow begins anew on a connection of its own.
    bool start()
    {
        quit();
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay)
            return false;
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(mDisplay));
        mSelection = XInternAtom(mDisplay, name.constData(), False);
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(mDisplay, mSelection, mWindow, CurrentTime);
        XSync(mDisplay, False);
        return XGetSelectionOwner(mDisplay, mSelection) == mWindow;
    }
    // Its window goes, the connection stays.
    void dropWindow()
    {
        XDestroyWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    void quit()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
        mDisplay = nullptr;
    }

private:
    Display *mDisplay = nullptr;
    Atom mSelection = None;
    ::Window mWindow = None;
};

// A window's own point, at a place its drawing leaves clear (the margin) or
// covers.
struct ShownWindow
{
    std::function<QWidget *()> show;
    std::function<QPoint(QWidget *)> clear;
    std::function<QPoint(QWidget *)> covered;
};

QWidget *voiceBar()
{
    InputDialog1600 *bar = InputDialog1600::getInstance();
    bar->setLanguageText(QStringLiteral("en"));
    bar->setInputFrameStyle(0);
    bar->showPlsSpeak();
    // It comes up after its show delay.
    (void)QTest::qWaitFor([bar] { return bar->isVisible(); }, TestTiming::ms(5000));
    return bar;
}

QWidget *caretBox()
{
    FocusFollowDialog1600 *box = FocusFollowDialog1600::getInstance();
    box->setDictationLanguage(QStringLiteral("en"));
    box->setInitDictationView();
    box->show();
    return box;
}

// A translucent window whose top half is drawn part see-through and bottom
// half opaque, with a child that can come up in its clear right part.
class HalfClear : public QWidget
{
public:
    HalfClear()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        resize(200, 100);
        late = new QWidget(this);
        late->setGeometry(140, 20, 40, 40);
        late->setAutoFillBackground(true);
        QPalette p = late->palette();
        p.setColor(QPalette::Window, QColor(0x17, 0x57, 0x8D));
        late->setPalette(p);
        late->hide();
        followCompositor(this);
    }
    QWidget *late;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 100, 50), QColor(0xFF, 0xFF, 0xFF, 160));
        painter.fillRect(QRect(0, 50, 100, 50), QColor(0xF0, 0xF0, 0xF0));
    }
};

QPoint centreOf(QWidget *window, const char *child)
{
    QWidget *w = window->findChild<QWidget *>(QLatin1String(child));
    return w ? w->mapTo(window, w->rect().center()) : QPoint(-1, -1);
}

}  // namespace

Q_DECLARE_METATYPE(ShownWindow)

class TestCompositorFallback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsTheSelectionOwner();
    void windowsCutWithoutCompositor_data();
    void windowsCutWithoutCompositor();
    void shapeFollowsWhatAppears();
};

void TestCompositorFallback::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(!Compositor::instance()->isRunning());
}

void TestCompositorFallback::followsTheSelectionOwner()
{
    Compositor *compositor = Compositor::instance();
    QSignalSpy changes(compositor, &Compositor::signalRunningChanged);
    FakeCompositor fake;
    QVERIFY(fake.start());
    QTRY_VERIFY_WITH_TIMEOUT(compositor->isRunning(), TestTiming::ms(5000));
    fake.dropWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!compositor->isRunning(), TestTiming::ms(5000));
    QVERIFY(fake.start());
    QTRY_VERIFY_WITH_TIMEOUT(compositor->isRunning(), TestTiming::ms(5000));
    fake.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!compositor->isRunning(), TestTiming::ms(5000));
    QCOMPARE(changes.size(), 4);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(changes.at(3).at(0).toBool(), false);
}

void TestCompositorFallback::windowsCutWithoutCompositor_data()
{
    QTest::addColumn<ShownWindow>("window");
    // The bar's left part is clear room for its text field to grow into.
    QTest::newRow("voice bar") << ShownWindow{
        voiceBar, [](QWidget *w) { return QPoint(10, w->height() / 2); },
        [](QWidget *w) { return centreOf(w, "gridFrame1"); }};
    QTest::newRow("caret box") << ShownWindow{
        caretBox, [](QWidget *) { return QPoint(1, 1); },
        [](QWidget *w) { return QPoint(w->width() / 2, w->height() / 2); }};
}

void TestCompositorFallback::windowsCutWithoutCompositor()
{
    QFETCH(ShownWindow, window);
    QWidget *shown = window.show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QPoint clear = window.clear(shown);
    const QPoint covered = window.covered(shown);
    QVERIFY(shown->rect().contains(covered));
    // The clear point is clear in the window's own drawing.
    QCOMPARE(qAlpha(shown->grab().toImage().pixel(clear)), 0);

    QTRY_VERIFY_WITH_TIMEOUT(!shown->mask().isEmpty(), TestTiming::ms(5000));
    QVERIFY(!shown->mask().contains(clear));
    QVERIFY(shown->mask().contains(covered));

    FakeCompositor fake;
    QVERIFY(fake.start());
    QTRY_VERIFY_WITH_TIMEOUT(shown->mask().isEmpty(), TestTiming::ms(5000));
    fake.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!shown->mask().isEmpty(), TestTiming::ms(5000));
    QVERIFY(!shown->mask().contains(clear));
    shown->hide();
}

// A child that comes up where the shape had cut the window away is shown,
// and a part drawn half see-through lies on the window's own colour, not on
// black.
void TestCompositorFallback::shapeFollowsWhatAppears()
{
    HalfClear window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!window.mask().isEmpty(), TestTiming::ms(5000));
    QVERIFY(window.mask().contains(QPoint(10, 10)));
    QVERIFY(window.mask().contains(QPoint(10, 90)));
    QVERIFY(!window.mask().contains(QPoint(160, 40)));
    const QColor seeThrough = window.grab().toImage().pixelColor(10, 10);
    QCOMPARE(seeThrough.alpha(), 255);
    QVERIFY2(seeThrough.lightness() > 200, qPrintable(seeThrough.name()));

    window.late->show();
    QTRY_VERIFY_WITH_TIMEOUT(window.mask().contains(QPoint(160, 40)), TestTiming::ms(5000));
    window.late->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!window.mask().contains(QPoint(160, 40)), TestTiming::ms(5000));
}

VOXMIRA_TEST_MAIN(TestCompositorFallback)
#include "tst_compositorfallback.moc"
