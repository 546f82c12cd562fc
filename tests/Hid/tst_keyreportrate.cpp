#include "Hid/KeyReportRate.h"

#include "TestMain.h"

namespace {

// A script of reports, "6P0 6R50": key, press or release, milliseconds;
// beside it what each should meet: "+" passed, "!" dropped and the burst
// told, "-" dropped.
struct Script
{
    QString steps;
    QString verdicts;

    Script &add(int key, bool press, qint64 at, QChar verdict)
    {
        steps += QStringLiteral("%1%2%3 ").arg(key).arg(press ? 'P' : 'R').arg(at);
        verdicts += verdict;
        return *this;
    }
    // count presses and releases of key every stepMs from fromMs; verdicts
    // gives the first reports' verdicts, the last one stands for the rest.
    Script &pairs(int key, int count, qint64 fromMs, qint64 stepMs, const QString &firstVerdicts)
    {
        for (int i = 0; i < 2 * count; ++i) {
            const QChar verdict = firstVerdicts.at(qMin(i, firstVerdicts.size() - 1));
            add(key, i % 2 == 0, fromMs + i * stepMs, verdict);
        }
        return *this;
    }
};

// The reports a flood lets through before it is dropped, then its first drop.
QString floodStart()
{
    return QString(KeyReportRate::kMaxReports, QLatin1Char('+')) + QStringLiteral("!-");
}

}  // namespace

class TestKeyReportRate : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
};

void TestKeyReportRate::verdicts_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("verdicts");
    auto row = [](const char *name, const Script &s) {
        QTest::newRow(name) << s.steps.trimmed() << s.verdicts;
    };

    row("a quick hand's clicks pass", Script().pairs(6, 10, 0, 50, QStringLiteral("+")));
    row("double presses pass", Script()
                                   .pairs(6, 2, 0, 60, QStringLiteral("+"))
                                   .pairs(6, 2, 1000, 60, QStringLiteral("+")));
    row("a flood is dropped after twenty, told once", Script().pairs(5, 60, 0, 2, floodStart()));
    row("a stray release passes", Script().add(6, false, 0, '+'));

    // Held down while repeats flood in: the release still ends the press.
    Script held;
    held.add(6, true, 0, '+');
    for (int i = 1; i <= 25; ++i)
        held.add(6, true, i, i < KeyReportRate::kMaxReports ? '+' : (i == 20 ? '!' : '-'));
    held.add(6, false, 30, '+');
    row("a press passed on keeps its release", held);

    Script swallowed = Script().pairs(6, 10, 0, 1, QStringLiteral("+"));
    swallowed.add(6, true, 20, '!').add(6, false, 5000, '-');
    swallowed.add(6, true, 6000, '+').add(6, false, 6050, '+');
    row("a dropped press loses its release, however late", swallowed);

    // 60 reports at 0..59 ms: the twentieth before the next is at 40.
    row("a quiet second calms it",
        Script().pairs(5, 30, 0, 1, floodStart()).add(5, true, 1040, '+').add(5, false, 1041, '+'));
    row("less than a quiet second does not",
        Script().pairs(5, 30, 0, 1, floodStart()).add(5, true, 1030, '-').add(5, false, 1035, '-'));
    row("each burst is told",
        Script().pairs(5, 30, 0, 1, floodStart()).pairs(5, 30, 2000, 1, floodStart()));

    Script apart = Script().pairs(5, 15, 0, 1, floodStart());
    apart.add(6, true, 31, '+').add(6, false, 32, '+');
    row("keys are counted apart", apart);
}

void TestKeyReportRate::verdicts()
{
    QFETCH(QString, steps);
    QFETCH(QString, verdicts);
    KeyReportRate rate;
    QString met;
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const int at = step.indexOf(QRegularExpression(QStringLiteral("[PR]")));
        const int key = step.left(at).toInt();
        const bool press = step.at(at) == QLatin1Char('P');
        switch (rate.report(key, press, step.mid(at + 1).toLongLong())) {
        case KeyReportRate::Verdict::Pass: met += QLatin1Char('+'); break;
        case KeyReportRate::Verdict::Drop: met += QLatin1Char('-'); break;
        case KeyReportRate::Verdict::DropBurstBegins: met += QLatin1Char('!'); break;
        }
    }
    QCOMPARE(met, verdicts);
}

VOXMIRA_TEST_MAIN(TestKeyReportRate)
#include "tst_keyreportrate.moc"
