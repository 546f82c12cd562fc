/*
 * Drives an on-screen keyboard window with synthetic mouse events and compares what it types with
 * expected lines of text. TimedJournal takes the place of the input backend and
 * CountingWindowStyle that of the native window calls; both are installed once for the whole run,
 * while init() and cleanup() make and delete a keyboard around each test. Keys may be typed from
 * timers after the mouse event, so results are mostly awaited with QTRY macros, and a fixed wait
 * is used where nothing more may come. Apart from the test of the repeat rate, tests run with
 * shortened intervals.
 */
#include "FastIntervals.h"
#include "Platform/InputSynthJournal.h"
#include "Platform/NativeWindowStyleQt.h"
#include "TaggingTranslator.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "Widget/PushButton.h"
#include "Widget/SoftKeyboardDialog1600.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QTranslator>

#include <memory>

namespace {

// The journal with the time of every event since start().
class TimedJournal : public JournalInputSynth
{
public:
    // The times in mTimes mean something only after this call. heldBackspaceRepeats() is the one
    // test that makes it and reads them.
    void start() { mClock.start(); }
    void keyEvent(int virtualKey, bool up) override
    {
        // Down and up are separate calls, so one keystroke adds two times.
        JournalInputSynth::keyEvent(virtualKey, up);
        mTimes << mClock.elapsed();
    }
    int sendUnicode(ushort unit) override
    {
        mTimes << mClock.elapsed();
        // From here on unicodeDelayMs() returns 0 for this character: only its first use has to
        // settle.
        mSent.insert(unit);
        return JournalInputSynth::sendUnicode(unit);
    }
    // A character not typed before waits settleMs for its key code, as a
    // borrowed code of the X11 backend does.
    int unicodeDelayMs(ushort unit) override
    {
        // With settleMs at 0, as init() leaves it, no character waits.
        if (settleMs == 0 || mSent.contains(unit))
            return 0;
        // The first question starts the wait and later ones get what is left of it. With settleMs
        // at 300, asking again after 120 ms returns 180. There is one clock for all characters, so
        // it can measure only one wait at a time.
        if (!mWaiting.isValid())
            mWaiting.start();
        const qint64 left = settleMs - mWaiting.elapsed();
        if (left > 0)
            return int(left);
        // The wait is over; stopping the clock lets the next new character begin a full wait of
        // its own.
        mWaiting.invalidate();
        return 0;
    }
    QList<qint64> mTimes;
    QElapsedTimer mClock;
    int settleMs = 0;
    // Emptied by init(), so a character typed in one test counts as new in the next.
    QSet<ushort> mSent;
    QElapsedTimer mWaiting;
};

// The Qt stand-in, counting what the keyboard asks of it.
class CountingWindowStyle : public QtNativeWindowStyle
{
public:
    quint64 findTopLevelWindow(const QString &title) override
    {
        // Noted before the search, so a lookup that finds no window is counted too.
        mTitles << title;
        return QtNativeWindowStyle::findTopLevelWindow(title);
    }
    bool addNoActivateStyle(quint64 window) override
    {
        ++mAdded;
        return QtNativeWindowStyle::addNoActivateStyle(window);
    }
    QStringList mTitles;
    int mAdded = 0;
};

// Sees whether an Enter event ever reaches the window itself.
class Keyboard : public SoftKeyboardDialog1600
{
public:
    int mEnters = 0;

protected:
    void enterEvent(QEvent *event) override
    {
        ++mEnters;
        SoftKeyboardDialog1600::enterEvent(event);
    }
};

// Gives the journal lines for a text, a down and an up for each UTF-16 unit, with the code in
// upper case hex of at least two digits. "." becomes "unicode 0x2E down" and "unicode 0x2E up",
// while a sign made of two units, such as "——", gives four lines.
QStringList typed(const QString &text)
{
    QStringList lines;
    for (const QChar unit : text) {
        const QString code =
            QString::number(unit.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        lines << QStringLiteral("unicode 0x") + code + QStringLiteral(" down")
              << QStringLiteral("unicode 0x") + code + QStringLiteral(" up");
    }
    return lines;
}

// The code is put into the line as it stands, so it must be spelled the way the journal prints it:
// "0x08", not "0x8".
QStringList key(const char *code)
{
    return {QStringLiteral("key ") + QLatin1String(code) + QStringLiteral(" down"),
            QStringLiteral("key ") + QLatin1String(code) + QStringLiteral(" up")};
}

// Both ends are included: names(1, 28) runs from mButton01 to mButton28.
QStringList names(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("mButton") + QString::number(i).rightJustified(2, QLatin1Char('0'));
    return list;
}

// Takes a global position and maps it to the widget at each call. During a drag the window moves
// under the pointer, so a local position worked out once would soon point elsewhere.
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &global)
{
    // As in real Qt mouse events, a release no longer lists its button as held, and a move carries
    // the button only in the held set. Qt::NoButton with a move therefore means a pointer moving
    // freely.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, widget->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class TestSoftKeyboard : public QObject
{
    Q_OBJECT

    TimedJournal mJournal;
    // Shared by all tests and not reset in init(), so a test that reads its counts has to clear
    // them first.
    CountingWindowStyle mStyle;
    SoftKeyboardDialog1600 *mKeyboard = nullptr;
    // Set from init() to cleanup() in every test but heldBackspaceRepeats(). Waits in the other
    // tests therefore pass the long press time through Intervals::ms() instead of using it
    // directly.
    std::unique_ptr<FastIntervals> mFast;
    const int mLongPressMs = SoftKeyboardDialog1600::kLongPressMilliseconds;

    // Returns null when the keyboard has no such key.
    PushButton *button(const QString &name) { return mKeyboard->findChild<PushButton *>(name); }
    QCheckBox *signSwitch()
    {
        return mKeyboard->findChild<QCheckBox *>(QStringLiteral("mCheckChangeSignOnOff"));
    }

private slots:
    void initTestCase()
    {
        InputSynth::setInstanceForTest(&mJournal);
        NativeWindowStyle::setInstanceForTest(&mStyle);
        WinUtils::setTypingPauseForTest(0);
    }
    void cleanupTestCase()
    {
        // The journal and the style are members of this object, so the pointers to them are
        // withdrawn before they are destroyed.
        InputSynth::setInstanceForTest(nullptr);
        NativeWindowStyle::setInstanceForTest(nullptr);
    }
    // Qt Test calls this before every data row as well, so each row starts with an empty journal
    // and a new keyboard whose sign switch is off.
    void init()
    {
        // The repeat rate itself is measured at the program's pace.
        if (QByteArray(QTest::currentTestFunction()) != "heldBackspaceRepeats")
            mFast = std::make_unique<FastIntervals>(0.4);
        mJournal.clear();
        mJournal.mTimes.clear();
        mJournal.mSent.clear();
        mJournal.settleMs = 0;
        mKeyboard = new SoftKeyboardDialog1600;
    }
    void cleanup()
    {
        // The keyboard has no parent, so it is deleted here. A test may put another one into
        // mKeyboard, as noActivateStyleAtFirstEnter() does, and leave it to this call.
        delete mKeyboard;
        mKeyboard = nullptr;
        mFast.reset();
    }

    void window()
    {
        const Qt::WindowFlags flags = mKeyboard->windowFlags();
        // Comparing the whole value makes an added flag fail as well as a lost one.
        QCOMPARE(int(flags), 0x24080B);
        QVERIFY(mKeyboard->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!mKeyboard->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(mKeyboard->focusPolicy(), Qt::NoFocus);
        QCOMPARE(mKeyboard->windowTitle(), QStringLiteral("VoxmiraSignSoftKeyboard"));
        QVERIFY(mKeyboard->isHidden());

        // The label shows that retranslateUi() really used the translator, while the title must
        // stay as it was: the keyboard finds its own native window by that title, so a translated
        // one would break the search.
        TaggingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        mKeyboard->retranslateUi();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(mKeyboard->windowTitle(), QStringLiteral("VoxmiraSignSoftKeyboard"));
        QCOMPARE(mKeyboard->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("[SoftKeyboardDialog1600]Quick editing keyboard"));

        mKeyboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(mKeyboard));
        // The close button only hides the window and must not type anything.
        mKeyboard->findChild<QPushButton *>(QStringLiteral("mButtonClose"))->click();
        QVERIFY(mKeyboard->isHidden());
        QVERIFY(mJournal.events().isEmpty());
    }

    // A short click types nothing at the press and its key once at the release.
    void keys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("events");
        struct Symbol
        {
            const char *name;
            const char *chinese;
            const char *english;
        };
        // Each row holds a key, its sign with the switch off and its sign with it on. Keys 14, 15,
        // 20, 22, 25, 27 and 28, and 29 to 34, type the same sign either way. The Chinese signs of
        // keys 24 and 26 are two characters long, so they give four events instead of two.
        const Symbol symbols[] = {
            {"mButton01", "。", "."}, {"mButton02", "，", ","},  {"mButton03", "？", "?"},
            {"mButton04", "！", "!"}, {"mButton05", "、", "\\"}, {"mButton06", "；", ";"},
            {"mButton07", "：", ":"}, {"mButton08", "“", "\""},  {"mButton09", "”", "\""},
            {"mButton10", "‘", "'"},  {"mButton11", "’", "'"},   {"mButton12", "【", "["},
            {"mButton13", "】", "]"}, {"mButton14", "{", "{"},   {"mButton15", "}", "}"},
            {"mButton16", "（", "("}, {"mButton17", "）", ")"},  {"mButton18", "《", "<"},
            {"mButton19", "》", ">"}, {"mButton20", "|", "|"},   {"mButton21", "·", "`"},
            {"mButton22", "~", "~"},  {"mButton23", "￥", "$"},  {"mButton24", "……", "^"},
            {"mButton25", "-", "-"},  {"mButton26", "——", "_"},  {"mButton27", "+", "+"},
            {"mButton28", "=", "="},  {"mButton29", "@", "@"},   {"mButton30", "#", "#"},
            {"mButton31", "%", "%"},  {"mButton32", "&", "&"},   {"mButton33", "*", "*"},
            {"mButton34", "/", "/"},
        };
        struct Editing
        {
            const char *name;
            QStringList events;
        };
        // These keys do not depend on the switch, so the same events are expected in both modes.
        // The last one is a combination: the first key goes down before the second and comes up
        // after it.
        const Editing editing[] = {
            {"mButtonBackspace", key("0x08")},
            {"mButtonEnter", key("0x0D")},
            {"mButtonPreviousSign", key("0x25")},
            {"mButtonUpSign", key("0x26")},
            {"mButtonDownSign", key("0x28")},
            {"mButtonNextSign", key("0x27")},
            {"mButtonSpace", key("0x20")},
            {"mButtonDelete", key("0x2E")},
            {"mButtonReturnLast", {"key 0x11 down", "key 0x5A down", "key 0x5A up", "key 0x11 up"}},
        };
        // 34 signs and 9 editing keys in two modes make 86 rows, named like "mButton01 cn".
        for (bool english : {false, true}) {
            const char *mode = english ? " en" : " cn";
            for (const Symbol &s : symbols)
                QTest::newRow((QByteArray(s.name) + mode).constData())
                    << QString::fromLatin1(s.name) << english
                    << typed(QString::fromUtf8(english ? s.english : s.chinese));
            for (const Editing &e : editing)
                QTest::newRow((QByteArray(e.name) + mode).constData())
                    << QString::fromLatin1(e.name) << english << e.events;
        }
    }
    void keys()
    {
        QFETCH(QString, name);
        QFETCH(bool, english);
        QFETCH(QStringList, events);
        // A new keyboard starts with the switch off, so a single click turns the English signs on.
        if (english)
            signSwitch()->click();
        PushButton *key = button(name);
        QVERIFY(key);
        QTest::mousePress(key, Qt::LeftButton);
        QVERIFY(mJournal.events().isEmpty());
        QTest::mouseRelease(key, Qt::LeftButton);
        QTRY_COMPARE(mJournal.describe(), events);
    }

    // A sign whose key code must settle first holds nothing up: the click
    // returns at once, and keys hit after it still follow it, a held key's
    // repeats included.
    void keysFollowAWaitingSign()
    {
        // The expected order is "【" after its 300 ms, Backspace right behind it, "。" after another
        // 300 ms, and then the repeats of Delete.
        mJournal.settleMs = 300;
        QElapsedTimer click;
        click.start();
        QTest::mouseClick(button(QStringLiteral("mButton12")), Qt::LeftButton);
        // Far below the 300 ms of the wait, so a click that blocked until the sign was typed would
        // fail.
        QVERIFY2(click.elapsed() < 100, qPrintable(QString::number(click.elapsed())));
        QTest::mouseClick(button(QStringLiteral("mButtonBackspace")), Qt::LeftButton);
        QTest::mouseClick(button(QStringLiteral("mButton01")), Qt::LeftButton);
        QTest::mousePress(button(QStringLiteral("mButtonDelete")), Qt::LeftButton);
        // Held past the two waits: until a repeat of it went out.
        const QStringList first = typed(QString::fromUtf8("【")) + key("0x08");
        // The first list has four lines, so this waits for eight: two more for "。" and two for at
        // least one Delete.
        QTRY_VERIFY_WITH_TIMEOUT(mJournal.describe().size() >= first.size() + 4,
                                 TestTiming::ms(3000));
        QTest::mouseRelease(button(QStringLiteral("mButtonDelete")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(mJournal.describe().size() >= first.size() + 2,
                                 TestTiming::ms(3000));
        QCOMPARE(mJournal.describe().mid(0, first.size()), first);
        QTRY_COMPARE_WITH_TIMEOUT(mJournal.describe().mid(first.size(), 2),
                                  typed(QString::fromUtf8("。")), TestTiming::ms(3000));
        // Every repeat of the held Delete came after the waiting signs.
        const QStringList rest = mJournal.describe().mid(first.size() + 2);
        QVERIFY(!rest.isEmpty());
        // Lines are compared in pairs of down and up, so a sign slipping in between two repeats
        // would fail.
        for (int i = 0; i < rest.size(); i += 2)
            QCOMPARE(rest.mid(i, 2), key("0x2E"));
    }

    // A press shorter than the repeat delay types at the release and never again.
    void shortPressTypesOnce()
    {
        PushButton *key = button(QStringLiteral("mButton01"));
        QTest::mousePress(key, Qt::LeftButton);
        // Half of the shortened long press time, so the repeat cannot have begun when the key is
        // released.
        QTest::qWait(Intervals::ms(mLongPressMs) / 2);
        QVERIFY(mJournal.events().isEmpty());
        QTest::mouseRelease(key, Qt::LeftButton);
        QTRY_COMPARE(mJournal.describe(), typed(QStringLiteral("\u3002")));
        // Past the repeat delay nothing more came.
        QTest::qWait(Intervals::ms(mLongPressMs) + TestTiming::ms(100));
        QCOMPARE(mJournal.describe(), typed(QStringLiteral("\u3002")));
    }

    // Only keys 1 to 28 change their pictures, both ways; the others keep theirs.
    void switchRestylesSymbolKeys()
    {
        // Sheets by key name, taken before the first click, as the reference for the keys that
        // must not change.
        QHash<QString, QString> before;
        for (PushButton *key : mKeyboard->findChildren<PushButton *>())
            before.insert(key->objectName(), key->styleSheet());
        const QStringList switching = names(1, 28);
        // The first click turns the switch on and the second turns it off again, so both
        // directions are covered.
        for (bool checked : {true, false}) {
            signSwitch()->click();
            QCOMPARE(signSwitch()->isChecked(), checked);
            for (PushButton *key : mKeyboard->findChildren<PushButton *>()) {
                const QString sheet = key->styleSheet();
                if (!switching.contains(key->objectName())) {
                    QCOMPARE(sheet, before.value(key->objectName()));
                    continue;
                }
                const QString set = checked ? QStringLiteral("translation_symbol_panel_en/")
                                            : QStringLiteral("translation_symbol_panel_ch/");
                // Each switching key has to name pictures from the current set exactly three
                // times; one picture left over from the other set would lower the count.
                QVERIFY2(sheet.count(set) == 3,
                         qPrintable(key->objectName() + QLatin1Char(' ') + sheet));
            }
        }
        QVERIFY(mJournal.events().isEmpty());
    }

    // Nothing at the press, the first Backspace about 530 ms after it, then
    // one every 30 ms, nothing at the release.
    void heldBackspaceRepeats()
    {
        PushButton *backspace = button(QStringLiteral("mButtonBackspace"));
        // Started right before the press, so the times in the journal count from it.
        mJournal.start();
        QTest::mousePress(backspace, Qt::LeftButton);
        // The user holds the key for a second.
        QTest::qWait(1000);
        const qint64 released = mJournal.mClock.elapsed();
        QTest::mouseRelease(backspace, Qt::LeftButton);
        // Counted after the release has been handled, so the comparison below covers only what
        // comes later.
        const int atRelease = mJournal.events().size();
        // Nothing after the release: a repeat would come within 30 ms.
        QTest::qWait(TestTiming::ms(200));
        QCOMPARE(mJournal.events().size(), atRelease);

        const QStringList lines = mJournal.describe();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.size() % 2, 0);
        for (int i = 0; i < lines.size(); i += 2)
            QCOMPARE(lines.mid(i, 2), key("0x08"));
        // Each repeat has two times, so the first entry belongs to the first down and the last
        // entry to the last up.
        const QList<qint64> &times = mJournal.mTimes;
        const int repeats = lines.size() / 2;
        // The first Backspace comes one repeat period after the long press time; 25 instead of the
        // full 30 ms leaves a little room for timer rounding.
        QVERIFY2(times.first() >= SoftKeyboardDialog1600::kLongPressMilliseconds + 25,
                 qPrintable(QStringLiteral("first repeat after %1 ms").arg(times.first())));
        QVERIFY2(times.first() <= 700,
                 qPrintable(QStringLiteral("first repeat after %1 ms").arg(times.first())));
        QVERIFY(times.last() <= released);
        // The timer can be late on a busy machine but never faster than its rate.
        const qint64 window = released - SoftKeyboardDialog1600::kLongPressMilliseconds;
        // The most repeats that fit between the end of the long press and the release. With a long
        // press of 500 ms and a release at 1000 ms, 500 / 30 gives 16, and one more for the edge
        // makes 17.
        const int most = int(window / SoftKeyboardDialog1600::kRepeatMilliseconds) + 1;
        QVERIFY2(repeats <= most,
                 qPrintable(QStringLiteral("%1 repeats in %2 ms").arg(repeats).arg(window)));
        // Half the possible number is enough, 8 of 17 in the same example, so late timers on a
        // loaded machine do not fail the test.
        QVERIFY2(repeats >= most / 2,
                 qPrintable(QStringLiteral("%1 repeats in %2 ms").arg(repeats).arg(window)));
    }

    void hidingEndsTheRepeat_data()
    {
        QTest::addColumn<bool>("repeating");
        QTest::newRow("while repeating") << true;
        QTest::newRow("before the repeat") << false;
    }
    // A key held as the keyboard hides types nothing more.
    void hidingEndsTheRepeat()
    {
        QFETCH(bool, repeating);
        mKeyboard->show();
        PushButton *backspace = button(QStringLiteral("mButtonBackspace"));
        QTest::mousePress(backspace, Qt::LeftButton);
        // In the other row the keyboard is hidden right after the press, while the repeat delay is
        // still running.
        if (repeating)
            QTRY_VERIFY_WITH_TIMEOUT(mJournal.events().size() >= 4, TestTiming::ms(2000));
        // The mouse button is never released here, so hiding alone has to stop the timer.
        mKeyboard->hide();
        const int atHide = mJournal.events().size();
        // Past the repeat delay and some repeats nothing more came.
        QTest::qWait(Intervals::ms(mLongPressMs) + TestTiming::ms(100));
        QCOMPARE(mJournal.events().size(), atHide);
    }

    // The switch is read at every repeat.
    void repeatFollowsSwitch()
    {
        PushButton *key = button(QStringLiteral("mButton01"));
        QTest::mousePress(key, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(mJournal.events().size() >= 4, TestTiming::ms(2000));
        // Clicked while the sign key is still held down, so the same press goes on with the other
        // sign.
        signSwitch()->click();
        const int switched = mJournal.events().size();
        QTRY_VERIFY_WITH_TIMEOUT(mJournal.events().size() >= switched + 4, TestTiming::ms(2000));
        QTest::mouseRelease(key, Qt::LeftButton);
        // Only the two ends are compared: the first line must come from "。" and the last from ".".
        // How many repeats fall before or after the click depends on timing.
        QCOMPARE(mJournal.describe().first(), typed(QStringLiteral("\u3002")).first());
        QTRY_COMPARE(mJournal.describe().last(), typed(QStringLiteral(".")).last());
    }

    // The style goes on at the first Enter that finds the window, once; the
    // window itself never sees its Enter events.
    void noActivateStyleAtFirstEnter()
    {
        // Replaces the keyboard from init() with one that counts the Enter events reaching its
        // enterEvent().
        delete mKeyboard;
        auto *keyboard = new Keyboard;
        mKeyboard = keyboard;
        mStyle.mTitles.clear();
        mStyle.mAdded = 0;

        QEvent enter(QEvent::Enter);
        // Not shown yet: no native window to find, so the next Enter tries again.
        QVERIFY(QApplication::sendEvent(keyboard, &enter));
        QCOMPARE(mStyle.mTitles, QStringList{QStringLiteral("VoxmiraSignSoftKeyboard")});
        QCOMPARE(mStyle.mAdded, 0);

        keyboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(keyboard));
        // Texts are set again before the lookup, so the title must survive this for the window to
        // be found.
        keyboard->retranslateUi();
        const quint64 native = quint64(keyboard->winId());
        QVERIFY(!mStyle.hasNoActivateStyle(native));
        QVERIFY(QApplication::sendEvent(keyboard, &enter));
        QCOMPARE(mStyle.mAdded, 1);
        QVERIFY(mStyle.hasNoActivateStyle(native));
        QVERIFY(QApplication::sendEvent(keyboard, &enter));
        QCOMPARE(mStyle.mAdded, 1);
        // Each of the three Enters looked the window up, but only the second added the style: the
        // first found no window and the third came after the style was on.
        QCOMPARE(mStyle.mTitles.size(), 3);
        QCOMPARE(keyboard->mEnters, 0);
    }

    // Any button pressed on the window's own parts drags it; a left press on
    // a key is the key's.
    void dragging_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        // A row gives the child that gets the events, the button, and whether the window follows.
        // On the key the button decides: right drags and left types.
        QTest::newRow("background, right") << "bgFrame" << int(Qt::RightButton) << true;
        QTest::newRow("background, left") << "bgFrame" << int(Qt::LeftButton) << true;
        QTest::newRow("caption, middle") << "label" << int(Qt::MiddleButton) << true;
        QTest::newRow("key frame, left") << "gridFrame1" << int(Qt::LeftButton) << true;
        QTest::newRow("key, right") << "mButton01" << int(Qt::RightButton) << true;
        QTest::newRow("key, left") << "mButton01" << int(Qt::LeftButton) << false;
    }
    void dragging()
    {
        QFETCH(QString, pressed);
        QFETCH(int, button);
        QFETCH(bool, moves);
        mKeyboard->move(100, 100);
        mKeyboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(mKeyboard));
        // Read after the window is exposed, since the window system may have placed it somewhere
        // other than (100, 100).
        const QPoint start = mKeyboard->pos();
        auto *widget = mKeyboard->findChild<QWidget *>(pressed);
        QVERIFY(widget);
        const Qt::MouseButton b = Qt::MouseButton(button);
        const QPoint at = widget->mapToGlobal(QPoint(widget->width() / 2, 5));
        // Offsets count from the press point, not from the previous event. The window must end at
        // start + (57, 24), the offset of the release, so the release moves it too and the steps
        // before it do not add up.
        sendMouse(widget, QEvent::MouseButtonPress, b, at);
        sendMouse(widget, QEvent::MouseMove, b, at + QPoint(30, 12));
        sendMouse(widget, QEvent::MouseMove, b, at + QPoint(50, 20));
        sendMouse(widget, QEvent::MouseButtonRelease, b, at + QPoint(57, 24));
        QCOMPARE(mKeyboard->pos(), moves ? start + QPoint(57, 24) : start);
        // After the release moves no longer drag.
        sendMouse(widget, QEvent::MouseMove, Qt::NoButton, at + QPoint(90, 90));
        QCOMPARE(mKeyboard->pos(), moves ? start + QPoint(57, 24) : start);
        // The sign types on the clock; a drag types nothing, then or later.
        if (moves)
            // Past the sign's typing clock.
            QTest::qWait(TestTiming::ms(100));
        // A left press on the key still types its sign once, although the pointer moved 57 pixels
        // before the release.
        QTRY_COMPARE(mJournal.describe(), moves ? QStringList() : typed(QStringLiteral("\u3002")));
    }
};

VOXMIRA_TEST_MAIN(TestSoftKeyboard)
#include "tst_softkeyboard.moc"
