/*
 * Checks a small two-page popup panel: its timed hiding when the pointer stays away, its check
 * boxes, its buttons and its translated texts. Each test builds its own panel on the stack, finds
 * widgets by object name through child(), and where signals matter collects them in a string list
 * through recordSignals(). Settings travel both ways through the PreferencesUtils singleton: a
 * click on the panel stores them, and a store from elsewhere updates the panel. The preferences,
 * the mouse pointer and the soft keyboard outlive a single test, so init() resets the first two
 * before every data row and buttons() takes care of the keyboard.
 */
#include "Sandbox.h"
#include "TaggingTranslator.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTranslator>

namespace {

// Compared character for character with the label's styleSheet(), so even a changed space fails
// the tests. The on and off styles differ in the colour alone: #3D8CDC against #999999.
const QString kOnStyle = QStringLiteral(
    "QLabel{font: 14px \"Segoe UI Semibold\";font-weight: bold;color:#3D8CDC;padding-left:1px;}");
const QString kOffStyle = QStringLiteral(
    "QLabel{font: 14px \"Segoe UI Semibold\";font-weight: bold;color:#999999;padding-left:1px;}");

// Searches the whole widget tree below the panel by type and object name. A missing widget aborts
// the test program with its name, so callers can use the result without a null check.
template <typename T>
T *child(QObject *panel, const QString &name)
{
    T *found = panel->findChild<T *>(name);
    if (!found)
        qFatal("no widget %s", qPrintable(name));
    return found;
}

// Recognises the watch by its 100 ms interval, as it is looked up without a name. If the interval
// changes this returns null, and a second 100 ms timer inside the panel would make the choice
// ambiguous.
QTimer *watchTimer(QObject *panel)
{
    for (QTimer *timer : panel->findChildren<QTimer *>()) {
        if (timer->interval() == 100)
            return timer;
    }
    return nullptr;
}

// Every signal of the panel, in order.
void recordSignals(InputMenu1Dialog1600 *panel, QStringList *log)
{
    // Builds one slot per signal. The name is captured as a bare pointer, which holds because the
    // callers pass string literals; the log is captured by pointer too, so the entries land in the
    // caller's list.
    auto add = [log](const char *name) {
        return [log, name]() { *log << QString::fromLatin1(name); };
    };
    QObject::connect(panel, &InputMenu1Dialog1600::signalsInputMenuQuit, add("quit"));
    QObject::connect(panel, &InputMenu1Dialog1600::signalsInputMenuSoftKeyboard,
                     add("softKeyboard"));
    QObject::connect(panel, &InputMenu1Dialog1600::signalsInputMenuDeleteSign, add("deleteSign"));
    QObject::connect(panel, &InputMenu1Dialog1600::signalsInputMenuSetClickMode,
                     add("setClickMode"));
    QObject::connect(panel, &InputMenu1Dialog1600::signalsInputMenuCopy, add("copy"));
    QObject::connect(panel, &InputMenu1Dialog1600::signalsInputMenuSelectAndCopy,
                     add("selectAndCopy"));
}

}  // namespace

class TestInputMenu1Dialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void window();
    void pointerWatch_data();
    void pointerWatch();
    void checkBoxStoresAndMirrors_data();
    void checkBoxStoresAndMirrors();
    void broadcastUpdatesBothPages_data();
    void broadcastUpdatesBothPages();
    void storedSettingsShowFromTheStart();
    void buttons_data();
    void buttons();
    void retranslate();
};

// Qt Test calls this before every test function and again before every data row, so no row sees
// settings stored by the one before.
void TestInputMenu1Dialog::init()
{
    Sandbox::reset();
    PreferencesUtils::getInstance()->setUserPreferences(UserPreferences());
    // The same point that pointerWatch() uses for "out", well clear of a 220 x 180 panel placed at
    // (100, 100).
    QCursor::setPos(700, 550);
}

void TestInputMenu1Dialog::window()
{
    InputMenu1Dialog1600 panel;
    // It never takes the focus from the program the user types into.
    QCOMPARE(panel.windowFlags(),
             Qt::WindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                             | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus));
    QVERIFY(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(panel.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Voxmira"));
    QCOMPARE(panel.size(), QSize(220, 180));
    QVERIFY(panel.isHidden());
    // Page 1 is current before any showMenu call, and the watch stays idle until the panel is
    // shown.
    QCOMPARE(child<QStackedWidget>(&panel, QStringLiteral("stackedWidget"))->currentIndex(), 1);
    QVERIFY(!watchTimer(&panel)->isActive());
    // The shared instance must be one and the same object. The tests use panels of their own, so
    // page, visibility and tick count do not leak between them.
    QCOMPARE(InputMenu1Dialog1600::getInstance(), InputMenu1Dialog1600::getInstance());
}

void TestInputMenu1Dialog::pointerWatch_data()
{
    // Steps: show1 / show2 / hide (the panel's operations), quit (its quit
    // button), and N ticks of the watch with the pointer out, in (over the
    // white box) or strip (the transparent band above page 0's box).
    QTest::addColumn<QString>("script");
    // Both columns are the state expected once the whole script has run. They are separate because
    // the panel can be hidden while its watch still runs.
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("watching");
    QTest::newRow("19 outside ticks") << "show1 out*19" << true << true;
    // 20 ticks of 100 ms make two seconds outside before the panel hides. This row and the one
    // above pin the limit from both sides.
    QTest::newRow("hides on the 20th") << "show1 out*20" << false << false;
    // 15 + 19 = 34 outside ticks in total, but the longest unbroken run is 19, so the panel stays.
    QTest::newRow("pointer back restarts the count") << "show1 out*15 in out*19" << true << true;
    QTest::newRow("and hides 20 ticks after it left") << "show1 out*15 in out*20" << false << false;
    // 40 ticks are twice the limit, so the panel would be long gone if the transparent band
    // counted as outside.
    QTest::newRow("the strip above page 0 counts as inside") << "show1 strip*40" << true << true;
    // 10 ticks on page 0 and 10 on page 1 add up to 20: showMenu2() on a visible panel must not
    // restart the count.
    QTest::newRow("switching pages keeps the count")
        << "show1 out*10 show2 out*10" << false << false;
    // Without the reset, 10 + 19 = 29 ticks would have passed the limit and hidden the panel.
    QTest::newRow("hideMenu resets the count") << "show1 out*10 hide show1 out*19" << true << true;
    QTest::newRow("hideMenu stops the watch") << "show1 hide" << false << false;
    QTest::newRow("hideMenu on a hidden panel only hides") << "hide hide" << false << false;
    // The count must also start afresh after the watch itself hid the panel; 19 new ticks are
    // still one short.
    QTest::newRow("shown again after the watch hid it")
        << "show1 out*20 show1 out*19" << true << true;
    // A button press hides the panel without stopping the timer, unlike hideMenu(). The next row
    // shows that the running watch stops itself after 20 outside ticks.
    QTest::newRow("a button hides, the watch runs on") << "show2 quit" << false << true;
    QTest::newRow("until its 20 outside ticks") << "show2 quit out*20" << false << false;
}

void TestInputMenu1Dialog::pointerWatch()
{
    QFETCH(QString, script);
    QFETCH(bool, visible);
    QFETCH(bool, watching);
    InputMenu1Dialog1600 panel;
    // Fixes the geometry the pointer positions below are worked out from, and keeps it away from
    // the "out" point.
    panel.move(100, 100);
    QTimer *watch = watchTimer(&panel);
    QVERIFY(watch);
    auto *stack = child<QStackedWidget>(&panel, QStringLiteral("stackedWidget"));
    // A step is a word with an optional repeat count: "out*19" splits into "out" and "19", while a
    // plain "in" counts as one tick.
    for (const QString &step : script.split(QLatin1Char(' '))) {
        const QStringList parts = step.split(QLatin1Char('*'));
        const QString what = parts.at(0);
        if (what == QLatin1String("show1")) {
            panel.showMenu1();
            QCOMPARE(stack->currentIndex(), 0);
            QVERIFY(watch->isActive());
        } else if (what == QLatin1String("show2")) {
            panel.showMenu2();
            QCOMPARE(stack->currentIndex(), 1);
            QVERIFY(watch->isActive());
        } else if (what == QLatin1String("hide")) {
            panel.hideMenu();
        } else if (what == QLatin1String("quit")) {
            child<QPushButton>(&panel, QStringLiteral("Menu2ButtonQuit"))->click();
        } else {
            // With the panel at (100, 100) and 220 x 180 in size, "in" is its centre (209, 189)
            // and "strip" is (210, 130), halfway across and 30 pixels below the top edge.
            const QPoint where = what == QLatin1String("in")      ? panel.geometry().center()
                                 : what == QLatin1String("strip") ? panel.pos() + QPoint(110, 30)
                                                                  : QPoint(700, 550);
            // The pointer is placed once per step, before its ticks. Each tick then calls the
            // timer's signal by name, because timeout takes a private argument and cannot be
            // emitted from here; the connected slots have run when the call returns.
            QCursor::setPos(where);
            // The watch's ticks, one by one, without waiting for the clock.
            for (int i = 0; i < parts.value(1, QStringLiteral("1")).toInt(); ++i)
                QMetaObject::invokeMethod(watch, "timeout");
        }
    }
    QCOMPARE(panel.isVisible(), visible);
    QCOMPARE(watch->isActive(), watching);
}

void TestInputMenu1Dialog::checkBoxStoresAndMirrors_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("twin");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QStringList>("labels");       // turn blue with the option
    QTest::addColumn<QStringList>("otherLabels");  // stay as they were
    // The label names cross over between the two sets: mLabelClick2 belongs to removing
    // punctuation, as its text in retranslate() confirms, and mLabelRemove2 to click mode. Pairing
    // them by name would test the wrong labels.
    const QStringList remove{"mLabelRemove1", "mLabelClick2"};
    const QStringList click{"mLabelClick1", "mLabelRemove2"};
    QTest::newRow("page 0 remove punctuation") << "Menu1CheckBoxDeleteSign"
                                               << "Menu2CheckBoxDeleteSign"
                                               << "deleteSign" << remove << click;
    QTest::newRow("page 1 remove punctuation") << "Menu2CheckBoxDeleteSign"
                                               << "Menu1CheckBoxDeleteSign"
                                               << "deleteSign" << remove << click;
    QTest::newRow("page 0 click mode") << "Menu1CheckBoxSetClickMode"
                                       << "Menu2CheckBoxSetClickMode"
                                       << "setClickMode" << click << remove;
    QTest::newRow("page 1 click mode") << "Menu2CheckBoxSetClickMode"
                                       << "Menu1CheckBoxSetClickMode"
                                       << "setClickMode" << click << remove;
}

// Switches an option on with one page's box and off again with its twin on the other page, so
// mirroring is proved in both directions.
void TestInputMenu1Dialog::checkBoxStoresAndMirrors()
{
    QFETCH(QString, box);
    QFETCH(QString, twin);
    QFETCH(QString, signal);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, otherLabels);
    InputMenu1Dialog1600 panel;
    QStringList log;
    recordSignals(&panel, &log);
    // The store broadcasts before the panel reports the change.
    connect(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange, &panel,
            [&log](const UserPreferences &) { log << QStringLiteral("broadcast"); });
    const bool deleteSign = signal == QLatin1String("deleteSign");
    // Reads the setting afresh from the store at each call, so it can be compared after both
    // clicks.
    auto stored = [deleteSign]() {
        const UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
        return deleteSign ? p.isDelAllSign : p.isClickMode;
    };
    // Page 0 is shown for the page 1 rows too: click() needs an enabled button, not a visible one.
    panel.showMenu1();
    // The other option's labels may still carry the form's own style rather than kOffStyle, so
    // their present style is noted and compared later.
    QMap<QString, QString> before;
    for (const QString &l : otherLabels)
        before.insert(l, child<QLabel>(&panel, l)->styleSheet());

    child<QCheckBox>(&panel, box)->click();
    QVERIFY(child<QCheckBox>(&panel, box)->isChecked());
    QVERIFY(child<QCheckBox>(&panel, twin)->isChecked());
    QCOMPARE(stored(), 1);
    // Exactly one broadcast and one signal, in that order. If ticking the twin stored or reported
    // the change again, the log would be longer.
    QCOMPARE(log, (QStringList{"broadcast", signal}));
    for (const QString &l : labels)
        QCOMPARE(child<QLabel>(&panel, l)->styleSheet(), kOnStyle);
    for (const QString &l : otherLabels)
        QCOMPARE(child<QLabel>(&panel, l)->styleSheet(), before.value(l));
    // Unlike the push buttons, a check box leaves the panel open.
    QVERIFY(panel.isVisible());

    log.clear();
    child<QCheckBox>(&panel, twin)->click();
    QVERIFY(!child<QCheckBox>(&panel, box)->isChecked());
    QVERIFY(!child<QCheckBox>(&panel, twin)->isChecked());
    QCOMPARE(stored(), 0);
    QCOMPARE(log, (QStringList{"broadcast", signal}));
    for (const QString &l : labels)
        QCOMPARE(child<QLabel>(&panel, l)->styleSheet(), kOffStyle);

    // The other setting is carried along unchanged.
    const UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    // init() left both settings at 0, so storing one option twice must not have touched the other.
    QCOMPARE(deleteSign ? p.isClickMode : p.isDelAllSign, 0);
}

void TestInputMenu1Dialog::broadcastUpdatesBothPages_data()
{
    QTest::addColumn<bool>("deleteSign");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("style");  // empty: the form's label style stays
    QTest::newRow("remove punctuation on") << true << 1 << true << kOnStyle;
    QTest::newRow("click mode on") << false << 1 << true << kOnStyle;
    // Any other non-zero value checks the boxes but names no label colour.
    QTest::newRow("remove punctuation 2") << true << 2 << true << QString();
}

// Changes a setting behind the panel's back, through the store, and expects both pages to follow
// without the panel reporting anything itself.
void TestInputMenu1Dialog::broadcastUpdatesBothPages()
{
    QFETCH(bool, deleteSign);
    QFETCH(int, value);
    QFETCH(bool, checked);
    QFETCH(QString, style);
    InputMenu1Dialog1600 panel;
    QStringList log;
    recordSignals(&panel, &log);
    // Taken before any setting is changed. The row with the empty style compares both of its
    // labels with this one, so mLabelRemove1 and mLabelClick2 must start with the same style.
    const QString formStyle = child<QLabel>(&panel, QStringLiteral("mLabelRemove1"))->styleSheet();
    const QStringList boxes =
        deleteSign ? QStringList{"Menu1CheckBoxDeleteSign", "Menu2CheckBoxDeleteSign"}
                   : QStringList{"Menu1CheckBoxSetClickMode", "Menu2CheckBoxSetClickMode"};
    const QStringList labels = deleteSign ? QStringList{"mLabelRemove1", "mLabelClick2"}
                                          : QStringList{"mLabelClick1", "mLabelRemove2"};

    // As the main window's settings page would store it.
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    (deleteSign ? p.isDelAllSign : p.isClickMode) = value;
    // The boxes and labels are checked straight after this call, with no event loop in between, so
    // the panel has to be updated before it returns.
    PreferencesUtils::getInstance()->setUserPreferences(p);
    for (const QString &b : boxes)
        QCOMPARE(child<QCheckBox>(&panel, b)->isChecked(), checked);
    for (const QString &l : labels)
        QCOMPARE(child<QLabel>(&panel, l)->styleSheet(), style.isEmpty() ? formStyle : style);

    (deleteSign ? p.isDelAllSign : p.isClickMode) = 0;
    // Going back to 0 must set kOffStyle explicitly, even in the row where the value 2 left the
    // form's style in place.
    PreferencesUtils::getInstance()->setUserPreferences(p);
    for (const QString &b : boxes)
        QVERIFY(!child<QCheckBox>(&panel, b)->isChecked());
    for (const QString &l : labels)
        QCOMPARE(child<QLabel>(&panel, l)->styleSheet(), kOffStyle);
    // The panel's signals stand for user clicks. Neither the change to the new value nor the one
    // back to 0 may produce any.
    QCOMPARE(log, QStringList());
}

// The setting is stored before the panel exists, so no broadcast can reach it: the constructor has
// to read the store itself.
void TestInputMenu1Dialog::storedSettingsShowFromTheStart()
{
    UserPreferences p;
    p.isClickMode = 1;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    InputMenu1Dialog1600 panel;
    QVERIFY(child<QCheckBox>(&panel, QStringLiteral("Menu1CheckBoxSetClickMode"))->isChecked());
    QVERIFY(child<QCheckBox>(&panel, QStringLiteral("Menu2CheckBoxSetClickMode"))->isChecked());
    QVERIFY(!child<QCheckBox>(&panel, QStringLiteral("Menu1CheckBoxDeleteSign"))->isChecked());
    QCOMPARE(child<QLabel>(&panel, QStringLiteral("mLabelClick1"))->styleSheet(), kOnStyle);
}

void TestInputMenu1Dialog::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("keyboardShownBefore");
    QTest::newRow("page 0 quit") << "Menu1ButtonQuit"
                                 << "quit" << false;
    QTest::newRow("page 1 quit") << "Menu2ButtonQuit"
                                 << "quit" << false;
    QTest::newRow("page 0 keyboard") << "Menu1ButtonSoftKeyboard"
                                     << "softKeyboard" << false;
    QTest::newRow("page 1 keyboard") << "Menu2ButtonSoftKeyboard"
                                     << "softKeyboard" << false;
    // Pressing the keyboard button while the keyboard is up must neither hide it nor move it.
    QTest::newRow("keyboard already shown") << "Menu1ButtonSoftKeyboard"
                                            << "softKeyboard" << true;
    QTest::newRow("copy") << "Menu2ButtonCopy"
                          << "copy" << false;
    QTest::newRow("select all and copy") << "Menu2ButtonSelectAndCopy"
                                         << "selectAndCopy" << false;
}

void TestInputMenu1Dialog::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, signal);
    QFETCH(bool, keyboardShownBefore);
    SoftKeyboardDialog1600 *keyboard = SoftKeyboardDialog1600::getInstance();
    // The keyboard is a shared instance, so its visibility is set explicitly before each row.
    keyboard->hide();
    QPoint keyboardAt;
    if (keyboardShownBefore) {
        keyboard->show();
        keyboard->move(40, 30);
        // Read back after the move instead of assuming (40, 30), so the later comparison is with
        // the position the window really reported.
        keyboardAt = keyboard->pos();
    }
    InputMenu1Dialog1600 panel;
    QStringList log;
    recordSignals(&panel, &log);
    // The button's name prefix selects the page it sits on.
    button.startsWith(QLatin1String("Menu1")) ? panel.showMenu1() : panel.showMenu2();

    child<QPushButton>(&panel, button)->click();
    QVERIFY(panel.isHidden());
    // One press gives exactly one signal, and the panel is already hidden when click() returns.
    QCOMPARE(log, QStringList{signal});
    const bool keyboardButton = signal == QLatin1String("softKeyboard");
    // Visible in the three keyboard rows and hidden in the others, so quitting or copying must not
    // bring the keyboard up.
    QCOMPARE(keyboard->isVisible(), keyboardButton || keyboardShownBefore);
    if (keyboardShownBefore)
        QCOMPARE(keyboard->pos(), keyboardAt);
    keyboard->hide();
}

void TestInputMenu1Dialog::retranslate()
{
    InputMenu1Dialog1600 panel;
    TaggingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    panel.retranslateUi();
    // Removed before the comparisons, because a failing QCOMPARE leaves the function at once and
    // would skip this call.
    QCoreApplication::removeTranslator(&translator);
    // The expected tag holds the translation context and the source text, so both are checked
    // along with the widget they end up on.
    QCOMPARE(panel.windowTitle(), QStringLiteral("[InputMenu1Dialog1600]Dialog"));
    QCOMPARE(child<QLabel>(&panel, QStringLiteral("mLabelClick2"))->text(),
             QStringLiteral("[InputMenu1Dialog1600]Remove punctuation"));
}

VOXMIRA_TEST_MAIN(TestInputMenu1Dialog)
#include "tst_inputmenu1dialog.moc"
