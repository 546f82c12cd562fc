// The input hub: the voice bar's placement, level pictures, width animation,
// faces and frames, showing and hiding; the click-away rule, the toolbar gate
// and the context menu, with the real floating windows placed apart on a
// 1280 x 800 work area and the pointer moved over them.
#include "LogCapture.h"
#include "Platform/DesktopWindowsScripted.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "WidgetPresenter/FloatingBoxPresenter.h"
#include "WidgetPresenter/InputPresenter.h"
#include "ui_InputDialog1600.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

// File names are appended directly to this prefix, so it has to keep its closing slash.
const QString kImages = QStringLiteral(":/zh_res/res1600_900/Input/");
const QPoint kOutside(20, 700);
// Inside every window that has not been shown yet and Qt left at the origin.
const QPoint kTopLeft(5, 5);
// The bar's delays before it shows and before a click away hides it.
const int kShowDelayMs = 30;
// Rows where nothing may hide wait this long plus a margin, so a window is only declared kept once
// a hide would have come.
const int kClickAwayHideMs = 30;

// Compares pixels, not pixmap handles, so a picture loaded afresh from the resources matches the
// one the label holds. Two null images compare equal as well.
bool samePicture(const QLabel *label, const QString &path)
{
    return label->pixmap(Qt::ReturnByValue).toImage() == QPixmap(path).toImage();
}

// Puts the shared windows back in front when a test's own ones go.
struct FrontWindowsReset
{
    // Runs on early returns too, since a failed check simply leaves the test function. Declare it
    // after the local windows it covers: locals are destroyed in reverse order, so the shared
    // windows are back before the local ones die and no instance pointer is left on a dead window.
    ~FrontWindowsReset()
    {
        QuitDialog1600::setInstanceForTest(nullptr);
        InputMenu1Dialog1600::setInstanceForTest(nullptr);
        SoftKeyboardDialog1600::setInstanceForTest(nullptr);
    }
};

}  // namespace

// Qt Test calls initTestCase once, then init before every data row, and cleanupTestCase last. The
// tests share one hub and the same floating windows, so a row may rely only on what init puts
// back; anything else a test changes it has to set or undo itself.
class TestInputDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void placement_data();
    void placement();
    void deletingTheHubDeletesItsPresenter();
    void updateVolume_data();
    void updateVolume();
    void widthAnimation_data();
    void widthAnimation();
    void widthAnimationShrinks();
    void faces_data();
    void faces();
    void frameStyles_data();
    void frameStyles();
    void showAndHide();
    void hideInsideTheShowDelay();
    void toHideUnderTheContextMenuKeepsTheBar();
    void retranslateRestoresTheForm();
    void contextMenu_data();
    void contextMenu();
    void clickAway_data();
    void clickAway();
    void clickAwayOverNeverShownWindows_data();
    void clickAwayOverNeverShownWindows();
    void clickAwayHidingOrder_data();
    void clickAwayHidingOrder();
    void gate_data();
    void gate();
    void fixedBoxPreparationOrder();
    void manualShownOnlyWhenHidden();
    void hideMenuView_data();
    void hideMenuView();

private:
    QWidget *window(const QString &name) const;
    void pointAt(const QPoint &p);
    // The default for clickMode means that a call with only a key type also switches click mode
    // off.
    void setKeyType(int keyType, bool clickMode = false);
    // Widths of runs of 'a' in the text field's font.
    int textWidth(const QString &text) const;
    QString textFor(const QString &kind) const;

    InputDialog1600 *mHub = nullptr;
    // Handed out by address in initTestCase, as is mCursor, so both must stay alive until
    // cleanupTestCase withdraws them.
    ScriptedDesktopWindows mDesktop;
    // The toolbar reads the pointer position from here and not from the real cursor; pointAt keeps
    // the two equal.
    QPoint mCursor;
};

// The work area and the scripted desktop go in before the first getInstance, because the bar takes
// its position from the work area while it is being constructed.
void TestInputDialog::initTestCase()
{
    WinUtils::setScreenRectForTest(QRect(0, 0, 1280, 800));
    mDesktop.hasForeground = true;
    mDesktop.foreground.className = QStringLiteral("Editor");
    DesktopWindows::setInstanceForTest(&mDesktop);
    PaddleWordsDialog1600::setCursorPosForTest(&mCursor);
    mHub = InputDialog1600::getInstance();

    // Every window the rules test, apart from each other and from kOutside,
    // and shown there once, as the rows' hidden windows were.
    FocusFollowDialog1600::getInstance()->move(20, 20);
    NoFocusFollowDialog1600::getInstance()->move(340, 20);
    TextTranslateDialog1600::getInstance()->move(20, 260);
    SoftKeyboardDialog1600::getInstance()->move(680, 20);
    InputMenu1Dialog1600::getInstance()->move(700, 420);
    PaddleWordsDialog1600::getInstance()->move(420, 520);
    QuitDialog1600::getInstance()->move(1000, 420);
    const QStringList names{"bar",      "caret", "fixed",   "bubble",
                            "keyboard", "panel", "toolbar", "quit"};
    // One show and hide gives each window a last place, which the click-away rule still honours
    // after hiding. Without it the rows that press where a hidden window was would count as
    // presses outside. The tray panel gets its last place here too, but is not part of the
    // separation check below.
    for (const QString &name : names + QStringList{"tray"}) {
        window(name)->show();
        window(name)->hide();
    }
    // Guards the layout itself: if a window grew over kOutside, kTopLeft or another window's
    // centre, a later row could pass or fail for the wrong reason. Only centres have to be free of
    // other windows, because pointAt is aimed at centres; edges may overlap.
    for (const QString &a : names) {
        QVERIFY2(!window(a)->geometry().contains(kTopLeft), qPrintable(a));
        QVERIFY2(!window(a)->geometry().contains(kOutside), qPrintable(a));
        for (const QString &b : names) {
            if (a != b)
                QVERIFY2(!window(b)->geometry().contains(window(a)->geometry().center()),
                         qPrintable(a + " " + b));
        }
    }
}

// Both pointers lead into this test object, so they are withdrawn before it is destroyed.
void TestInputDialog::cleanupTestCase()
{
    PaddleWordsDialog1600::setCursorPosForTest(nullptr);
    DesktopWindows::setInstanceForTest(nullptr);
}

// Brings the shared state back before every row. The menu is closed and the pointer moved away
// before toHide, because toHide keeps the bar while the pointer is over the open context menu. The
// plain hide in the loop is not enough for the bar: toHide also clears the text and the face and
// puts the layout back.
void TestInputDialog::init()
{
    for (const char *name :
         {"bar", "caret", "fixed", "bubble", "toolbar", "panel", "keyboard", "quit"})
        window(QLatin1String(name))->hide();
    mHub->shortMenu()->hide();
    // The gate row with the pointer over the main window enters it and never leaves, which would
    // close the gate for later rows.
    mHub->onMouseLeaveMainwindow();
    mDesktop.foreground.className = QStringLiteral("Editor");
    // Resets click mode as well, which clickAwayHidingOrder switches on.
    setKeyType(0);
    pointAt(kOutside);
    mHub->toHide();
}

// Turns the names used in the data rows into the shared windows. An unknown name gives nullptr,
// and the callers use the result unchecked, so a new name in a row needs a branch here first.
QWidget *TestInputDialog::window(const QString &name) const
{
    if (name == QLatin1String("bar"))
        return mHub;
    if (name == QLatin1String("caret"))
        return FocusFollowDialog1600::getInstance();
    if (name == QLatin1String("fixed"))
        return NoFocusFollowDialog1600::getInstance();
    if (name == QLatin1String("bubble"))
        return TextTranslateDialog1600::getInstance();
    if (name == QLatin1String("toolbar"))
        return PaddleWordsDialog1600::getInstance();
    if (name == QLatin1String("panel"))
        return InputMenu1Dialog1600::getInstance();
    if (name == QLatin1String("keyboard"))
        return SoftKeyboardDialog1600::getInstance();
    if (name == QLatin1String("quit"))
        return QuitDialog1600::getInstance();
    if (name == QLatin1String("tray"))
        return MenuDialog1600::getInstance();
    return nullptr;
}

// Moves both pointers the code under test may read: the scripted one and the real cursor.
void TestInputDialog::pointAt(const QPoint &p)
{
    mCursor = p;
    QCursor::setPos(p);
    // The platform may report the new position with a delay, so the call waits until it reads
    // back. A failure here returns from pointAt only; the calling test is marked failed but runs
    // on.
    QTRY_COMPARE(QCursor::pos(), p);
}

void TestInputDialog::setKeyType(int keyType, bool clickMode)
{
    // Reads the whole set, changes two fields and stores it again, so the other preferences keep
    // their values.
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    p.keyType = keyType;
    p.isClickMode = clickMode ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
}

int TestInputDialog::textWidth(const QString &text) const
{
    QLineEdit *field = mHub->form()->mTextInputOut;
    // Polishing applies the style sheet's font. Measured before that, the text could be sized in a
    // different font from the one the field draws with.
    field->ensurePolished();
    return QFontMetrics(field->font()).horizontalAdvance(text);
}

// Builds the text by measuring, so the rows hit the limits whatever font is installed. If an 'a'
// were 8 px wide, "below" would give 26 letters (208 px), "lowest" 27 (216 px), "highest" 74 (592
// px) and "above" 75 (600 px).
QString TestInputDialog::textFor(const QString &kind) const
{
    // "below": widest under 215 px; "lowest": narrowest from 215; "highest":
    // widest up to 594; "above": narrowest over 594; "Npx": widest up to N.
    QString text;
    if (kind == QLatin1String("lowest") || kind == QLatin1String("above")) {
        // The loop stops at the first width that reaches the bound, so "above" uses 595 to end
        // past 594.
        const int bound = kind == QLatin1String("lowest") ? 215 : 595;
        while (textWidth(text) < bound)
            text.append(QLatin1Char('a'));
        return text;
    }
    // "below" uses 214, since the loop further down accepts widths equal to the bound. For "300px"
    // the suffix is cut and 300 remains; a kind that is no number gives 0 and so an empty text.
    const int bound = kind == QLatin1String("below") ? 214
                      : kind == QLatin1String("highest")
                          ? 594
                          : QString(kind).remove(QStringLiteral("px")).toInt();
    // Measures the text with one more letter before appending it, so the result never passes the
    // bound.
    while (textWidth(text + QLatin1Char('a')) <= bound)
        text.append(QLatin1Char('a'));
    return text;
}

// ---------------------------------------------------------------------------

void TestInputDialog::placement_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("position");
    // The 700 x 46 bar sits 2 px from the right and bottom edges: 1280 - 700 - 2 = 578 and 800 -
    // 46 - 2 = 752.
    QTest::newRow("1280 x 800") << QRect(0, 0, 1280, 800) << QPoint(578, 752);
    QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << QPoint(1218, 992);
    // The area's origin has to be added: 100 + 1280 - 702 = 678 and 50 + 800 - 48 = 802.
    QTest::newRow("area off the origin") << QRect(100, 50, 1280, 800) << QPoint(678, 802);
}

void TestInputDialog::placement()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, position);
    WinUtils::setScreenRectForTest(area);
    InputDialog1600 hub;
    // Put back straight after the construction and before any check, because a failing check
    // returns at once and would leave this row's area to the later tests.
    WinUtils::setScreenRectForTest(QRect(0, 0, 1280, 800));
    QCOMPARE(hub.pos(), position);
    QCOMPARE(hub.size(), QSize(700, 46));
    QVERIFY(hub.isHidden());
    // The usual flags and no focus taken from the program the user types into.
    QCOMPARE(int(hub.windowFlags()), 0x4080B | Qt::WindowDoesNotAcceptFocus);
    QVERIFY(hub.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(hub.windowTitle(), QStringLiteral("Voxmira"));
}

void TestInputDialog::deletingTheHubDeletesItsPresenter()
{
    auto *hub = new InputDialog1600;
    // A QPointer turns null by itself when its object is destroyed, so it can be asked safely
    // after the delete.
    QPointer<InputPresenter> presenter = hub->presenter();
    QVERIFY(presenter);
    delete hub;
    QVERIFY(presenter.isNull());
    // A settings broadcast no longer reaches a presenter of a deleted view.
    setKeyType(1);
}

void TestInputDialog::updateVolume_data()
{
    // Levels up to 3 hide the overlay; from 4 on the level picks the picture, padded to four
    // digits. The neighbours 9 and 10 check the padding: 0009 and 0010, not 00010.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("overlay");  // empty: hidden
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("3") << 3 << QString();
    QTest::newRow("4") << 4 << QStringLiteral("voice_search_btn_mic_white0004.png");
    QTest::newRow("9") << 9 << QStringLiteral("voice_search_btn_mic_white0009.png");
    QTest::newRow("10") << 10 << QStringLiteral("voice_search_btn_mic_white0010.png");
    QTest::newRow("12") << 12 << QStringLiteral("voice_search_btn_mic_white0012.png");
}

void TestInputDialog::updateVolume()
{
    QFETCH(int, level);
    QFETCH(QString, overlay);
    Ui::InputDialog1600 *form = mHub->form();
    // Level 7 gives the overlay a known picture and the base label is emptied, so the checks below
    // can tell whether the tested level touched either of them.
    mHub->updateVolume(7);
    form->mInputImageMic_0->clear();
    mHub->updateVolume(level);
    // Uses isHidden, not isVisible: init has hidden the bar, and a child of a hidden window is
    // never visible, whatever its own state.
    QCOMPARE(form->mInputImageMic->isHidden(), overlay.isEmpty());
    if (overlay.isEmpty()) {
        // Nothing else changes.
        QVERIFY(form->mInputImageMic_0->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(samePicture(form->mInputImageMic, kImages + "voice_search_btn_mic_white0007.png"));
    } else {
        // The overlay follows the level, while the label beneath gets the same picture 0001 at
        // every level that shows.
        QVERIFY(samePicture(form->mInputImageMic, kImages + overlay));
        QVERIFY(
            samePicture(form->mInputImageMic_0, kImages + "voice_search_btn_mic_white0001.png"));
    }
}

void TestInputDialog::widthAnimation_data()
{
    QTest::addColumn<QStringList>("texts");
    // Only 0 is acted on, meaning that the layout must stay at rest. With -1 the test works out
    // the width itself, since it depends on the font.
    QTest::addColumn<int>("grownBy");  // -1: from the last text in range
    QTest::newRow("narrower than 215 px") << QStringList{"below"} << 0;
    QTest::newRow("215 px") << QStringList{"lowest"} << -1;
    QTest::newRow("594 px") << QStringList{"highest"} << -1;
    QTest::newRow("wider than 594 px") << QStringList{"above"} << 0;
    // The second text is out of range, so the field has to keep the width it got from the first
    // one and not fall back to 234.
    QTest::newRow("wider text keeps the last layout") << QStringList{"highest", "above"} << -1;
}

// A text of 215 to 594 px widens the field to its own width plus 20, with the right edge fixed at
// 700, and the panel moves left by the same growth. A 300 px text gives a field 320 wide at x =
// 380 and moves the panel by 86, from 380 to 294.
void TestInputDialog::widthAnimation()
{
    QFETCH(QStringList, texts);
    QFETCH(int, grownBy);
    Ui::InputDialog1600 *form = mHub->form();
    // The field's width at rest, which init's toHide has restored.
    int expected = 234;
    for (const QString &kind : texts) {
        const QString text = textFor(kind);
        const int w = textWidth(text);
        if (w >= 215 && w <= 594)
            expected = w + 20;
        mHub->setInputText(text);
        QCOMPARE(form->mTextInputOut->text(), text);
        // The width follows the text on the next turn of the event loop.
        QCoreApplication::processEvents();
        // The animation starts only on that next turn. Without the processEvents before it, this
        // check could find the group still stopped from earlier and pass before anything had
        // moved.
        QTRY_COMPARE(mHub->animationGroup()->state(), QAbstractAnimation::Stopped);
    }
    if (grownBy == 0)
        expected = 234;
    QCOMPARE(form->mTextInputOut->geometry(), QRect(700 - expected, 0, expected, 46));
    QCOMPARE(form->gridFrame1->geometry(), QRect(380 - (expected - 234), 0, 86, 46));
    // The panel ends at x = 594 - w: exactly 594 px of text would bring it to 0, and a widest text
    // a few pixels short leaves it that far inside the bar.
    if (texts.contains(QStringLiteral("highest")))
        QVERIFY(form->gridFrame1->x() >= 0 && form->gridFrame1->x() <= 20);
}

// A narrower text has to run the animation backwards with a positive duration, at 5 ms per pixel:
// going from 300 to 250 px takes 250 ms.
void TestInputDialog::widthAnimationShrinks()
{
    Ui::InputDialog1600 *form = mHub->form();
    const QString wide = textFor(QStringLiteral("300px"));
    const QString narrower = textFor(QStringLiteral("250px"));
    mHub->setInputText(wide);
    QCoreApplication::processEvents();
    QTRY_COMPARE(mHub->animationGroup()->state(), QAbstractAnimation::Stopped);
    mHub->setInputText(narrower);
    // Catches the group while it runs, since its start is deferred. No events are processed
    // between here and the duration checks, so they read this very animation.
    QTRY_COMPARE(mHub->animationGroup()->state(), QAbstractAnimation::Running);
    const int delta = textWidth(narrower) - textWidth(wide);
    QVERIFY(delta < 0);
    QCOMPARE(mHub->animationGroup()->animationCount(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(mHub->animationGroup()->animationAt(i)->duration(), -delta * 5);
    QTRY_COMPARE(mHub->animationGroup()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(form->mTextInputOut->width(), textWidth(narrower) + 20);
    // QRect::right() is x + width - 1, so 699 means that the edge is still at 700.
    QCOMPARE(form->mTextInputOut->geometry().right(), 699);
    // toHide puts the layout back.
    mHub->toHide();
    QCOMPARE(form->mTextInputOut->geometry(), QRect(466, 0, 234, 46));
    QCOMPARE(form->gridFrame1->pos(), QPoint(380, 0));
}

void TestInputDialog::faces_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("picture");
    // The picture number is the kind plus one. Kind 2 has no picture of its own: it shows the face
    // with whatever picture was there before.
    QTest::newRow("0") << QList<int>{0} << QStringLiteral("voice_search_expression0001.png");
    QTest::newRow("1") << QList<int>{1} << QStringLiteral("voice_search_expression0002.png");
    QTest::newRow("2 keeps the picture")
        << QList<int>{1, 2} << QStringLiteral("voice_search_expression0002.png");
}

void TestInputDialog::faces()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QString, picture);
    QLabel *face = mHub->form()->mShowFace;
    for (int kind : kinds) {
        // Hidden before every call, so each kind has to show the face itself, including the one
        // that leaves the picture alone.
        face->hide();
        mHub->showFace(kind);
        QVERIFY(!face->isHidden());
    }
    QVERIFY(samePicture(face, kImages + picture));
    mHub->setInputText(QStringLiteral("x"));
    QVERIFY(face->isHidden());
}

void TestInputDialog::frameStyles_data()
{
    QTest::addColumn<QList<int>>("styles");
    QTest::addColumn<bool>("orange");
    QTest::newRow("1") << QList<int>{1} << true;
    // Style 2 is tried after 1 and, further down, on the normal frame, so leaving the frame alone
    // can be told from resetting it.
    QTest::newRow("2 changes nothing") << QList<int>{1, 2} << true;
    QTest::newRow("0 after 1") << QList<int>{1, 0} << false;
    QTest::newRow("2 alone") << QList<int>{2} << false;
}

void TestInputDialog::frameStyles()
{
    QFETCH(QList<int>, styles);
    QFETCH(bool, orange);
    Ui::InputDialog1600 *form = mHub->form();
    // The frame is not restored by a test's end here, so style 0 sets a known start and supplies
    // the normal style sheets the non-orange rows must match exactly.
    mHub->setInputFrameStyle(0);
    const QString normalPanel = form->gridFrame1->styleSheet();
    const QString normalField = form->mTextInputOut->styleSheet();
    QVERIFY(normalField.contains(QStringLiteral("color:#676d6d;")));
    for (int style : styles)
        mHub->setInputFrameStyle(style);
    QCOMPARE(form->gridFrame1->styleSheet().contains(QStringLiteral("#FF9966")), orange);
    QCOMPARE(form->mTextInputOut->styleSheet().contains(QStringLiteral("color:#FF9966;")), orange);
    if (!orange) {
        QCOMPARE(form->gridFrame1->styleSheet(), normalPanel);
        QCOMPARE(form->mTextInputOut->styleSheet(), normalField);
    }
}

// Follows one full round: toShow resets the form at once but shows the window later, the text and
// face calls change it, and toHide clears it immediately.
void TestInputDialog::showAndHide()
{
    Ui::InputDialog1600 *form = mHub->form();
    // Spoils the frame colour, the prompt and the panel's place, so the checks after toShow prove
    // that it restores all three before the bar appears.
    mHub->setInputFrameStyle(1);
    mHub->hidePlsSpeak();
    form->gridFrame1->move(10, 0);
    mHub->toShow();
    // Shown 30 ms later.
    QVERIFY(mHub->isViewHidden());
    QVERIFY(!form->gridFrame1->styleSheet().contains(QStringLiteral("#FF9966")));
    QCOMPARE(form->gridFrame1->pos(), QPoint(380, 0));
    QVERIFY(!form->mFramePlsSpeak->isHidden());
    QTRY_VERIFY(!mHub->isViewHidden());

    mHub->showFace(0);
    mHub->setInputText(QStringLiteral("open the calculator"));
    QVERIFY(form->mFramePlsSpeak->isHidden());
    mHub->clearInputText();
    QVERIFY(form->mTextInputOut->text().isEmpty());
    // The text goes in before the face, because setInputText hides the face; in this order toHide
    // has both to clear.
    mHub->setInputText(QStringLiteral("open the calculator"));
    mHub->showFace(1);

    LogCapture log;
    mHub->toHide();
    QVERIFY(mHub->isViewHidden());
    QVERIFY(form->mTextInputOut->text().isEmpty());
    QVERIFY(form->mShowFace->isHidden());
    // One toHide writes two lines containing this text, so a count of 4 would mean that it ran
    // twice.
    QCOMPARE(log.lines().filter(QStringLiteral("InputDialog1600::toHide()")).size(), 2);

    // Shows the prompt at once, and brings the hidden bar back as well.
    mHub->showPlsSpeak();
    QVERIFY(!form->mFramePlsSpeak->isHidden());
    QTRY_VERIFY(!mHub->isViewHidden());
}

// A hide inside the show delay wins: the bar does not come back.
void TestInputDialog::hideInsideTheShowDelay()
{
    // No events run between the two calls, so the delayed show is still pending when the hide
    // arrives.
    mHub->toShow();
    mHub->toHide();
    // Past the show delay.
    QTest::qWait(Intervals::ms(kShowDelayMs) + TestTiming::ms(100));
    QVERIFY(mHub->isViewHidden());
}

void TestInputDialog::toHideUnderTheContextMenuKeepsTheBar()
{
    // Shown directly to skip the delay of toShow.
    mHub->show();
    mHub->setInputText(QStringLiteral("hello"));
    pointAt(QPoint(900, 770));
    mHub->onShortMenu(QPoint());
    QMenu *menu = mHub->shortMenu();
    QVERIFY(menu->isVisible());
    // The menu opens above and to the left of the pointer, so the pointer has to be moved onto it
    // first.
    pointAt(menu->geometry().center());
    QVERIFY(mHub->isOnMenuMouseEnter());
    // Only the window is kept; the text is cleared all the same.
    mHub->toHide();
    QVERIFY(!mHub->isHidden());
    QVERIFY(mHub->form()->mTextInputOut->text().isEmpty());
    // A closed menu no longer holds the bar even with the pointer still at its place, unlike the
    // click-away rule, where a closed menu's last place counts.
    menu->hide();
    QVERIFY(!mHub->isOnMenuMouseEnter());
    mHub->toHide();
    QVERIFY(mHub->isHidden());
}

// Texts set in code return to those of the form. That includes the title, which the constructor
// sets to another text, so the shared hub is called "Dialog" from here on; placement checks the
// title on a hub of its own.
void TestInputDialog::retranslateRestoresTheForm()
{
    mHub->setLanguageText(QStringLiteral("en"));
    QCOMPARE(mHub->form()->mLabelChangeLanguage->text(), QStringLiteral("en"));
    mHub->retranslateUi();
    QCOMPARE(mHub->form()->mLabelChangeLanguage->text(), QStringLiteral("can"));
    QCOMPARE(mHub->form()->mVoiceSearchSpeakImage->text(), QStringLiteral("please speak!"));
    QCOMPARE(mHub->windowTitle(), QStringLiteral("Dialog"));
    // The pictures stay.
    QVERIFY(!mHub->form()->mLabelImageSearch->pixmap(Qt::ReturnByValue).isNull());
}

void TestInputDialog::contextMenu_data()
{
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("key type 0") << 0
                                << QStringList{"Remove Punctuation", "Support for Click Mode",
                                               "Exit"};
    // Key type 1 has no entry for click mode, so Exit is the last entry but not at a fixed index.
    QTest::newRow("key type 1") << 1 << QStringList{"Remove Punctuation", "Exit"};
}

void TestInputDialog::contextMenu()
{
    QFETCH(int, keyType);
    QFETCH(QStringList, entries);
    setKeyType(keyType);
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    // Set before the menu opens, so the entry must start without its tick and the first trigger
    // must store 1.
    p.isDelAllSign = 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    const QPoint cursor(900, 500);
    pointAt(cursor);
    // The point passed in differs from the cursor on purpose: the menu's place has to follow the
    // cursor. A menu of 150 x 80 with the cursor at (900, 500) goes to (750, 395), which is 25 px
    // clear above it.
    mHub->onShortMenu(QPoint(1, 1));
    QMenu *menu = mHub->shortMenu();
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    QCOMPARE(texts, entries);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QPoint(cursor.x() - menu->width(), cursor.y() - menu->height() - 25));

    // Remove Punctuation flips the stored setting and its tick.
    QAction *remove = menu->actions().first();
    QVERIFY(remove->icon().isNull());
    // Triggered twice, so both directions are checked and the setting ends at 0 again.
    remove->trigger();
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().isDelAllSign, 1);
    QVERIFY(!remove->icon().isNull());
    remove->trigger();
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().isDelAllSign, 0);

    // Exit hides the bar.
    mHub->show();
    menu->hide();
    // Exit is taken as the last entry; the menu keeps its actions after closing, so it can still
    // be triggered.
    menu->actions().last()->trigger();
    QVERIFY(mHub->isHidden());
}

// A press finishes when a window that counts is shown and the pointer is over none of the windows.
// The last place of a hidden window still counts as being over it. The option panel blocks a press
// on itself, but showing it alone gives nothing to finish.
void TestInputDialog::clickAway_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("pointer");  // a window's centre, or "outside"
    QTest::addColumn<bool>("finishes");
    QTest::newRow("nothing shown") << QStringList{} << "outside" << false;
    QTest::newRow("bar shown, press outside") << QStringList{"bar"} << "outside" << true;
    QTest::newRow("press on the bar") << QStringList{"bar"} << "bar" << false;
    QTest::newRow("press where the hidden caret box was") << QStringList{"bar"} << "caret" << false;
    QTest::newRow("press where the hidden fixed box was") << QStringList{"bar"} << "fixed" << false;
    QTest::newRow("press on the caret box") << QStringList{"caret", "bar"} << "caret" << false;
    QTest::newRow("press on the bubble") << QStringList{"bubble"} << "bubble" << false;
    QTest::newRow("press on the toolbar") << QStringList{"toolbar"} << "toolbar" << false;
    QTest::newRow("press on the hidden option panel") << QStringList{"bar"} << "panel" << false;
    QTest::newRow("press on the keyboard") << QStringList{"bar"} << "keyboard" << false;
    QTest::newRow("toolbar shown, press outside") << QStringList{"toolbar"} << "outside" << true;
    QTest::newRow("bubble and fixed box shown, press outside")
        << QStringList{"bubble", "fixed"} << "outside" << true;
    QTest::newRow("option panel shown alone") << QStringList{"panel"} << "outside" << false;
    QTest::newRow("press where the hidden quit confirmation was")
        << QStringList{"bar"} << "quit" << false;
    QTest::newRow("press where the hidden tray panel was") << QStringList{"bar"} << "tray" << false;
    QTest::newRow("tray panel shown, press outside") << QStringList{"tray"} << "outside" << true;
    QTest::newRow("quit confirmation and bar shown, press outside")
        << QStringList{"quit", "bar"} << "outside" << true;
}

void TestInputDialog::clickAway()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, pointer);
    QFETCH(bool, finishes);
    for (const QString &name : shown)
        window(name)->show();
    // geometry() keeps its value while a window is hidden, so this also aims at windows the row
    // does not show.
    pointAt(pointer == QLatin1String("outside") ? kOutside : window(pointer)->geometry().center());

    LogCapture log;
    mHub->forceFinish();
    // This line is logged only when the rule lets the press through, so it tells a refusal from a
    // hide that is merely late.
    QCOMPARE(log.lines().filter(QStringLiteral("========forceFinish: ")).size(), finishes ? 1 : 0);
    // The windows hide only 30 ms later.
    for (const QString &name : shown)
        QVERIFY2(window(name)->isVisible(), qPrintable(name));
    // Those that go are awaited; those that stay are checked after as long.
    for (const QString &name : shown) {
        if (finishes && name != QLatin1String("panel"))
            QTRY_VERIFY2_WITH_TIMEOUT(!window(name)->isVisible(), qPrintable(name),
                                      TestTiming::ms(1000));
    }
    // Those that stay had as long as the hide takes.
    QTest::qWait(Intervals::ms(kClickAwayHideMs) + TestTiming::ms(50));
    for (const QString &name : shown) {
        // The option panel is expected to stay whatever the row's outcome.
        const bool keeps = !finishes || name == QLatin1String("panel");
        QCOMPARE(window(name)->isVisible(), keeps);
    }
}

// A window never shown has no last place; Qt's default geometry for it, at
// the screen's origin, is not one. Each row uses a fresh hub, whose context
// menu never opened, and fresh windows in front of the shared ones.
void TestInputDialog::clickAwayOverNeverShownWindows_data()
{
    QTest::addColumn<QStringList>("lying");   // never shown, at the top-left
    QTest::addColumn<QString>("shownThere");  // one of them shown there and hidden
    QTest::addColumn<bool>("finishes");
    // "menu" is the fresh hub's own context menu; the other three are windows found through their
    // shared instance.
    const QStringList all{"quit", "panel", "keyboard", "menu"};
    QTest::newRow("only never-shown windows") << all << "" << true;
    // Each window gets a pair of rows with the same pointer position. They differ only in whether
    // it was ever shown there, so the pair isolates that one condition.
    for (const QString &name : all) {
        QTest::addRow("never-shown %s", qPrintable(name)) << QStringList{name} << "" << true;
        QTest::addRow("%s shown there and hidden", qPrintable(name))
            << QStringList{name} << name << false;
    }
}

void TestInputDialog::clickAwayOverNeverShownWindows()
{
    QFETCH(QStringList, lying);
    QFETCH(QString, shownThere);
    QFETCH(bool, finishes);
    InputDialog1600 hub;
    // Gives the press something to finish; with nothing shown it would be refused in any case.
    hub.show();
    QuitDialog1600 quit;
    InputMenu1Dialog1600 panel;
    SoftKeyboardDialog1600 keyboard;
    // Declared after the three windows, so it restores the shared ones before these are destroyed.
    const FrontWindowsReset reset;
    // Only the windows the row names are put in front. The shared ones stay in use for the rest,
    // and initTestCase has checked that they do not cover kTopLeft.
    if (lying.contains(QLatin1String("quit")))
        QuitDialog1600::setInstanceForTest(&quit);
    if (lying.contains(QLatin1String("panel")))
        InputMenu1Dialog1600::setInstanceForTest(&panel);
    if (lying.contains(QLatin1String("keyboard")))
        SoftKeyboardDialog1600::setInstanceForTest(&keyboard);
    const QMap<QString, QWidget *> fresh{
        {"quit", &quit}, {"panel", &panel}, {"keyboard", &keyboard}, {"menu", hub.shortMenu()}};
    if (shownThere == QLatin1String("menu")) {
        hub.shortMenu()->addAction(QStringLiteral("Exit"));
        // A menu is placed by popup, which takes the position itself, so it does not go through
        // the move and show used for the others.
        hub.shortMenu()->popup(QPoint(0, 0));
    } else if (!shownThere.isEmpty()) {
        // Placed there, or a dialog centres itself when first shown.
        fresh.value(shownThere)->move(0, 0);
        fresh.value(shownThere)->show();
    }
    if (!shownThere.isEmpty()) {
        // Waits until the window is really up before hiding it, so that it has been shown and its
        // last place is genuine.
        QTRY_VERIFY(fresh.value(shownThere)->isVisible());
        fresh.value(shownThere)->hide();
    }
    // Makes sure the pointer will lie inside every named window. Otherwise a finishing row would
    // pass merely because the press was outside.
    for (const QString &name : lying)
        QVERIFY2(fresh.value(name)->geometry().contains(kTopLeft), qPrintable(name));
    pointAt(kTopLeft);

    LogCapture log;
    hub.forceFinish();
    const int finished = log.lines().filter(QStringLiteral("========forceFinish: ")).size();
    QCOMPARE(finished, finishes ? 1 : 0);
    if (finishes)
        QTRY_VERIFY_WITH_TIMEOUT(hub.isHidden(), TestTiming::ms(1000));
    else  // the hide would have come by now
        QTest::qWait(Intervals::ms(kClickAwayHideMs) + TestTiming::ms(50));
    QCOMPARE(hub.isHidden(), finishes);
}

void TestInputDialog::clickAwayHidingOrder_data()
{
    QTest::addColumn<bool>("clickMode");
    QTest::newRow("click mode off") << false;
    QTest::newRow("click mode on") << true;
}

void TestInputDialog::clickAwayHidingOrder()
{
    QFETCH(bool, clickMode);
    setKeyType(0, clickMode);
    FocusFollowDialog1600 *box = FocusFollowDialog1600::getInstance();
    box->show();
    mHub->show();
    // Starts from false, so a true value at the end can only have been set during the click-away.
    box->setTranslateFinish(false);

    LogCapture log;
    mHub->forceFinish();
    QVERIFY(box->isVisible());
    QVERIFY(mHub->isVisible());
    // The bar hides after the caret box, so once the bar is gone the box can be checked without
    // waiting.
    QTRY_VERIFY(mHub->isHidden());
    QVERIFY(box->isHidden());
    // Marked finished before it hid, unless in click mode.
    QCOMPARE(box->boxPresenter()->isTranslateFinish(), !clickMode);

    const QStringList lines = log.lines();
    // Gives the index of the first line that ends with the needle, or -1. Matching the end leaves
    // room for anything the log puts in front of the message.
    const auto at = [&lines](const QString &needle) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).endsWith(needle))
                return i;
        }
        return -1;
    };
    const int start = at(QStringLiteral("========forceFinish: "));
    const int boxHidden = at(QStringLiteral("forceFinish::toHide()"));
    const int barHidden = at(QStringLiteral("InputDialog1600::toHide()"));
    const int end = at(QStringLiteral("GGGGGGGGGGGGG"));
    QVERIFY(start >= 0);
    // With start known to be 0 or more, the rising chain also proves that the other three lines
    // were found, since a missing one would be -1.
    QVERIFY2(start < boxHidden && boxHidden < barHidden && barHidden < end,
             qPrintable(lines.join('\n')));
}

void TestInputDialog::gate_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("an editor") << "Editor"
                               << "" << true;
    // These class names refuse the toolbar only on an exact match with the same case; the rows for
    // xlmain and XLMAIN2 below show that neither another case nor a longer name is refused.
    for (const char *refused :
         {"XLMAIN", "bosa_sdm_XL9", "Net UI Tool Window", "Flash12", "illustrator", "Photoshop"})
        QTest::newRow(refused) << refused << "" << false;
    QTest::newRow("xlmain") << "xlmain"
                            << "" << true;
    QTest::newRow("XLMAIN2") << "XLMAIN2"
                             << "" << true;
    QTest::newRow("pointer over the main window") << "Editor"
                                                  << "mainwindow" << false;
    QTest::newRow("pointer left the main window") << "Editor"
                                                  << "mainwindow left" << true;
    QTest::newRow("caret box shown") << "Editor"
                                     << "caret" << false;
    QTest::newRow("fixed box shown") << "Editor"
                                     << "fixed" << false;
    QTest::newRow("toolbar shown") << "Editor"
                                   << "toolbar" << false;
    // Of the four floating windows tried here, the bubble is the only one that leaves the gate
    // open.
    QTest::newRow("bubble shown") << "Editor"
                                  << "bubble" << true;
    QTest::newRow("pointer over the keyboard") << "Editor"
                                               << "over keyboard" << false;
    QTest::newRow("pointer over a never-shown keyboard's default place")
        << "Editor"
        << "over never-shown keyboard" << true;
}

void TestInputDialog::gate()
{
    QFETCH(QString, className);
    QFETCH(QString, situation);
    QFETCH(bool, allowed);
    // Never shown, so its default geometry must not count. It stands before the reset for the same
    // order of destruction as in the click-away test.
    SoftKeyboardDialog1600 freshKeyboard;
    const FrontWindowsReset reset;
    mDesktop.foreground.className = className;
    if (situation.startsWith(QLatin1String("mainwindow"))) {
        mHub->onMouseEnterMainwindow();
        if (situation.endsWith(QLatin1String("left")))
            mHub->onMouseLeaveMainwindow();
    } else if (situation == QLatin1String("over keyboard")) {
        // init has hidden the keyboard, so this row checks its last place, not a visible window.
        pointAt(window(QStringLiteral("keyboard"))->geometry().center());
    } else if (situation == QLatin1String("over never-shown keyboard")) {
        SoftKeyboardDialog1600::setInstanceForTest(&freshKeyboard);
        QVERIFY(freshKeyboard.geometry().contains(kTopLeft));
        pointAt(kTopLeft);
    } else if (!situation.isEmpty()) {
        // The remaining situations are window names, so each one shows the window it is called
        // after.
        window(situation)->show();
    }
    QCOMPARE(mHub->canShowPaddleWordsView(), allowed);
}

void TestInputDialog::fixedBoxPreparationOrder()
{
    FocusFollowDialog1600 *caret = FocusFollowDialog1600::getInstance();
    // The bar and the caret box are both shown first, so that their hiding can be observed.
    mHub->show();
    caret->show();
    LogCapture log;
    mHub->initNoFoDictationView();
    QVERIFY(mHub->isHidden());
    QVERIFY(caret->isHidden());
    QStringList order;
    for (const QString &line : log.lines()) {
        for (const char *step :
             {"InputDialog1600::initNoFoDictationView()", "InputDialog1600::toHide()",
              "MMMMMMMMMMMMMMM", "InputDialog1600::toHideFocusView()"}) {
            // Keeps the steps in the order they were logged, and a repeated step would be listed
            // twice and fail. toHide writes two lines with its name, but only one ends in it, so
            // it is expected once.
            if (line.endsWith(QLatin1String(step)))
                order << QLatin1String(step);
        }
    }
    QCOMPARE(order,
             QStringList({"InputDialog1600::initNoFoDictationView()", "InputDialog1600::toHide()",
                          "MMMMMMMMMMMMMMM", "InputDialog1600::toHideFocusView()"}));
    NoFocusFollowDialog1600::getInstance()->hide();
}

void TestInputDialog::manualShownOnlyWhenHidden()
{
    ExplainDialog1600 *manual = ExplainDialog1600::getInstance();
    // init does not touch the manual, so the test hides it before and after itself.
    manual->hide();
    mHub->showExplainView();
    QVERIFY(manual->isVisible());
    // A manual already shown stays where it is.
    manual->move(40, 60);
    mHub->showExplainView();
    QCOMPARE(manual->pos(), QPoint(40, 60));
    manual->hide();
}

// The second column is the value hideMenuView returns; in both rows it equals the text translation
// setting.
void TestInputDialog::hideMenuView_data()
{
    QTest::addColumn<bool>("textTranslateMode");
    QTest::addColumn<bool>("panelSwitch");
    QTest::newRow("text translation off") << false << false;
    QTest::newRow("text translation on") << true << true;
}

void TestInputDialog::hideMenuView()
{
    QFETCH(bool, textTranslateMode);
    QFETCH(bool, panelSwitch);
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    // Stored before the call, as the setting decides whether the tray panel is hidden at all.
    p.textTranslateMode = textTranslateMode ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    MenuDialog1600 *tray = MenuDialog1600::getInstance();
    tray->show();
    QVERIFY(!mHub->isMenuViewHidden());
    QCOMPARE(mHub->hideMenuView(), panelSwitch);
    // Left alone while the presenter's text translation is off.
    QCOMPARE(tray->isVisible(), !textTranslateMode);
    QCOMPARE(mHub->isMenuViewHidden(), textTranslateMode);
    // The tray panel is not among the windows init hides, and the row with translation off leaves
    // it open.
    tray->hide();
}

VOXMIRA_TEST_MAIN(TestInputDialog)
#include "tst_inputdialog.moc"
