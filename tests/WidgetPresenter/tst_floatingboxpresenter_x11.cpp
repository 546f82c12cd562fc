// The floating box's translation typed through XTest into a line edit of
// another process: the text arrives whole and in order while the GUI thread
// keeps running, also when the box itself held the focus as it sent.
#include "FakeHttpServer.h"
#include "Http/HttpManager.h"
#include "RecordingBoxView.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/NoFocusFollowPresenter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWindow>

namespace {

const QString kGooglePath = QStringLiteral("/translate_a/single");

// The longest time the event loop did not get to a short repeating timer.
class LoopProbe
{
public:
    LoopProbe()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(2);
        QObject::connect(&mTimer, &QTimer::timeout,
                         [this] { mLongest = qMax(mLongest, mSince.restart()); });
    }
    void start()
    {
        mLongest = 0;
        mSince.start();
        mTimer.start();
    }
    qint64 stop()
    {
        mTimer.stop();
        return qMax(mLongest, mSince.elapsed());
    }

private:
    QTimer mTimer;
    QElapsedTimer mSince;
    qint64 mLongest = 0;
};

}  // namespace

class TestFloatingBoxPresenterX11 : public QObject
{
    Q_OBJECT
    FakeHttpServer mHttp;
    QProcess mTarget;
    QByteArray mTargetWindow;
    RecordingBoxView *mView = nullptr;
    NoFocusFollowPresenter *mPresenter = nullptr;

    // A presenter whose result is translation, as the box holds it when sent.
    bool translated(const QString &translation)
    {
        mHttp.setReply(kGooglePath,
                       FakeReply::json("[[[\"" + translation.toUtf8() + "\",\"x\",null,null,1]]]"));
        QFile::remove(PreferencesUtils::preferencesFilePath());
        UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
        prefs.voiceTranslateMode = 1;
        prefs.voiceTranslateTargetLanguage = 15;  // French: Google
        prefs.isDelAllSign = 0;
        PreferencesUtils::getInstance()->setUserPreferences(prefs);
        mView = new RecordingBoxView;
        mPresenter = new NoFocusFollowPresenter(mView);
        mPresenter->translate(QStringLiteral("source"));
        return QTest::qWaitFor([this] { return mPresenter->isTranslateFinish(); },
                               TestTiming::ms(5000))
               && mPresenter->translateResult() == translation;
    }

private slots:
    void initTestCase()
    {
        const QString missing = TypingTarget::missing(QStringLiteral("to focus the target window"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        Sandbox::reset();
        QVERIFY(mHttp.listen());
        const QString port = QString::number(mHttp.port());
        Sandbox::writeServices({{"googleTranslateHost", mHttp.host()},
                                {"googleTranslatePort", port},
                                {"appServerHost", mHttp.host()},
                                {"appServerPort", port}});
        mHttp.setDefaultReply(FakeReply::json("{\"code\":1,\"msg\":\"ok\"}"));
        // The real pace.
        WinUtils::setTypingPauseForTest(10);
    }

    void init()
    {
        const QString failed =
            TypingTarget::start(mTarget, QStringLiteral(TYPING_TARGET), {}, &mTargetWindow);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanup()
    {
        delete mPresenter;
        mPresenter = nullptr;
        delete mView;
        mView = nullptr;
        if (mTarget.state() != QProcess::NotRunning) {
            mTarget.kill();
            mTarget.waitForFinished(2000);
        }
    }

    // 200 units of Chinese, new characters among them faster than the map
    // has spare key codes: seconds of typing, none of it on the GUI
    // thread's time.
    void longTranslationKeepsTheLoopRunning()
    {
        const QString text = TypingTarget::cjkHeavyText(200);
        QVERIFY(translated(text));
        // What the machine itself holds the loop up, with nothing typing.
        LoopProbe probe;
        probe.start();
        {
            QEventLoop idle;
            QTimer::singleShot(2000, &idle, &QEventLoop::quit);
            idle.exec();
        }
        const qint64 reference = probe.stop();
        probe.start();
        QElapsedTimer typing;
        typing.start();
        QTimer::singleShot(0, mPresenter, [this] { mPresenter->outputResult(); });
        const bool reached = TypingTarget::waitForTextInLoop(mTarget, text, 60000);
        const qint64 longest = probe.stop();
        const qint64 took = typing.elapsed();
        QVERIFY2(reached, "the translation never arrived whole");
        // Typed on the GUI thread's time it would hold it for seconds (over
        // 3 s here). What it holds it now is Qt reading each new key map the
        // backend makes: a few ms each on a quiet machine, up to about 60 on
        // a loaded one, which the bound leaves room for.
        qDebug().noquote() << QStringLiteral(
                                  "longest block %1 ms beside %2 ms idle; typed in %3 ms")
                                  .arg(longest)
                                  .arg(reference)
                                  .arg(took);
        QVERIFY2(longest < 100 + reference,
                 qPrintable(QStringLiteral("the GUI thread was held %1 ms (%2 ms idle)")
                                .arg(longest)
                                .arg(reference)));
        // On the typing pace, not in a burst the target could lose: the
        // first unit goes at once, so 200 units take 199 pauses.
        QVERIFY2(took >= 199 * WinUtils::typingPause(), qPrintable(QString::number(took)));
        const TypingTarget::Report report = TypingTarget::finishReport(mTarget);
        QVERIFY(report.ok);
        QCOMPARE(report.text, text);
        QVERIFY2(report.firstDisorder(text).isEmpty(), qPrintable(report.firstDisorder(text)));
    }

    // The box held the focus when it sent and hid: the text goes to the
    // window that gets the focus then, none of it to the box.
    void sentWhileTheBoxHeldTheFocus()
    {
        const QString text = QString::fromUtf8("你好，世界 café");
        QVERIFY(translated(text));
        QWindow box;
        box.resize(200, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(WinUtils::getInstance()->getForegroundWindowId(),
                                  quint64(box.winId()), TestTiming::ms(5000));

        mPresenter->outputResult();
        box.hide();
        // The window manager's part: the application gets the focus back
        // a little later.
        QProcess focus;
        QTimer::singleShot(100, &focus, [this, &focus] {
            focus.start(QStringLiteral("xdotool"),
                        {QStringLiteral("windowfocus"), QString::fromLatin1(mTargetWindow)});
        });
        QVERIFY2(TypingTarget::waitForTextInLoop(mTarget, text, 10000),
                 "the translation never arrived whole");
        focus.waitForFinished(TestTiming::ms(5000));
        QCOMPARE(TypingTarget::finishReport(mTarget).text, text);
    }
};

VOXMIRA_TEST_MAIN(TestFloatingBoxPresenterX11)
#include "tst_floatingboxpresenter_x11.moc"
