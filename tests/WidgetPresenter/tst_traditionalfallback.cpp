// The Taiwan row of Traditional Chinese on a system without OpenCC (the
// library is tried once per process, hence a test program of its own).
#include "PresenterRig.h"

#include "FakeSpeechEngine.h"
#include "LogCapture.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/SpeechEngines.h"

class TestTraditionalFallback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // What is tested is the conversion of the results, not the engine's protocol.
        SpeechEngines::setForTest({{0, &mEngine}, {3, &mEngine}});
        QVERIFY(mRig.setUp());
        Sandbox::writeServices(
            {{QStringLiteral("openccLibrary"), Sandbox::root() + QStringLiteral("/no-opencc.so")}});
    }
    void cleanupTestCase() { SpeechEngines::setForTest({}); }

    void typesTheRecognisedText()
    {
        mRig.newPresenter([](UserPreferences &p) { p.recognitionLanguage = 18; });
        mRig.presenter->startDictation();
        QTRY_VERIFY(mEngine.running);
        emit mEngine.signalBegin();
        LogCapture log;
        mEngine.say({QStringLiteral("简体"), QStringLiteral("简体中文")},
                    QStringLiteral("简体中文。"));
        QVERIFY(mRig.waitTyped());
        QCOMPARE(mRig.screen(), QStringLiteral("简体中文。"));
        QCOMPARE(log.lines().filter(QStringLiteral("no Traditional Chinese conversion")).size(), 1);
        QCOMPARE(log.lines().filter(QStringLiteral("Converter loaded fail")).size(), 1);
        mRig.dropPresenter();
    }

private:
    FakeSpeechEngine mEngine;
    PresenterRig mRig;
};

VOXMIRA_TEST_MAIN(TestTraditionalFallback)
#include "tst_traditionalfallback.moc"
