// The two floating boxes as windows: placement at the caret, the fixed
// start and dragging, when a hide types the translation, the focus a box
// borrows and hands back before it sends, pane growth, reading aloud that
// fails, and voice that arrives before the box shows.
#include "FakeHttpServer.h"
#include "FakeScreens.h"
#include "FastIntervals.h"
#include "Http/HttpManager.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/InputSynthJournal.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/FocusLoan.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/TextEdit.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "WidgetPresenter/FocusFollowPresenter.h"
#include "WidgetPresenter/NoFocusFollowPresenter.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

namespace {

// Path of the translation request on the fake server. init() sets its reply, and textBeforeShown()
// looks up the requests made to it.
const QString kGooglePath = QStringLiteral("/translate_a/single");
// Rest position of the pointer for cases in which it must not be over a box.
const QPoint kFarAway(5, 5);
const int kWaitingHideMs = 1000;  // the boxes' wait before a waiting hide

// Builds the nested array of a translation reply; "bonjour" becomes the first string of the
// innermost array. The text is inserted unescaped, so it must not contain quotes or backslashes.
QByteArray googleReply(const QString &text)
{
    return QStringLiteral("[[[\"%1\",\"x\",null,null,1]],null,\"en\"]").arg(text).toUtf8();
}

// Gives null if the box has no child of that type with that object name, so name and type have to
// match the box's own.
template <typename T>
T *child(QWidget *box, const char *name)
{
    return box->findChild<T *>(QLatin1String(name));
}

// Takes the global position because a dragged box moves under the pointer. The local position is
// worked out at each call, from where the box stands by then.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, const QPoint &global)
{
    // Qt reports the buttons still down after the event, so a release has none, while a press or a
    // move carries the button.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The desktop of the tests, which also notes what was typed when the focus
// was handed back.
class HandBackDesktop : public ScriptedDesktopWindows
{
public:
    // Runs before the base class handles the request, which lets a test look at what had been
    // typed up to that moment.
    std::function<void()> onGiveFocus;
    // Runs before each answer, as the user moving the focus would.
    std::function<void()> onForegroundAsked;
    // The hook comes first so that a change it makes to the foreground already shows in this
    // answer.
    bool foregroundWindow(Window *window) override
    {
        if (onForegroundAsked)
            onForegroundAsked();
        return ScriptedDesktopWindows::foregroundWindow(window);
    }
    bool giveFocus(const Window &window) override
    {
        if (onGiveFocus)
            onGiveFocus();
        return ScriptedDesktopWindows::giveFocus(window);
    }
};

// Runs op on the box as its own class: each declares these calls itself.
template <typename Op>
void onBox(FloatingBoxDialog *b, Op op)
{
    // Both branches are compiled for whatever op is passed, so op has to be a generic lambda whose
    // calls exist in both classes. A box of neither class would reach op as null.
    if (auto *fo = qobject_cast<FocusFollowDialog1600 *>(b))
        op(fo);
    else
        op(qobject_cast<NoFocusFollowDialog1600 *>(b));
}

}  // namespace

// Most tests work on the two shared box instances, so state left in them reaches the next test
// unless init() clears it. Qt Test runs the slots in the order declared here, and
// fixedStartAndDragging() relies on that: it expects the fixed box where its construction put it,
// so tests that move this box belong after it.
class TestFloatingBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void followCaret_data();
    void followCaret();
    void fixedStartAndDragging();
    void boxAndPanelStayInTheWorkArea();
    void hideDecision_data();
    void hideDecision();
    void sendHandsTheFocusBack_data();
    void sendHandsTheFocusBack();
    void restNotTypedStaysInTheBox_data();
    void restNotTypedStaysInTheBox();
    void dictationNotTypedStaysInTheBox();
    void waitingHideOfAnEarlierShowing_data();
    void waitingHideOfAnEarlierShowing();
    void paneSizing_data();
    void paneSizing();
    void editingGrowsAutoLayout();
    void hints_data();
    void hints();
    void failedReadAloudEnds();
    void textBeforeShown_data();
    void textBeforeShown();
    void pointerOverTheBox_data();
    void pointerOverTheBox();

private:
    // Before the boxes exist: they read their intervals once.
    FastIntervals mFast{0.1};

    void setPreferences(const std::function<void(UserPreferences &)> &change);
    FloatingBoxDialog *box(bool caret);
    void openTranslation(FloatingBoxDialog *box);
    void settle(FloatingBoxDialog *box);
    QString typed() const;

    FakeHttpServer mHttp;
    JournalInputSynth mJournal;
    HandBackDesktop mDesktop;
    // The application the user types into, with the focus.
    DesktopWindows::Window mEditor{QStringLiteral("Editor"), QRect(0, 0, 800, 600), false, 0x51,
                                   0x52};
};

// Everything the boxes read while they are built has to stand before init() first asks for them.
// The fixed box, for one, takes its place from the work area set here.
void TestFloatingBoxes::initTestCase()
{
    Sandbox::reset();
    // The server has to listen first, because its port goes into the service settings below.
    QVERIFY(mHttp.listen());
    const QString port = QString::number(mHttp.port());
    Sandbox::writeServices({{"googleTranslateHost", mHttp.host()},
                            {"googleTranslatePort", port},
                            {"zevazovivTtsHost", mHttp.host()},
                            {"zevazovivTtsPort", port},
                            {"appServerHost", mHttp.host()},
                            {"appServerPort", port}});
    mHttp.setDefaultReply(FakeReply::json("{\"code\":1,\"msg\":\"ok\"}"));
    // Speech synthesis fails on purpose; failedReadAloudEnds() waits for the error this reply
    // leads to. Other paths without a reply of their own get the default above.
    mHttp.setReply(QStringLiteral("/api/tts"), FakeReply::json("busy", 503));
    // The journal and the desktop are handed over by address, and as members they live as long as
    // the test object.
    InputSynth::setInstanceForTest(&mJournal);
    mDesktop.hasForeground = true;
    mDesktop.foreground = mEditor;
    DesktopWindows::setInstanceForTest(&mDesktop);
    // Without the pause between typed units the tests don't have to wait for long texts.
    WinUtils::setTypingPauseForTest(0);
    WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
    setPreferences([](UserPreferences &p) {
        p.voiceTranslateMode = 1;
        p.voiceTranslateTargetLanguage = 15;  // French, speakable
    });
}

// Runs before each data row too, so a row starts with hidden boxes, an empty journal and the focus
// in the editor.
void TestFloatingBoxes::init()
{
    // restNotTypedStaysInTheBox() replaces this reply with a longer text, so it is set afresh
    // here.
    mHttp.setReply(kGooglePath, FakeReply::json(googleReply(QStringLiteral("bonjour"))));
    mJournal.clear();
    mDesktop.hasForeground = true;
    mDesktop.foreground = mEditor;
    // The hooks refer to local variables of the test that set them. They are dropped before the
    // boxes are hidden below, since hiding a box can hand the focus back and would call them after
    // those variables are gone.
    mDesktop.onGiveFocus = nullptr;
    mDesktop.onForegroundAsked = nullptr;
    QCursor::setPos(kFarAway);
    for (bool caret : {true, false}) {
        box(caret)->hide();
        box(caret)->resetStatus();
    }
}

// Reads, changes and writes back the whole set, so fields that change() leaves alone keep the
// value of an earlier test. A test has to set those it depends on.
void TestFloatingBoxes::setPreferences(const std::function<void(UserPreferences &)> &change)
{
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    change(p);
    PreferencesUtils::getInstance()->setUserPreferences(p);
}

// true stands for the box that follows the caret, false for the fixed one. Repeated calls give the
// same object.
FloatingBoxDialog *TestFloatingBoxes::box(bool caret)
{
    if (caret)
        return FocusFollowDialog1600::getInstance();
    return NoFocusFollowDialog1600::getInstance();
}

// The hub's start of a voice translation, then the first voice.
void TestFloatingBoxes::openTranslation(FloatingBoxDialog *b)
{
    if (auto *fo = qobject_cast<FocusFollowDialog1600 *>(b)) {
        fo->setInitTranslateView();
        // The box shows itself some time after setInitTranslateView(), and the animation is to
        // start on a visible box. If the wait fails, the macro leaves this helper alone and the
        // calling test goes on.
        QTRY_VERIFY(fo->isVisible());
        fo->startTranslateAnimation();
    } else {
        auto *nofo = qobject_cast<NoFocusFollowDialog1600 *>(b);
        nofo->setInitTranslateView();
        QTRY_VERIFY(nofo->isVisible());
        nofo->startTranslateAnimation();
    }
}

// Every delayed step of the boxes has run: the translation is in, and the
// waiting hide that may follow it had its turn. A hide that keeps the box
// leaves no trace, so its interval is waited out.
void TestFloatingBoxes::settle(FloatingBoxDialog *b)
{
    QTRY_VERIFY_WITH_TIMEOUT(b->boxPresenter()->isTranslateFinish(), TestTiming::ms(3000));
    // The first part follows the interval the boxes use, scaled like theirs; the second is a
    // margin for slow machines.
    QTest::qWait(Intervals::ms(kWaitingHideMs) + TestTiming::ms(200));
}

// Rebuilds the typed text from the journal, one UTF-16 unit per event.
QString TestFloatingBoxes::typed() const
{
    QString out;
    // A typed unit has a press and a release, and counting both would double each character. Other
    // kinds of key events are left out.
    for (const JournalInputSynth::Event &e : mJournal.events())
        if (!e.up && e.kind == JournalInputSynth::Event::Unicode)
            out.append(QChar(ushort(e.code)));
    return out;
}

// Expected places follow from the sizes followCaret() sets: 300 x 179 for the translation pages,
// 106 x 112 for dictation. The box is centred on the caret and kept 2 px or less from an edge it
// would cross. For a caret at 1000 that gives 1000 - 150 = 850.
void TestFloatingBoxes::followCaret_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QPoint>("position");
    // Measured inside the box. In the middle case the arrow starts at 850 + 135 = 985, 15 px left
    // of the caret.
    QTest::addColumn<int>("arrowX");
    QTest::addColumn<bool>("arrowShown");

    // The place followCaret() gives the box beforehand, so finding it there again means that the
    // box was not moved.
    const QPoint unchanged(333, 444);
    const QString one = QStringLiteral("one screen");
    QTest::newRow("translation, middle")
        << one << 1 << QPoint(1000, 500) << QPoint(850, 500) << 135 << true;
    // Centring would give 10 - 150 = -140, so the box stops at 2. The arrow stops at 2 as well,
    // although the caret is closer to the edge than that.
    QTest::newRow("translation, left edge")
        << one << 1 << QPoint(10, 500) << QPoint(2, 500) << 2 << true;
    QTest::newRow("translation, near the left")
        << one << 1 << QPoint(100, 500) << QPoint(2, 500) << 85 << true;
    // The box ends exactly at the edge, 1620 + 300 = 1920, and the arrow moves right to stay under
    // the caret: 1800 - 1620 - 15 = 165.
    QTest::newRow("translation, near the right")
        << one << 1 << QPoint(1800, 500) << QPoint(1620, 500) << 165 << true;
    // This close to the edge the box keeps its gap, 1920 - 300 - 2 = 1618, and the arrow stops
    // short of the caret.
    QTest::newRow("translation, right edge")
        << one << 1 << QPoint(1910, 500) << QPoint(1618, 500) << 265 << true;
    QTest::newRow("translation, right of the area")
        << one << 1 << QPoint(1950, 500) << QPoint(1618, 500) << 264 << true;
    // Below the caret the box would end at 900 + 179 = 1079, past 1040. It goes to the lower right
    // corner instead, at 1040 - 179 - 2 = 859, and hides its arrow, which would point at nothing
    // there.
    QTest::newRow("translation, bottom: parked")
        << one << 1 << QPoint(1000, 900) << QPoint(1618, 859) << 135 << false;
    QTest::newRow("translation start, above the area")
        << one << 2 << QPoint(1000, -20) << QPoint(850, 2) << 135 << true;
    QTest::newRow("no caret") << one << 1 << QPoint(0, 500) << unchanged << 135 << true;
    // Half of 106 is 53, so the box starts at 500 - 53 = 447.
    QTest::newRow("dictation, middle")
        << one << 0 << QPoint(500, 300) << QPoint(447, 300) << 37 << true;
    QTest::newRow("dictation, near the left")
        << one << 0 << QPoint(50, 300) << QPoint(2, 300) << 33 << true;
    QTest::newRow("dictation, right of the area")
        << one << 0 << QPoint(1950, 300) << QPoint(1812, 300) << 69 << true;

    // The same rules from the corner of the work area of the caret's screen.
    QTest::newRow("second screen, middle")
        << "two screens" << 1 << QPoint(2900, 500) << QPoint(2750, 500) << 135 << true;
    // The right edge here is 3200, which gives x = 3200 - 300 = 2900 and an arrow at 3100 - 2900 -
    // 15 = 185.
    QTest::newRow("second screen, near its right edge")
        << "two screens" << 1 << QPoint(3100, 500) << QPoint(2900, 500) << 185 << true;
    QTest::newRow("right of the second screen")
        << "two screens" << 1 << QPoint(3250, 500) << QPoint(2898, 500) << 264 << true;
    // Parked in the corner of the caret's own screen, not of the first one: 3200 - 302 = 2898.
    QTest::newRow("second screen, bottom: parked in its corner")
        << "two screens" << 1 << QPoint(2900, 900) << QPoint(2898, 803) << 135 << false;
    QTest::newRow("second screen, dictation near its left edge")
        << "two screens" << 0 << QPoint(1950, 300) << QPoint(1922, 300) << 13 << true;
    // The work area starts at 64, to the right of the panel, and the gap of 2 px counts from
    // there.
    QTest::newRow("panel on the left, near it")
        << "panel on the left" << 1 << QPoint(100, 500) << QPoint(66, 500) << 21 << true;
    QTest::newRow("panel on the left, caret over it")
        << "panel on the left" << 0 << QPoint(30, 300) << QPoint(66, 300) << 2 << true;
    // The caret lies above the work area, whose top is at 40, so the box starts at 42.
    QTest::newRow("task bar at the top, caret above the area")
        << "task bar at the top" << 1 << QPoint(1000, 20) << QPoint(850, 42) << 135 << true;
    QTest::newRow("task bar at the top, bottom: parked")
        << "task bar at the top" << 1 << QPoint(1000, 920) << QPoint(1618, 899) << 135 << false;
    // Negative coordinates are ordinary places here: -1000 - 150 = -1150, and the y of -100 is
    // kept.
    QTest::newRow("screen left of the primary")
        << "screen left of the primary" << 1 << QPoint(-1000, -100) << QPoint(-1150, -100) << 135
        << true;
    QTest::newRow("primary right of another, on the other")
        << "primary right of another" << 1 << QPoint(1000, 500) << QPoint(850, 500) << 135 << true;
    QTest::newRow("primary right of another, on the primary")
        << "primary right of another" << 1 << QPoint(3000, 500) << QPoint(2850, 500) << 135 << true;
}

void TestFloatingBoxes::followCaret()
{
    QFETCH(QString, desktop);
    QFETCH(int, page);
    QFETCH(QPoint, caret);
    QFETCH(QPoint, position);
    QFETCH(int, arrowX);
    QFETCH(bool, arrowShown);

    // Has to come before followCaret(), which picks the work area by the screen the caret is on.
    WinUtils::setScreensForTest(FakeScreens::named(desktop));
    FocusFollowDialog1600 *fo = FocusFollowDialog1600::getInstance();
    fo->changeView(page);
    // Size and arrow are fixed by hand so that the expected numbers don't depend on an earlier
    // text or page.
    fo->resize(page == 0 ? QSize(106, 112) : QSize(300, 179));
    QWidget *arrow = child<QLabel>(
        fo, page == 0 ? "mDictationImageTop"
                      : (page == 1 ? "mTranslateImageTop" : "mTranslateImageInitTop"));
    arrow->move(page == 0 ? 37 : 135, 0);
    fo->move(333, 444);
    // An x of 0 in a row stands for a desktop that reports no caret.
    mDesktop.hasGuiCaret = caret.x() != 0;
    mDesktop.guiCaret = caret;
    // The box must be visible, as isVisible() on the arrow is false inside a hidden window
    // whatever the arrow's own state.
    fo->show();
    fo->followCaret();
    QCOMPARE(fo->pos(), position);
    QCOMPARE(arrow->x(), arrowX);
    QCOMPARE(arrow->isVisible(), arrowShown);
    // Both translation pages have an arrow of their own, and the two must stay aligned for a
    // change of page.
    if (page != 0)
        QCOMPARE(child<QLabel>(fo, "mTranslateImageInitTop")->x(),
                 child<QLabel>(fo, "mTranslateImageTop")->x());
    fo->hide();
    // Later tests count on the single 1920 x 1040 area again.
    WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
}

void TestFloatingBoxes::fixedStartAndDragging()
{
    NoFocusFollowDialog1600 *nofo = NoFocusFollowDialog1600::getInstance();
    // Placed once, at construction, on the 1920 x 1040 work area.
    QCOMPARE(nofo->pos(), QPoint(1610, 638));
    nofo->show();
    // Either button drags the box. The second round starts where the first ended: from (1610, 638)
    // to (1400, 577), then to (1190, 516).
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QPoint start = nofo->pos();
        const QPoint grip = start + QPoint(50, 50);
        sendMouse(nofo, QEvent::MouseButtonPress, button, grip);
        sendMouse(nofo, QEvent::MouseMove, button, grip + QPoint(-100, -30));
        sendMouse(nofo, QEvent::MouseMove, button, grip + QPoint(-200, -60));
        // The release lies 10 px left of and 1 px above the last move. The box must end at the
        // release point, so this event moves it too.
        sendMouse(nofo, QEvent::MouseButtonRelease, button, grip + QPoint(-210, -61));
        QCOMPARE(nofo->pos(), start + QPoint(-210, -61));
        // Moves without a press do nothing.
        sendMouse(nofo, QEvent::MouseMove, Qt::NoButton, grip + QPoint(300, 300));
        QCOMPARE(nofo->pos(), start + QPoint(-210, -61));
    }
    // Leaving the dictation page shifts the box 7 px right, coming back 7 px left.
    auto *stack = child<QStackedWidget>(nofo, "mStackedWidget");
    stack->setCurrentIndex(0);
    // Taken after the switch to page 0, because that switch may itself have shifted the box.
    const QPoint before = nofo->pos();
    stack->setCurrentIndex(1);
    QCOMPARE(nofo->pos(), before + QPoint(7, 0));
    // Pages 1 and 2 are both translation pages, and changing between them must not shift the box a
    // second time.
    stack->setCurrentIndex(2);
    QCOMPARE(nofo->pos(), before + QPoint(7, 0));
    stack->setCurrentIndex(0);
    QCOMPARE(nofo->pos(), before);
    nofo->hide();
}

// Dragged against an edge, the fixed box stops at the work area's edge; a
// box that stands at the edge opens its option panel inside the area too.
void TestFloatingBoxes::boxAndPanelStayInTheWorkArea()
{
    const QRect area(0, 0, 1920, 1040);
    NoFocusFollowDialog1600 *nofo = NoFocusFollowDialog1600::getInstance();
    nofo->move(600, 300);
    nofo->show();
    const QPoint grip = nofo->pos() + QPoint(50, 50);
    sendMouse(nofo, QEvent::MouseButtonPress, Qt::LeftButton, grip);
    // Dragging up by 302 from y = 300 would give -2; the expected y is 0.
    sendMouse(nofo, QEvent::MouseMove, Qt::LeftButton, grip + QPoint(0, -302));
    sendMouse(nofo, QEvent::MouseButtonRelease, Qt::LeftButton, grip + QPoint(0, -302));
    QCOMPARE(nofo->pos(), QPoint(600, 0));

    // A box put at y = -2 by other means: its right click near the top edge.
    nofo->move(600, -2);
    auto *stack = child<QStackedWidget>(nofo, "mStackedWidget");
    // Puts the pointer where the click would be. The signal is then emitted directly, in place of
    // a real right click.
    QCursor::setPos(nofo->pos() + QPoint(20, 5));
    emit stack->customContextMenuRequested(QPoint(20, 7));
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    QTRY_VERIFY(panel->isVisible());
    // contains() asks for the whole panel to lie within the area, and the message prints its
    // geometry if it doesn't.
    QVERIFY2(area.contains(panel->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(panel->x())
                                                              .arg(panel->y())
                                                              .arg(panel->width())
                                                              .arg(panel->height())));
    panel->hideMenu();
    nofo->hide();
}

// hiddenAtOnce is the state right after toHide(), hiddenLater the state once the waiting steps
// have run, and typedText whether the translation reached the user's window. Page 1 shows the
// translation, 0 is dictation and 2 the start of a translation.
void TestFloatingBoxes::hideDecision_data()
{
    QTest::addColumn<bool>("caret");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("clickMode");
    QTest::addColumn<bool>("keySend");
    QTest::addColumn<bool>("autoSend");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("cursorOver");
    QTest::addColumn<bool>("hiddenAtOnce");
    QTest::addColumn<bool>("hiddenLater");
    QTest::addColumn<bool>("typedText");

    //                                         caret  page finished click  key   auto   edit   over   now    later  typed
    QTest::newRow("auto send") << true << 1 << true << false << false << true << false << false
                               << true << true << true;
    // Automatic sending is on, but the user is editing: the box goes and nothing is typed.
    QTest::newRow("auto send while editing")
        << false << 1 << true << false << false << true << true << false << true << true << false;
    QTest::newRow("manual sending")
        << true << 1 << true << false << false << false << false << false << true << true << false;
    // Sending by key wins over both manual sending and editing, so the text goes out.
    QTest::newRow("sent by key") << false << 1 << true << false << true << false << true << false
                                 << true << true << true;
    // Click mode types even with automatic sending off, but the box waits its interval before it
    // goes.
    QTest::newRow("click mode, over the box")
        << true << 1 << true << true << false << false << false << true << false << true << true;
    // The key skips the wait that click mode has in the row above.
    QTest::newRow("click mode, sent by key")
        << false << 1 << true << true << true << false << false << false << true << true << true;
    // The key press is remembered: the box stays until the translation is in, then hides and types
    // it.
    QTest::newRow("pending, sent by key")
        << true << 1 << false << false << true << false << false << false << true << true << true;
    QTest::newRow("pending, auto, cursor away")
        << false << 1 << false << false << false << true << false << false << false << true << true;
    // Differs from the row above in the box used and in the pointer, which rests on the box and
    // keeps it open.
    QTest::newRow("pending, auto, over the box")
        << true << 1 << false << false << false << true << false << true << false << false << false;
    QTest::newRow("pending, manual") << false << 1 << false << false << false << false << false
                                     << false << false << false << false;
    // Away from the translation page nothing is typed, even with a finished translation and
    // automatic sending.
    QTest::newRow("dictation page")
        << true << 0 << true << false << false << true << false << false << true << true << false;
    QTest::newRow("translation start page")
        << false << 2 << true << false << false << true << false << false << true << true << false;
}

void TestFloatingBoxes::hideDecision()
{
    QFETCH(bool, caret);
    QFETCH(int, page);
    QFETCH(bool, finished);
    QFETCH(bool, clickMode);
    QFETCH(bool, keySend);
    QFETCH(bool, autoSend);
    QFETCH(bool, editing);
    QFETCH(bool, cursorOver);
    QFETCH(bool, hiddenAtOnce);
    QFETCH(bool, hiddenLater);
    QFETCH(bool, typedText);

    // Set before the box opens, because its layout depends on the sending mode, as
    // editingGrowsAutoLayout() shows.
    setPreferences([&](UserPreferences &p) {
        p.isClickMode = clickMode ? 1 : 0;
        p.isAutoSendMode = autoSend ? 1 : 0;
    });
    FloatingBoxDialog *b = box(caret);
    openTranslation(b);
    const auto call = [b](auto op) { onBox(b, op); };
    call([](auto *d) { d->setVoiceTranslateSourceText(QStringLiteral("hello")); });
    // Pending rows skip this wait, so that toHide() comes before the reply does.
    if (finished)
        QTRY_VERIFY_WITH_TIMEOUT(b->boxPresenter()->isTranslateFinish(), 3000);
    if (editing)
        b->onEditView();
    if (keySend)
        b->setKeySend();
    // Comes after the translation, as the page would otherwise not be the one toHide() finds.
    if (page != 1)
        call([page](auto *d) { d->changeView(page); });
    // Placed last, since editing and a change of page can alter the geometry the centre is taken
    // from.
    QCursor::setPos(cursorOver ? b->geometry().center() : kFarAway);

    call([](auto *d) { d->toHide(); });
    // Checked before the event loop runs again, so a delayed hide still counts as not hidden.
    QCOMPARE(b->isHidden(), hiddenAtOnce);
    settle(b);
    if (hiddenLater)
        QTRY_VERIFY_WITH_TIMEOUT(b->isHidden(), TestTiming::ms(3000));
    // The wait above is for rows that hide; this line also catches a box that went although it
    // should have stayed.
    QCOMPARE(b->isHidden(), hiddenLater);
    if (typedText)
        QTRY_COMPARE_WITH_TIMEOUT(typed(), QStringLiteral("bonjour"), TestTiming::ms(3000));
    // For rows that type nothing, this is the check that nothing slipped out.
    QCOMPARE(typed(), typedText ? QStringLiteral("bonjour") : QString());
}

void TestFloatingBoxes::sendHandsTheFocusBack_data()
{
    QTest::addColumn<bool>("caret");
    // The box took the keys: "edit" the user clicked into the source pane
    // (automatic sending), "translation" the translation arrived in a box
    // that waits to be sent.
    QTest::addColumn<QString>("borrow");
    // "enter" in the source pane, "button" Send, "hide" a hide that sends
    // nothing.
    QTest::addColumn<QString>("send");
    // The window that had the focus: "alive", "gone" (closed since), "none"
    // (the focus rested on nothing).
    QTest::addColumn<QString>("lender");

    QTest::newRow("caret box, edit, enter") << true << "edit"
                                            << "enter"
                                            << "alive";
    QTest::newRow("fixed box, edit, enter") << false << "edit"
                                            << "enter"
                                            << "alive";
    QTest::newRow("caret box, translation, button") << true << "translation"
                                                    << "button"
                                                    << "alive";
    QTest::newRow("fixed box, translation, button") << false << "translation"
                                                    << "button"
                                                    << "alive";
    QTest::newRow("caret box, edit, window gone") << true << "edit"
                                                  << "enter"
                                                  << "gone";
    QTest::newRow("fixed box, translation, window gone") << false << "translation"
                                                         << "button"
                                                         << "gone";
    // With no window to return to, no focus may be given, and the text stays in the box as it does
    // for a closed window.
    QTest::newRow("fixed box, edit, focus on nothing") << false << "edit"
                                                       << "button"
                                                       << "none";
    QTest::newRow("caret box, edit, hidden unsent") << true << "edit"
                                                    << "hide"
                                                    << "alive";
}

// A box that took the focus gives it back to the window the user was typing
// in before that window gets the translation; where that window is gone the
// translation stays in the box and the user is told.
void TestFloatingBoxes::sendHandsTheFocusBack()
{
    QFETCH(bool, caret);
    QFETCH(QString, borrow);
    QFETCH(QString, send);
    QFETCH(QString, lender);

    // The two ways of borrowing need opposite modes. With automatic sending the box takes the keys
    // when editing starts, without it when the translation arrives.
    const bool edit = borrow == QLatin1String("edit");
    setPreferences([&](UserPreferences &p) {
        p.isClickMode = 0;
        p.isAutoSendMode = edit ? 1 : 0;
        p.isEnterSend = 1;
    });
    // Set before the box opens, because the window that has the focus is noted when the box takes
    // it.
    mDesktop.hasForeground = lender != QLatin1String("none");
    mDesktop.gone.clear();
    mDesktop.focusGiven.clear();
    VoxmiraMessageDialog1600::getInstance()->hide();
    // Differs from an empty text on purpose: empty later means that the focus went back before
    // anything was typed, while this text means that it never went back.
    QString typedAtHandBack = QStringLiteral("<not handed back>");
    mDesktop.onGiveFocus = [&] { typedAtHandBack = typed(); };

    FloatingBoxDialog *b = box(caret);
    openTranslation(b);
    auto *fo = qobject_cast<FocusFollowDialog1600 *>(b);
    auto *nofo = qobject_cast<NoFocusFollowDialog1600 *>(b);
    fo ? fo->setVoiceTranslateSourceText(QStringLiteral("hello"))
       : nofo->setVoiceTranslateSourceText(QStringLiteral("hello"));
    QTRY_VERIFY_WITH_TIMEOUT(b->boxPresenter()->isTranslateFinish(), TestTiming::ms(3000));
    auto *source = child<TextEdit>(b, "mTextTranslateSourceOut");
    auto *target = child<TextEdit>(b, "mTextTranslateTargetOut");
    QCOMPARE(target->toPlainText(), QStringLiteral("bonjour"));
    if (edit)
        b->onEditView();
    QVERIFY(b->focusLoan()->isOut());
    // A handle of 0 stands for having no lender.
    QCOMPARE(b->focusLoan()->lender().handle, mDesktop.hasForeground ? mEditor.handle : 0);
    // While the focus is borrowed the window has to accept it; the flag must be back once the loan
    // is over.
    QVERIFY(!b->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Meanwhile the box holds the focus; the application may close.
    mDesktop.foreground = DesktopWindows::Window{QString(), QRect(), false, 0x99, 0x99};
    // Marked as closed only after the loan was made, like an application that ends while the user
    // is still in the box.
    if (lender == QLatin1String("gone"))
        mDesktop.gone.insert(mEditor.handle);

    if (send == QLatin1String("enter"))
        QTest::keyClick(source, Qt::Key_Return);
    else if (send == QLatin1String("button"))
        QTest::mouseClick(child<QPushButton>(b, "mButtonSend"), Qt::LeftButton);
    else
        b->hide();

    // Text is expected in the window only for rows that send and whose lender still exists.
    const bool sent = send != QLatin1String("hide") && lender == QLatin1String("alive");
    QTRY_VERIFY_WITH_TIMEOUT(!b->focusLoan()->isOut(), TestTiming::ms(3000));
    QVERIFY(b->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The attempt to give the focus back is also expected for a closed window, and exactly once.
    if (lender == QLatin1String("none"))
        QVERIFY(mDesktop.focusGiven.isEmpty());
    else
        QCOMPARE(mDesktop.focusGiven, QList<quint64>{mEditor.handle});
    if (sent) {
        QTRY_COMPARE_WITH_TIMEOUT(typed(), QStringLiteral("bonjour"), TestTiming::ms(3000));
        // Nothing was typed when the focus went back, so the whole text went out afterwards.
        QCOMPARE(typedAtHandBack, QString());
        QVERIFY(b->isHidden());
        return;
    }
    if (send != QLatin1String("hide")) {
        VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
        QTRY_VERIFY(toast->isVisible());
        QCOMPARE(
            toast->findChild<QLabel *>(QStringLiteral("label"))->text(),
            QStringLiteral("The window the text was for is closed. The text stays in the box."));
    }
    // Gives delayed steps their turn, so that text typed late would be noticed.
    settle(b);
    QCOMPARE(typed(), QString());
    if (send == QLatin1String("hide"))
        return;
    QVERIFY(b->isVisible());
    QCOMPARE(target->toPlainText(), QStringLiteral("bonjour"));
    b->hide();
}

// The kept text is the reply "bonjour le monde" without its first typedBefore characters: after
// "bon" there is "jour le monde" left, after "b" there is "onjour le monde".
void TestFloatingBoxes::restNotTypedStaysInTheBox_data()
{
    QTest::addColumn<bool>("caret");
    // Units typed before the focus moves.
    QTest::addColumn<int>("typedBefore");
    QTest::addColumn<QString>("kept");

    QTest::newRow("caret box, after three units") << true << 3 << "jour le monde";
    QTest::newRow("fixed box, after three units") << false << 3 << "jour le monde";
    QTest::newRow("fixed box, after the first unit") << false << 1 << "onjour le monde";
}

// The focus leaves the window the translation goes to while it is typed:
// the other window gets nothing, and what was not typed is back in the box,
// ready to be sent again.
void TestFloatingBoxes::restNotTypedStaysInTheBox()
{
    QFETCH(bool, caret);
    QFETCH(int, typedBefore);
    QFETCH(QString, kept);

    setPreferences([](UserPreferences &p) {
        p.isClickMode = 0;
        p.isAutoSendMode = 1;
    });
    // A longer reply leaves units to type after the focus has moved.
    mHttp.setReply(kGooglePath, FakeReply::json(googleReply(QStringLiteral("bonjour le monde"))));
    VoxmiraMessageDialog1600::getInstance()->hide();
    const DesktopWindows::Window other{QStringLiteral("Other"), QRect(0, 0, 400, 300), false, 0x61,
                                       0x62};
    // Once the journal holds typedBefore units, the next question about the foreground names the
    // other window. The test thus needs the box to ask between units: with 3, typing has to stop
    // after "bon".
    mDesktop.onForegroundAsked = [&] {
        if (typed().size() >= typedBefore)
            mDesktop.foreground = other;
    };

    FloatingBoxDialog *b = box(caret);
    openTranslation(b);
    const auto call = [b](auto op) { onBox(b, op); };
    call([](auto *d) { d->setVoiceTranslateSourceText(QStringLiteral("hello")); });
    QTRY_VERIFY_WITH_TIMEOUT(b->boxPresenter()->isTranslateFinish(), TestTiming::ms(3000));
    call([](auto *d) { d->toHide(); });

    auto *target = child<TextEdit>(b, "mTextTranslateTargetOut");
    // toHide() sends the box away first, and it has to come back by itself for the text that was
    // left.
    QTRY_VERIFY_WITH_TIMEOUT(b->isVisible(), TestTiming::ms(5000));
    QCOMPARE(typed(), QStringLiteral("bonjour le monde").left(typedBefore));
    QCOMPARE(target->toPlainText(), kept);
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    QTRY_VERIFY(toast->isVisible());
    QCOMPARE(toast->findChild<QLabel *>(QStringLiteral("label"))->text(),
             FloatingBoxDialog::notTypedText());

    // Sent again once the user is back in a window: the rest goes there.
    mDesktop.onForegroundAsked = nullptr;
    mDesktop.foreground = mEditor;
    // Cleared so that typed() holds the second sending alone, which must be the rest and not the
    // whole text.
    mJournal.clear();
    b->setKeySend();
    call([](auto *d) { d->toHide(); });
    QTRY_COMPARE_WITH_TIMEOUT(typed(), kept, TestTiming::ms(3000));
    QVERIFY(b->isHidden());
}

// A dictation the input method would have taken: after its box has gone,
// the fixed box holds it, types nothing of itself, and sends it once asked.
void TestFloatingBoxes::dictationNotTypedStaysInTheBox()
{
    setPreferences([](UserPreferences &p) {
        p.isClickMode = 0;
        p.isAutoSendMode = 1;
    });
    VoxmiraMessageDialog1600::getInstance()->hide();
    auto *b = NoFocusFollowDialog1600::getInstance();
    // Opens and closes a dictation first, so that keepDictation() has to bring back a box that was
    // already hidden.
    b->setInitDictationView();
    QTRY_VERIFY(b->isVisible());
    b->toHide();
    mJournal.clear();
    const QString text = QStringLiteral("we went to the park");
    b->keepDictation(text);
    QVERIFY(b->isVisible());
    // The text is shown on the translation page, in the pane otherwise used for the translation.
    QCOMPARE(b->findChild<QStackedWidget *>()->currentIndex(), 1);
    QCOMPARE(child<TextEdit>(b, "mTextTranslateTargetOut")->toPlainText(), text);
    // Nothing goes out by itself (the box's own waits and a little more).
    QTest::qWait(Intervals::ms(kWaitingHideMs) + TestTiming::ms(300));
    QCOMPARE(typed(), QString());
    QVERIFY(b->isVisible());

    // Closed (the voice key pressed again): gone, nowhere typed.
    b->toHide();
    QVERIFY(b->isHidden());
    QTest::qWait(Intervals::ms(kWaitingHideMs) + TestTiming::ms(300));
    QCOMPARE(typed(), QString());

    // Kept a second time because the hide above dropped the text. With the key set, the same
    // toHide() now types it.
    b->keepDictation(text);
    b->setKeySend();
    b->toHide();
    QTRY_COMPARE_WITH_TIMEOUT(typed(), text, TestTiming::ms(3000));
    QVERIFY(b->isHidden());
}

void TestFloatingBoxes::waitingHideOfAnEarlierShowing_data()
{
    QTest::addColumn<bool>("caret");
    QTest::newRow("caret box") << true;
    QTest::newRow("fixed box") << false;
}

// With click mode the hide waits its interval; a voice translation started
// meanwhile is a new showing, which the old step leaves alone.
void TestFloatingBoxes::waitingHideOfAnEarlierShowing()
{
    QFETCH(bool, caret);
    // Click mode makes toHide() wait; automatic sending is off, so the second translation has no
    // reason of its own to close the box.
    setPreferences([](UserPreferences &p) {
        p.isClickMode = 1;
        p.isAutoSendMode = 0;
    });
    FloatingBoxDialog *b = box(caret);
    const auto call = [b](auto op) { onBox(b, op); };
    openTranslation(b);
    call([](auto *d) { d->setVoiceTranslateSourceText(QStringLiteral("hello")); });
    QTRY_VERIFY_WITH_TIMEOUT(b->boxPresenter()->isTranslateFinish(), 3000);
    call([](auto *d) { d->toHide(); });
    // Still visible, so the hide is pending when the new translation starts below.
    QVERIFY(b->isVisible());

    openTranslation(b);
    call([](auto *d) { d->setVoiceTranslateSourceText(QStringLiteral("again")); });
    // Waits past the interval of the first hide. If that step still acted, the box would be gone
    // by now.
    settle(b);
    QVERIFY(b->isVisible());
    QCOMPARE(b->findChild<QStackedWidget *>()->currentIndex(), 1);
}

// A pane counts as capped once its document is 140 px high or more; it then shows a scroll bar and
// stops growing.
void TestFloatingBoxes::paneSizing_data()
{
    QTest::addColumn<int>("sourceLines");
    QTest::addColumn<int>("targetLines");
    QTest::addColumn<bool>("sourceCapped");
    QTest::addColumn<bool>("targetCapped");

    QTest::newRow("short texts") << 1 << 1 << false << false;
    QTest::newRow("longer source") << 3 << 1 << false << false;
    QTest::newRow("long source scrolls") << 20 << 2 << true << false;
    QTest::newRow("both long") << 20 << 20 << true << true;
}

void TestFloatingBoxes::paneSizing()
{
    QFETCH(int, sourceLines);
    QFETCH(int, targetLines);
    QFETCH(bool, sourceCapped);
    QFETCH(bool, targetCapped);

    // The sizes below belong to the layout for manual sending, which is 179 px high with both
    // panes at 26.
    setPreferences([](UserPreferences &p) { p.isAutoSendMode = 0; });
    NoFocusFollowDialog1600 *nofo = NoFocusFollowDialog1600::getInstance();
    openTranslation(nofo);
    auto *source = child<TextEdit>(nofo, "mTextTranslateSourceOut");
    auto *target = child<TextEdit>(nofo, "mTextTranslateTargetOut");
    auto *send = child<QPushButton>(nofo, "mButtonSend");
    // The cleared panes of the row before shrink back in an animation of
    // their own.
    QTRY_VERIFY_WITH_TIMEOUT(!nofo->findChild<QParallelAnimationGroup *>(), TestTiming::ms(5000));
    QCOMPARE(source->height(), 26);
    QCOMPARE(nofo->height(), 179);
    // The Send button is checked by how far it moves, so its starting place is read here and not
    // fixed.
    const int sendY = send->y();

    QStringList lines;
    for (int i = 0; i < qMax(sourceLines, targetLines); ++i)
        lines << QStringLiteral("line %1").arg(i);
    source->setPlainText(lines.mid(0, sourceLines).join('\n'));
    target->setPlainText(lines.mid(0, targetLines).join('\n'));
    // Lets the box react to the new texts and start its animation before that is looked for.
    QCoreApplication::processEvents();
    const int s = int(source->document()->size().height());
    const int t = int(target->document()->size().height());
    // Line heights depend on the font, so this first makes sure that the row's text really falls
    // on the side of the limit it is meant for.
    QCOMPARE(s >= 140, sourceCapped);
    QCOMPARE(t >= 140, targetCapped);
    // Limit and capped height differ: a document of 138 px gets a pane of 138, one of 140 gets 134
    // and a scroll bar.
    const int wantS = sourceCapped ? 134 : s;
    const int wantT = targetCapped ? 134 : t;
    // The target pane and the button move down by what grows above them. With a source of 60 and a
    // target of 26 the change is 34: the target goes to y = 140 and the box to 213.
    const int change = (wantS - 26) + (wantT - 26);

    auto *group = nofo->findChild<QParallelAnimationGroup *>();
    // Texts that fit the present panes must not start an animation at all.
    if (change == 0) {
        QVERIFY(!group);
    } else {
        QVERIFY(group);
        // 8 ms per pixel of height change of the two panes.
        QCOMPARE(group->duration(), Intervals::ms((qAbs(wantS - 26) + qAbs(wantT - 26)) * 8));
        // The group disappears from the box when it is done, so its absence marks the end.
        QTRY_VERIFY_WITH_TIMEOUT(!nofo->findChild<QParallelAnimationGroup *>(), 5000);
    }
    QCOMPARE(source->height(), wantS);
    QCOMPARE(target->height(), wantT);
    QCOMPARE(target->y(), 106 + wantS - 26);
    QCOMPARE(send->y(), sendY + change);
    QCOMPARE(nofo->height(), 179 + change);
    QCOMPARE(source->verticalScrollBarPolicy(),
             sourceCapped ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(target->verticalScrollBarPolicy(),
             targetCapped ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    nofo->hide();
}

void TestFloatingBoxes::editingGrowsAutoLayout()
{
    setPreferences([](UserPreferences &p) { p.isAutoSendMode = 1; });
    for (bool caret : {true, false}) {
        FloatingBoxDialog *b = box(caret);
        openTranslation(b);
        auto *send = child<QPushButton>(b, "mButtonSend");
        // With automatic sending the box starts lower and without the Send button. Editing stops
        // the automatic sending, so the button appears and the box grows by 35 px.
        QCOMPARE(b->height(), 149);
        QVERIFY(send->isHidden());
        b->onEditView();
        QCOMPARE(b->height(), 184);
        QVERIFY(send->isVisible());
        QCOMPARE(send->y(), 64 + 120 - 31);
        QVERIFY(!child<TextEdit>(b, "mTextTranslateSourceOut")->isReadOnly());
        // A second call while editing changes nothing.
        b->onEditView();
        QCOMPARE(b->height(), 184);
        b->hide();
    }
}

// Of these codes, 4 alone changes the colour; the recognition error of code 2 keeps that of the
// ordinary hints.
void TestFloatingBoxes::hints_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::newRow("0") << 0 << ""
                       << "#339933";
    QTest::newRow("2") << 2 << "Recognize error!"
                       << "#339933";
    QTest::newRow("3") << 3 << "Translating..."
                       << "#339933";
    QTest::newRow("4") << 4 << "Translate error!"
                       << "#D80000";
}

void TestFloatingBoxes::hints()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    FocusFollowDialog1600 *fo = FocusFollowDialog1600::getInstance();
    auto *hint = child<QLabel>(fo, "mLabelShowHint");
    fo->showHint(code);
    QCOMPARE(hint->text(), text);
    QVERIFY(hint->styleSheet().contains(colour));
    // Codes outside 0 to 4 leave the label as it was.
    fo->showHint(5);
    // The label still has the text and colour of the row's own code from before.
    QCOMPARE(hint->text(), text);
    QVERIFY(hint->styleSheet().contains(colour));
}

void TestFloatingBoxes::failedReadAloudEnds()
{
    setPreferences([](UserPreferences &p) {
        p.isAutoSendMode = 1;
        p.isClickMode = 0;
    });
    FocusFollowDialog1600 *fo = FocusFollowDialog1600::getInstance();
    openTranslation(fo);
    fo->setVoiceTranslateSourceText(QStringLiteral("hello"));
    auto *target = child<TextEdit>(fo, "mTextTranslateTargetOut");
    QTRY_COMPARE_WITH_TIMEOUT(target->toPlainText(), QStringLiteral("bonjour"), 3000);
    auto *speak = child<QPushButton>(fo, "mButtonFollowSpeak");
    // isVisibleTo() asks about the button's state relative to the box, whether or not the box
    // itself is on screen.
    QVERIFY(speak->isVisibleTo(fo));

    // Created before the click, so that an early error can't be missed. The error comes from the
    // 503 reply set in initTestCase().
    QSignalSpy failed(ZevazoVivTTS::getInstance(), &ZevazoVivTTS::speechSynthesisError);
    speak->click();
    QVERIFY(fo->isFollowSpeak());
    // The picture named in the style sheet tells the states apart; neither of the two names
    // checked here and below contains the other.
    QVERIFY(speak->styleSheet().contains("gendu_d_l0001"));
    // The hide waits for the read-aloud ...
    fo->toHide();
    QVERIFY(fo->isVisible());
    // ... which brings no audio: the reading state ends and the box goes.
    QVERIFY(failed.wait(8000));
    QVERIFY(!fo->isFollowSpeak());
    QVERIFY(speak->styleSheet().contains("gendu_l0001"));
    QTRY_VERIFY_WITH_TIMEOUT(fo->isHidden(), 3000);
    // The translation is typed although reading it aloud failed.
    QTRY_COMPARE(typed(), QStringLiteral("bonjour"));
}

void TestFloatingBoxes::textBeforeShown_data()
{
    QTest::addColumn<bool>("caret");
    QTest::newRow("caret box") << true;
    QTest::newRow("fixed box") << false;
}

void TestFloatingBoxes::textBeforeShown()
{
    QFETCH(bool, caret);
    setPreferences([](UserPreferences &p) {
        p.isAutoSendMode = 1;
        p.isClickMode = 0;
    });
    FloatingBoxDialog *b = box(caret);
    auto *fo = qobject_cast<FocusFollowDialog1600 *>(b);
    auto *nofo = qobject_cast<NoFocusFollowDialog1600 *>(b);
    // Markup in a recognised text is text.
    const QString spoken = QStringLiteral("<b>hi</b> &amp; you");
    // Drops the requests of earlier tests, so that first() below is the one made here.
    mHttp.clearRequests();
    if (fo) {
        fo->setInitTranslateView();
        fo->setVoiceTranslateSourceText(spoken);
    } else {
        nofo->setInitTranslateView();
        nofo->setVoiceTranslateSourceText(spoken);
    }
    // Confirms that the text really came before the box was shown.
    QVERIFY(b->isHidden());
    QTRY_VERIFY(b->isVisible());
    fo ? fo->startTranslateAnimation() : nofo->startTranslateAnimation();
    auto *source = child<TextEdit>(b, "mTextTranslateSourceOut");
    // The tags and the entity must come back unchanged, which they would not if the text were
    // taken as HTML.
    QCOMPARE(source->toPlainText(), spoken);
    QTRY_VERIFY_WITH_TIMEOUT(!mHttp.requestsTo(kGooglePath).isEmpty(), 3000);
    // The request carries the same literal text, decoded from the query.
    QCOMPARE(mHttp.requestsTo(kGooglePath).first().queryValue("q"), spoken);
    QTRY_VERIFY_WITH_TIMEOUT(b->boxPresenter()->isTranslateFinish(), 3000);
    fo ? fo->toHide() : nofo->toHide();
    QVERIFY(b->isHidden());
    QTRY_COMPARE(typed(), QStringLiteral("bonjour"));
}

// A hidden box's last place counts, and so does the place a box about to show
// was just given; a box never shown was nowhere, whatever geometry Qt gives it.
void TestFloatingBoxes::pointerOverTheBox_data()
{
    QTest::addColumn<bool>("caret");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("inside");
    for (bool caret : {true, false}) {
        const char *name = caret ? "caret box" : "fixed box";
        // The box is part of the row name, since both boxes go through the same three states.
        QTest::addRow("%s never shown", name) << caret << "never shown" << false;
        QTest::addRow("%s about to show", name) << caret << "about to show" << true;
        QTest::addRow("%s shown and hidden", name) << caret << "shown and hidden" << true;
    }
}

void TestFloatingBoxes::pointerOverTheBox()
{
    QFETCH(bool, caret);
    QFETCH(QString, state);
    QFETCH(bool, inside);
    // Fresh boxes: the shared ones were shown by the tests before.
    FocusFollowDialog1600 fo;
    NoFocusFollowDialog1600 nofo;
    // The two addresses have different types, so one is cast to the common base for the
    // conditional to compile.
    FloatingBoxDialog *b = caret ? static_cast<FloatingBoxDialog *>(&fo) : &nofo;
    // This call places the box and shows it a little later, so the checks below meet it placed but
    // still hidden.
    if (state == QLatin1String("about to show")) {
        caret ? fo.setInitDictationView() : nofo.setInitDictationView();
    } else if (state == QLatin1String("shown and hidden")) {
        // Moving the box to where it already is marks its position as chosen, so that show()
        // doesn't leave the place to the window system.
        b->move(b->pos());
        b->show();
        b->hide();
    }
    const QPoint centre = b->geometry().center();
    QCursor::setPos(centre);
    // Makes sure that the pointer really moved; otherwise the answer of isOnMouseEnter() would
    // mean nothing.
    QCOMPARE(QCursor::pos(), centre);
    QVERIFY(b->isHidden());
    QCOMPARE(b->isOnMouseEnter(), inside);
    // Lets the pending show happen while the local boxes still exist.
    if (state == QLatin1String("about to show"))
        QTRY_VERIFY(b->isVisible());
}

VOXMIRA_TEST_MAIN(TestFloatingBoxes)
#include "tst_floatingboxes.moc"
