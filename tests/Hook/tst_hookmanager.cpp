/*
 * Feeds made-up mouse and key events through a fake input hook into HookManager and checks the
 * signals that come out. Before each test and each data row, init() builds a fresh pair, lets the
 * manager's signals write one line each into mEvents, such as "mouse 1 1", and installs the hooks.
 * The tests compare that list, so the order of the signals counts as well as their content.
 * Signals raised within the hook call are checked at once, those that depend on elapsed time are
 * waited for. The two tables at the end check the mapping from X11 key symbols and key codes to
 * virtual key codes, which needs no hook.
 */
#include "Hook/HookManager.h"
#include "Platform/GlobalInputHookFake.h"

#include "RunningTimers.h"
#include "TestMain.h"

using namespace InputHook;

class TestHookManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void installsAndRemoves();
    void failedInstallRetried();
    void leftClick();
    void rightClick();
    void drag_data();
    void drag();
    void doubleClickDraggedEndsSilently();
    void tickRunsOnlyWhileGestureOpen();
    void onlineKeys();
    void chord();
    void injectedKeyIsSilent();
    void keyToVirtualKey_data();
    void keyToVirtualKey();
    void x11KeyToVirtualKey_data();
    void x11KeyToVirtualKey();

private:
    QStringList record();

    // Owned by the test, not by the manager that gets the pointer; cleanup() deletes it last.
    FakeInputHook *mFake = nullptr;
    HookManager *mHook = nullptr;
    QStringList mEvents;
};

void TestHookManager::init()
{
    mFake = new FakeInputHook;
    mHook = new HookManager(mFake);
    // Makes this manager the one found through the class's instance; cleanup() takes it back
    // before the delete, so the instance never points to a destroyed object.
    HookManager::setInstanceForTest(mHook);
    // The test object lives through the whole run, so lines of the test before would otherwise
    // still be here.
    mEvents.clear();
    connect(mHook, &HookManager::signalMouseEvent, this,
            [this](int k, int s) { mEvents << QStringLiteral("mouse %1 %2").arg(k).arg(s); });
    connect(mHook, &HookManager::signalKeyboardEvent, this,
            [this](int k, int s) { mEvents << QStringLiteral("key %1 %2").arg(k).arg(s); });
    connect(mHook, &HookManager::signalShowTrayPowerValue, this,
            [this] { mEvents << QStringLiteral("tray"); });
    connect(mHook, &HookManager::signalClickListener, this,
            [this](int k) { mEvents << QStringLiteral("click %1").arg(k); });
    connect(mHook, &HookManager::signalLongClickListener, this,
            [this](int k, int s) { mEvents << QStringLiteral("long %1 %2").arg(k).arg(s); });
    connect(mHook, &HookManager::signalDoubleClickListener, this,
            [this](int k, int s) { mEvents << QStringLiteral("double %1 %2").arg(k).arg(s); });
    connect(mHook, &HookManager::signalPaddleWords, this,
            [this](int s) { mEvents << QStringLiteral("paddle %1").arg(s); });
    connect(mHook, &HookManager::signalMouseOnlineMes, this,
            [this](bool on) { mEvents << QStringLiteral("online %1").arg(on); });
    // Comes after the connections, so that no signal is missed.
    mHook->startHook();
}

void TestHookManager::cleanup()
{
    HookManager::setInstanceForTest(nullptr);
    delete mHook;
    delete mFake;
}

void TestHookManager::installsAndRemoves()
{
    QCOMPARE(mFake->installed(Kind::Mouse), 1);
    QCOMPARE(mFake->installed(Kind::Keyboard), 1);
    // ignoreMessage() also fails the test when the message does not come, so it checks that the
    // call was logged.
    QTest::ignoreMessage(QtDebugMsg, "HookManager::startHook()");
    mHook->startHook();
    // A second start must not stack a second hook on the first: the count stays 1.
    QCOMPARE(mFake->installed(Kind::Mouse), 1);
    QTest::ignoreMessage(QtDebugMsg, "HookManager::stopHook()");
    mHook->stopHook();
    QCOMPARE(mFake->installed(Kind::Mouse), 0);
    QCOMPARE(mFake->installed(Kind::Keyboard), 0);
    // With the hooks removed, an event must reach nobody.
    mFake->mouse(WM_LBUTTONDOWN, 0, 0);
    QVERIFY(mEvents.isEmpty());
    mHook->startMouseHook();
    QCOMPARE(mFake->installed(Kind::Mouse), 1);
    QCOMPARE(mFake->installed(Kind::Keyboard), 0);
}

// A refused installation must not be remembered as done, or the next startHook() would skip it.
// The hooks that init() installed are taken out first, so that there is something to install.
void TestHookManager::failedInstallRetried()
{
    mHook->stopHook();
    mFake->setFailInstall(true);
    mHook->startHook();
    QCOMPARE(mFake->installed(Kind::Mouse), 0);
    mFake->setFailInstall(false);
    mHook->startHook();
    QCOMPARE(mFake->installed(Kind::Mouse), 1);
    QCOMPARE(mFake->installed(Kind::Keyboard), 1);
}

void TestHookManager::leftClick()
{
    mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    mFake->mouse(WM_MOUSEMOVE, 101, 100);
    mFake->mouse(WM_LBUTTONUP, 101, 100);
    // Press and release are told at once, while the click follows later, since a second press
    // could still make it a double click. The move adds no line, and one pixel is too little for a
    // drag, hence paddle 0.
    QCOMPARE(mEvents, (QStringList{"mouse 1 1", "mouse 1 0", "paddle 0"}));
    QTRY_COMPARE(mEvents.size(), 4);
    QCOMPARE(mEvents.last(), QStringLiteral("click 1"));
    QCOMPARE(mFake->passedOn(), 3);  // every event is passed on
}

void TestHookManager::rightClick()
{
    mFake->mouse(WM_RBUTTONDOWN, 5, 5);
    mFake->mouse(WM_RBUTTONUP, 50, 50);
    // The release is 45 pixels away on both axes, yet no paddle line appears and the click still
    // follows: the drag check belongs to the left button.
    QCOMPARE(mEvents, (QStringList{"mouse 2 1", "mouse 2 0"}));
    QTRY_COMPARE(mEvents.size(), 3);
    QCOMPARE(mEvents.last(), QStringLiteral("click 2"));
}

void TestHookManager::drag_data()
{
    // A drag is a move of 10 or more on either axis, taken singly: (91, 109) is 9 away on both and
    // gives 0, although the straight distance is about 12.7, while (100, 90) is 10 away on one and
    // gives 1.
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("paddle");
    QTest::newRow("9 in x") << true << QPoint(109, 100) << 0;
    QTest::newRow("9 in both") << true << QPoint(91, 109) << 0;
    QTest::newRow("10 in x") << true << QPoint(110, 100) << 1;
    QTest::newRow("10 in y") << true << QPoint(100, 90) << 1;
    // Without a press, the release is measured from the start point the manager begins with. The
    // two rows place it less than 10 from (-5, -1) on both axes, but at least 10 from (0, 0) on
    // one.
    QTest::newRow("no press, near start point") << false << QPoint(-5, -1) << 0;
    QTest::newRow("no press, far from it") << false << QPoint(0, 0) << 1;
}

void TestHookManager::drag()
{
    QFETCH(bool, pressed);
    QFETCH(QPoint, to);
    QFETCH(int, paddle);
    if (pressed)
        mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    mFake->mouse(WM_LBUTTONUP, to.x(), to.y());
    QCOMPARE(mEvents.last(), QStringLiteral("paddle %1").arg(paddle));
}

void TestHookManager::doubleClickDraggedEndsSilently()
{
    mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    mFake->mouse(WM_LBUTTONUP, 100, 100);
    mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    mFake->mouse(WM_LBUTTONUP, 140, 100);
    // The second press opens the double click. Its release is 40 pixels away, so paddle 1 is told
    // and the closing "double 1 0" is left out.
    QCOMPARE(mEvents, (QStringList{"mouse 1 1", "mouse 1 0", "paddle 0", "mouse 1 1", "double 1 1",
                                   "mouse 1 0", "paddle 1"}));
    // No click follows: the record is gone.
    QVERIFY(!QSignalSpy(mHook, &HookManager::signalClickListener).wait(600));

    // The same gesture without the drag ends with "double 1 0", which also shows that the dragged
    // one left nothing behind.
    mEvents.clear();
    mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    mFake->mouse(WM_LBUTTONUP, 100, 100);
    mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    mFake->mouse(WM_LBUTTONUP, 100, 100);
    QCOMPARE(mEvents.last(), QStringLiteral("double 1 0"));
}

// The timer must run only while a gesture awaits its outcome: none when idle, one from the press
// on, and none again once the click or the end of the long press has been told.
void TestHookManager::tickRunsOnlyWhileGestureOpen()
{
    QCOMPARE(runningTimers(mHook, 10), 0);
    mFake->mouse(WM_LBUTTONDOWN, 100, 100);
    QCOMPARE(runningTimers(mHook, 10), 1);
    mFake->mouse(WM_LBUTTONUP, 100, 100);
    QTRY_COMPARE(mEvents.last(), QStringLiteral("click 1"));
    QCOMPARE(runningTimers(mHook, 10), 0);
    // A long press keeps its record until the release ends it.
    mFake->mouse(WM_RBUTTONDOWN, 5, 5);
    QTRY_COMPARE(mEvents.last(), QStringLiteral("long 2 1"));
    QCOMPARE(runningTimers(mHook, 10), 1);
    mFake->mouse(WM_RBUTTONUP, 5, 5);
    QCOMPARE(mEvents.last(), QStringLiteral("long 2 0"));
    QCOMPARE(runningTimers(mHook, 10), 0);
}

// F23 tells that the mouse is online and F24 that it is not, on the press only and right after the
// key line. The F24 pair comes as system key messages, which must count like the ordinary ones.
void TestHookManager::onlineKeys()
{
    QTest::ignoreMessage(QtDebugMsg, "key F23: 134");
    mFake->key(WM_KEYDOWN, VK_F23);
    mFake->key(WM_KEYUP, VK_F23);
    QTest::ignoreMessage(QtDebugMsg, "key F24: 135");
    mFake->key(WM_SYSKEYDOWN, VK_F24);
    mFake->key(WM_SYSKEYUP, VK_F24);
    QCOMPARE(mEvents, (QStringList{"key 134 1", "online 1", "key 134 0", "key 135 1", "online 0",
                                   "key 135 0"}));
}

// The tray signal needs W, F12 and F11 down together, in whatever order they went down. From then
// on each further key press raises it again: F11 makes 1, the repeated W 2, the injected key 3.
// With F12 up, W adds nothing; F12 pressed again completes the chord and makes 4.
void TestHookManager::chord()
{
    mFake->key(WM_KEYDOWN, VK_W);
    mFake->key(WM_KEYDOWN, VK_F12);
    QVERIFY(!mEvents.contains(QStringLiteral("tray")));
    mFake->key(WM_KEYDOWN, VK_F11);
    QCOMPARE(mEvents.count(QStringLiteral("tray")), 1);
    mFake->key(WM_KEYDOWN, VK_W);  // repeat while held
    mFake->key(WM_KEYDOWN, VK_PACKET);
    QCOMPARE(mEvents.count(QStringLiteral("tray")), 3);
    mFake->key(WM_KEYUP, VK_F12);
    mFake->key(WM_KEYDOWN, VK_W);
    QCOMPARE(mEvents.count(QStringLiteral("tray")), 3);
    mFake->key(WM_KEYDOWN, VK_F12);
    QCOMPARE(mEvents.count(QStringLiteral("tray")), 4);
}

// An injected character gives no signal but is still passed on, so the text reaches its target.
void TestHookManager::injectedKeyIsSilent()
{
    mFake->key(WM_KEYDOWN, VK_PACKET);
    mFake->key(WM_KEYUP, VK_PACKET);
    QVERIFY(mEvents.isEmpty());
    QCOMPARE(mFake->passedOn(), 2);
}

void TestHookManager::keyToVirtualKey_data()
{
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("vk");
    QTest::newRow("F11") << 0xFFC8u << 122;
    QTest::newRow("F12") << 0xFFC9u << 123;
    QTest::newRow("F23") << 0xFFD4u << 134;
    QTest::newRow("F24") << 0xFFD5u << 135;
    QTest::newRow("w") << quint32('w') << 87;
    QTest::newRow("W") << quint32('W') << 87;
    QTest::newRow("5") << quint32('5') << 53;
    QTest::newRow("Return") << 0xFF0Du << 13;
    QTest::newRow("Control_L") << 0xFFE3u << 162;
    // X11 writes a Unicode character as 0x01000000 plus its code point, so this one is U+4F60.
    // Such symbols map to 231, VK_PACKET.
    QTest::newRow("injected unicode") << 0x01004F60u << 231;
    QTest::newRow("last unicode symbol") << 0x0110FFFFu << 231;
    // This value lies above the last Unicode symbol, 0x0110FFFF; a check of the lower bound alone
    // would take it for text.
    QTest::newRow("vendor symbol is no text") << 0x1008FFB1u << 0;
    QTest::newRow("unknown") << 0xFE03u << 0;
}

void TestHookManager::keyToVirtualKey()
{
    QFETCH(quint32, keysym);
    QFETCH(int, vk);
    QCOMPARE(keysymToVirtualKey(keysym), vk);
}

// A standard keyboard map gives the codes of F13..F24 vendor symbols or
// none; the mouse's F23 and F24 must still be seen.
void TestHookManager::x11KeyToVirtualKey_data()
{
    // The symbol is asked first. Only when it gives nothing do key codes 191 to 202 stand for F13
    // to F24, at a distance of 67: 201 - 67 = 134 is F23. The rows for 190 and 203 pin both ends
    // of that range.
    QTest::addColumn<int>("keycode");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("vk");
    QTest::newRow("F23 as touchpad off") << 201 << 0x1008FFB1u << 134;
    QTest::newRow("F24 without symbol") << 202 << 0u << 135;
    QTest::newRow("F13 as tools") << 191 << 0x1008FF81u << 124;
    QTest::newRow("F23 by its symbol") << 201 << 0xFFD4u << 134;
    QTest::newRow("symbol wins on that code") << 201 << quint32('w') << 87;
    QTest::newRow("next to F13") << 190 << 0u << 0;
    QTest::newRow("next to F24") << 203 << 0x1008FFB1u << 0;
    QTest::newRow("letter") << 25 << quint32('w') << 87;
}

void TestHookManager::x11KeyToVirtualKey()
{
    QFETCH(int, keycode);
    QFETCH(quint32, keysym);
    QFETCH(int, vk);
    // The leading colons pick the global function; the test method of the same name would hide it.
    QCOMPARE(::x11KeyToVirtualKey(keycode, keysym), vk);
}

VOXMIRA_TEST_MAIN(TestHookManager)
#include "tst_hookmanager.moc"
