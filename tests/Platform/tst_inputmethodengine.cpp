// Which engine of the desktop's input method takes typed keys: what the
// tools print, and a real ibus switched to a pinyin engine and back.

#include "InputMethodSession.h"
#include "TestMain.h"
#include "TestTiming.h"

#include "Platform/InputMethodEngine.h"

#include <QSignalSpy>

// The rows of printed() hand texts as the tools print them straight to composingIbus and
// composingFcitx5, so no process is needed there. An empty result stands for keys that no engine
// composes. aRealIbus takes the longer way: lookWith() makes a fresh InputMethodEngine, points it
// at an ibus through the environment and waits for its looked signal.
class TestInputMethodEngine : public QObject
{
    Q_OBJECT

private:
    // What a look names, with ibus reached at address (none: no ibus).
    static QString lookWith(const QString &address)
    {
        // The address travels in the process environment, so it is set before look() and removed
        // only after the wait; a later look then does not inherit it.
        qputenv("IBUS_ADDRESS", address.toUtf8());
        InputMethodEngine engine;
        QSignalSpy looked(&engine, &InputMethodEngine::looked);
        engine.look();
        // wait() counts only signals that arrive while it runs, so the answer has to come through
        // the event loop and not from inside look().
        const bool answered = looked.wait(TestTiming::ms(10000));
        qunsetenv("IBUS_ADDRESS");
        // A timeout gets a text of its own. As an empty string it would equal the answer for "no
        // engine" and pass the comparisons with QString().
        return answered ? looked.first().first().toString() : QStringLiteral("<no answer>");
    }

private slots:
    void printed_data()
    {
        QTest::addColumn<QString>("tool");
        // Only the ibus rows use ok and only the fcitx5 rows use state; the other column is a
        // filler.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("composing");
        QTest::newRow("ibus, pinyin")
            << "ibus" << true << QByteArray() << QByteArray("libpinyin\n") << "libpinyin";
        QTest::newRow("ibus, a keyboard layout")
            << "ibus" << true << QByteArray() << QByteArray("xkb:us::eng\n") << QString();
        // The tool failed here, so what it printed is a message and must not be taken for an
        // engine's name.
        QTest::newRow("ibus, no engine set")
            << "ibus" << false << QByteArray() << QByteArray("No engine is set.\n") << QString();
        QTest::newRow("ibus, nothing printed")
            << "ibus" << true << QByteArray() << QByteArray() << QString();
        QTest::newRow("fcitx5, pinyin active")
            << "fcitx5" << true << QByteArray("2\n") << QByteArray("pinyin\n") << "pinyin";
        // The same name as in the row before, with state 1 instead of 2: the state alone turns
        // "pinyin" into an empty result.
        QTest::newRow("fcitx5, pinyin inactive")
            << "fcitx5" << true << QByteArray("1\n") << QByteArray("pinyin\n") << QString();
        QTest::newRow("fcitx5, a keyboard layout active")
            << "fcitx5" << true << QByteArray("2\n") << QByteArray("keyboard-us\n") << QString();
        QTest::newRow("fcitx5 not running")
            << "fcitx5" << true << QByteArray("0\n") << QByteArray() << QString();
    }
    void printed()
    {
        QFETCH(QString, tool);
        QFETCH(bool, ok);
        QFETCH(QByteArray, state);
        QFETCH(QByteArray, name);
        QFETCH(QString, composing);
        if (tool == QLatin1String("ibus"))
            QCOMPARE(InputMethodEngine::composingIbus(ok, name), composing);
        else
            QCOMPARE(InputMethodEngine::composingFcitx5(state, name), composing);
    }

    // The user switches ibus to pinyin and back to a keyboard layout; with
    // no ibus to reach nothing is named.
    void aRealIbus()
    {
        const QString missing = inputMethodMissing(true);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        // An ibus that cannot be reached must still give an answer, and an empty one; a look that
        // never answers fails here with the placeholder text.
        QCOMPARE(lookWith(QStringLiteral("unix:abstract=/voxmira-test/no-ibus")), QString());
        InputMethod method;
        const QString failed = method.start(nullptr);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(lookWith(method.address()), QString());
        QVERIFY(method.setEngine(QStringLiteral("libpinyin")));
        QCOMPARE(lookWith(method.address()), QStringLiteral("libpinyin"));
        // Going back to a layout shows that a look reports the present engine and not the last one
        // that composed.
        QVERIFY(method.setEngine(QStringLiteral("xkb:us::eng")));
        QCOMPARE(lookWith(method.address()), QString());
    }
};

VOXMIRA_TEST_MAIN(TestInputMethodEngine)
#include "tst_inputmethodengine.moc"
