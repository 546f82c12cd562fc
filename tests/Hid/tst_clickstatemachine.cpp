/*
 * Checks how ClickStateMachine turns presses, releases and ticks into click, long-click and
 * double-click events, with ticks counted by a loop so that no clock is involved. The table rows
 * go through run(), which plays a script on a fresh machine and folds the events into one string.
 * Two further tests follow two keys in one machine and hand ready-made events to
 * emitClickGestures, which raises them as signals on an Owner object.
 */
#include "Hid/ClickStateMachine.h"

#include "TestMain.h"

class TestClickStateMachine : public QObject
{
    Q_OBJECT

    static QString run(const QList<QPair<int, QString>> &steps, int ticks, int key = 1);

private slots:
    void gestures_data();
    void gestures();
    void twoKeysIndependent();
    void emitsThroughOwner();
};

// Script: a list of steps at tick numbers; "p" press, "r" release, "R"
// release with the double-press release suppressed. Returns every gesture
// with the tick it came at, as "tick:c1", "tick:l1,1", "tick:d1,0".
QString TestClickStateMachine::run(const QList<QPair<int, QString>> &steps, int ticks, int key)
{
    ClickStateMachine m;
    QStringList out;
    auto note = [&out](int t, const QVector<ClickStateMachine::Event> &events) {
        for (const auto &e : events) {
            switch (e.gesture) {
            case ClickStateMachine::Gesture::Click:
                out << QStringLiteral("%1:c%2").arg(t).arg(e.key);
                break;
            case ClickStateMachine::Gesture::LongClick:
                out << QStringLiteral("%1:l%2,%3").arg(t).arg(e.key).arg(e.status);
                break;
            case ClickStateMachine::Gesture::DoubleClick:
                out << QStringLiteral("%1:d%2,%3").arg(t).arg(e.key).arg(e.status);
                break;
            }
        }
    };
    // Steps at t run before the tick noted as t + 1, so a release at 49 still comes ahead of the
    // 50th tick. The loop includes t == ticks, which lets steps at the very end run, but no tick
    // follows them.
    for (int t = 0; t <= ticks; ++t) {
        for (const auto &s : steps) {
            if (s.first != t)
                continue;
            if (s.second == QLatin1String("p"))
                note(t, m.press(key));
            else
                note(t, m.release(key, s.second != QLatin1String("R")));
        }
        if (t < ticks)
            note(t + 1, m.tick());
    }
    // A record left over at the end shows up as "open", so each expected string without that word
    // also demands that the machine dropped its record.
    if (m.recordCount() != 0)
        out << QStringLiteral("open");
    return out.join(QLatin1Char(' '));
}

using Steps = QList<QPair<int, QString>>;
// The macro would split the full type at its comma, hence the alias. The declaration lets QTest
// store the script in a table column.
Q_DECLARE_METATYPE(Steps)

void TestClickStateMachine::gestures_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("expected");
    // Steps at tick t happen after t ticks have passed since the start.
    QTest::newRow("click") << Steps{{0, "p"}, {10, "r"}} << 60 << "46:c1";
    QTest::newRow("release at tick 45") << Steps{{0, "p"}, {45, "r"}} << 60 << "46:c1";
    // After an early release the click waits for tick 46. A release later than that clicks on the
    // next tick: 48 gives 49, and 49 gives 50, just ahead of the long press.
    QTest::newRow("release at tick 48") << Steps{{0, "p"}, {48, "r"}} << 60 << "49:c1";
    QTest::newRow("release at tick 49") << Steps{{0, "p"}, {49, "r"}} << 60 << "50:c1";
    QTest::newRow("long press") << Steps{{0, "p"}, {100, "r"}} << 120 << "50:l1,1 100:l1,0";
    QTest::newRow("long press held open") << Steps{{0, "p"}} << 120 << "50:l1,1 open";
    QTest::newRow("double press") << Steps{{0, "p"}, {10, "r"}, {30, "p"}, {40, "r"}} << 120
                                  << "30:d1,1 40:d1,0";
    QTest::newRow("double press held")
        << Steps{{0, "p"}, {10, "r"}, {30, "p"}, {130, "r"}} << 150 << "30:d1,1 130:d1,0";
    QTest::newRow("second press at tick 44")
        << Steps{{0, "p"}, {10, "r"}, {44, "p"}, {50, "r"}} << 80 << "44:d1,1 50:d1,0";
    // Tick 45 falls between the double window and the click: the press is
    // ignored, its release makes two releases, and a long press follows.
    QTest::newRow("second press at tick 45")
        << Steps{{0, "p"}, {10, "r"}, {45, "p"}, {45, "r"}, {200, "r"}} << 210
        << "50:l1,1 200:l1,0";
    QTest::newRow("release without record") << Steps{{0, "r"}} << 60 << "";
    // The suppressed release yields no event, yet "open" is not expected either: the record must
    // go all the same.
    QTest::newRow("double release suppressed")
        << Steps{{0, "p"}, {10, "r"}, {30, "p"}, {40, "R"}} << 120 << "30:d1,1";
}

void TestClickStateMachine::gestures()
{
    QFETCH(Steps, steps);
    QFETCH(int, ticks);
    QFETCH(QString, expected);
    QCOMPARE(run(steps, ticks), expected);
}

void TestClickStateMachine::twoKeysIndependent()
{
    ClickStateMachine m;
    m.press(3);
    m.press(4);
    m.release(3);
    QVector<ClickStateMachine::Event> all;
    // Fifty ticks are just enough: key 3 clicks on tick 46 and key 4, still held, turns into a
    // long press on tick 50. That also fixes the order of the two events.
    for (int t = 0; t < 50; ++t)
        all += m.tick();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].gesture, ClickStateMachine::Gesture::Click);
    QCOMPARE(all[0].key, 3);
    QCOMPARE(all[1].gesture, ClickStateMachine::Gesture::LongClick);
    QCOMPARE(all[1].key, 4);
    QVERIFY(!m.hasRecord(3));
    // Key 4 was not released, so its record outlives the long press and stands in state 2.
    QCOMPARE(m.record(4).state, 2);
}

class Owner : public QObject
{
    Q_OBJECT
signals:
    void signalClickListener(int key);
    void signalLongClickListener(int key, int status);
    void signalDoubleClickListener(int key, int status);
};

void TestClickStateMachine::emitsThroughOwner()
{
    Owner owner;
    QSignalSpy click(&owner, &Owner::signalClickListener);
    QSignalSpy lng(&owner, &Owner::signalLongClickListener);
    QSignalSpy dbl(&owner, &Owner::signalDoubleClickListener);
    emitClickGestures(&owner, {{ClickStateMachine::Gesture::Click, 5, 0},
                               {ClickStateMachine::Gesture::LongClick, 6, 1},
                               {ClickStateMachine::Gesture::DoubleClick, 3, 0}});
    QCOMPARE(click.size(), 1);
    QCOMPARE(click[0][0].toInt(), 5);
    QCOMPARE(lng[0], (QVariantList{6, 1}));
    QCOMPARE(dbl[0], (QVariantList{3, 0}));
}

VOXMIRA_TEST_MAIN(TestClickStateMachine)
#include "tst_clickstatemachine.moc"
