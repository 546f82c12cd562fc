// The power actions reach only the recording backend here; the logind
// backend is checked by the argument lists it would start, never run.
#include "Platform/PowerActions.h"
#include "Platform/PowerActionsLogind.h"
#include "Platform/PowerActionsRecording.h"
#include "TestMain.h"
#include "Utils/WinUtils.h"

#include <functional>

using Action = PowerActions::Action;
// QTest::addColumn and QFETCH pass the action through a QVariant, which needs the type declared to
// Qt's meta-type system. The macro has to stand at global scope, before the first use with a data
// column.
Q_DECLARE_METATYPE(PowerActions::Action)

class TestPowerActions : public QObject
{
    Q_OBJECT
    RecordingPowerActions mPower;

private slots:
    void initTestCase()
    {
        // The environment picks the recording backend too, so nothing real
        // can run even before the seam is set.
        QVERIFY(dynamic_cast<RecordingPowerActions *>(PowerActions::instance()));
        // From here on WinUtils reaches the recorder of this object, so the tests can read back
        // from mPower what was asked.
        PowerActions::setInstanceForTest(&mPower);
    }
    // The seam points at a member of this object, so it is given up before the object is
    // destroyed.
    void cleanupTestCase() { PowerActions::setInstanceForTest(nullptr); }
    // Qt Test calls this before each data row, not just before each test function, so the checks
    // for exactly one request count one row alone.
    void init()
    {
        mPower.clear();
        // Rows for a refusal leave the answer at false; without this the next test would inherit
        // it.
        mPower.setAnswer(true);
    }

    // The force column is what the backend should be told, not something the caller passes: the
    // wrappers take no argument, yet reboot, shut down and hibernate ask with force and the other
    // two without.
    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("answer");
        QTest::newRow("log off") << "logOff" << Action::LogOff << false << true;
        QTest::newRow("reboot") << "reboot" << Action::Reboot << true << true;
        QTest::newRow("shut down") << "shutDown" << Action::PowerOff << true << true;
        QTest::newRow("hibernate") << "hibernate" << Action::Hibernate << true << true;
        QTest::newRow("lock") << "lockScreen" << Action::Lock << false << true;
        QTest::newRow("refused reboot") << "reboot" << Action::Reboot << true << false;
        QTest::newRow("refused lock") << "lockScreen" << Action::Lock << false << false;
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(Action, action);
        QFETCH(bool, force);
        QFETCH(bool, answer);
        // Data rows carry only a name, which this map turns into a call. A row whose name is not a
        // key here would fetch an empty std::function, and calling that throws.
        const QMap<QString, std::function<bool()>> calls{
            {QStringLiteral("logOff"), [] { return WinUtils::getInstance()->logOff(); }},
            {QStringLiteral("reboot"), [] { return WinUtils::getInstance()->reboot(); }},
            {QStringLiteral("shutDown"), [] { return WinUtils::getInstance()->shutDown(); }},
            {QStringLiteral("hibernate"), [] { return WinUtils::getInstance()->hibernate(); }},
            {QStringLiteral("lockScreen"), [] { return WinUtils::getInstance()->lockScreen(); }}};
        mPower.setAnswer(answer);
        // The wrapper hands the backend's answer on unchanged. A refused call is still recorded
        // once, so the checks below hold for both answers.
        QCOMPARE(calls.value(operation)(), answer);
        QCOMPARE(mPower.privilegeRequests(), 1);
        QCOMPARE(mPower.requests().size(), 1);
        QCOMPARE(mPower.requests().first().action, action);
        QCOMPARE(mPower.requests().first().force, force);
    }

    void exitWindowsFlags_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<Action>("action");
        QTest::newRow("log off") << 0u << true << Action::LogOff;
        QTest::newRow("shut down") << 1u << true << Action::PowerOff;
        QTest::newRow("reboot") << 2u << true << Action::Reboot;
        QTest::newRow("power off") << 8u << true << Action::PowerOff;
        // Rows that are not accepted fill the action column only because each column needs a
        // value; the test does not compare it.
        QTest::newRow("force flag alone") << 4u << false << Action::LogOff;
        // 3 is 1 | 2, shut down and reboot at once, which maps to no single action and is turned
        // down.
        QTest::newRow("combined flags") << 3u << false << Action::LogOff;
        QTest::newRow("force if hung") << 16u << false << Action::LogOff;
    }
    void exitWindowsFlags()
    {
        QFETCH(unsigned, flags);
        QFETCH(bool, accepted);
        QFETCH(Action, action);
        QCOMPARE(WinUtils::getInstance()->exitWindows(flags, false), accepted);
        QCOMPARE(mPower.requests().size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(mPower.requests().first().action, action);
        // Unlike the named operations, which each ask for the privilege once, exitWindows leaves
        // that request out, for accepted and refused flags alike.
        QCOMPARE(mPower.privilegeRequests(), 0);
    }

    // Session is used by the loginctl rows only. Without an identifier, logging off names "self",
    // while locking leaves the argument out altogether.
    void logindArguments_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("power off") << Action::PowerOff << false << ""
                                   << "systemctl" << QStringList{"poweroff"};
        QTest::newRow("forced reboot")
            << Action::Reboot << true << ""
            << "systemctl" << QStringList{"reboot", "--ignore-inhibitors"};
        QTest::newRow("hibernate")
            << Action::Hibernate << true << ""
            << "systemctl" << QStringList{"hibernate", "--ignore-inhibitors"};
        QTest::newRow("log off") << Action::LogOff << false << "c2"
                                 << "loginctl" << QStringList{"terminate-session", "c2"};
        QTest::newRow("log off, no session id")
            << Action::LogOff << false << ""
            << "loginctl" << QStringList{"terminate-session", "self"};
        QTest::newRow("lock") << Action::Lock << false << "c2"
                              << "loginctl" << QStringList{"lock-session", "c2"};
        QTest::newRow("lock, no session id") << Action::Lock << false << ""
                                             << "loginctl" << QStringList{"lock-session"};
        // A hostile identifier stays one argument.
        QTest::newRow("odd session id") << Action::Lock << false << "1; reboot"
                                        << "loginctl" << QStringList{"lock-session", "1; reboot"};
    }
    void logindArguments()
    {
        QFETCH(Action, action);
        QFETCH(bool, force);
        QFETCH(QString, session);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // Both functions only work out what would be started, so comparing their results runs
        // neither program.
        QCOMPARE(LogindPowerActions::program(action), program);
        QCOMPARE(LogindPowerActions::arguments(action, force, session), arguments);
    }
};

VOXMIRA_TEST_MAIN(TestPowerActions)
#include "tst_poweractions.moc"
