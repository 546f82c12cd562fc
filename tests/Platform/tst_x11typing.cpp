#include "Platform/DesktopWindows.h"
#include "Platform/InputSynth.h"
#include "Platform/InputSynthJournal.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/WinUtils.h"

#include <QElapsedTimer>
#include <QProcess>

// Types through XTest into a line edit of another process and reads back
// what arrived.
class TestX11Typing : public QObject
{
    Q_OBJECT
    QProcess mTarget;

    QString finish() { return TypingTarget::finish(mTarget); }

private slots:
    void initTestCase()
    {
        const QString missing = TypingTarget::missing(QStringLiteral("to focus the target window"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        WinUtils::setTypingPauseForTest(10);
    }

    void init()
    {
        mTarget.setProgram(QStringLiteral(TYPING_TARGET));
        // Stalls of 120 ms: a dozen characters queue behind each.
        if (QByteArray(QTest::currentTestFunction()) == "keepsEveryCharacterUnderLoad")
            mTarget.setArguments(
                {QStringLiteral("--busy"), QStringLiteral("120"), QStringLiteral("250")});
        else
            mTarget.setArguments({});
        mTarget.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mTarget.start();
        QVERIFY(mTarget.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += mTarget.readAllStandardOutput()).contains("window:"),
                                 10000);
        const int at = output.indexOf("window:") + 7;
        const QByteArray id = output.mid(at, output.indexOf('\n', at) - at).trimmed();
        // No window manager runs under Xvfb: focus the window ourselves.
        QProcess focus;
        focus.start(QStringLiteral("xdotool"),
                    {QStringLiteral("windowfocus"), QString::fromLatin1(id)});
        QVERIFY2(focus.waitForFinished(5000) && focus.exitCode() == 0,
                 "xdotool windowfocus failed");
        QTRY_VERIFY_WITH_TIMEOUT((output += mTarget.readAllStandardOutput()).contains("ready"),
                                 10000);
    }
    void cleanup()
    {
        if (mTarget.state() != QProcess::NotRunning) {
            mTarget.kill();
            mTarget.waitForFinished(2000);
        }
    }

    void typesIntoOtherProcess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << "Hello, world 42" << 0 << "Hello, world 42";
        QTest::newRow("cjk and latin-1")
            << QString::fromUtf8("你好世界 café") << 0 << QString::fromUtf8("你好世界 café");
        QTest::newRow("backspaces correct") << "abcdef" << 3 << "abc";
    }
    void typesIntoOtherProcess()
    {
        QFETCH(QString, text);
        QFETCH(int, backspaces);
        QFETCH(QString, expected);
        WinUtils *win = WinUtils::getInstance();
        win->sendUnicodeString(text);
        for (int i = 0; i < backspaces; ++i)
            win->pressBackspace();
        QTest::qWait(100);
        QCOMPARE(finish(), expected);
    }

    // The pause between units is the whole pacing: typing itself adds
    // well under a few milliseconds per character.
    void pacesByThePauseAlone()
    {
        const QString text = QStringLiteral("pacing check 0123456789 abcdefghijklmno");
        // The pauses alone, measured now, so a loaded machine's late wake-ups
        // count on both sides.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < text.size(); ++i)
            QThread::msleep(10);
        const qint64 paced = timer.restart();
        WinUtils::getInstance()->sendUnicodeString(text);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(finish(), text);
        QVERIFY2(elapsed < paced + 4 * text.size(),
                 qPrintable(QStringLiteral("%1 units took %2 ms, their pauses %3 ms")
                                .arg(text.size())
                                .arg(elapsed)
                                .arg(paced)));
    }

    void keepsEveryCharacterUnderLoad()
    {
        QString text;
        const QString pieces =
            QString::fromUtf8("The quick brown fox, 你好世界, café ÄÖÜ 0123456789; ");
        while (text.size() < 200)
            text += pieces;
        text.truncate(200);
        WinUtils::getInstance()->sendUnicodeString(text);
        QTest::qWait(TestTiming::ms(100));
        QCOMPARE(finish(), text);
    }

    void foregroundIsTheTarget()
    {
        QCOMPARE(WinUtils::getInstance()->getForegroundClassName(),
                 QStringLiteral("voxmiraTypingTarget"));
        QVERIFY(!WinUtils::getInstance()->isForegroundFullScreen());
        // X has no caret other clients can ask for.
        QCOMPARE(WinUtils::getInstance()->getCaretPos(), QPoint(0, 0));
        finish();
    }
};

VOXMIRA_TEST_MAIN(TestX11Typing)
#include "tst_x11typing.moc"
