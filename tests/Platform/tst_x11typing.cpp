#include "Platform/DesktopWindows.h"
#include "Platform/InputSynth.h"
#include "Platform/InputSynthJournal.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
// A keyboard layout for the display, through setxkbmap.
bool setLayout(const QString &layout)
{
    QProcess process;
    process.start(QStringLiteral("setxkbmap"), {layout});
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

}  // namespace

// Types through XTest into a line edit of another process and reads back
// what arrived.
class TestX11Typing : public QObject
{
    Q_OBJECT
    QProcess mTarget;
    QList<QProcess *> mBusy;

    QString finish() { return TypingTarget::finish(mTarget); }
    // Waits until the target has read every key of text (or a fault keeps
    // it from ever holding it; the checks after the wait tell which).
    void waitFor(const QString &text) { TypingTarget::waitForText(mTarget, text); }
    // Once the target holds text: every change it saw on the way appended
    // the next characters, so none was lost, doubled or misread.
    void arrivedInOrder(const QString &text, TypingTarget::Report *report)
    {
        waitFor(text);
        *report = TypingTarget::finishReport(mTarget);
        QVERIFY(report->ok);
        const QString disorder = report->firstDisorder(text);
        QVERIFY2(disorder.isEmpty(), qPrintable(disorder));
    }

private slots:
    void initTestCase()
    {
        const QString missing = TypingTarget::missing(QStringLiteral("to focus the target window"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        WinUtils::setTypingPauseForTest(10);
    }

    void init()
    {
        const QByteArray function = QTest::currentTestFunction();
        // The pacing check runs as a test of its own, alone on the machine.
        if (function == "pacesByThePauseAlone" && qgetenv("VOXMIRA_X11TYPING_PACE") == "skip")
            QSKIP("runs alone as tst_x11typing_pace");
        QStringList arguments;
        // Stalls of 120 ms: a dozen characters queue behind each.
        if (function == "keepsEveryCharacterUnderLoad")
            arguments =
                QStringList{QStringLiteral("--busy"), QStringLiteral("120"), QStringLiteral("250")};
        else if (function == "longMixedTextArrivesInOrder")
            arguments = QStringList{QStringLiteral("--late"), QStringLiteral("30")};
        else if (function == "stalledTargetGetsEveryCharacter") {
            // Stalls three times over the text: of seconds, which outlast
            // the lent codes when the answers are awaited; within the time
            // rule where none comes.
            const bool answers = !QByteArray(QTest::currentDataTag()).startsWith("never");
            arguments = QStringList{QStringLiteral("--stall"),
                                    answers ? QStringLiteral("3000") : QStringLiteral("50"),
                                    QStringLiteral("600")};
            if (!answers)
                arguments << QStringLiteral("--no-ping");
        }
        // The layout is set before the target starts: its map notices count
        // from there.
        if (function == "typesFromTheMapWithoutRemapping") {
            const QString layout = QString::fromLatin1(QTest::currentDataTag());
            if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
                QSKIP("needs setxkbmap");
            QVERIFY2(setLayout(layout), "setxkbmap failed");
        }
        const QString failed =
            TypingTarget::start(mTarget, QStringLiteral(TYPING_TARGET), arguments);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup()
    {
        if (mTarget.state() != QProcess::NotRunning) {
            mTarget.kill();
            mTarget.waitForFinished(2000);
        }
        for (QProcess *busy : qAsConst(mBusy)) {
            busy->kill();
            busy->waitForFinished(2000);
            delete busy;
        }
        mBusy.clear();
        if (QByteArray(QTest::currentTestFunction()) == "typesFromTheMapWithoutRemapping")
            setLayout(QStringLiteral("us"));
    }

    void typesIntoOtherProcess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << "Hello, world 42" << 0 << "Hello, world 42";
        QTest::newRow("cjk and latin-1")
            << QString::fromUtf8("你好世界 café") << 0 << QString::fromUtf8("你好世界 café");
        QTest::newRow("backspaces correct") << "abcdef" << 3 << "abc";
    }
    void typesIntoOtherProcess()
    {
        QFETCH(QString, text);
        QFETCH(int, backspaces);
        QFETCH(QString, expected);
        WinUtils *win = WinUtils::getInstance();
        win->sendUnicodeString(text);
        for (int i = 0; i < backspaces; ++i)
            win->pressBackspace();
        waitFor(expected);
        QCOMPARE(finish(), expected);
    }

    // The pause between units is the whole pacing: typing itself adds
    // well under a few milliseconds per character, new characters (lent
    // key codes, changed in batches and confirmed by the target's answers)
    // as well as those on the keyboard map.
    void pacesByThePauseAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("keyboard map") << QStringLiteral("pacing check 0123456789 abcdefghijklmno");
        QString fresh;
        for (int i = 0; i < 120; ++i)
            fresh += QChar(ushort(0x5800 + i * 17));
        QTest::newRow("a new character on every unit") << fresh;
    }
    void pacesByThePauseAlone()
    {
        QFETCH(QString, text);
        // The pauses alone, measured now, so a loaded machine's late wake-ups
        // count on both sides.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < text.size(); ++i)
            QThread::msleep(10);
        const qint64 paced = timer.restart();
        WinUtils::getInstance()->sendUnicodeString(text);
        const qint64 elapsed = timer.elapsed();
        waitFor(text);
        QCOMPARE(finish(), text);
        QVERIFY2(elapsed < paced + 4 * text.size(),
                 qPrintable(QStringLiteral("%1 units took %2 ms, their pauses %3 ms")
                                .arg(text.size())
                                .arg(elapsed)
                                .arg(paced)));
    }

    void keepsEveryCharacterUnderLoad()
    {
        QString text;
        const QString pieces =
            QString::fromUtf8("The quick brown fox, 你好世界, café ÄÖÜ 0123456789; ");
        while (text.size() < 200)
            text += pieces;
        text.truncate(200);
        WinUtils::getInstance()->sendUnicodeString(text);
        waitFor(text);
        QCOMPARE(finish(), text);
    }

    // What the map holds goes out on its own keys, with Shift or the level-3
    // key as needed: no program on the display reloads its map for it.
    void typesFromTheMapWithoutRemapping_data()
    {
        QTest::addColumn<QString>("text");
        QString ascii;
        for (ushort c = 0x20; c < 0x7F; ++c)
            ascii += QChar(c);
        QTest::newRow("us") << ascii;
        // Umlauts on level 1, @ and the euro sign on level 3 (AltGr).
        QTest::newRow("de") << QString::fromUtf8("Grüße, Äpfel & Öl: 5 € @ {µ} ~ßxyz");
    }
    void typesFromTheMapWithoutRemapping()
    {
        QFETCH(QString, text);
        WinUtils::getInstance()->sendUnicodeString(text);
        waitFor(text);
        const TypingTarget::Report report = TypingTarget::finishReport(mTarget);
        QVERIFY(report.ok);
        QCOMPARE(report.text, text);
        QCOMPARE(report.mappings, 0);
    }

    // A modifier the user holds does not change the typed text, and is
    // held again afterwards.
    void heldShiftIsPutBack()
    {
        Display *display = XOpenDisplay(nullptr);
        QVERIFY(display);
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XSync(display, False);
        WinUtils::getInstance()->sendUnicodeString(QStringLiteral("aB1!"));
        // The last Shift event went out before the '!': once the target has
        // that, the server has them all.
        waitFor(QStringLiteral("aB1!"));
        XkbStateRec state;
        XkbGetState(display, XkbUseCoreKbd, &state);
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
        QVERIFY(state.base_mods & ShiftMask);
        QCOMPARE(finish(), QStringLiteral("aB1!"));
    }

    // Another typing tool empties the codes lent to characters: they are
    // lent again, not typed empty.
    void lentCodesTakenByAnotherTool()
    {
        const QString text = QString::fromUtf8("一二三é");
        WinUtils::getInstance()->sendUnicodeString(text);
        // The target reads them before the other tool empties their codes.
        waitFor(text);
        Display *display = XOpenDisplay(nullptr);
        QVERIFY(display);
        int minCode = 0, maxCode = 0, perCode = 0;
        XDisplayKeycodes(display, &minCode, &maxCode);
        KeySym *map =
            XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
        QVERIFY(map);
        KeySym none = NoSymbol;
        int emptied = 0;
        for (int code = minCode; code <= maxCode; ++code) {
            if (isBorrowedX11KeyCode(code) && map[(code - minCode) * perCode] != NoSymbol) {
                XChangeKeyboardMapping(display, code, 1, &none, 1);
                ++emptied;
            }
        }
        XFree(map);
        XSync(display, False);
        XCloseDisplay(display);
        // A code carries one or two of the four characters.
        QVERIFY2(emptied >= 2 && emptied <= 4, qPrintable(QString::number(emptied)));
        WinUtils::getInstance()->sendUnicodeString(text);
        waitFor(text + text);
        QCOMPARE(finish(), text + text);
    }

    // xdotool types between two texts: the map it leaves still holds the
    // lent codes (the server repeats their symbols in other groups' columns).
    void typesAfterXdotool()
    {
        const QString first = TypingTarget::mixedText(100);
        WinUtils::getInstance()->sendUnicodeString(first);
        const QString between = QString::fromUtf8("丂丄丅丆 ßæ");
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("20"), between});
        QVERIFY(xdotool.waitForFinished(TestTiming::ms(10000)));
        waitFor(first + between);
        QString second;
        for (int i = 0; i < 30; ++i)
            second += QChar(0x6000 + i * 13);
        WinUtils::getInstance()->sendUnicodeString(second);
        waitFor(first + between + second);
        const QString text = finish();
        QVERIFY2(text.startsWith(first), qPrintable(text));
        QCOMPARE(text.right(second.size()), second);
    }

    // 2000 units into a target that reads every event 30 ms late, with
    // the machine busy: every change appends the next character, so none
    // was lost, doubled or misread on a lent key code.
    void longMixedTextArrivesInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed") << TypingTarget::mixedText(2000);
        // More new characters a second than there are spare key codes.
        QTest::newRow("cjk heavy") << TypingTarget::cjkHeavyText(2000);
    }
    void longMixedTextArrivesInOrder()
    {
        QFETCH(QString, text);
        // As many busy processes as CI has cores.
        for (int i = 0; i < 2; ++i) {
            auto *busy = new QProcess;
            busy->start(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            mBusy.append(busy);
        }
        WinUtils::getInstance()->sendUnicodeString(text);
        TypingTarget::Report report;
        arrivedInOrder(text, &report);
    }

    // A target that stops reading now and then, for seconds like a large
    // editor or a browser loading a page: the keyboard map changes only
    // once the target has read the keys sent before, whether it says so by
    // answering pings (typed through the queue, which waits on its timer
    // and leaves the event loop free) or never answers them and the time
    // rule holds the changes (its stalls are within the rule).
    void stalledTargetGetsEveryCharacter_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers pings, through the typing queue") << true;
        QTest::newRow("never answers pings") << false;
    }
    void stalledTargetGetsEveryCharacter()
    {
        QFETCH(bool, answers);
        const QString text = TypingTarget::mixedText(2000);
        if (answers) {
            TypingQueue queue;
            // The longest the event loop went without a turn.
            QElapsedTimer sinceTurn;
            qint64 longestTurnMs = 0;
            QTimer turn;
            connect(&turn, &QTimer::timeout,
                    [&] { longestTurnMs = qMax(longestTurnMs, sinceTurn.restart()); });
            turn.start(5);
            sinceTurn.start();
            queue.typeText(text);
            QTRY_VERIFY_WITH_TIMEOUT(queue.isIdle(), TestTiming::ms(120000));
            // Waiting on the target in the backend would hold it up for
            // the rest of a stall, a second and more.
            QVERIFY2(longestTurnMs < 500,
                     qPrintable(QStringLiteral("the event loop stood %1 ms").arg(longestTurnMs)));
        } else {
            WinUtils::getInstance()->sendUnicodeString(text);
        }
        TypingTarget::Report report;
        arrivedInOrder(text, &report);
        if (QTest::currentTestFailed())
            return;
        // Its window lists the pings: they were sent, answered or not.
        QVERIFY(report.pings > 0);
    }

    void foregroundIsTheTarget()
    {
        QCOMPARE(WinUtils::getInstance()->getForegroundClassName(),
                 QStringLiteral("voxmiraTypingTarget"));
        QVERIFY(!WinUtils::getInstance()->isForegroundFullScreen());
        // X has no caret other clients can ask for.
        QCOMPARE(WinUtils::getInstance()->getCaretPos(), QPoint(0, 0));
        finish();
    }
};

VOXMIRA_TEST_MAIN(TestX11Typing)
#include "tst_x11typing.moc"
