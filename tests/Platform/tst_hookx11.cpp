// The X11 backend on a real display: events synthesised with XTest reach
// HookManager's signals.
#include "Hook/HookManager.h"
#include "Platform/GlobalInputHook.h"
#include "Platform/InputSynth.h"

#include "TestMain.h"
#include "TestTiming.h"

#include <QSignalSpy>

#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

class TestHookX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonsAndPosition();
    void keys();
    void mouseOnlineKeysByKeyCode();
    void ownTypingIsInjected();
    void stopRightAfterStart();

private:
    Display *mDisplay = nullptr;
    std::unique_ptr<GlobalInputHook> mBackend;
    HookManager *mHook = nullptr;
};

void TestHookX11::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: run under xvfb-run (tools/test.sh does)");
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay)
        QSKIP("cannot open the X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(mDisplay, &event, &error, &major, &minor))
        QSKIP("X server without XTEST");
    // The manager does not own the backend it is given.
    mBackend.reset(createX11InputHook());
    mHook = new HookManager(mBackend.get());
    HookManager::setInstanceForTest(mHook);
    mHook->startHook();
    // The recording context starts on its own thread: a key that is no
    // test's comes back once it records.
    QSignalSpy heard(mHook, &HookManager::signalKeyboardEvent);
    const KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
    QVERIFY(QTest::qWaitFor(
        [&] {
            XTestFakeKeyEvent(mDisplay, shift, True, 0);
            XTestFakeKeyEvent(mDisplay, shift, False, 0);
            XSync(mDisplay, False);
            return heard.wait(50) || !heard.isEmpty();
        },
        TestTiming::ms(10000)));
    QTRY_COMPARE(heard.size() % 2, 0);  // its release too, before a test counts keys
}

void TestHookX11::cleanupTestCase()
{
    HookManager::setInstanceForTest(nullptr);
    delete mHook;
    mHook = nullptr;
    mBackend.reset();
    if (mDisplay)
        XCloseDisplay(mDisplay);
}

void TestHookX11::buttonsAndPosition()
{
    QSignalSpy mouse(mHook, &HookManager::signalMouseEvent);
    QSignalSpy paddle(mHook, &HookManager::signalPaddleWords);
    XTestFakeMotionEvent(mDisplay, -1, 100, 100, 0);
    XTestFakeButtonEvent(mDisplay, 1, True, 0);
    XTestFakeMotionEvent(mDisplay, -1, 150, 100, 0);
    XTestFakeButtonEvent(mDisplay, 1, False, 0);
    XTestFakeButtonEvent(mDisplay, 3, True, 0);
    XTestFakeButtonEvent(mDisplay, 3, False, 0);
    XSync(mDisplay, False);  // a round trip, so the server has the events before we wait
    QTRY_COMPARE(mouse.size(), 4);
    QCOMPARE(mouse[0], (QVariantList{1, 1}));
    QCOMPARE(mouse[1], (QVariantList{1, 0}));
    QCOMPARE(mouse[2], (QVariantList{2, 1}));
    QCOMPARE(mouse[3], (QVariantList{2, 0}));
    QCOMPARE(paddle.size(), 1);
    QCOMPARE(paddle[0][0].toInt(), 1);  // dragged 50 pixels
}

void TestHookX11::keys()
{
    // Only the keys sent here count; another client may type meanwhile.
    QList<QVariantList> keys;
    QObject guard;  // ends the connection with this test function
    connect(mHook, &HookManager::signalKeyboardEvent, &guard, [&keys](int key, int status) {
        if (key == 122 || key == 123 || key == 87)
            keys.append({key, status});
    });
    QSignalSpy tray(mHook, &HookManager::signalShowTrayPowerValue);
    const KeySym syms[] = {XK_F11, XK_F12, XK_w};
    for (KeySym s : syms) {
        const KeyCode code = XKeysymToKeycode(mDisplay, s);
        if (code == 0)
            QSKIP("the display's keyboard map lacks F11, F12 or W");
        XTestFakeKeyEvent(mDisplay, code, True, 0);
    }
    for (KeySym s : syms)
        XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, s), False, 0);
    XSync(mDisplay, False);  // a round trip, so the server has the events before we wait
    QTRY_COMPARE(keys.size(), 6);
    QCOMPARE(keys[0], (QVariantList{122, 1}));
    QCOMPARE(keys[1], (QVariantList{123, 1}));
    QCOMPARE(keys[2], (QVariantList{87, 1}));
    QCOMPARE(keys[5], (QVariantList{87, 0}));
    QVERIFY(tray.size() >= 1);
}

// The standard map gives F23's code a vendor symbol and F24's none.
void TestHookX11::mouseOnlineKeysByKeyCode()
{
    QSignalSpy online(mHook, &HookManager::signalMouseOnlineMes);
    QList<QVariantList> keys;
    QObject guard;  // ends the connection with this test function
    connect(mHook, &HookManager::signalKeyboardEvent, &guard, [&keys](int key, int status) {
        if (key == 134 || key == 135)
            keys.append({key, status});
    });
    for (KeyCode code : {KeyCode(201), KeyCode(202)}) {
        XTestFakeKeyEvent(mDisplay, code, True, 0);
        XTestFakeKeyEvent(mDisplay, code, False, 0);
    }
    XSync(mDisplay, False);
    QTRY_COMPARE(keys.size(), 4);
    QCOMPARE(keys, (QList<QVariantList>{{134, 1}, {134, 0}, {135, 1}, {135, 0}}));
    QCOMPARE(online.size(), 2);
    QCOMPARE(online[0][0].toBool(), true);
    QCOMPARE(online[1][0].toBool(), false);
}

// Text the program types is injected input: a typed "w" while F11 and F12
// are held neither shows as a key nor completes the chord; a real W does.
void TestHookX11::ownTypingIsInjected()
{
    std::unique_ptr<InputSynth> synth(createX11InputSynth());
    QVERIFY(synth);
    QList<QVariantList> keys;
    QObject guard;  // ends the connection with this test function
    connect(mHook, &HookManager::signalKeyboardEvent, &guard, [&keys](int key, int status) {
        keys.append({key, status});
    });
    QSignalSpy tray(mHook, &HookManager::signalShowTrayPowerValue);
    const KeyCode f11 = XKeysymToKeycode(mDisplay, XK_F11);
    const KeyCode f12 = XKeysymToKeycode(mDisplay, XK_F12);
    const KeyCode w = XKeysymToKeycode(mDisplay, XK_w);
    XTestFakeKeyEvent(mDisplay, f11, True, 0);
    XTestFakeKeyEvent(mDisplay, f12, True, 0);
    XSync(mDisplay, False);
    for (const QChar c : QStringLiteral("wW w\u4f60"))
        QCOMPARE(synth->sendUnicode(c.unicode()), 2);
    XTestFakeKeyEvent(mDisplay, w, True, 0);
    XTestFakeKeyEvent(mDisplay, w, False, 0);
    XTestFakeKeyEvent(mDisplay, f12, False, 0);
    XTestFakeKeyEvent(mDisplay, f11, False, 0);
    XSync(mDisplay, False);
    QTRY_COMPARE(keys.size(), 6);
    QCOMPARE(keys, (QList<QVariantList>{{122, 1}, {123, 1}, {87, 1}, {87, 0}, {123, 0}, {122, 0}}));
    QCOMPARE(tray.size(), 1);
}

// A stop that follows a start at once (the hooks are put in afresh on every
// change of settings) returns, and the hook still sees events afterwards.
void TestHookX11::stopRightAfterStart()
{
    for (int i = 0; i < 40; ++i) {
        mHook->stopHook();
        mHook->startHook();
    }
    QSignalSpy mouse(mHook, &HookManager::signalMouseEvent);
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 XTestFakeButtonEvent(mDisplay, 3, True, 0);
                                 XTestFakeButtonEvent(mDisplay, 3, False, 0);
                                 XSync(mDisplay, False);
                                 return mouse.size() >= 2;
                             }()),
                             5000);
}

VOXMIRA_TEST_MAIN(TestHookX11)
#include "tst_hookx11.moc"
