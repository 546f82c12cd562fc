/*
 * Checks the key chords, typing, caret lookup, full-screen test, window class and Chinese
 * conversion of WinUtils without touching the real desktop. initTestCase() puts a journal in place
 * of the input back end and a script in place of the desktop's windows. A test fills in the script
 * or calls an operation, then compares the journal's lines or the returned value. init() clears
 * journal and script before each row, but not the typing pause, the fake screens or the service
 * settings, so a test that changes one of those puts it back itself.
 */
#include "FakeScreens.h"
#include "Platform/DesktopWindows.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/InputSynth.h"
#include "Platform/InputSynthJournal.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/WinUtils.h"
#include "Utils/converter.h"

#include <QElapsedTimer>
#include <QScreen>

class TestWinUtils : public QObject
{
    Q_OBJECT
    JournalInputSynth mJournal;
    ScriptedDesktopWindows mDesktop;

    // The modifier goes down first and up last, so it is held for the whole press of the key:
    // chord("0xA2", "0x43") gives 0xA2 down, 0x43 down, 0x43 up, 0xA2 up.
    static QStringList chord(const char *modifier, const char *key)
    {
        return {QStringLiteral("key %1 down").arg(QLatin1String(modifier)),
                QStringLiteral("key %1 down").arg(QLatin1String(key)),
                QStringLiteral("key %1 up").arg(QLatin1String(key)),
                QStringLiteral("key %1 up").arg(QLatin1String(modifier))};
    }
    // Two lines for each UTF-16 unit, down then up, before the next unit starts.
    static QStringList typed(const QList<int> &units)
    {
        QStringList lines;
        for (int unit : units) {
            // At least two upper-case hex digits, as the journal is expected to write them: 10
            // becomes "0A", 0x4F60 stays "4F60".
            const QString code =
                QString::number(unit, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            lines << QStringLiteral("unicode 0x") + code + QStringLiteral(" down")
                  << QStringLiteral("unicode 0x") + code + QStringLiteral(" up");
        }
        return lines;
    }

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        // Both back ends are installed by address, so the members have to live as long as tests
        // use them.
        InputSynth::setInstanceForTest(&mJournal);
        DesktopWindows::setInstanceForTest(&mDesktop);
        // No pause by default, so the typing rows take no longer than the calls themselves;
        // typingPausesAfterEachUnit() sets its own.
        WinUtils::setTypingPauseForTest(0);
    }
    void init()
    {
        mJournal.clear();
        // Assigning a fresh value resets all the script's fields while the object keeps the
        // address that was installed.
        mDesktop = ScriptedDesktopWindows();
    }

    void defaultBackendOffscreenIsJournal()
    {
        // With no instance set, InputSynth picks its own back end, and the cast checks which kind
        // it is.
        InputSynth::setInstanceForTest(nullptr);
        QVERIFY(dynamic_cast<JournalInputSynth *>(InputSynth::instance()));
        // The tests after this one read mJournal, so it has to be the target again.
        InputSynth::setInstanceForTest(&mJournal);
    }

    void chords_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("events");
#ifdef Q_OS_WIN
        QTest::newRow("Win+D") << "pressWinD" << chord("0x5B", "0x44");
#else
        // The window manager is asked instead; a desktop without one gets nothing.
        QTest::newRow("show the desktop") << "pressWinD" << QStringList();
#endif
        // Unlike Win+D above, this chord is expected as key events on every platform.
        QTest::newRow("Win+C") << "pressWinC" << chord("0x5B", "0x43");
        QTest::newRow("Ctrl+A") << "pressCtrlA" << chord("0xA2", "0x41");
        QTest::newRow("Ctrl+C") << "pressCtrlC" << chord("0xA2", "0x43");
        QTest::newRow("Ctrl+X") << "pressCtrlX" << chord("0xA2", "0x58");
        QTest::newRow("Ctrl+V") << "pressCtrlV" << chord("0xA2", "0x56");
        QTest::newRow("Backspace")
            << "pressBackspace" << QStringList{"key 0x08 down", "key 0x08 up"};
        QTest::newRow("Enter") << "pressEnter" << QStringList{"key 0x0D down", "key 0x0D up"};
        QTest::newRow("Delete") << "pressDelete" << QStringList{"key 0x2E down", "key 0x2E up"};
    }
    void chords()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, events);
        using Press = void (WinUtils::*)();
        // Rows name the operation as text, and this table finds the method. A new row needs an
        // entry here as well: value() gives a null member pointer for an unknown name, and that
        // must not be called.
        const QHash<QString, Press> operations = {
            {"pressWinD", &WinUtils::pressWinD},           {"pressWinC", &WinUtils::pressWinC},
            {"pressCtrlA", &WinUtils::pressCtrlA},         {"pressCtrlC", &WinUtils::pressCtrlC},
            {"pressCtrlX", &WinUtils::pressCtrlX},         {"pressCtrlV", &WinUtils::pressCtrlV},
            {"pressBackspace", &WinUtils::pressBackspace}, {"pressEnter", &WinUtils::pressEnter},
            {"pressDelete", &WinUtils::pressDelete}};
        (WinUtils::getInstance()->*operations.value(operation))();
        QCOMPARE(mJournal.describe(), events);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("ascii") << "ab" << typed({0x61, 0x62});
        // Each of these characters is one UTF-16 unit, so there is one down and up pair for each.
        QTest::newRow("cjk") << QString::fromUtf8("你好") << typed({0x4F60, 0x597D});
        // Outside the BMP: two units, high surrogate first.
        QTest::newRow("emoji between letters")
            << QString::fromUtf8("a😀b") << typed({0x61, 0xD83D, 0xDE00, 0x62});
        // The NUL itself is not sent, nor is anything after it: "cd" must not show up in the
        // journal.
        QTest::newRow("stops at NUL")
            << (QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")) << typed({0x61, 0x62});
    }
    void typing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, events);
        WinUtils::getInstance()->sendUnicodeString(text);
        QCOMPARE(mJournal.describe(), events);
    }

    void typingPausesAfterEachUnit()
    {
        // Three units with 10 ms after each make at least 30 ms. Pausing only between units would
        // give 20 and fail. There is no upper limit, so a slow machine does no harm.
        WinUtils::setTypingPauseForTest(10);
        QElapsedTimer timer;
        timer.start();
        WinUtils::getInstance()->sendUnicodeString(QStringLiteral("abc"));
        // Set back before the check, because a failing QVERIFY returns at once and would leave the
        // pause on for later tests.
        WinUtils::setTypingPauseForTest(0);
        QVERIFY(timer.elapsed() >= 30);
    }

    void sendInputLogsCount()
    {
        // ignoreMessage() also fails the test if the message never comes. The 2 is the down and
        // the up event of a single unit.
        QTest::ignoreMessage(QtDebugMsg, "WinUtils SendInput: 2");
        WinUtils::getInstance()->sendUnicode(L'x');
    }

    void caret_data()
    {
        QTest::addColumn<bool>("hasGui");
        QTest::addColumn<QPoint>("gui");
        QTest::addColumn<bool>("hasFocus");
        QTest::addColumn<QPoint>("focus");
        QTest::addColumn<QPoint>("expected");
        // The rows at the edges are built from the real primary screen, so they hold for any
        // screen size.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // No caret passes the screen test, so the second method is not tried.
        QTest::newRow("no caret") << false << QPoint() << true << QPoint(7, 7) << QPoint(0, 0);
        // Both methods have a point here, and the first one wins.
        QTest::newRow("on screen")
            << true << QPoint(100, 50) << true << QPoint(90, 30) << QPoint(100, 50);
        QTest::newRow("left of primary")
            << true << QPoint(-5, 50) << true << QPoint(90, 30) << QPoint(90, 30);
        // The right edge is inclusive: x equal to the width still counts as on the screen,
        // although the last pixel is at width - 1.
        QTest::newRow("x at width") << true << QPoint(screen.width(), 50) << true << QPoint(90, 30)
                                    << QPoint(screen.width(), 50);
        // One past the height is rejected, and with no second caret to fall back on the result is
        // (0, 0).
        QTest::newRow("beyond height, no focus caret")
            << true << QPoint(10, screen.height() + 1) << false << QPoint() << QPoint(0, 0);
    }
    void caret()
    {
        QFETCH(bool, hasGui);
        QFETCH(QPoint, gui);
        QFETCH(bool, hasFocus);
        QFETCH(QPoint, focus);
        QFETCH(QPoint, expected);
        mDesktop.hasGuiCaret = hasGui;
        mDesktop.guiCaret = gui;
        mDesktop.hasFocusCaret = hasFocus;
        mDesktop.focusCaretPoint = focus;
        QCOMPARE(WinUtils::getInstance()->getCaretPos(), expected);
    }

    // The first method's point is believed on any screen of the desktop.
    void caretOnAnyScreen_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QPoint>("gui");
        QTest::addColumn<QPoint>("expected");
        // The same point that caretOnAnyScreen() gives the second method; expecting it means that
        // the first method's point was rejected.
        const QPoint focus(90, 30);
        QTest::newRow("on the second screen")
            << "two screens" << QPoint(2900, 500) << QPoint(2900, 500);
        // The edge is inclusive here too: 3200 is accepted, and 3201 in the next row is not.
        QTest::newRow("at the second screen's right edge")
            << "two screens" << QPoint(3200, 500) << QPoint(3200, 500);
        QTest::newRow("right of both") << "two screens" << QPoint(3201, 500) << focus;
        QTest::newRow("below the second screen") << "two screens" << QPoint(2900, 1030) << focus;
        QTest::newRow("on a screen left of the primary")
            << "screen left of the primary" << QPoint(-5, 50) << QPoint(-5, 50);
        // This row and the next have the same y of -150 and differ in x. Only the one above the
        // other screen is accepted, so each screen is tested by itself and not the rectangle
        // around them all.
        QTest::newRow("above the primary, on the other screen")
            << "screen left of the primary" << QPoint(-100, -150) << QPoint(-100, -150);
        QTest::newRow("above the primary, beside the other screen")
            << "screen left of the primary" << QPoint(100, -150) << focus;
        QTest::newRow("primary right of another, on the primary")
            << "primary right of another" << QPoint(3000, 500) << QPoint(3000, 500);
        // A point in the strip that a panel covers still counts, so the whole screen matters and
        // not just the area left for windows.
        QTest::newRow("under the panel")
            << "panel on the left" << QPoint(30, 500) << QPoint(30, 500);
        // The same point was accepted above where a screen lies to the left; here nothing is
        // there.
        QTest::newRow("left of a lone screen") << "one screen" << QPoint(-5, 50) << focus;
    }
    void caretOnAnyScreen()
    {
        QFETCH(QString, desktop);
        QFETCH(QPoint, gui);
        QFETCH(QPoint, expected);
        WinUtils::setScreensForTest(FakeScreens::named(desktop));
        mDesktop.hasGuiCaret = true;
        mDesktop.guiCaret = gui;
        mDesktop.hasFocusCaret = true;
        mDesktop.focusCaretPoint = QPoint(90, 30);
        const QPoint caret = WinUtils::getInstance()->getCaretPos();
        // The fake screens are taken away before the compare, since a failing QCOMPARE returns at
        // once and init() does not clear them.
        WinUtils::setScreensForTest({});
        QCOMPARE(caret, expected);
    }

    void fullScreen_data()
    {
        QTest::addColumn<bool>("hasWindow");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("desktopOrShell");
        QTest::addColumn<bool>("expected");
        QTest::newRow("none") << false << QRect() << false << false;
        QTest::newRow("borderless covering") << true << QRect(0, 0, 1280, 800) << false << true;
        // From -8 to 1288 across and -8 to 808 down: the window need not match the desktop's size,
        // only cover it.
        QTest::newRow("larger than desktop") << true << QRect(-8, -8, 1296, 816) << false << true;
        // 40 pixels short at the bottom, so the desktop is not covered.
        QTest::newRow("maximised above taskbar")
            << true << QRect(0, 0, 1280, 760) << false << false;
        // The same rectangle as the covering window; only the flag makes the answer false.
        QTest::newRow("desktop itself") << true << QRect(0, 0, 1280, 800) << true << false;
        // As large as the desktop but starting at x = 1280, just past its last column, so size
        // alone is not enough.
        QTest::newRow("secondary screen only")
            << true << QRect(1280, 0, 1280, 800) << false << false;
    }
    void fullScreen()
    {
        QFETCH(bool, hasWindow);
        QFETCH(QRect, window);
        QFETCH(bool, desktopOrShell);
        QFETCH(bool, expected);
        // The rows' rectangles are all measured against this desktop of 1280 by 800.
        mDesktop.desktop = QRect(0, 0, 1280, 800);
        mDesktop.hasForeground = hasWindow;
        mDesktop.foreground =
            DesktopWindows::Window{QStringLiteral("Edit"), window, desktopOrShell};
        QCOMPARE(WinUtils::getInstance()->isForegroundFullScreen(), expected);
    }

    void traditionalChinese_data()
    {
        QTest::addColumn<QString>("simplified");
        QTest::addColumn<QString>("traditional");
        QTest::newRow("common") << QString::fromUtf8("简体中文") << QString::fromUtf8("簡體中文");
        // Outside GBK and outside the BMP: an 8-bit code page would lose these.
        QTest::newRow("mixed with emoji and latin")
            << QString::fromUtf8("发送😀 café") << QString::fromUtf8("發送😀 café");
        QTest::newRow("empty") << QString() << QString();
    }
    void traditionalChinese()
    {
        QFETCH(QString, simplified);
        QFETCH(QString, traditional);
        // The conversion needs the OpenCC library at run time; without it the rows are skipped
        // rather than failed.
        if (!Converter::isLoaded())
            QSKIP("OpenCC (libopencc.so.1.1) is not installed");
        QCOMPARE(WinUtils::getInstance()->Simp2Trad(simplified), traditional);
        // Despite its name, this one gives the same Unicode text as Simp2Trad(): the emoji has no
        // place in Big5 and still has to survive.
        QCOMPARE(WinUtils::getInstance()->Simp2TradBIG5(simplified), traditional);
    }

    void traditionalChineseWithoutConfiguration()
    {
        // With a configuration that cannot be found the result is empty, not the simplified text
        // handed back unchanged.
        Sandbox::writeServices(
            {{QStringLiteral("openccConfig"), QStringLiteral("missing-config.json")}});
        const QString result = WinUtils::getInstance()->Simp2TradBIG5(QString::fromUtf8("简体"));
        // init() does not reset the sandbox, so the missing configuration has to go before the
        // compare can return early.
        Sandbox::reset();
        QCOMPARE(result, QString());
    }

    void foregroundClass()
    {
        // The fresh script from init() has no foreground window, and that gives an empty name.
        QCOMPARE(WinUtils::getInstance()->getForegroundClassName(), QString());
        mDesktop.hasForeground = true;
        mDesktop.foreground.className = QStringLiteral("Notepad");
        // The second call has to see the changed script, so the name must not be remembered from
        // the first.
        QCOMPARE(WinUtils::getInstance()->getForegroundClassName(), QStringLiteral("Notepad"));
    }
};

VOXMIRA_TEST_MAIN(TestWinUtils)
#include "tst_winutils.moc"
