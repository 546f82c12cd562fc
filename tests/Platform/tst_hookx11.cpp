// The X11 backend on a real display: events synthesised with XTest reach
// HookManager's signals.
#include "Hook/HookManager.h"
#include "Platform/GlobalInputHook.h"

#include "TestMain.h"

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

private:
    Display *mDisplay = nullptr;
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
    mHook = new HookManager(createX11InputHook());
    HookManager::setInstanceForTest(mHook);
    mHook->startHook();
    QTest::qWait(200);  // the recording context starts on its own thread
}

void TestHookX11::cleanupTestCase()
{
    HookManager::setInstanceForTest(nullptr);
    delete mHook;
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
    connect(mHook, &HookManager::signalKeyboardEvent, this, [&keys](int key, int status) {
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

VOXMIRA_TEST_MAIN(TestHookX11)
#include "tst_hookx11.moc"
