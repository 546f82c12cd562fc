// The shortcut capture field: which key presses it accepts, what it shows
// and reports, and what re-arms it.
#include "TestMain.h"
#include "Widget/LineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

// A misspelt name gives -2, which is no Qt key code and also differs from the -1 that a plain
// "activate" passes, so it cannot stand for a real key. "5" and "Kp5" share one code; sendKey()
// tells them apart by the modifier.
int keyOf(const QString &name)
{
    static const QHash<QString, int> keys = {
        {QStringLiteral("Control"), Qt::Key_Control},
        {QStringLiteral("Shift"), Qt::Key_Shift},
        {QStringLiteral("A"), Qt::Key_A},
        {QStringLiteral("B"), Qt::Key_B},
        {QStringLiteral("V"), Qt::Key_V},
        {QStringLiteral("F5"), Qt::Key_F5},
        {QStringLiteral("Menu"), Qt::Key_Menu},
        {QStringLiteral("5"), Qt::Key_5},
        {QStringLiteral("Kp5"), Qt::Key_5},
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Delete"), Qt::Key_Delete},
    };
    return keys.value(name, -2);
}

// sendEvent() delivers straight to the field and returns once it has handled the event, so no
// focus or event loop is needed and the event can live on the stack.
void sendKey(LineEdit &field, QEvent::Type type, const QString &name, bool autoRepeat)
{
    const Qt::KeyboardModifiers modifiers =
        name == QLatin1String("Kp5") ? Qt::KeypadModifier : Qt::NoModifier;
    // One-character names carry text as a typed key does: "A" sends "a". A plain QLineEdit would
    // insert it, which is what the row "editing keys never edit" relies on.
    const QString text = name.size() == 1 ? name.toLower() : QString();
    QKeyEvent event(type, keyOf(name), modifiers, text, autoRepeat);
    QApplication::sendEvent(&field, &event);
}

// Steps: "activate", "activate except <key>", "check <key>", "press <key>",
// "repeat <key>" (auto-repeated press), "release <key>", "left click", "right click".
void run(LineEdit &field, const QStringList &steps)
{
    // QFAIL leaves this helper but not capture(), which goes on to its comparisons with the
    // failure already recorded.
    for (const QString &step : steps) {
        // The key is the last word: "activate except Control" gives "Control". A step without a
        // blank gives the whole step, which the "activate" branch ignores.
        const QString arg = step.section(QLatin1Char(' '), -1);
        if (step == QLatin1String("activate"))
            field.activateCheckKey(true, -1, -1, -1);
        else if (step.startsWith(QLatin1String("activate except")))
            field.activateCheckKey(true, keyOf(arg), 0, 0);
        else if (step.startsWith(QLatin1String("check")))
            field.checkKey(keyOf(arg), 0, 0);
        else if (step.startsWith(QLatin1String("press")))
            sendKey(field, QEvent::KeyPress, arg, false);
        else if (step.startsWith(QLatin1String("repeat")))
            sendKey(field, QEvent::KeyPress, arg, true);
        else if (step.startsWith(QLatin1String("release")))
            sendKey(field, QEvent::KeyRelease, arg, false);
        else if (step == QLatin1String("left click"))
            QTest::mouseClick(&field, Qt::LeftButton);
        else if (step == QLatin1String("right click"))
            QTest::mouseClick(&field, Qt::RightButton);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

}  // namespace

// Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TestLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void capture_data();
    void capture();
    void inputMethodsOff();
    void keyNames_data();
    void keyNames();
};

void TestLineEdit::capture_data()
{
    QTest::addColumn<QString>("shownBefore");  // text the field holds first
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<int>("clears");

    const QString none;
    QTest::newRow("a fresh field ignores key presses")
        << none << QStringList{"press A", "press B"} << none << QList<int>{} << 0;
    QTest::newRow("activated, Control is taken once")
        << none << QStringList{"activate", "press Control", "repeat Control", "repeat Control"}
        << QStringLiteral("Control") << QList<int>{Qt::Key_Control} << 0;
    // A press of the excluded key must leave the field armed, or the Shift after it would be lost.
    QTest::newRow("a key another field holds is ignored")
        << none
        << QStringList{"activate except Control", "press Control", "release Control", "press Shift"}
        << QStringLiteral("Shift") << QList<int>{Qt::Key_Shift} << 0;
    // The key is still reported though it has no name to show, so an empty text does not mean that
    // nothing was taken.
    QTest::newRow("a key missing from the table empties the text")
        << QStringLiteral("F5") << QStringList{"activate", "press Menu"} << none
        << QList<int>{Qt::Key_Menu} << 0;
    QTest::newRow("keypad 5 is the 5 key") << none << QStringList{"activate", "press Kp5"}
                                           << QStringLiteral("5") << QList<int>{Qt::Key_5} << 0;
    // The release re-arms the field but keeps A excluded, so the reports are A, then B.
    QTest::newRow("after A is released, A again is ignored and B taken")
        << none << QStringList{"activate", "press A", "release A", "press A", "press B"}
        << QStringLiteral("B") << QList<int>{Qt::Key_A, Qt::Key_B} << 0;
    // The first release of A re-arms for B. The second is not the release of the key just taken,
    // so the field stays disarmed and Shift is dropped.
    QTest::newRow("the same release does not re-arm twice")
        << none
        << QStringList{"activate", "press A", "release A", "press B", "release A", "press Shift"}
        << QStringLiteral("B") << QList<int>{Qt::Key_A, Qt::Key_B} << 0;
    QTest::newRow("editing keys never edit")
        << QStringLiteral("F5")
        << QStringList{"press Backspace", "press Delete", "press V", "press A"}
        << QStringLiteral("F5") << QList<int>{} << 0;
    // Shift is taken without an "activate" step, so the click itself arms the field; the clear
    // signal comes once.
    QTest::newRow("a left click empties and re-arms")
        << QStringLiteral("F5") << QStringList{"left click", "press Shift"}
        << QStringLiteral("Shift") << QList<int>{Qt::Key_Shift} << 1;
    QTest::newRow("a right click changes nothing")
        << QStringLiteral("F5") << QStringList{"right click", "press A"} << QStringLiteral("F5")
        << QList<int>{} << 0;
    // Checking Control after arming excludes that key without disarming, so A is still taken.
    QTest::newRow("check keeps the state but excludes")
        << none << QStringList{"activate", "check Control", "press Control", "press A"}
        << QStringLiteral("A") << QList<int>{Qt::Key_A} << 0;
}

void TestLineEdit::capture()
{
    QFETCH(QString, shownBefore);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QList<int>, reported);
    QFETCH(int, clears);

    LineEdit field;
    field.setText(shownBefore);
    field.show();
    // The spies start after setText() and show(), so they count just what the steps cause.
    QSignalSpy next(&field, &LineEdit::signalNextShortcut);
    QSignalSpy cleared(&field, &LineEdit::signalClearShortcut);
    run(field, steps);
    QCOMPARE(field.text(), text);
    QList<int> got;
    for (const QList<QVariant> &args : next)
        got << args.at(0).toInt();
    QCOMPARE(got, reported);
    QCOMPARE(cleared.count(), clears);
}

// An input method may take key presses to compose text, and the field would then not see them as
// plain keys.
void TestLineEdit::inputMethodsOff()
{
    LineEdit field;
    QVERIFY(!field.testAttribute(Qt::WA_InputMethodEnabled));
}

void TestLineEdit::keyNames_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("control") << int(Qt::Key_Control) << QStringLiteral("Control");
    QTest::newRow("win") << int(Qt::Key_Meta) << QStringLiteral("Win");
    QTest::newRow("f24") << int(Qt::Key_F24) << QStringLiteral("F24");
    QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << QStringLiteral(";");
    // A key without a name gives an empty string, not a placeholder; capture() shows the same with
    // Menu.
    QTest::newRow("none") << int(Qt::Key_Menu) << QString();
}

void TestLineEdit::keyNames()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QCOMPARE(LineEdit::getKeyName(key), name);
}

VOXMIRA_TEST_MAIN(TestLineEdit)
#include "tst_lineedit.moc"
