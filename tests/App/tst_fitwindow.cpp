/*
 * Checks that FitWindow shrinks a window laid out for a 1920 pixel wide screen when the screen is
 * narrower, and leaves it alone when it is not. A test sets the screen width through a static
 * override, builds a small widget tree, calls fit() and compares the exact integers left in the
 * widgets. The override outlives a test method, so cleanup() clears it after each one. Fractions
 * are cut off, not rounded, and the expected numbers depend on that.
 */
#include "FitWindow.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

namespace {
QPixmap picture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::red);
    return pixmap;
}
}  // namespace

class TestFitWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { FitWindow::setScreenWidthForTest(0); }

    void scaleFactor()
    {
        FitWindow::setScreenWidthForTest(1366);
        QCOMPARE(FitWindow::scaleFactor(), 1366.0f / 1920.0f);
        FitWindow::setScreenWidthForTest(3840);
        QCOMPARE(FitWindow::scaleFactor(), 2.0f);
    }

    void narrowScreen()
    {
        FitWindow::setScreenWidthForTest(1366);
        QWidget window;
        window.move(300, 200);
        window.resize(800, 600);
        QFont windowFont = window.font();
        windowFont.setPointSize(12);
        window.setFont(windowFont);

        auto *leaf = new QPushButton(&window);
        leaf->move(100, 50);
        leaf->resize(200, 30);
        QFont font = leaf->font();
        font.setPointSize(20);
        leaf->setFont(font);

        auto *pixelFont = new QLabel(&window);
        QFont pixels = pixelFont->font();
        pixels.setPixelSize(18);
        pixelFont->setFont(pixels);

        auto *container = new QWidget(&window);
        container->move(10, 10);
        container->resize(400, 300);
        auto *nested = new QLabel(container);
        // Numbers that tell cutting from rounding: 21 * 0.7115 is 14.94 and must become 14, while
        // -10 gives -7.1 and must become -7, where rounding down would give -8.
        nested->setGeometry(-10, 21, 100, 40);
        nested->setPixmap(picture(100, 40));
        auto *empty = new QLabel(container);

        FitWindow::fit(&window);

        QCOMPARE(leaf->pos(), QPoint(71, 35));
        QCOMPARE(leaf->size(), QSize(142, 21));
        QCOMPARE(leaf->font().pointSize(), 14);  // 20 * 0.7115 cut down
        // A font set in pixels reports a point size of -1, so it has no point size to scale and
        // must come through untouched.
        QCOMPARE(pixelFont->font().pixelSize(), 18);
        QCOMPARE(pixelFont->font().pointSize(), -1);

        // A widget with children keeps its own geometry; the scaling goes on to what lies inside
        // it.
        QCOMPARE(container->geometry(), QRect(10, 10, 400, 300));
        QCOMPARE(nested->geometry(), QRect(-7, 14, 71, 28));
        QCOMPARE(nested->pixmap(Qt::ReturnByValue).size(), QSize(71, 28));
        QVERIFY(empty->pixmap(Qt::ReturnByValue).isNull());

        // The window itself: size only.
        QCOMPARE(window.size(), QSize(569, 426));
        QCOMPARE(window.pos(), QPoint(300, 200));
        QCOMPARE(window.font().pointSize(), 12);
    }

    void wideScreenUnchanged_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1920") << 1920;
        // The factor here would be 2560 / 1920 = 1.33, so it is fit() that must decline to
        // enlarge.
        QTest::newRow("2560") << 2560;
    }
    void wideScreenUnchanged()
    {
        QFETCH(int, width);
        FitWindow::setScreenWidthForTest(width);
        QWidget window;
        window.resize(800, 600);
        auto *label = new QLabel(&window);
        label->setGeometry(100, 50, 200, 30);
        label->setPixmap(picture(50, 20));
        QFont font = label->font();
        font.setPointSize(20);
        label->setFont(font);

        FitWindow::fit(&window);

        QCOMPARE(window.size(), QSize(800, 600));
        QCOMPARE(label->geometry(), QRect(100, 50, 200, 30));
        QCOMPARE(label->font().pointSize(), 20);
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(50, 20));
    }

    void nullWindow()
    {
        FitWindow::setScreenWidthForTest(1366);
        // Passes if the call simply returns.
        FitWindow::fit(nullptr);
    }

    void scaleChildrenDirectly()
    {
        QWidget parent;
        auto *a = new QWidget(&parent);
        a->setGeometry(10, 20, 30, 40);
        QObject plain;  // not a widget: skipped
        FitWindow::scaleChildren(0.5f, {a, &plain});
        QCOMPARE(a->geometry(), QRect(5, 10, 15, 20));
    }
};

VOXMIRA_TEST_MAIN(TestFitWindow)
#include "tst_fitwindow.moc"
