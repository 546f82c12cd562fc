// The table of recognition engines: which engine a language row's value
// names, and the test engines put in its place.
#include "BaiduSpeech/BaiduSpeech.h"
#include "FakeSpeechEngine.h"
#include "TestMain.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QSet>

class TestSpeechEngines : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SpeechEngines::setForTest({}); }

    void enginesByValue_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("expected");  // 0 the speech servers' stand-in, 1 the streaming one
        QTest::newRow("speech servers") << 0 << 0;
        QTest::newRow("streaming service") << 3 << 1;
        QTest::newRow("a value no row names") << 7 << 1;
        QTest::newRow("negative") << -1 << 1;
    }
    void enginesByValue()
    {
        QFETCH(int, engine);
        QFETCH(int, expected);
        FakeSpeechEngine engines[2];
        SpeechEngines::setForTest({{0, &engines[0]}, {3, &engines[1]}});
        QCOMPARE(SpeechEngines::forEngine(engine), &engines[expected]);
    }

    // Whatever other engines the table holds, each is listed once.
    void everyEngineOnce()
    {
        FakeSpeechEngine first;
        FakeSpeechEngine second;
        SpeechEngines::setForTest({{0, &first}, {3, &second}});
        QList<SpeechEngine *> engines = SpeechEngines::all();
        QCOMPARE(engines.count(&first), 1);
        QCOMPARE(engines.count(&second), 1);
        QVERIFY(engines.indexOf(&first) < engines.indexOf(&second));
        QCOMPARE(QSet<SpeechEngine *>(engines.begin(), engines.end()).size(), engines.size());
        SpeechEngines::setForTest({{0, &first}, {3, &first}});
        engines = SpeechEngines::all();
        QCOMPARE(engines.count(&first), 1);
        QVERIFY(!engines.contains(&second));
        // A value no row names stands in for nothing.
        FakeSpeechEngine third;
        SpeechEngines::setForTest({{0, &first}, {3, &second}, {7, &third}});
        QVERIFY(!SpeechEngines::all().contains(&third));
        QCOMPARE(SpeechEngines::forEngine(7), &second);
    }

    // A value without a test engine keeps its real one.
    void valuesWithoutTestEngineKeepTheirs()
    {
        FakeSpeechEngine streaming;
        SpeechEngines::setForTest({{3, &streaming}});
        SpeechEngine *servers = BaiduSpeech::getInstance();
        QCOMPARE(SpeechEngines::forEngine(0), servers);
        QCOMPARE(SpeechEngines::forEngine(3), &streaming);
        SpeechEngines::setForTest({});
        QCOMPARE(SpeechEngines::forEngine(0), servers);
        QVERIFY(SpeechEngines::forEngine(3) != &streaming);
    }
};

VOXMIRA_TEST_MAIN(TestSpeechEngines)
#include "tst_speechengines.moc"
