#include "Platform/InputSynth.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QProcess>
#include <QSignalSpy>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace {

// The plain Xlib target (tests/Platform/xlib_target.cpp), another program
// on the display with a habit of real programs.
class XlibProgram
{
public:
    ~XlibProgram()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished(2000);
        }
    }

    // Starts it; with focus, gives it the focus and waits until it has it.
    // Empty when it runs, else what went wrong.
    QString start(const QStringList &arguments, bool focus = true)
    {
        mProcess.setProgram(QStringLiteral(XLIB_TARGET));
        mProcess.setArguments(arguments);
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start();
        if (!mProcess.waitForStarted(TestTiming::ms(5000)))
            return QStringLiteral("the Xlib target did not start");
        if (!readUntil("window:"))
            return QStringLiteral("the Xlib target showed no window");
        mFocus = value("focus:");
        mWindow = value("window:");
        if (!focus)
            return QString();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QString::fromLatin1(mFocus)});
        if (!xdotool.waitForFinished(TestTiming::ms(5000)) || xdotool.exitCode() != 0)
            return QStringLiteral("xdotool windowfocus failed");
        if (!readUntil("ready"))
            return QStringLiteral("the Xlib target did not get the focus");
        return QString();
    }
    // Its own window, and the one it reads the keys in.
    ::Window window() const { return ::Window(mWindow.toULong()); }
    ::Window focusWindow() const { return ::Window(mFocus.toULong()); }
    bool waitFor(const QString &text) { return TypingTarget::waitForTextInLoop(mProcess, text); }
    TypingTarget::Report finish() { return TypingTarget::finishReport(mProcess); }

private:
    bool readUntil(const QByteArray &line)
    {
        while (!mOutput.contains(line) || !mOutput.endsWith('\n')) {
            if (!mProcess.waitForReadyRead(TestTiming::ms(5000)))
                return false;
            mOutput += mProcess.readAllStandardOutput();
        }
        return true;
    }
    QByteArray value(const QByteArray &name) const
    {
        const int at = mOutput.indexOf(name) + name.size();
        return mOutput.mid(at, mOutput.indexOf('\n', at) - at).trimmed();
    }

    QProcess mProcess;
    QByteArray mOutput;
    QByteArray mWindow;
    QByteArray mFocus;
};

// Characters of which no two are alike and none is on the keyboard map.
QString distinctCjk(int count, uint first = 0x5000)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(ushort(first + uint(i) * 13));
    return text;
}

// The text the typing queue reports as not typed, joined.
QString joined(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

}  // namespace

// Typing through XTest into programs with the habits of real ones, each a
// plain Xlib client on this test's own display (no window manager), through
// the typing queue as the program types.
class TestX11TypingTargets : public QObject
{
    Q_OBJECT

    Display *mDisplay = nullptr;

    // Types text through a queue of its own and waits until it is done.
    void typeAndWait(const QString &text)
    {
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        queue.typeText(text);
        QVERIFY(idle.wait(TestTiming::ms(60000)));
    }
    // Types text into target and checks that it received expected (text
    // itself when empty); report gets all it saw.
    void typeInto(XlibProgram *target, const QString &text, QString expected,
                  TypingTarget::Report *report)
    {
        if (expected.isEmpty())
            expected = text;
        typeAndWait(text);
        target->waitFor(expected);
        *report = target->finish();
        QVERIFY(report->ok);
        QCOMPARE(report->text, expected);
    }

private slots:
    void initTestCase()
    {
        const QString missing = TypingTarget::missing(QStringLiteral("to focus the target window"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        WinUtils::setTypingPauseForTest(10);
        mDisplay = XOpenDisplay(nullptr);
        QVERIFY(mDisplay);
    }
    void cleanupTestCase()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    // A program that applies a keyboard-map change on a later turn of its
    // loop than the one that read it: a lent code is pressed only once its
    // new meaning is surely in use there, confirmed by a ping answered
    // after the change, or by the time rule where no ping is answered.
    void newMappingReadLate_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("answers pings") << QStringList{QStringLiteral("--late-map")};
        QTest::newRow("answers no pings")
            << QStringList{QStringLiteral("--late-map"), QStringLiteral("--no-ping")};
        QTest::newRow("busy, answers pings") << QStringList{
            QStringLiteral("--late-map"), QStringLiteral("--busy"), QStringLiteral("20")};
    }
    void newMappingReadLate()
    {
        QFETCH(QStringList, arguments);
        XlibProgram target;
        const QString failed = target.start(arguments);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingTarget::Report report;
        typeInto(&target, distinctCjk(60) + QStringLiteral(" ok ") + distinctCjk(60, 0x6100),
                 QString(), &report);
    }

    // A line feed and a tab go out as Return and Tab, the keys every
    // program takes; "\r\n" as one Return. None lends a key code.
    void controlCharactersFromTheKeymap()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingTarget::Report report;
        typeInto(&target, QStringLiteral("one\ntwo\tthree\r\nfour\n"),
                 QStringLiteral("one\ntwo\tthree\nfour\n"), &report);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(report.mappings, 0);
    }

    // A program that takes at most one key a millisecond (a Backspace in
    // the same millisecond as the release of the one before it is dropped
    // as its repeat) gets every correction.
    void correctionsReachASlowProgram()
    {
        XlibProgram target;
        const QString failed = target.start({QStringLiteral("--key-per-ms")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        const QString first = QStringLiteral("the weather today is fine and warm, said the man");
        queue.typeOver(first);
        QVERIFY(idle.wait(TestTiming::ms(10000)));
        const QString second = QStringLiteral("the whether");
        queue.typeOver(second);
        queue.typeOver(QStringLiteral("the weather is fine"));
        QVERIFY(idle.wait(TestTiming::ms(10000)));
        target.waitFor(QStringLiteral("the weather is fine"));
        const TypingTarget::Report report = target.finish();
        QVERIFY(report.ok);
        QCOMPARE(report.text, QStringLiteral("the weather is fine"));
        QCOMPARE(report.dropped, 0);
    }

    // The focus moves to another program's window while a text types:
    // nothing more goes out, what was typed stays, and the rest is handed
    // back as not typed. The window manager's active window may lag behind
    // the focus, and a child window may hold it.
    void focusMovesToAnotherProgram_data()
    {
        QTest::addColumn<bool>("activeWindowLags");
        QTest::newRow("active window lags") << true;
        QTest::newRow("no window manager") << false;
    }
    void focusMovesToAnotherProgram()
    {
        QFETCH(bool, activeWindowLags);
        XlibProgram other;
        QString failed = other.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        XlibProgram first;
        failed = first.start({QStringLiteral("--child-focus")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const Atom active = XInternAtom(mDisplay, "_NET_ACTIVE_WINDOW", False);
        const ::Window root = DefaultRootWindow(mDisplay);
        if (activeWindowLags) {
            const ::Window top = first.window();
            XChangeProperty(mDisplay, root, active, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&top), 1);
        }
        XSync(mDisplay, False);

        QString text;
        while (text.size() < 200)
            text += QStringLiteral("typed into the first window, ");
        TypingQueue queue;
        QSignalSpy idle(&queue, &TypingQueue::signalIdle);
        QSignalSpy notTyped(&queue, &TypingQueue::signalNotTyped);
        queue.typeText(text);
        QVERIFY(first.waitFor(text.left(20)));
        XSetInputFocus(mDisplay, other.focusWindow(), RevertToParent, CurrentTime);
        XSync(mDisplay, False);
        QVERIFY(idle.wait(TestTiming::ms(10000)));
        if (activeWindowLags)
            XDeleteProperty(mDisplay, root, active);
        const TypingTarget::Report into = other.finish();
        const TypingTarget::Report typed = first.finish();
        QVERIFY(into.ok && typed.ok);
        QVERIFY2(into.text.isEmpty(), qPrintable(into.text + QStringLiteral(" / ") + typed.text));
        QVERIFY2(text.startsWith(typed.text), qPrintable(typed.text));
        QVERIFY(typed.text.size() >= 20);
        QCOMPARE(joined(notTyped), text.mid(typed.text.size()));
    }

    // The focus is on a window of one program embedded in another's, which
    // answers pings: its answers tell nothing of the embedded program, which
    // reads late.
    void embeddedWindowOfAnotherProgram()
    {
        XlibProgram host;
        QString failed = host.start({}, false);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        XlibProgram embedded;
        failed = embedded.start({QStringLiteral("--embed"), QString::number(host.window()),
                                 QStringLiteral("--late-map"), QStringLiteral("--busy"),
                                 QStringLiteral("10")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TypingTarget::Report report;
        typeInto(&embedded, distinctCjk(80), QString(), &report);
    }

    // A text that ends with a character the map lacks leaves nothing
    // unread on the typing connection, however much the desktop changes
    // afterwards.
    void nothingPilesUpAfterATextEnds()
    {
        XlibProgram target;
        const QString failed = target.start({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString text = QString::fromUtf8("今天天气很好。");
        typeAndWait(text);
        QVERIFY(target.waitFor(text));
        // Another program's window moving about the desktop.
        const ::Window root = DefaultRootWindow(mDisplay);
        const ::Window moving = XCreateSimpleWindow(mDisplay, root, 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(mDisplay, moving);
        for (int i = 0; i < 300; ++i) {
            XMoveWindow(mDisplay, moving, i % 200, i % 100);
            if (i % 30 == 0)
                XSync(mDisplay, False);
        }
        XSync(mDisplay, False);
        // The server has written everything for the typing connection; the
        // event loop reads what is its to read.
        QTRY_COMPARE_WITH_TIMEOUT(unreadX11TypingBytesForTest(), 0, TestTiming::ms(2000));
        XDestroyWindow(mDisplay, moving);
        XSync(mDisplay, False);
        QVERIFY(target.finish().ok);
    }
};

VOXMIRA_TEST_MAIN(TestX11TypingTargets)
#include "tst_x11typing_targets.moc"
