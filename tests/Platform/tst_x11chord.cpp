// A key combination through XTest while the user holds another modifier:
// the program gets the combination alone, and the held key is down again
// afterwards.
#include "Platform/InputSynth.h"
#include "TestMain.h"

#include <QKeyEvent>
#include <QWindow>

#include <memory>
#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// keyChord() takes Windows virtual-key codes on X11 as well, not key symbols or keycodes.
constexpr int kVkLeftControl = 0xA2;
constexpr int kVkC = 0x43;

class KeyWindow : public QWindow
{
public:
    struct Press
    {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Holds every press the window gets, those of the modifier keys included, so a test has to
    // search it for the key it means.
    QList<Press> presses;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        presses.append({event->key(), event->modifiers()});
    }
};

}  // namespace

// The test plays the user on its own X connection and holds a key there, while InputSynth sends
// Ctrl+C. The window shows what a program receives, and the server's key map shows what is
// physically down.
class TestX11Chord : public QObject
{
    Q_OBJECT
    Display *mDisplay = nullptr;
    KeyWindow mWindow;

    // Asks the server and not the window. The map has one bit for each keycode: code 50 is bit 2
    // of byte 6, since 50 / 8 is 6 and 50 % 8 is 2.
    bool pressed(KeyCode code)
    {
        char down[32];
        XQueryKeymap(mDisplay, down);
        return down[code / 8] & (1 << (code % 8));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        mDisplay = XOpenDisplay(nullptr);
        QVERIFY(mDisplay);
        mWindow.resize(200, 100);
        mWindow.show();
        mWindow.requestActivate();
        // Key events go to the window with the focus; sent any earlier, they would miss this one.
        QVERIFY(QTest::qWaitForWindowActive(&mWindow));
    }
    void cleanupTestCase()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    void heldModifierIsLifted_data()
    {
        QTest::addColumn<int>("held");  // a key symbol; 0: nothing held
        QTest::newRow("nothing held") << 0;
        QTest::newRow("Shift held") << int(XK_Shift_L);
        QTest::newRow("Alt held") << int(XK_Alt_L);
    }
    void heldModifierIsLifted()
    {
        QFETCH(int, held);
        const KeyCode code = held ? XKeysymToKeycode(mDisplay, KeySym(held)) : 0;
        if (held) {
            QVERIFY(code != 0);
            XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
            XSync(mDisplay, False);
            // Once the press has reached the window the key is surely held, and clearing the list
            // afterwards leaves only what the chord causes.
            QTRY_VERIFY(!mWindow.presses.isEmpty());
        }
        mWindow.presses.clear();
        std::unique_ptr<InputSynth> synth(createX11InputSynth());
        QVERIFY(synth);
        synth->keyChord({kVkLeftControl, kVkC});
        // Control's own press is recorded as well, so the C is searched for. An empty optional
        // means it has not arrived yet, unlike a C that came without modifiers.
        const auto copyKey = [this]() -> std::optional<Qt::KeyboardModifiers> {
            for (const KeyWindow::Press &press : qAsConst(mWindow.presses))
                if (press.key == Qt::Key_C)
                    return press.modifiers;
            return std::nullopt;
        };
        QTRY_VERIFY(copyKey().has_value());
        // Compared for equality: a Shift that was not lifted would give Control and Shift together
        // and fail.
        QCOMPARE(*copyKey(), Qt::KeyboardModifiers(Qt::ControlModifier));
        if (held) {
            QVERIFY(pressed(code));  // the user still holds it
            // Released by the test itself, or the next row would begin with this key still down.
            XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
            XSync(mDisplay, False);
        }
    }
};

VOXMIRA_TEST_MAIN(TestX11Chord)
#include "tst_x11chord.moc"
