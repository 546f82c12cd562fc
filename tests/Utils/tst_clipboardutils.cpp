/*
 * Checks that saving the clipboard empties it, that restoring brings every format back, and what
 * happens when it is busy. Tests emit requests on the shared ClipboardUtils instance, its worker
 * carries them out, and settle() or the result signal tells when to look at the clipboard. The
 * backend is a wrapper around the Qt one that refuses a set number of open tries. Saved content
 * and busy tries outlive a test, so init() clears both.
 */
#include "FastIntervals.h"
#include "Platform/ClipboardBackendBusy.h"
#include "Platform/ClipboardBackendQt.h"
#include "TestMain.h"
#include "Utils/ClipboardUtils.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>

#include <atomic>
#include <memory>

class TestClipboardUtils : public QObject
{
    Q_OBJECT
    // The busy stand-in counts tries, not time: the pauses between them may
    // run faster.
    FastIntervals mFast{0.2};
    // Declared before mBusy, which takes its address: members are built in this order and
    // destroyed in reverse.
    QtClipboardBackend mQt;
    BusyClipboardBackend mBusy{&mQt, 0};
    ClipboardUtils *mUtils = nullptr;

    void seed()
    {
        auto *mime = new QMimeData;
        mime->setText(QStringLiteral("plain ✓"));
        mime->setHtml(QStringLiteral("<b>bold</b>"));
        // The explicit length keeps the zero byte, so a format cut at a terminator or decoded as
        // text would show up.
        mime->setData(QStringLiteral("application/x-voxmira-test"), QByteArray("\x00\x01\xff", 3));
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    void verifySeeded()
    {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->text(), QStringLiteral("plain ✓"));
        QCOMPARE(mime->html(), QStringLiteral("<b>bold</b>"));
        QCOMPARE(mime->data(QStringLiteral("application/x-voxmira-test")),
                 QByteArray("\x00\x01\xff", 3));
    }
    // Waits until the worker has run everything queued before this call;
    // the GUI thread keeps serving the clipboard meanwhile.
    void settle()
    {
        // Shared with the queued lambda, which may still run after a timed-out wait has left this
        // function.
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            mUtils->worker(), [done] { *done = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), 5000);
    }
    // Saves and waits for the answer.
    bool cache()
    {
        // The spy must exist before the request, or a quick answer could be missed. No answer
        // within 3 seconds also returns false.
        QSignalSpy spy(mUtils, &ClipboardUtils::signalCacheClipboardResult);
        emit mUtils->cacheClipboard();
        if (!spy.wait(3000))
            return false;
        return spy.first().first().toBool();
    }
    bool clipboardEmpty()
    {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        return !mime || mime->formats().isEmpty();
    }

private slots:
    void initTestCase()
    {
        ClipboardBackend::setInstanceForTest(&mBusy);
        mUtils = ClipboardUtils::getInstance();
    }
    void init()
    {
        // Busy tries go first so that the restore below can succeed; clearing comes last because
        // that restore may put saved content back.
        mBusy.setBusyAttempts(0);
        emit mUtils->revertClipboard();  // leave no saved content behind
        settle();
        QGuiApplication::clipboard()->clear();
    }

    void saveEmptyRestoreKeepsEveryFormat()
    {
        seed();
        QVERIFY(cache());
        QVERIFY(clipboardEmpty());
        QVERIFY(mUtils->isNULL());
        QGuiApplication::clipboard()->setText(QStringLiteral("the selection"));
        QVERIFY(!mUtils->isNULL());
        emit mUtils->revertClipboard();
        settle();
        verifySeeded();
    }

    // While content is held, another save gives no result and does not replace it with "copied".
    void secondSaveKeepsFirstContent()
    {
        seed();
        QVERIFY(cache());
        QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
        QSignalSpy spy(mUtils, &ClipboardUtils::signalCacheClipboardResult);
        emit mUtils->cacheClipboard();
        settle();
        // Delivers an answer still queued for this thread, which the count would otherwise miss.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        emit mUtils->revertClipboard();
        settle();
        verifySeeded();
    }

    void restoreWithoutSaveDoesNothing()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("user text"));
        emit mUtils->revertClipboard();
        settle();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("user text"));
    }

    // Saving an empty clipboard counts as success, with no entries kept.
    void emptyClipboardSavesNothing()
    {
        QVERIFY(cache());
        QVERIFY(mUtils->worker()->cachedEntries().isEmpty());
        emit mUtils->revertClipboard();
        settle();
        QVERIFY(clipboardEmpty());
    }

    void busySave_data()
    {
        QTest::addColumn<int>("busy");
        QTest::addColumn<bool>("saved");
        QTest::newRow("busy for 34 tries") << 34 << true;
        QTest::newRow("busy for all 35") << 35 << false;
    }
    void busySave()
    {
        QFETCH(int, busy);
        QFETCH(bool, saved);
        seed();
        mBusy.setBusyAttempts(busy);
        QCOMPARE(cache(), saved);
        // With 34 busy tries the 35th opens, so 35 are counted; with 35 the save gives up and the
        // content stays on the clipboard.
        QCOMPARE(mBusy.openAttempts(), saved ? busy + 1 : ClipboardUtils::kCacheOpenTries);
        QCOMPARE(clipboardEmpty(), saved);
    }

    // The 100th try is the last. After a failed restore the content stays cached and the busy
    // tries are used up, so the second request succeeds; in the other row it finds nothing saved
    // and changes nothing.
    void busyRestoreKeepsContentForLater_data()
    {
        QTest::addColumn<int>("busy");
        QTest::addColumn<bool>("restored");
        QTest::newRow("busy for 99 tries") << 99 << true;
        QTest::newRow("busy for all 100") << 100 << false;
    }
    void busyRestoreKeepsContentForLater()
    {
        QFETCH(int, busy);
        QFETCH(bool, restored);
        seed();
        QVERIFY(cache());
        mBusy.setBusyAttempts(busy);
        emit mUtils->revertClipboard();
        settle();
        QCOMPARE(mUtils->worker()->isCached(), !restored);
        QCOMPARE(clipboardEmpty(), !restored);
        // A failed restore can be tried again.
        emit mUtils->revertClipboard();
        settle();
        verifySeeded();
    }

    void isNULL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::newRow("blank only") << " \t\r\n " << true;
        QTest::newRow("word") << " hi " << false;
        QTest::newRow("cjk") << QString::fromUtf8("你好") << false;
    }
    void isNULL()
    {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        QGuiApplication::clipboard()->setText(text);
        QCOMPARE(mUtils->isNULL(), empty);
    }

    // Text is present, but when every try to open fails the answer is still "empty".
    void isNULLWhenBusy()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("text"));
        mBusy.setBusyAttempts(ClipboardUtils::kTextTestOpenTries);
        QVERIFY(mUtils->isNULL());
    }

    void setTextKeepsUnicode()
    {
        // The emoji takes two UTF-16 units, so this also covers surrogate pairs.
        const QString text = QString::fromUtf8("Grüße 你好 😀");
        emit mUtils->setClipboardText(text);
        settle();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
};

VOXMIRA_TEST_MAIN(TestClipboardUtils)
#include "tst_clipboardutils.moc"
