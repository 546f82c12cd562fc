/*
 * Checks that a widget's picture style text stays out of its style sheet until the widget is
 * visible. The text waits in the dynamic property ShownStyleSheets::kProperty; after install() on
 * a window it must join the sheet when the window is shown, when a stack turns to the widget's
 * page, or at once if the widget is already visible. Small windows built around a red picture file
 * are checked by sheet text and by a drawn pixel. The last test applies the same rule to two
 * generated forms, reading picture names through urlsIn().
 */
#include "StyleSheetUrls.h"
#include "TestMain.h"
#include "Widget/ShownStyleSheets.h"
#include "ui_MainWindow1600.h"
#include "ui_MenuDialog1600.h"

#include <QDialog>
#include <QFrame>
#include <QImageReader>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// Makes the widget visible: every page on the way to it becomes its stack's
// current page, outermost first.
void bringIntoView(QWidget *widget)
{
    QList<QWidget *> chain;
    for (QWidget *w = widget; w; w = w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : qAsConst(chain))
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
}

// The frame's own sheet names no picture; the text that does is only stored in the property, so it
// has no effect until ShownStyleSheets moves it over. The parent owns the frame.
QFrame *pictureFrame(QWidget *parent, const QString &name, const QString &picture)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(0, 0, 60, 40);
    frame->setStyleSheet(QStringLiteral("QFrame#%1{border:none;}").arg(name));
    frame->setProperty(ShownStyleSheets::kProperty,
                       QStringLiteral("QFrame#%1{background:url(%2);}").arg(name, picture));
    return frame;
}

// grab() renders the widget with its children, so a window can be asked about a frame inside it.
// The pixel (10, 10) lies within the 60 by 40 frame at the window's corner.
bool drawsPicture(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(10, 10) == QColor(Qt::red);
}

}  // namespace

class TestShownStyleSheets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hiddenWindowTakesItWhenShown();
    void pageTakesItWhenCurrent();
    void visibleWidgetTakesItAtOnce();
    void codesOwnSheetStandsAlone_data();
    void codesOwnSheetStandsAlone();
    void startWindowsNamePicturesOnlyWhenShown_data();
    void startWindowsNamePicturesOnlyWhenShown();

private:
    // Deleted from disk with the test object, so the picture file lasts through all tests.
    QTemporaryDir mDir;
    QString mPicture;
};

void TestShownStyleSheets::initTestCase()
{
    QVERIFY(mDir.isValid());
    mPicture = mDir.filePath(QStringLiteral("red.png"));
    QImage red(60, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(mPicture));
}

void TestShownStyleSheets::hiddenWindowTakesItWhenShown()
{
    QWidget window;
    window.resize(60, 40);
    QFrame *frame = pictureFrame(&window, QStringLiteral("Bg"), mPicture);
    ShownStyleSheets::install(&window);
    // install() alone adds nothing while the window is hidden.
    QCOMPARE(frame->styleSheet(), QStringLiteral("QFrame#Bg{border:none;}"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString shown =
        QStringLiteral("QFrame#Bg{border:none;}\nQFrame#Bg{background:url(%1);}").arg(mPicture);
    QCOMPARE(frame->styleSheet(), shown);
    QVERIFY(drawsPicture(&window));

    // Shown again: the text is added once.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(frame->styleSheet(), shown);
}

void TestShownStyleSheets::pageTakesItWhenCurrent()
{
    QWidget window;
    window.resize(60, 40);
    auto *stack = new QStackedWidget(&window);
    stack->setGeometry(0, 0, 60, 40);
    // The first page added becomes current, so the page with the picture stays hidden when the
    // window is shown.
    stack->addWidget(new QWidget);
    auto *page = new QWidget;
    QFrame *frame = pictureFrame(page, QStringLiteral("PageBg"), mPicture);
    stack->addWidget(page);
    ShownStyleSheets::install(&window);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(urlsIn(frame->styleSheet()).isEmpty());

    // This shows the page without showing the window again; the frame has to take its text from
    // the page change alone.
    stack->setCurrentIndex(1);
    QCOMPARE(urlsIn(frame->styleSheet()), QStringList{mPicture});
    QVERIFY(drawsPicture(&window));
}

void TestShownStyleSheets::visibleWidgetTakesItAtOnce()
{
    QWidget window;
    window.resize(60, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QFrame *frame = pictureFrame(&window, QStringLiteral("Late"), mPicture);
    // A child added to a visible window stays hidden until it is shown itself. Being visible
    // before install(), it gets no later show that could bring the text in.
    frame->show();
    ShownStyleSheets::install(&window);
    QCOMPARE(urlsIn(frame->styleSheet()), QStringList{mPicture});
    // The text leaves the property as it enters the sheet, so nothing remains to be added a second
    // time.
    QVERIFY(frame->property(ShownStyleSheets::kProperty).toString().isEmpty());
}

void TestShownStyleSheets::codesOwnSheetStandsAlone_data()
{
    QTest::addColumn<bool>("throughHelper");
    QTest::addColumn<QString>("sheet");
    // The home picture is cleared by an empty sheet, the form's own text
    // before the first show.
    QTest::newRow("cleared") << true << QString();
    QTest::newRow("greyed") << true << QStringLiteral("QFrame{background:#CCCCCC;}");
    // An empty sheet has no direct row: the frame's sheet is already empty before install(), so a
    // plain call would leave the text as it was.
    QTest::newRow("greyed, set directly") << false << QStringLiteral("QFrame{background:#CCCCCC;}");
}

void TestShownStyleSheets::codesOwnSheetStandsAlone()
{
    QFETCH(bool, throughHelper);
    QFETCH(QString, sheet);
    QWidget window;
    window.resize(60, 40);
    QFrame *frame = pictureFrame(&window, QStringLiteral("Home"), mPicture);
    frame->setStyleSheet(QString());
    ShownStyleSheets::install(&window);
    if (throughHelper)
        ShownStyleSheets::setStyleSheet(frame, sheet);
    else
        frame->setStyleSheet(sheet);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Exact equality shows that the waiting picture was not appended to the new sheet.
    QCOMPARE(frame->styleSheet(), sheet);
    QVERIFY(!drawsPicture(&window));
}

void TestShownStyleSheets::startWindowsNamePicturesOnlyWhenShown_data()
{
    // The windows made at start and kept hidden until the user opens them.
    QTest::addColumn<QString>("form");
    QTest::newRow("MainWindow1600") << QStringLiteral("MainWindow1600");
    QTest::newRow("MenuDialog1600") << QStringLiteral("MenuDialog1600");
}

void TestShownStyleSheets::startWindowsNamePicturesOnlyWhenShown()
{
    QFETCH(QString, form);
    std::unique_ptr<QWidget> window;
    Ui::MainWindow1600 mainForm;
    Ui::MenuDialog1600 menuForm;
    if (form == QLatin1String("MainWindow1600")) {
        auto *w = new QMainWindow;
        window.reset(w);
        mainForm.setupUi(w);
    } else {
        auto *d = new QDialog;
        window.reset(d);
        menuForm.setupUi(d);
    }
    ShownStyleSheets::install(window.get());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() searches all levels but leaves out the window itself.
    widgets.prepend(window.get());

    QMap<QWidget *, QStringList> waiting;
    for (QWidget *w : qAsConst(widgets)) {
        QVERIFY2(urlsIn(w->styleSheet()).isEmpty(),
                 qPrintable(w->objectName() + QLatin1Char(' ') + w->styleSheet()));
        const QStringList later = urlsIn(w->property(ShownStyleSheets::kProperty).toString());
        if (!later.isEmpty())
            waiting.insert(w, later);
    }
    // Without a waiting picture the loop below would check nothing and still pass.
    QVERIFY(!waiting.isEmpty());

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        // A widget on a page that is not current stays hidden even in a shown window, so its text
        // would still be waiting.
        bringIntoView(it.key());
        QVERIFY2(it.key()->isVisible(), qPrintable(it.key()->objectName()));
        for (const QString &url : it.value()) {
            QVERIFY2(urlsIn(it.key()->styleSheet()).contains(url),
                     qPrintable(it.key()->objectName() + QLatin1Char(' ') + url));
            // An unreadable file gives an invalid size, which counts as empty, so a wrong picture
            // path fails here.
            QVERIFY(!QImageReader(url).size().isEmpty());
        }
    }
}

VOXMIRA_TEST_MAIN(TestShownStyleSheets)
#include "tst_shownstylesheets.moc"
