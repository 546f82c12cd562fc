// A dictation while the desktop's input method composes typed letters
// (ibus switched to pinyin: every program would get its own text for the
// dictated letters): the user is told once a run how to switch it; with a
// keyboard layout, nothing is said.
#include "PresenterRig.h"

#include "FakeSpeechEngine.h"
#include "InputMethodSession.h"
#include "LoopWait.h"
#include "Platform/InputMethodEngine.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QSignalSpy>

class TestInputMethodNotice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString missing = inputMethodMissing(true);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        SpeechEngines::setForTest({{0, &mEngine}, {3, &mEngine}});
        QVERIFY(mRig.setUp());
        const QString failed = mMethod.start(nullptr);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The program finds the user's ibus as the user's programs do.
        qputenv("IBUS_ADDRESS", mMethod.address().toUtf8());
    }
    void cleanupTestCase()
    {
        qunsetenv("IBUS_ADDRESS");
        SpeechEngines::setForTest({});
    }
    void cleanup() { mRig.dropPresenter(); }

    void toldOnceARun_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("named");
        QTest::newRow("pinyin") << "libpinyin"
                                << "libpinyin";
        QTest::newRow("a keyboard layout") << "xkb:us::eng" << QString();
    }
    void toldOnceARun()
    {
        QFETCH(QString, engine);
        QFETCH(QString, named);
        QVERIFY(mMethod.setEngine(engine));
        mRig.newPresenter();
        const QString told =
            QStringLiteral("showMessage(%1)")
                .arg(InputPresenter::inputMethodText(named.isEmpty() ? engine : named));
        QSignalSpy looked(mRig.presenter->inputMethodEngine(), &InputMethodEngine::looked);
        mRig.presenter->startDictation();
        QVERIFY_IN_LOOP(mEngine.running);
        // Each recognition that begins is a dictation the notice is for.
        for (int begun = 0; begun < 3; ++begun) {
            emit mEngine.signalBegin();
            // Once named, it is not looked at again this run.
            const int looks = named.isEmpty() ? begun + 1 : 1;
            QVERIFY_IN_LOOP_WITH_TIMEOUT(looked.size() == looks, TestTiming::ms(10000));
            QCOMPARE(looked.last().first().toString(), named);
        }
        mEngine.finish(QStringLiteral("we went to the park"));
        QVERIFY(mRig.waitTyped());
        QCOMPARE(int(mRig.view->actions().count(told)), named.isEmpty() ? 0 : 1);
    }

private:
    FakeSpeechEngine mEngine;
    PresenterRig mRig;
    InputMethod mMethod;
};

VOXMIRA_TEST_MAIN(TestInputMethodNotice)
#include "tst_inputmethodnotice.moc"
