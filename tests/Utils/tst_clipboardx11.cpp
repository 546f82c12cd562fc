// The X11 clipboard of another program, saved and put back: only the
// program's real formats come back, none of the selection protocol's own
// targets.
#include "Platform/ClipboardBackend.h"
#include "TestMain.h"
#include "Utils/ClipboardUtils.h"

#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <memory>

#include <signal.h>

class TestClipboardX11 : public QObject
{
    Q_OBJECT
    QProcess mOwner;

    void startOwner()
    {
        mOwner.setProgram(QStringLiteral(CLIPBOARD_OWNER));
        mOwner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mOwner.start();
        QVERIFY(mOwner.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += mOwner.readAllStandardOutput()).contains("ready"),
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                                  QStringLiteral("from another program"), 5000);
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
        connect(&ticks, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceTick.restart());
        });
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

    void restoresOnlyRealFormats()
    {
        startOwner();
        if (QTest::currentTestFailed())
            return;
        QClipboard *clipboard = QGuiApplication::clipboard();

        ClipboardUtils *utils = ClipboardUtils::getInstance();
        QSignalSpy saved(utils, &ClipboardUtils::signalCacheClipboardResult);
        emit utils->cacheClipboard();
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.first().first().toBool(), true);
        mOwner.write("quit\n");  // the owner goes: what comes back is ours
        QVERIFY(mOwner.waitForFinished(5000));

        emit utils->revertClipboard();
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            utils->worker(), [done] { *done = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), 5000);

        const QMimeData *mime = clipboard->mimeData();
        QVERIFY(mime);
        const QStringList formats = mime->formats();
        for (const char *pseudo : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"})
            QVERIFY2(!formats.contains(QLatin1String(pseudo)),
                     qPrintable(formats.join(QLatin1Char(' '))));
        QCOMPARE(mime->text(), QStringLiteral("from another program"));
        QCOMPARE(mime->html(), QStringLiteral("<i>from another program</i>"));
        QCOMPARE(mime->data(QStringLiteral("application/x-voxmira-test")),
                 QByteArray("\x01\x02", 2));
    }
};

VOXMIRA_TEST_MAIN(TestClipboardX11)
#include "tst_clipboardx11.moc"
