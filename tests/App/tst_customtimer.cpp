#include "CustomTimer.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>

class TestCustomTimer : public QObject
{
    Q_OBJECT
private slots:
    // The first call comes at once, then each call is followed by one pause
    // of the interval: the period is the call plus the interval. The order
    // is checked, not the length of the pauses: a busy machine wakes a
    // sleeping thread late, so only a lower bound on the real gaps holds.
    void periodIsCallPlusInterval()
    {
        QMutex mutex;
        QStringList steps;
        QVector<qint64> calls;
        QElapsedTimer clock;
        CustomTimer timer(200, [&] {
            {
                QMutexLocker locker(&mutex);
                calls.append(clock.elapsed());
                steps << QStringLiteral("call");
            }
            QThread::msleep(50);
        });
        timer.setSleepForTest([&](int ms) {
            {
                QMutexLocker locker(&mutex);
                steps << QStringLiteral("pause %1").arg(ms);
            }
            QThread::msleep(static_cast<unsigned long>(ms));
        });
        clock.start();
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QMutexLocker l(&mutex);
                                     return calls.size() >= 4;
                                 })(),
                                 TestTiming::ms(10000));
        timer.stop();
        QVERIFY(!timer.isActive());
        QMutexLocker locker(&mutex);
        QStringList expected;
        for (int i = 0; i < calls.size(); ++i)
            expected << QStringLiteral("call") << QStringLiteral("pause 200");
        QCOMPARE(steps, expected);
        for (int i = 1; i < calls.size(); ++i) {
            const qint64 gap = calls[i] - calls[i - 1];
            QVERIFY2(gap >= 245, qPrintable(QString::number(gap)));
        }
    }

    void stopThenStartNeverOverlaps()
    {
        std::atomic_int inside{0};
        std::atomic_int overlaps{0};
        std::atomic_int count{0};
        CustomTimer timer(5, [&] {
            if (++inside > 1)
                ++overlaps;
            QThread::msleep(2);
            ++count;
            --inside;
        });
        for (int round = 0; round < 20; ++round) {
            const int before = count.load();
            timer.start();
            // A stop before the new thread got going would legitimately
            // skip the call, so wait for it (a loaded machine is slow).
            QTRY_VERIFY_WITH_TIMEOUT(count.load() > before, 5000);
            timer.stop();
            QVERIFY(!timer.isActive());
        }
        QCOMPARE(overlaps.load(), 0);
        const int after = count.load();
        QThread::msleep(30);
        QCOMPARE(count.load(), after);  // stopped means stopped
    }

    void startWhileRunningKeepsOneThread()
    {
        std::atomic_int inside{0};
        std::atomic_int overlaps{0};
        CustomTimer timer(1, [&] {
            if (++inside > 1)
                ++overlaps;
            QThread::msleep(1);
            --inside;
        });
        timer.start();
        for (int i = 0; i < 10; ++i)
            timer.start();
        QThread::msleep(30);
        timer.stop();
        QCOMPARE(overlaps.load(), 0);
    }

    void stopNeverStarted()
    {
        CustomTimer timer(1000, [] {});
        QElapsedTimer clock;
        clock.start();
        timer.stop();
        QVERIFY(clock.elapsed() < 100);
        QVERIFY(!timer.isActive());
    }

    void singleShot()
    {
        std::atomic_int count{0};
        CustomTimer timer(10, [&] { ++count; });
        timer.setSingleShot(true);
        timer.start();
        QTRY_VERIFY(!timer.isActive());
        QThread::msleep(50);
        QCOMPARE(count.load(), 1);
        timer.start();  // a stopped timer starts again
        QTRY_COMPARE(count.load(), 2);
    }

    void stopFromInsideCallback()
    {
        std::atomic_int count{0};
        CustomTimer *self = nullptr;
        QElapsedTimer stopTook;
        CustomTimer timer(100, [&] {
            ++count;
            stopTook.start();
            self->stop();  // must not wait for its own thread
            stopTook.invalidate();
        });
        self = &timer;
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 2000);
        QCOMPARE(count.load(), 1);
        QVERIFY(!stopTook.isValid());
    }

    void restartAfterStop()
    {
        std::atomic_int count{0};
        CustomTimer timer(20, [&] { ++count; });
        timer.start();
        QTRY_VERIFY(count.load() >= 2);
        timer.stop();
        const int stoppedAt = count.load();
        timer.start();
        QTRY_VERIFY(count.load() >= stoppedAt + 2);
        QVERIFY(timer.isActive());
    }
};

VOXMIRA_TEST_MAIN(TestCustomTimer)
#include "tst_customtimer.moc"
