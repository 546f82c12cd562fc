// The table of recognition engines: which engine a language row's value
// names, and the test engines put in its place.
#include "BaiduSpeech/BaiduSpeech.h"
#include "FakeSpeechEngine.h"
#include "TestMain.h"
#include "WidgetPresenter/SpeechEngines.h"

class TestSpeechEngines : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SpeechEngines::setForTest({}); }

    void enginesByValue_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("expected");  // 0 the first test engine, 1 the second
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
        SpeechEngines::setForTest({&engines[0], &engines[1]});
        QCOMPARE(SpeechEngines::forEngine(engine), &engines[expected]);
    }

    void everyEngineOnce()
    {
        FakeSpeechEngine first;
        FakeSpeechEngine second;
        SpeechEngines::setForTest({&first, &second});
        QCOMPARE(SpeechEngines::all(), (QList<SpeechEngine *>{&first, &second}));
        SpeechEngines::setForTest({&first, &first});
        QCOMPARE(SpeechEngines::all(), QList<SpeechEngine *>{&first});
        // More test engines than rows: the extra ones are not used.
        FakeSpeechEngine third;
        SpeechEngines::setForTest({&first, &second, &third});
        QCOMPARE(SpeechEngines::all(), (QList<SpeechEngine *>{&first, &second}));
    }

    // A row without a test engine keeps its real one.
    void rowsWithoutTestEngineKeepTheirs()
    {
        FakeSpeechEngine streaming;
        SpeechEngines::setForTest({nullptr, &streaming});
        QCOMPARE(SpeechEngines::forEngine(0),
                 static_cast<SpeechEngine *>(BaiduSpeech::getInstance()));
        QCOMPARE(SpeechEngines::forEngine(3), &streaming);
        SpeechEngines::setForTest({});
        QCOMPARE(SpeechEngines::forEngine(0),
                 static_cast<SpeechEngine *>(BaiduSpeech::getInstance()));
        QVERIFY(SpeechEngines::forEngine(3) != &streaming);
    }
};

VOXMIRA_TEST_MAIN(TestSpeechEngines)
#include "tst_speechengines.moc"
