#include "Platform/SingleInstance.h"
#include "TestMain.h"

#include <QThread>

#include <atomic>
#include <vector>

namespace {

// Counts how often it is made; a slow constructor widens the window in
// which a second thread could make another.
class Counted : public SingleInstance<Counted>
{
public:
    static Counted *getInstance()
    {
        return sharedInstance([] { return new Counted; });
    }
    static std::atomic<int> made;

private:
    Counted()
    {
        ++made;
        QThread::msleep(20);
    }
};
std::atomic<int> Counted::made{0};

// Made only once the environment allows it; until then there is none.
class Optional : public SingleInstance<Optional>
{
public:
    static Optional *getInstance()
    {
        return sharedInstance([]() -> Optional * {
            ++tries;
            return available ? new Optional : nullptr;
        });
    }
    static int tries;
    static bool available;
};
int Optional::tries = 0;
bool Optional::available = false;

}  // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void firstUseFromManyThreadsMakesOne()
    {
        std::vector<Counted *> seen(8, nullptr);
        std::vector<QThread *> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.push_back(QThread::create([&seen, i] { seen[i] = Counted::getInstance(); }));
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(5000));
            delete t;
        }
        QCOMPARE(Counted::made.load(), 1);
        for (Counted *c : seen)
            QCOMPARE(c, Counted::getInstance());
    }

    void testInstanceStandsInFrontUntilCleared()
    {
        Counted *shared = Counted::getInstance();
        Optional::available = true;
        Optional local;
        Optional::setInstanceForTest(&local);
        QCOMPARE(Optional::getInstance(), &local);
        const int triesWhileReplaced = Optional::tries;
        Optional::getInstance();
        QCOMPARE(Optional::tries, triesWhileReplaced);  // the replacement makes nothing
        Optional::setInstanceForTest(nullptr);
        QVERIFY(Optional::getInstance() != &local);
        QCOMPARE(Counted::getInstance(), shared);  // one class's seam leaves the others alone
        Optional::available = false;
    }

    void nullFromCreateIsTriedAgain()
    {
        // Runs after an Optional was made above; a fresh class keeps the case clean.
        struct Late : SingleInstance<Late>
        {
            static Late *get(bool ready)
            {
                return sharedInstance([ready]() -> Late * { return ready ? new Late : nullptr; });
            }
        };
        QCOMPARE(Late::get(false), nullptr);
        Late *made = Late::get(true);
        QVERIFY(made);
        QCOMPARE(Late::get(false), made);  // once made it stays
    }
};

VOXMIRA_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
