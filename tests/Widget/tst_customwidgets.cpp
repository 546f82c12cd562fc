/*
 * Plays scripted input on a text edit, a label and a push button, then compares one ordered log
 * with what the data row expects. events() builds the widget inside a Parent, connects it through
 * a record() overload, clears gLog and hands the script to play() step by step. Signals, base
 * handlers that should stay silent and key releases reaching the parent all append to gLog, so a
 * missing, extra or misplaced entry fails the row. A separate test follows a combo box through
 * opening and closing its popup and checks that its delegate dies with it.
 */
#include "TestMain.h"
#include "Widget/ComboBox.h"
#include "Widget/PushButton.h"
#include "Widget/TextEdit.h"
#include "Widget/label.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

// Everything the widget under test tells the outside, in order.
QStringList gLog;

// Receives the key releases the widget passes on.
class Parent : public QWidget
{
protected:
    // Qt offers a key event to the parent widget when the child ignores it, so an entry from here
    // shows that the widget under test let the release through.
    void keyReleaseEvent(QKeyEvent *event) override
    {
        // QTest sends separate events for the modifiers of a combination. Without this filter
        // "Shift+Return" would also log the release of Shift.
        const int key = event->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt
            && key != Qt::Key_Meta)
            gLog << QStringLiteral("parent release ") + QKeySequence(key).toString();
    }
};

// The base handlers that the widgets' filters must keep away.
class LoggedLabel : public label
{
public:
    using label::label;

protected:
    // Neither handler calls the base class; an entry from one of them means that the event was not
    // consumed before it got here.
    void enterEvent(QEvent *) override { gLog << QStringLiteral("enterEvent"); }
    void leaveEvent(QEvent *) override { gLog << QStringLiteral("leaveEvent"); }
};

class LoggedButton : public PushButton
{
public:
    using PushButton::PushButton;

protected:
    void enterEvent(QEvent *) override { gLog << QStringLiteral("enterEvent"); }
};

// These connections have no receiver object and last as long as the sender. events() makes a new
// widget for each row, so no connection carries over to the next one.
void record(TextEdit *edit)
{
    // The returned lambda keeps the bare pointer, not a copy of the text. That works for the
    // string literals passed below, which live as long as the program.
    auto log = [](const char *name) { return [name]() { gLog << QString::fromLatin1(name); }; };
    QObject::connect(edit, &TextEdit::signalEditFinish, log("signalEditFinish"));
    QObject::connect(edit, &TextEdit::signalEditSpaceKey, log("signalEditSpaceKey"));
    QObject::connect(edit, &TextEdit::signalEditEnterKey, log("signalEditEnterKey"));
    QObject::connect(edit, &TextEdit::signalSystemBackspaceKey, log("signalSystemBackspaceKey"));
    QObject::connect(edit, &TextEdit::signalSystemEnterKey, log("signalSystemEnterKey"));
    QObject::connect(edit, &TextEdit::signalSystemSpaceKey, log("signalSystemSpaceKey"));
    QObject::connect(edit, &TextEdit::signalEditMouseButtonRelease,
                     log("signalEditMouseButtonRelease"));
    // No row expects this signal, so if a script causes it, the comparison of the logs fails.
    QObject::connect(edit, &TextEdit::signalCursorMove, log("signalCursorMove"));
    QObject::connect(edit, &TextEdit::signalMouseLeftbuttonRelease, [](int pos) {
        gLog << QStringLiteral("signalMouseLeftbuttonRelease(%1)").arg(pos);
    });
}

void record(label *l)
{
    QObject::connect(l, &label::signalsMouseEnter,
                     [] { gLog << QStringLiteral("signalsMouseEnter"); });
    QObject::connect(l, &label::signalsMouseLeave,
                     [] { gLog << QStringLiteral("signalsMouseLeave"); });
    QObject::connect(l, &label::signalsMousePress,
                     [] { gLog << QStringLiteral("signalsMousePress"); });
    QObject::connect(l, &label::signalsMouseRelease,
                     [] { gLog << QStringLiteral("signalsMouseRelease"); });
}

// The button's own signals and those inherited from QPushButton share one log, which is what makes
// their relative order testable.
void record(PushButton *b)
{
    QObject::connect(b, &PushButton::signalsMouseLeftButtonPress,
                     [] { gLog << QStringLiteral("signalsMouseLeftButtonPress"); });
    QObject::connect(b, &PushButton::signalsMouseLeftButtonRelease,
                     [] { gLog << QStringLiteral("signalsMouseLeftButtonRelease"); });
    QObject::connect(b, &PushButton::signalsMouseEnter,
                     [] { gLog << QStringLiteral("signalsMouseEnter"); });
    QObject::connect(b, &QPushButton::pressed, [] { gLog << QStringLiteral("pressed"); });
    QObject::connect(b, &QPushButton::released, [] { gLog << QStringLiteral("released"); });
    QObject::connect(b, &QPushButton::clicked, [] { gLog << QStringLiteral("clicked"); });
}

// Plays one step of a script on the widget:
//   "Shift+Return"  press and release that key     "+Space" / "-Space"  press / release only
//   "*Space"        an auto-repeated press          "left@2" / "right@2" click at a caret position
//   "left" / "right"  click in the middle            "+left" / "-left"  press / release only
//   "enter" / "leave" / "enterChild"                 the pointer crossing the widget or a child
void play(QWidget *widget, const QString &step)
{
    // A QTextEdit takes mouse events on its viewport, so clicks go there. Key events and the
    // pointer crossings go to the widget itself.
    QWidget *target = widget;
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        target = edit->viewport();
    if (step == QLatin1String("enter") || step == QLatin1String("leave")) {
        QEvent event(step == QLatin1String("enter") ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(widget, &event);
        return;
    }
    // Needs a child widget named "child", which events() creates under the label and not under the
    // other two widgets.
    if (step == QLatin1String("enterChild")) {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(widget->findChild<QWidget *>(QStringLiteral("child")), &event);
        return;
    }
    // Just the first character is taken as the action: "+Ctrl+Space" becomes action '+' and name
    // "Ctrl+Space". Without a prefix the action stays a null QChar, matches none of the three
    // signs and ends in a full click.
    QString name = step;
    QChar action;
    if (name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('-'))
        || name.startsWith(QLatin1Char('*'))) {
        action = name.at(0);
        name.remove(0, 1);
    }
    // The comparison is case-sensitive: "left" is the mouse button, while "Left" falls through to
    // the arrow key below. "left@2" splits into "left" and "2".
    const QStringList mouse = name.split(QLatin1Char('@'));
    if (mouse.at(0) == QLatin1String("left") || mouse.at(0) == QLatin1String("right")) {
        const Qt::MouseButton button =
            mouse.at(0) == QLatin1String("left") ? Qt::LeftButton : Qt::RightButton;
        QPoint point = target->rect().center();
        // Turns a caret position into a pixel inside the viewport, the same coordinates the click
        // uses. It needs a QTextEdit and a position that exists in its text.
        if (mouse.size() == 2) {
            auto *edit = qobject_cast<QTextEdit *>(widget);
            QTextCursor cursor(edit->document());
            cursor.setPosition(mouse.at(1).toInt());
            point = edit->cursorRect(cursor).center();
        }
        if (action == QLatin1Char('+'))
            QTest::mousePress(target, button, Qt::NoModifier, point);
        else if (action == QLatin1Char('-'))
            QTest::mouseRelease(target, button, Qt::NoModifier, point);
        else
            QTest::mouseClick(target, button, Qt::NoModifier, point);
        return;
    }
    // The first entry of the sequence holds key and modifiers in one integer, and the masks below
    // part them: "Shift+Return" gives Key_Return and ShiftModifier.
    const int combined = QKeySequence::fromString(name, QKeySequence::PortableText)[0];
    const auto key = Qt::Key(combined & ~Qt::KeyboardModifierMask);
    auto modifiers = Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask);
    // "KeypadEnter" is a name of this script language, so the step is played again as "Enter" with
    // its prefix kept: "+KeypadEnter" has 12 characters, the name 11, and the one left over gives
    // "+Enter".
    if (name == QLatin1String("KeypadEnter"))
        return play(widget, step.left(step.size() - name.size()) + QStringLiteral("Enter"));
    // Key_Enter is the key of the number pad and Key_Return the main one, so the modifier that
    // goes with the pad is added here.
    if (key == Qt::Key_Enter)
        modifiers |= Qt::KeypadModifier;
    // QTest's key functions cannot mark an event as auto-repeated, so it is built by hand. Its
    // text is fixed to a blank, which makes this action fit for Space.
    if (action == QLatin1Char('*')) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral(" "), true);
        QApplication::sendEvent(widget, &press);
    } else if (action == QLatin1Char('+')) {
        QTest::keyPress(widget, key, modifiers);
    } else if (action == QLatin1Char('-')) {
        QTest::keyRelease(widget, key, modifiers);
    } else {
        QTest::keyClick(widget, key, modifiers);
    }
}

}  // namespace

class TestCustomWidgets : public QObject
{
    Q_OBJECT

private slots:
    void events_data();
    void events();
    void comboBoxRemembersThePopup();
};

// The values of a row must follow the order of the columns. Scripts are split at blanks, so one
// step can't contain a blank.
void TestCustomWidgets::events_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");  // the edit's text before the script
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("after");  // the edit's text after it

    // Label and button rows need a value for both text columns, but events() reads those columns
    // for a TextEdit alone.
    const QString any;
    // The letters arrive in lower case because the steps carry no Shift. The text ends without a
    // blank although the press and the release of Space are both reported.
    QTest::newRow("edit: space is swallowed, letters typed")
        << "TextEdit" << any << "A B Space C"
        << QStringList{"parent release A",     "parent release B",     "signalEditSpaceKey",
                       "signalSystemSpaceKey", "parent release Space", "parent release C"}
        << "abc";
    // The parent logs the key without its modifiers, hence "Return" and not "Shift+Return".
    QTest::newRow("edit: shifted Return inserts nothing")
        << "TextEdit"
        << "ab"
        << "Shift+Return"
        << QStringList{"signalEditEnterKey", "signalSystemEnterKey", "parent release Return"}
        << "ab";
    QTest::newRow("edit: keypad Enter inserts nothing")
        << "TextEdit"
        << "ab"
        << "KeypadEnter"
        << QStringList{"signalEditEnterKey", "signalSystemEnterKey", "parent release Enter"}
        << "ab";
    // Both steps are presses without a release, so neither signalSystemSpaceKey nor a parent entry
    // may follow.
    QTest::newRow("edit: Ctrl+Space and Alt+Space are swallowed too")
        << "TextEdit"
        << "ab"
        << "+Ctrl+Space +Alt+Space" << QStringList{"signalEditSpaceKey", "signalEditSpaceKey"}
        << "ab";
    QTest::newRow("edit: every auto-repeated Space is reported")
        << "TextEdit"
        << "ab"
        << "+Space *Space *Space -Space"
        << QStringList{"signalEditSpaceKey", "signalEditSpaceKey", "signalEditSpaceKey",
                       "signalSystemSpaceKey", "parent release Space"}
        << "ab";
    // Works because events() puts the caret at the end of the text first; at position 0 there
    // would be nothing to delete.
    QTest::newRow("edit: Backspace still deletes")
        << "TextEdit"
        << "abc"
        << "Backspace" << QStringList{"signalSystemBackspaceKey", "parent release Backspace"}
        << "ab";
    // The x must land behind the c, so the four arrows together have to leave the caret at the
    // end.
    QTest::newRow("edit: arrow releases stay inside, letter releases travel on")
        << "TextEdit"
        << "abc"
        << "Left Up Right Down X" << QStringList{"parent release X"} << "abcx";
    QTest::newRow("edit: left release reports the caret the press placed")
        << "TextEdit"
        << "abcdef"
        << "left@2"
        << QStringList{"signalEditMouseButtonRelease", "signalMouseLeftbuttonRelease(2)"}
        << "abcdef";
    QTest::newRow("edit: right release reports nothing") << "TextEdit"
                                                         << "abcdef"
                                                         << "right@2" << QStringList{} << "abcdef";

    // "enterEvent" and "leaveEvent" are absent from the expected log: the signals are sent, yet
    // the base handlers do not run.
    QTest::newRow("label: enter and leave are consumed")
        << "label" << any << "enter leave" << QStringList{"signalsMouseEnter", "signalsMouseLeave"}
        << any;
    QTest::newRow("label: a child's enter is not reported")
        << "label" << any << "enterChild" << QStringList{} << any;
    QTest::newRow("label: left press and release")
        << "label" << any << "left" << QStringList{"signalsMousePress", "signalsMouseRelease"}
        << any;
    QTest::newRow("label: right button reports nothing")
        << "label" << any << "right" << QStringList{} << any;

    QTest::newRow("button: enter is consumed")
        << "PushButton" << any << "enter" << QStringList{"signalsMouseEnter"} << any;
    QTest::newRow("button: leave is left to the button")
        << "PushButton" << any << "leave" << QStringList{} << any;
    QTest::newRow("button: own signals come before the button's")
        << "PushButton" << any << "+left -left"
        << QStringList{"signalsMouseLeftButtonPress", "pressed", "signalsMouseLeftButtonRelease",
                       "released", "clicked"}
        << any;
    QTest::newRow("button: right click reports nothing")
        << "PushButton" << any << "right" << QStringList{} << any;
}

void TestCustomWidgets::events()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(QString, after);

    Parent parent;
    parent.resize(300, 200);
    QWidget *subject = nullptr;
    TextEdit *edit = nullptr;
    // Text and caret are set before record() and before the log is cleared, so that signals from
    // the setup don't count.
    if (widget == QLatin1String("TextEdit")) {
        edit = new TextEdit(&parent);
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
        record(edit);
        subject = edit;
    } else if (widget == QLatin1String("label")) {
        // The unnamed child is found by type and then named, which is how the "enterChild" step
        // reaches it.
        auto *l = new LoggedLabel(&parent);
        new QWidget(l);
        l->findChild<QWidget *>()->setObjectName(QStringLiteral("child"));
        record(l);
        subject = l;
    } else {
        auto *b = new LoggedButton(&parent);
        record(b);
        subject = b;
    }
    subject->setGeometry(10, 10, 200, 100);
    // The window must be on screen before focus and caret rectangles can be relied on.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    subject->setFocus();

    // Showing and focusing may already have logged something; the comparison starts from here.
    gLog.clear();
    for (const QString &step : script.split(QLatin1Char(' ')))
        play(subject, step);
    QCOMPARE(gLog, log);
    if (edit)
        QCOMPARE(edit->toPlainText(), after);
}

void TestCustomWidgets::comboBoxRemembersThePopup()
{
    ComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QVERIFY(!combo.isPopupShown());
    combo.showPopup();
    QVERIFY(combo.isPopupShown());
    QVERIFY(combo.view()->isVisible());
    combo.hidePopup();
    QVERIFY(!combo.isPopupShown());
    // The flag must drop at once, while the view gets time to disappear, as closing a popup may
    // take a few turns of the event loop.
    QTRY_VERIFY(!combo.view()->isVisible());

    // Lives on the heap so that the test decides when it dies. The cast below proves that there
    // was a delegate, without which the null check at the end would show nothing.
    auto *styled = new ComboBox;
    styled->initDelegate();
    QPointer<QAbstractItemDelegate> delegate = styled->itemDelegate();
    QVERIFY(qobject_cast<QStyledItemDelegate *>(delegate.data()));
    // Released with the combo box, not left behind.
    delete styled;
    QVERIFY(delegate.isNull());
}

VOXMIRA_TEST_MAIN(TestCustomWidgets)
#include "tst_customwidgets.moc"
