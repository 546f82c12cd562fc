#include "Platform/InputSynth.h"
#include "Platform/InputSynthJournal.h"
#include "Platform/NativeWindowStyle.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>

namespace {

// Notes that a mouse release reached the widget it watches.
class ReleaseSeen : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            seen = true;
        return false;
    }
};

}  // namespace

// The keyboard on a real X display, clicked with the real pointer, typing
// into a line edit of another process that keeps the focus throughout.
class TestSoftKeyboardX11 : public QObject
{
    Q_OBJECT
    QProcess mTarget;
    QByteArray mTargetWindow;
    SoftKeyboardDialog1600 *mKeyboard = nullptr;

    static bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(5000) || tool.exitCode() != 0)
            return false;
        if (output)
            *output = tool.readAllStandardOutput().trimmed();
        return true;
    }

    QByteArray focusedWindow()
    {
        QByteArray id;
        return xdotool({QStringLiteral("getwindowfocus")}, &id) ? id : QByteArray();
    }

    // A click of the real pointer, as short as the system makes it.
    void click(const QString &name)
    {
        auto *widget = mKeyboard->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        ReleaseSeen released;
        widget->installEventFilter(&released);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
        // The press and release arrive and the typed text goes out.
        QTRY_VERIFY_WITH_TIMEOUT(released.seen, TestTiming::ms(5000));
        auto *typing = mKeyboard->findChild<TypingQueue *>();
        QVERIFY(typing);
        QTRY_VERIFY_WITH_TIMEOUT(typing->isIdle(), TestTiming::ms(5000));
    }

    // The target's text once it holds expected (or a fault keeps it from it).
    QString finish(const QString &expected)
    {
        TypingTarget::waitForText(mTarget, expected, 5000);
        return TypingTarget::finish(mTarget);
    }

private slots:
    void initTestCase()
    {
        const QString missing =
            TypingTarget::missing(QStringLiteral("for the pointer and the focus"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    void init()
    {
        const QString failed =
            TypingTarget::start(mTarget, QStringLiteral(TYPING_TARGET), {}, &mTargetWindow);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        // The pointer starts away from where the keyboard will be.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("700")}));
        mKeyboard = new SoftKeyboardDialog1600;
        mKeyboard->move(420, 300);
        mKeyboard->show();
        QVERIFY(QTest::qWaitForWindowExposed(mKeyboard));
        QCOMPARE(focusedWindow(), mTargetWindow);
    }
    void cleanup()
    {
        delete mKeyboard;
        mKeyboard = nullptr;
        if (mTarget.state() != QProcess::NotRunning) {
            mTarget.kill();
            mTarget.waitForFinished(2000);
        }
    }

    void typesIntoTheFocusedWindow()
    {
        // Once the pointer has been over the keyboard, its window carries the style.
        const quint64 native = quint64(mKeyboard->winId());
        QVERIFY(!NativeWindowStyle::instance()->hasNoActivateStyle(native));
        click(QStringLiteral("mButton01"));
        QVERIFY(NativeWindowStyle::instance()->hasNoActivateStyle(native));
        click(QStringLiteral("mButton24"));
        click(QStringLiteral("mCheckChangeSignOnOff"));
        QVERIFY(mKeyboard->findChild<QCheckBox *>(QStringLiteral("mCheckChangeSignOnOff"))
                    ->isChecked());
        click(QStringLiteral("mButton01"));
        click(QStringLiteral("mButton29"));
        click(QStringLiteral("mButtonPreviousSign"));
        click(QStringLiteral("mButton27"));
        click(QStringLiteral("mButtonSpace"));
        click(QStringLiteral("mButtonBackspace"));
        click(QStringLiteral("mButtonNextSign"));
        click(QStringLiteral("mButton10"));

        QCOMPARE(focusedWindow(), mTargetWindow);
        QVERIFY(!mKeyboard->isActiveWindow());
        QVERIFY(QGuiApplication::focusWindow() != mKeyboard->windowHandle());
        QCOMPARE(finish(QString::fromUtf8("。…….+@'")), QString::fromUtf8("。…….+@'"));
    }

    // The undo key is the focused application's own Ctrl+Z.
    void undoesInTheFocusedWindow()
    {
        click(QStringLiteral("mButton02"));
        click(QStringLiteral("mButtonSpace"));
        // The target holds the two before the undo goes out, so an empty
        // text after it is the undo's.
        QVERIFY(TypingTarget::waitForText(mTarget, QString::fromUtf8("， "), 5000));
        click(QStringLiteral("mButtonReturnLast"));
        QCOMPARE(focusedWindow(), mTargetWindow);
        QCOMPARE(finish(QString()), QString());
    }
};

VOXMIRA_TEST_MAIN(TestSoftKeyboardX11)
#include "tst_softkeyboard_x11.moc"
