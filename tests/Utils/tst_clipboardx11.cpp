// The X11 clipboard of another program, saved and put back: every format it
// offers comes back, whether it answers at once, late or in pieces; when a
// format cannot be had, or a new copy is made during the save, the save fails
// and leaves the owner's clipboard alone.
#include "LogCapture.h"
#include "Platform/ClipboardBackend.h"
#include "Platform/ClipboardX11.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/ClipboardUtils.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include <QAbstractNativeEventFilter>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <memory>
#include <thread>

#include <signal.h>

namespace {
constexpr int kPictureBytes = 300000;  // above what GTK sends in one piece

// What the owner offers with --picture (seed 1: its new copy).
QByteArray picture(int size = kPictureBytes, int seed = 0)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = bytes.size(); i < size; ++i)
        bytes.append(char((i * 7 + i / 251 + seed) & 0xff));
    return bytes;
}

QByteArray entryData(const QList<ClipboardBackend::Entry> &entries, const QString &format)
{
    for (const ClipboardBackend::Entry &entry : entries) {
        if (entry.format == format)
            return entry.data;
    }
    return QByteArray("(missing)");
}

// The X server's time now, from a property change on a connection of the
// test's own: Qt's answer falls back to the last event's time when the server
// is slow to tell, which can be older than a selection just made.
quint32 serverTimeNow()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>("t"), 1);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    const quint32 time = quint32(event.xproperty.time);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return time;
}

// The window that owns the clipboard, asked on a connection of the test's own.
Window clipboardOwner()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return None;
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
    XCloseDisplay(display);
    return owner;
}

// What another X client reads from the clipboard now (false: it could not).
bool readBack(QList<ClipboardBackend::Entry> *entries)
{
    std::atomic<int> read{-1};
    std::thread reader([&] { read = ClipboardX11::readAll(2000, 10000, entries) ? 1 : 0; });
    const bool came = QTest::qWaitFor([&] { return read >= 0; }, TestTiming::ms(15000));
    reader.join();
    return came && read == 1;
}

// Keeps from Qt the news that another program took the clipboard, as on a
// loaded machine where Qt's event reader has not got that far yet.
class HideNewOwner : public QAbstractNativeEventFilter
{
public:
    HideNewOwner()
    {
        Display *display = XOpenDisplay(nullptr);
        int errorBase = 0;
        if (display && XFixesQueryExtension(display, &mFixesEventBase, &errorBase))
            QCoreApplication::instance()->installNativeEventFilter(this);
        if (display)
            XCloseDisplay(display);
    }
    ~HideNewOwner() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const int type = *static_cast<const quint8 *>(message) & 0x7f;
        return type == SelectionClear || type == mFixesEventBase + XFixesSelectionNotify;
    }

private:
    int mFixesEventBase = -1;
};

// PRIMARY's owner now, asked on a connection of the test's own.
Window primaryOwner()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return None;
    const Window owner = XGetSelectionOwner(display, XA_PRIMARY);
    XCloseDisplay(display);
    return owner;
}
}  // namespace

class TestClipboardX11 : public QObject
{
    Q_OBJECT
    QProcess mOwner;
    QByteArray mOutput;

    void startOwner(const QStringList &arguments = {})
    {
        mOutput.clear();
        mOwner.setProgram(QStringLiteral(CLIPBOARD_OWNER));
        mOwner.setArguments(arguments);
        mOwner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mOwner.start();
        QVERIFY(mOwner.waitForStarted(5000));
        QVERIFY(waitForOwner("ready"));
    }
    bool waitForOwner(const QByteArray &line)
    {
        QElapsedTimer clock;
        clock.start();
        while (!mOutput.contains(line + '\n')) {
            if (clock.elapsed() > TestTiming::ms(10000))
                return false;
            mOwner.waitForReadyRead(100);
            mOutput += mOwner.readAllStandardOutput();
        }
        return true;
    }
    // Waits until the worker has run everything queued before this call;
    // the GUI thread keeps serving the clipboard meanwhile.
    void settle()
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            ClipboardUtils::getInstance()->worker(), [done] { *done = true; },
            Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), TestTiming::ms(15000));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
    }
    void cleanup()
    {
        if (mOwner.state() != QProcess::NotRunning) {
            ::kill(pid_t(mOwner.processId()), SIGCONT);
            mOwner.kill();
            mOwner.waitForFinished(2000);
        }
        emit ClipboardUtils::getInstance()->revertClipboard();  // leave nothing saved
        settle();
    }

    void ownerThatNeverAnswersHoldsNoGuiThread()
    {
        startOwner();
        if (QTest::currentTestFailed())
            return;
        // Stopped, the owner keeps the clipboard and answers no request.
        QCOMPARE(::kill(pid_t(mOwner.processId()), SIGSTOP), 0);
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout,
                [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
        ticks.start(20);
        sinceTick.start();
        ClipboardUtils *utils = ClipboardUtils::getInstance();
        QSignalSpy saved(utils, &ClipboardUtils::signalCacheClipboardResult);
        QElapsedTimer clock;
        clock.start();
        emit utils->cacheClipboard();
        QVERIFY(saved.wait(10000));
        const qint64 took = clock.elapsed();
        longestGap = qMax(longestGap, sinceTick.elapsed());
        // Nothing was taken from it: the save reports the clipboard as held.
        QCOMPARE(saved.first().first().toBool(), false);
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
    }

    // The owner offers text, HTML, a format of its own and a picture too
    // large for one piece from GTK programs.
    void saveAndRestore_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("saved");
        QTest::newRow("at once") << QStringList() << true;
        QTest::newRow("late") << QStringList{"--delay-ms", "700"} << true;
        QTest::newRow("in pieces") << QStringList{"--incr-chunk", "65536"} << true;
        QTest::newRow("picture never comes") << QStringList{"--never", "image/png"} << false;
        QTest::newRow("pieces stop coming")
            << QStringList{"--incr-chunk", "65536", "--stall-after", "2"} << false;
    }
    void saveAndRestore()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, saved);
        startOwner(QStringList{"--picture", QString::number(kPictureBytes)} + answers);
        if (QTest::currentTestFailed())
            return;
        const Window owner = clipboardOwner();
        QVERIFY(owner != None);

        LogCapture log;
        ClipboardUtils *utils = ClipboardUtils::getInstance();
        QSignalSpy result(utils, &ClipboardUtils::signalCacheClipboardResult);
        emit utils->cacheClipboard();
        QVERIFY(result.wait(TestTiming::ms(15000)));
        QCOMPARE(result.first().first().toBool(), saved);

        if (!saved) {
            // The owner keeps its clipboard, and nothing is put back later.
            QVERIFY(!log.lines()
                         .filter(QStringLiteral("CacheClipboard :: OpenClipboard Failed!"))
                         .isEmpty());
            emit utils->revertClipboard();
            settle();
            QCOMPARE(clipboardOwner(), owner);
            QVERIFY(!mOutput.contains("lost"));
            return;
        }
        // Emptied for the copy, then the owner goes: what comes back is ours.
        QVERIFY(waitForOwner("lost"));
        mOwner.write("quit\n");
        QVERIFY(mOwner.waitForFinished(5000));
        emit utils->revertClipboard();
        settle();

        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        const QStringList formats = mime->formats();
        for (const char *pseudo : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"})
            QVERIFY2(!formats.contains(QLatin1String(pseudo)),
                     qPrintable(formats.join(QLatin1Char(' '))));

        // Another X client reads the restored content as it was.
        QList<ClipboardBackend::Entry> back;
        QVERIFY(readBack(&back));
        QCOMPARE(entryData(back, QStringLiteral("text/plain")), QByteArray("from another program"));
        QCOMPARE(entryData(back, QStringLiteral("text/html")),
                 QByteArray("<i>from another program</i>"));
        QCOMPARE(entryData(back, QStringLiteral("application/x-voxmira-test")),
                 QByteArray("\x01\x02", 2));
        QVERIFY(entryData(back, QStringLiteral("image/png")) == picture());
    }

    // The program's own clipboard (what an earlier restore put back) is
    // read from its GUI thread like any other, emptied, and put back.
    void saveOfTheProgramsOwnClipboard()
    {
        ClipboardUtils *utils = ClipboardUtils::getInstance();
        emit utils->setClipboardText(QStringLiteral("the program's own"));
        settle();
        QVERIFY(clipboardOwner() != None);
        QSignalSpy result(utils, &ClipboardUtils::signalCacheClipboardResult);
        emit utils->cacheClipboard();
        QVERIFY(result.wait(TestTiming::ms(15000)));
        QCOMPARE(result.first().first().toBool(), true);
        QCOMPARE(clipboardOwner(), Window(None));
        QCOMPARE(entryData(utils->worker()->cachedEntries(), QStringLiteral("text/plain")),
                 QByteArray("the program's own"));
        emit utils->revertClipboard();
        settle();
        QList<ClipboardBackend::Entry> back;
        QVERIFY(readBack(&back));
        QCOMPARE(entryData(back, QStringLiteral("text/plain")), QByteArray("the program's own"));
    }

    // The program held the clipboard, then another program took it, and Qt
    // has not seen that yet when the save comes: the save is of the other
    // program's content, and it empties the clipboard.
    void saveBeforeQtSeesTheNewOwner_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("saved");
        QTest::newRow("all come") << QStringList() << true;
        QTest::newRow("picture never comes") << QStringList{"--never", "image/png"} << false;
    }
    void saveBeforeQtSeesTheNewOwner()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, saved);
        QGuiApplication::clipboard()->setText(QStringLiteral("the program's own"));
        QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
        auto hidden = std::make_unique<HideNewOwner>();
        startOwner(QStringList{"--picture", QString::number(kPictureBytes)} + answers);
        if (QTest::currentTestFailed())
            return;
        const Window owner = clipboardOwner();
        QVERIFY(QGuiApplication::clipboard()->ownsClipboard());  // what Qt still believes

        ClipboardUtils *utils = ClipboardUtils::getInstance();
        QSignalSpy result(utils, &ClipboardUtils::signalCacheClipboardResult);
        emit utils->cacheClipboard();
        QVERIFY(result.wait(TestTiming::ms(15000)));
        hidden.reset();
        QCOMPARE(result.first().first().toBool(), saved);
        if (!saved) {
            QCOMPARE(clipboardOwner(), owner);
            QVERIFY(!mOutput.contains("lost"));
            return;
        }
        QVERIFY(waitForOwner("lost"));
        const QList<ClipboardBackend::Entry> kept = utils->worker()->cachedEntries();
        QCOMPARE(entryData(kept, QStringLiteral("text/plain")), QByteArray("from another program"));
        QVERIFY(entryData(kept, QStringLiteral("image/png")) == picture());
    }

    // The owner makes a new copy in the same window while the save reads
    // the old one: the save fails, and the new copy stays on the clipboard,
    // also after the restore that follows.
    void newCopyDuringSave_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("notices");
        QTest::addColumn<int>("pictureBytes");
        QTest::newRow("300 ms a format")
            << QStringList{"--delay-ms", "300", "--recopy-after-answers", "3"} << true
            << kPictureBytes;
        QTest::newRow("300 ms a format, no XFixes")
            << QStringList{"--delay-ms", "300", "--recopy-after-answers", "3"} << false
            << kPictureBytes;
        QTest::newRow("picture in pieces changed")
            << QStringList{"--incr-chunk", "65536", "--recopy-after-pieces", "10"} << true
            << 4 * 1024 * 1024;
    }
    void newCopyDuringSave()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, notices);
        QFETCH(int, pictureBytes);
        ClipboardX11::setChangeNoticesForTest(notices);
        auto noticesBack = qScopeGuard([] { ClipboardX11::setChangeNoticesForTest(true); });
        startOwner(QStringList{"--picture", QString::number(pictureBytes)} + arguments);
        if (QTest::currentTestFailed())
            return;
        const Window owner = clipboardOwner();

        ClipboardUtils *utils = ClipboardUtils::getInstance();
        QSignalSpy result(utils, &ClipboardUtils::signalCacheClipboardResult);
        emit utils->cacheClipboard();
        QVERIFY(result.wait(TestTiming::ms(15000)));
        QVERIFY(waitForOwner("copied anew"));
        QCOMPARE(result.first().first().toBool(), false);
        emit utils->revertClipboard();
        settle();

        QCOMPARE(clipboardOwner(), owner);
        QVERIFY(!mOutput.contains("lost"));
        QList<ClipboardBackend::Entry> now;
        QVERIFY(readBack(&now));
        QCOMPARE(entryData(now, QStringLiteral("text/plain")), QByteArray("copied anew"));
        QVERIFY(entryData(now, QStringLiteral("image/png")) == picture(pictureBytes, 1));
    }
    // A selection left from before the press (xclip, as scripts and
    // password tools set it, says no time of its own) is not offered, nor
    // even read; one made after the press is.
    void selectionMadeSinceThePress()
    {
        ClipboardX11::watchSelection();
        const auto select = [](QProcess *xclip, const QByteArray &text) {
            xclip->start(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-i"),
                          QStringLiteral("-selection"), QStringLiteral("primary")});
            if (!xclip->waitForStarted())
                return false;
            xclip->write(text);
            xclip->closeWriteChannel();
            return true;
        };
        QProcess stale;
        QVERIFY(select(&stale, "stale secret"));
        QTRY_VERIFY_WITH_TIMEOUT(primaryOwner() != None, TestTiming::ms(5000));
        const Window staleOwner = primaryOwner();
        const quint32 press = serverTimeNow();
        QVERIFY(press != 0);
        QString text;
        bool fresh = true;
        QVERIFY(ClipboardX11::readSelection(TestTiming::ms(2000), press, &text, &fresh));
        QVERIFY(!fresh);
        QVERIFY(text.isEmpty());

        QProcess made;
        QVERIFY(select(&made, "words selected now"));
        QTRY_VERIFY_WITH_TIMEOUT(primaryOwner() != None && primaryOwner() != staleOwner,
                                 TestTiming::ms(5000));
        QVERIFY(ClipboardX11::readSelection(TestTiming::ms(2000), press, &text, &fresh));
        QVERIFY(fresh);
        QCOMPARE(text, QStringLiteral("words selected now"));
        // The next gesture's press is later again: the same selection is old.
        QVERIFY(ClipboardX11::readSelection(TestTiming::ms(2000), serverTimeNow(), &text, &fresh));
        QVERIFY(!fresh);
        for (QProcess *process : {&stale, &made}) {
            process->kill();
            process->waitForFinished();
        }
    }
};

VOXMIRA_TEST_MAIN(TestClipboardX11)
#include "tst_clipboardx11.moc"
