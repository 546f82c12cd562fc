#include "Platform/DesktopWindowsScripted.h"
#include "Platform/InputSynthJournal.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QVector>
#include <QWindow>

namespace {
// Sending a unit takes a few ms, as the X server's work does; notes when
// each send began.
class SlowSynth : public JournalInputSynth
{
public:
    QElapsedTimer clock;
    QVector<qint64> startsNs;
    int workMs = 5;
    int sendUnicode(ushort unit) override
    {
        startsNs.append(clock.nsecsElapsed());
        if (workMs > 0)
            QThread::msleep(ulong(workMs));
        return JournalInputSynth::sendUnicode(unit);
    }
};

// Notes when each key goes down.
class TimedSynth : public JournalInputSynth
{
public:
    QElapsedTimer clock;
    QVector<qint64> presses;
    TimedSynth() { clock.start(); }
    void keyEvent(int virtualKey, bool up) override
    {
        if (!up)
            presses.append(clock.nsecsElapsed());
        JournalInputSynth::keyEvent(virtualKey, up);
    }
    int sendUnicode(ushort unit) override
    {
        presses.append(clock.nsecsElapsed());
        return JournalInputSynth::sendUnicode(unit);
    }
};

// Counts how often the focus is asked for.
class CountingDesktop : public ScriptedDesktopWindows
{
public:
    int asked = 0;
    bool foregroundWindow(Window *window) override
    {
        ++asked;
        return ScriptedDesktopWindows::foregroundWindow(window);
    }
};
}  // namespace

class TestTypingQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InputSynth::setInstanceForTest(&mJournal);
        DesktopWindows::setInstanceForTest(&mDesktop);
    }
    void init()
    {
        mJournal.clear();
        mDesktop.hasForeground = false;
        WinUtils::setTypingPauseForTest(0);
    }

    void commonPrefix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("backspaces");
        QTest::newRow("empty") << QString() << QStringLiteral("ab") << 0 << 0;
        QTest::newRow("extends") << QStringLiteral("hello") << QStringLiteral("hello wor") << 5
                                 << 0;
        QTest::newRow("differs at the start")
            << QStringLiteral("hello world") << QStringLiteral("Hello world.") << 0 << 11;
        QTest::newRow("shared high surrogate")
            << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F601") << 1 << 2;
        QTest::newRow("whole emoji shared")
            << QStringLiteral("\U0001F44D\U0001F44Dx") << QStringLiteral("\U0001F44D") << 2 << 2;
        QTest::newRow("CJK Extension B")
            << QStringLiteral("\U00020000\U00020001") << QStringLiteral("\U00020000") << 2 << 1;
        // "\r\n" is one line break (one Return): never split, one Backspace.
        QTest::newRow("line break kept")
            << QStringLiteral("a\r\n") << QStringLiteral("a\r\nb") << 3 << 0;
        QTest::newRow("line break taken back whole")
            << QStringLiteral("a\r\nb") << QStringLiteral("a\rc") << 1 << 2;
    }
    void commonPrefix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, word);
        QFETCH(int, prefix);
        QFETCH(int, backspaces);
        QCOMPARE(TypingQueue::commonPrefix(typed, word), prefix);
        QCOMPARE(TypingQueue::characterCount(typed.mid(prefix)), backspaces);
    }

    // A closed sentence is typed to its end; the open one is retyped
    // before anything of it went out.
    void segmentsKeepTheirOrder()
    {
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        QCOMPARE(queue.typeOver(QStringLiteral("abc")), QStringLiteral("abc"));
        queue.endSegment();
        queue.typeOver(QStringLiteral("xyz"));
        QCOMPARE(queue.typeOver(QStringLiteral("xq")), QStringLiteral("xq"));
        queue.typeText(QStringLiteral("!"));
        QVERIFY(!queue.isIdle());
        QVERIFY(idle.wait(2000));
        QCOMPARE(typed(), QStringLiteral("abcxq!"));
        QVERIFY(queue.isIdle());
    }

    // A newer text that arrives between the two halves of a character
    // lets the character finish, then takes it back whole.
    void characterIsNeverSplit()
    {
        WinUtils::setTypingPauseForTest(150);
        TypingQueue queue;
        queue.typeOver(QStringLiteral("\U0001F600abc"));
        QTRY_COMPARE(typed().size(), 1);
        // The second half waits out the pause: it is not typed meanwhile.
        QTest::qWait(TestTiming::ms(20));
        QCOMPARE(typed(), QString(QChar(0xD83D)));
        queue.typeOver(QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(queue.isIdle(), 3000);
        QCOMPARE(typed(), QStringLiteral("\U0001F600\bx"));
    }

    // The box's own insertion waits for what was asked for before it, its
    // Backspaces included; corrections follow one another, measured against
    // the one before. A running dictation's text is not the box's.
    void callsFollowTheirBackspaces()
    {
        WinUtils::setTypingPauseForTest(30);
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        QObject box;
        QStringList puts;
        const auto put = boxPut(&puts);
        queue.typeOver(QStringLiteral("hello"));
        QCOMPARE(queue.eraseTo(QStringLiteral("ab"), &box, put), QStringLiteral("ab"));
        QCOMPARE(queue.eraseTo(QStringLiteral("ac"), &box, put), QStringLiteral("c"));
        QCOMPARE(queue.aimedText(), QStringLiteral("ac"));
        {
            QObject gone;
            queue.eraseTo(QStringLiteral("acd"), &gone, put);
        }
        QVERIFY(puts.isEmpty());
        QVERIFY(idle.wait(TestTiming::ms(5000)));
        QCOMPARE(typed(), QStringLiteral("helloab\bc"));
        QCOMPARE(puts, (QStringList{"ab", "c"}));
        QCOMPARE(queue.typedText(), QStringLiteral("ac"));
        // With nothing ahead and nothing to take back, the tail goes in
        // before the caller goes on; Backspaces go on the clock.
        queue.eraseTo(QStringLiteral("acde"), &box, put);
        QCOMPARE(puts.last(), QStringLiteral("e"));
        queue.eraseTo(QStringLiteral("x"), &box, put);
        QTRY_COMPARE(typed(), QStringLiteral("helloab\bce\b\b\b\bx"));
        QCOMPARE(puts.last(), QStringLiteral("x"));
    }

    // Once the focus has moved, the Backspaces stay back and the calls run
    // with nothing to insert.
    void callRunsWhenTheSegmentIsDropped()
    {
        mDesktop.hasForeground = true;
        mDesktop.foreground.handle = 1;
        TypingQueue queue;
        QObject box;
        QStringList puts;
        const auto put = boxPut(&puts);
        queue.eraseTo(QStringLiteral("abc"), &box, put);
        mDesktop.foreground.handle = 2;
        queue.eraseTo(QStringLiteral("ax"), &box, put);
        queue.eraseTo(QStringLiteral("ay"), &box, put);
        QTRY_VERIFY(queue.isIdle());
        QCOMPARE(puts, (QStringList{"abc", "", ""}));
        QCOMPARE(typed(), QStringLiteral("abc"));
        QCOMPARE(queue.eraseTo(QStringLiteral("az"), &box, put), QString());
    }

    // The sentences of one text go to the window its first one went to:
    // once the focus has moved, none of them reaches the new window, and
    // what was not typed is told, all of the text so far. The next text
    // goes where the focus is then.
    void sentencesFollowTheirText()
    {
        mDesktop.hasForeground = true;
        mDesktop.foreground.handle = 1;
        TypingQueue queue;
        QSignalSpy notTyped(&queue, &TypingQueue::signalNotTyped);
        queue.beginText();
        queue.typeOver(QStringLiteral("one. "));
        QTRY_VERIFY(queue.isIdle());
        queue.endSegment();
        queue.typeOver(QStringLiteral("tw"));
        QTRY_COMPARE(typed(), QStringLiteral("one. tw"));
        mDesktop.foreground.handle = 2;
        queue.typeOver(QStringLiteral("two. "));
        QTRY_VERIFY(queue.isIdle());
        queue.endSegment();
        queue.typeOver(QStringLiteral("three."));
        QTRY_VERIFY(queue.isIdle());
        QCOMPARE(typed(), QStringLiteral("one. tw"));
        QVERIFY(!notTyped.isEmpty());
        QCOMPARE(notTyped.last().at(0).toString(), QStringLiteral("o. three."));
        queue.beginText();
        queue.typeOver(QStringLiteral("four"));
        QTRY_COMPARE(typed(), QStringLiteral("one. twfour"));
    }

    // A held text waits for its answer: let go, it is typed as asked (its
    // corrections included); dropped, none of it is typed, and all of it is
    // told as not typed, sentences asked for after the drop too. Text asked
    // for before it goes on (an earlier dictation's among it); the next text
    // is typed again.
    void heldText_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("let go") << false;
        QTest::newRow("dropped") << true;
    }
    void heldText()
    {
        QFETCH(bool, dropped);
        mDesktop.hasForeground = true;
        mDesktop.foreground.handle = 1;
        TypingQueue queue;
        QSignalSpy notTyped(&queue, &TypingQueue::signalNotTyped);
        queue.beginText();
        queue.typeOver(QStringLiteral("earlier. "));
        queue.typeText(QStringLiteral("before "));
        queue.beginText();
        queue.holdText();
        queue.typeOver(QStringLiteral("one"));
        queue.typeOver(QStringLiteral("once. "));
        QTRY_COMPARE(typed(), QStringLiteral("earlier. before "));
        queue.endSegment();
        queue.typeOver(QStringLiteral("tw"));
        if (dropped)
            queue.dropText();
        else
            queue.releaseText();
        queue.typeOver(QStringLiteral("two."));
        QTRY_VERIFY(queue.isIdle());
        QCOMPARE(typed(), dropped ? QStringLiteral("earlier. before ")
                                  : QStringLiteral("earlier. before once. two."));
        QCOMPARE(notTyped.isEmpty(), !dropped);
        if (dropped)
            QCOMPARE(notTyped.last().at(0).toString(), QStringLiteral("once. two."));
        queue.beginText();
        queue.typeOver(QStringLiteral("three"));
        QTRY_VERIFY(queue.isIdle());
        QVERIFY(typed().endsWith(QLatin1String("three")));
    }

    // Every key a millisecond after the one before at least: some programs
    // take no more, and drop a Backspace that comes sooner.
    void keysAMillisecondApart()
    {
        TimedSynth synth;
        InputSynth::setInstanceForTest(&synth);
        TypingQueue queue;
        queue.typeOver(QStringLiteral("abcdefghij"));
        QTRY_VERIFY(queue.isIdle());
        queue.typeOver(QStringLiteral("x"));
        QTRY_VERIFY(queue.isIdle());
        InputSynth::setInstanceForTest(&mJournal);
        QCOMPARE(synth.presses.size(), 21);
        for (int i = 1; i < synth.presses.size(); ++i)
            QVERIFY2(synth.presses.at(i) - synth.presses.at(i - 1) >= 1000000,
                     qPrintable(QStringLiteral("key %1 came %2 ns after the one before")
                                    .arg(i)
                                    .arg(synth.presses.at(i) - synth.presses.at(i - 1))));
    }

    // A box that sends its text may hold the focus as it hides: the text
    // waits until another application's window has it (not the desktop in
    // between). Where the desktop still has it after a bounded wait, the
    // keys would reach whatever lies under the pointer: nothing is typed.
    void elsewhereWaitsForTheFocusToLeave_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::newRow("to an application") << true;
        QTest::newRow("never: after the bound") << false;
    }
    void elsewhereWaitsForTheFocusToLeave()
    {
        QFETCH(bool, leaves);
        QWindow box;
        box.create();
        mDesktop.hasForeground = true;
        mDesktop.foreground = DesktopWindows::Window();
        mDesktop.foreground.handle = quint64(box.winId());
        TypingQueue queue;
        QElapsedTimer clock;
        clock.start();
        queue.typeTextElsewhere(QStringLiteral("ab"));
        // Nothing is typed into our own box: it would be at once.
        QTest::qWait(TestTiming::ms(60));
        QVERIFY(mJournal.events().isEmpty());
        mDesktop.foreground.handle = 1;
        mDesktop.foreground.isDesktopOrShell = true;
        // Nor into the desktop.
        QTest::qWait(TestTiming::ms(60));
        QVERIFY(mJournal.events().isEmpty());
        if (leaves) {
            mDesktop.foreground.handle = 7;
            mDesktop.foreground.isDesktopOrShell = false;
        }
        if (leaves) {
            QTRY_COMPARE(typed(), QStringLiteral("ab"));
        } else {
            QTRY_VERIFY(queue.isIdle());
            QVERIFY(clock.elapsed() >= TypingQueue::kOwnFocusWaitMs);
            QCOMPARE(typed(), QString());
        }

        // With another application's window in front it goes at once.
        mJournal.clear();
        mDesktop.foreground = DesktopWindows::Window();
        mDesktop.foreground.handle = 7;
        clock.start();
        queue.typeTextElsewhere(QStringLiteral("c"));
        QTRY_COMPARE(typed(), QStringLiteral("c"));
        QVERIFY(clock.elapsed() < TypingQueue::kOwnFocusWaitMs);
    }

    // Keys the caller presses itself wait for the text asked for before
    // them and go before the text asked for after them; with nothing
    // waiting they go at once; a receiver gone takes its keys with it.
    void callerKeysKeepTheirPlace()
    {
        WinUtils::setTypingPauseForTest(20);
        TypingQueue queue;
        QObject keyboard;
        const auto enter = [] { WinUtils::getInstance()->pressEnter(); };
        queue.afterTyped(&keyboard, enter);
        QCOMPARE(mJournal.describe(), (QStringList{"key 0x0D down", "key 0x0D up"}));
        mJournal.clear();
        queue.typeText(QStringLiteral("ab"));
        queue.afterTyped(&keyboard, [] { WinUtils::getInstance()->pressBackspace(); });
        {
            QObject gone;
            queue.afterTyped(&gone, enter);
        }
        queue.typeText(QStringLiteral("c"));
        QVERIFY(mJournal.events().isEmpty());
        QTRY_VERIFY(queue.isIdle());
        QCOMPARE(typed(), QStringLiteral("ab\bc"));
        QVERIFY(!mJournal.describe().contains(QStringLiteral("key 0x0D down")));
    }

    // The focus is asked for before every key, and the pace holds with it:
    // no unit sooner than half a pause after the one before.
    void focusAskedBeforeEveryKey()
    {
        SlowSynth synth;
        synth.workMs = 2;
        synth.clock.start();
        CountingDesktop desktop;
        desktop.hasForeground = true;
        desktop.foreground.handle = 7;
        InputSynth::setInstanceForTest(&synth);
        DesktopWindows::setInstanceForTest(&desktop);
        WinUtils::setTypingPauseForTest(10);
        {
            TypingQueue queue;
            // The event loop waits for the queue's timer here, as the
            // program's does; a polling wait would pace it by its own sleeps.
            QSignalSpy idle(&queue, &TypingQueue::signalIdle);
            queue.typeOver(QString(40, QLatin1Char('x')));
            QVERIFY(idle.wait(TestTiming::ms(10000)));
        }
        InputSynth::setInstanceForTest(&mJournal);
        DesktopWindows::setInstanceForTest(&mDesktop);
        // Once when the segment opens, then before each of the 40 units.
        QCOMPARE(desktop.asked, 41);
        for (int i = 1; i < synth.startsNs.size(); ++i)
            QVERIFY(synth.startsNs.at(i) - synth.startsNs.at(i - 1) >= 5000000 - 100000);
    }

private:
    // The box inserts into the journal, so that one stream shows the order.
    std::function<void(const QString &)> boxPut(QStringList *puts)
    {
        return [this, puts](const QString &tail) {
            puts->append(tail);
            for (const QChar unit : tail)
                mJournal.sendUnicode(unit.unicode());
        };
    }

    QString typed() const
    {
        QString out;
        for (const JournalInputSynth::Event &e : mJournal.events()) {
            if (e.up)
                continue;
            if (e.kind == JournalInputSynth::Event::Unicode)
                out.append(QChar(ushort(e.code)));
            else if (e.code == 0x08)
                out.append(QLatin1Char('\b'));
        }
        return out;
    }

    JournalInputSynth mJournal;
    ScriptedDesktopWindows mDesktop;
};

VOXMIRA_TEST_MAIN(TestTypingQueue)
#include "tst_typingqueue.moc"
