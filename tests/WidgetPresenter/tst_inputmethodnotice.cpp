// Dictations while the desktop's input method composes typed letters (ibus
// switched to pinyin: every program would get the engine's own guesses for
// the dictated letters): nothing is typed, the user is told at each
// dictation and the text stays in a box; with a keyboard layout the text is
// typed and nothing is said. Looking starts no other input method: with
// fcitx5 installed beside a running ibus, the bus would start fcitx5 for its
// tool, and fcitx5 takes over from ibus.
#include "PresenterRig.h"

#include "FakeSpeechEngine.h"
#include "InputMethodSession.h"
#include "LoopWait.h"
#include "Platform/InputMethodEngine.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QRegularExpression>
#include <QSignalSpy>

class TestInputMethodNotice : public QObject
{
    Q_OBJECT

private:
    // What dbus-send printed of a question to the method's bus.
    QString askBus(const QString &method, const QString &argument) const
    {
        QProcess send;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mMethod.busAddress());
        send.setProcessEnvironment(environment);
        send.setStandardErrorFile(QProcess::nullDevice());
        send.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.freedesktop.DBus"),
                    QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus.") + method,
                    QStringLiteral("string:") + argument});
        if (!send.waitForFinished(TestTiming::ms(10000)) || send.exitCode() != 0)
            return QString();
        const QStringList words =
            QString::fromUtf8(send.readAllStandardOutput())
                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QString last = words.isEmpty() ? QString() : words.last();
        return last.remove(QLatin1Char('"'));
    }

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
        QVERIFY(!mMethod.busAddress().isEmpty());
        // The program finds the user's ibus as the user's programs do, on
        // the session bus the method runs on.
        qputenv("IBUS_ADDRESS", mMethod.address().toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", mMethod.busAddress().toUtf8());
    }
    void cleanupTestCase()
    {
        qunsetenv("IBUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        SpeechEngines::setForTest({});
    }
    void cleanup() { mRig.dropPresenter(); }

    void eachDictation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("named");
        QTest::newRow("pinyin") << "libpinyin"
                                << "libpinyin";
        QTest::newRow("a keyboard layout") << "xkb:us::eng" << QString();
    }
    void eachDictation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, named);
        QVERIFY(mMethod.setEngine(engine));
        mRig.newPresenter();
        const QString told =
            QStringLiteral("showMessage(%1)").arg(InputPresenter::inputMethodHeldText(named));
        QSignalSpy looked(mRig.presenter->inputMethodEngine(), &InputMethodEngine::looked);
        const QStringList sentences = {QStringLiteral("we went to the park. "),
                                       QStringLiteral("over the hill. "),
                                       QStringLiteral("and home again.")};
        QString typed;
        for (int dictation = 0; dictation < 3; ++dictation) {
            mRig.journal.clear();
            mRig.view->clear();
            mRig.presenter->startDictation();
            QVERIFY_IN_LOOP(mEngine.running);
            emit mEngine.signalBegin();
            // Keys before the look has answered are what a composing
            // engine would keep.
            mEngine.say({QStringLiteral("we"), QStringLiteral("we went")}, sentences.at(0));
            QVERIFY_IN_LOOP_WITH_TIMEOUT(looked.size() == dictation + 1, TestTiming::ms(10000));
            QCOMPARE(looked.last().first().toString(), named);
            mEngine.say({QStringLiteral("over")}, sentences.at(1));
            mRig.presenter->stopLongDictation();
            mEngine.finish(sentences.at(2));
            QVERIFY(mRig.waitTyped());
            if (named.isEmpty()) {
                QCOMPARE(mRig.screen(), sentences.join(QString()));
                QVERIFY_IN_LOOP(mRig.view->actions().contains(QStringLiteral("toHideNoFocusView")));
            } else {
                // Nothing reached the engine: the whole dictation is in the box.
                QCOMPARE(mRig.typedStream(), QString());
                QCOMPARE(int(mRig.view->actions().count(told)), 1);
                QVERIFY_IN_LOOP_WITH_TIMEOUT(
                    mRig.view->actions().contains(
                        QStringLiteral("keepNotTyped(%1)").arg(sentences.join(QString()))),
                    TestTiming::ms(5000));
            }
            if (named.isEmpty())
                QVERIFY(mRig.view->actions().filter(QStringLiteral("showMessage")).isEmpty());
        }
        // No other input method was started, and ibus still serves the
        // session (its session ends with it).
        QVERIFY2(mMethod.running(), "ibus-daemon has ended");
        QCOMPARE(askBus(QStringLiteral("NameHasOwner"), QStringLiteral("org.fcitx.Fcitx5")),
                 QStringLiteral("false"));
        const QString owner =
            askBus(QStringLiteral("GetNameOwner"), QStringLiteral("org.freedesktop.IBus"));
        QVERIFY(!owner.isEmpty());
        QCOMPARE(askBus(QStringLiteral("GetConnectionUnixProcessID"), owner),
                 QString::number(mMethod.daemonPid()));
    }

    // The typing finds that keys did not come back from the input method
    // (it keeps them, or went away): the user is told once a dictation.
    void keysNotBackToldOnceADictation()
    {
        QVERIFY(mMethod.setEngine(QStringLiteral("xkb:us::eng")));
        mRig.newPresenter();
        const QString told =
            QStringLiteral("showMessage(%1)").arg(InputPresenter::keysNotBackText());
        for (int dictation = 1; dictation <= 2; ++dictation) {
            mRig.presenter->startDictation();
            QVERIFY_IN_LOOP(mEngine.running);
            emit mEngine.signalBegin();
            mEngine.say({QStringLiteral("we")}, QStringLiteral("we went. "));
            QVERIFY(mRig.waitTyped());
            for (int stall = 0; stall < 2; ++stall) {
                mRig.journal.keysNotBack = true;
                mEngine.say({}, QStringLiteral("on. "));
                QVERIFY(mRig.waitTyped());
            }
            mRig.presenter->stopLongDictation();
            mEngine.finish(QString());
            QCOMPARE(int(mRig.view->actions().count(told)), dictation);
        }
    }

private:
    FakeSpeechEngine mEngine;
    PresenterRig mRig;
    InputMethod mMethod;
};

VOXMIRA_TEST_MAIN(TestInputMethodNotice)
#include "tst_inputmethodnotice.moc"
