// The Taiwan row of Traditional Chinese on a system without OpenCC (the
// library is tried once per process, hence a test program of its own).
#include "PresenterRig.h"

#include "LogCapture.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "WidgetPresenter/InputPresenter.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QSignalSpy>

class TestTraditionalFallback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mRig.setUp());
        Sandbox::writeServices(
            {{QStringLiteral("openccLibrary"), Sandbox::root() + QStringLiteral("/no-opencc.so")}});
        ZevazovivWSSpeech *engine = ZevazovivWSSpeech::getInstance();
        engine->onMouseActiveState(true);
        QTRY_COMPARE(engine->socketState(), QAbstractSocket::ConnectedState);
    }

    void typesTheRecognisedText()
    {
        mRig.newPresenter([](UserPreferences &p) { p.recognitionLanguage = 18; });
        ZevazovivWSSpeech *engine = ZevazovivWSSpeech::getInstance();
        QSignalSpy begin(engine, &ZevazovivWSSpeech::signalBegin);
        mRig.presenter->startDictation();
        QVERIFY(begin.wait(3000));
        LogCapture log;
        emit engine->signalFlushResult(QStringLiteral("简体"));
        emit engine->signalFlushResult(QStringLiteral("简体中文"));
        emit engine->signalResult(QStringLiteral("简体中文。"));
        QVERIFY(mRig.waitTyped());
        QCOMPARE(mRig.screen(), QStringLiteral("简体中文。"));
        QCOMPARE(log.lines().filter(QStringLiteral("no Traditional Chinese conversion")).size(), 1);
        QCOMPARE(log.lines().filter(QStringLiteral("Converter loaded fail")).size(), 1);
        mRig.dropPresenter();
    }

private:
    PresenterRig mRig;
};

VOXMIRA_TEST_MAIN(TestTraditionalFallback)
#include "tst_traditionalfallback.moc"
