#include "TestMain.h"
#include "Utils/TypingClock.h"

#include <QVector>

// The clock's deadlines for units sent late by given amounts, on a clock of
// its own, so no machine load enters.
class TestTypingClock : public QObject
{
    Q_OBJECT
private slots:
    void deadlines_data()
    {
        QTest::addColumn<QVector<int>>("lateMs");  // how late each unit after the first went
        QTest::addColumn<QVector<int>>("sentMs");  // when each unit went, the first at 0
        QTest::newRow("on time") << QVector<int>{0, 0, 0} << QVector<int>{0, 10, 20, 30};
        QTest::newRow("late less than half a pause")
            << QVector<int>{3, 0, 0} << QVector<int>{0, 13, 20, 30};
        // The next gap is shortened to half a pause, then the pace is back
        // on time.
        QTest::newRow("late more than half a pause")
            << QVector<int>{8, 0, 0} << QVector<int>{0, 18, 23, 30};
        QTest::newRow("a stall of three pauses is made up")
            << QVector<int>{30, 0, 0, 0, 0, 0, 0, 0}
            << QVector<int>{0, 40, 45, 50, 55, 60, 65, 70, 80};
        // Half-pause gaps for five pauses, then the pace again.
        QTest::newRow("a long stall is made up for five pauses")
            << QVector<int>{1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
            << QVector<int>{0,    1010, 1015, 1020, 1025, 1030, 1035,
                            1040, 1045, 1050, 1055, 1060, 1070, 1080};
    }
    void deadlines()
    {
        QFETCH(QVector<int>, lateMs);
        QFETCH(QVector<int>, sentMs);
        const qint64 ms = 1000000;
        TypingClock clock;
        QCOMPARE(clock.dueNs(), qint64(-1));
        clock.sendingAt(0, 10 * ms);
        QVector<int> sent{0};
        for (const int late : qAsConst(lateMs)) {
            const qint64 now = clock.dueNs() + late * ms;
            clock.sendingAt(now, 10 * ms);
            sent.append(int(now / ms));
        }
        QCOMPARE(sent, sentMs);
    }
};

VOXMIRA_TEST_MAIN(TestTypingClock)
#include "tst_typingclock.moc"
