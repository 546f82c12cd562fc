// Selecting text in another program: the triggers, the copy with the user's
// clipboard saved around it, the toolbar's buttons.
#include "FakeClipboardDesk.h"
#include "LogCapture.h"
#include "Platform/AppPaths.h"
#include "PresenterRig.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "WidgetPresenter/InputPresenter.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QFile>
#include <QSignalSpy>

using namespace InputHook;

namespace {
constexpr int kEnglish = 12;
constexpr int kSwahili = 40;
} // namespace

class TestSelectionTranslation : public QObject
{
    Q_OBJECT
    PresenterRig mRig;
    FakeClipboardDesk *mDesk = nullptr;

    void drag(int dx)
    {
        mRig.hook.mouse(WM_LBUTTONDOWN, 300, 300);
        mRig.hook.mouse(WM_LBUTTONUP, 300 + dx, 300);
    }
    void doubleClick(bool left = true)
    {
        const quintptr down = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        const quintptr up = left ? WM_LBUTTONUP : WM_RBUTTONUP;
        for (int i = 0; i < 2; ++i) {
            mRig.hook.mouse(down, 300, 300);
            mRig.hook.mouse(up, 300, 300);
        }
    }
    // Long enough for every path of the copy to have ended: the time-out,
    // five empty checks and the worker's restore.
    void settle() { QTest::qWait(1200); }
    int mCopiesBefore = 0;
    // Copy keys since the test began.
    int copyKeys() const { return mDesk->copies() - mCopiesBefore; }

private slots:
    void initTestCase()
    {
        QVERIFY(mRig.setUp());
        mDesk = new FakeClipboardDesk(&mRig.journal);
        ClipboardBackend::setInstanceForTest(mDesk);
        InputSynth::setInstanceForTest(mDesk);
    }
    void cleanupTestCase()
    {
        ClipboardBackend::setInstanceForTest(nullptr);
        InputSynth::setInstanceForTest(&mRig.journal);
        delete mDesk;
    }
    void init()
    {
        mDesk->setContent(FakeClipboardDesk::userContent());
        mDesk->selection = QStringLiteral("hello world");
        mDesk->copyDelayMs = 0;
        mCopiesBefore = mDesk->copies();
        mRig.newPresenter([](UserPreferences &p) {
            p.textTranslateMode = 1;
            p.textTranslateLanguage = kEnglish;
        });
    }
    void cleanup()
    {
        settle();
        mRig.dropPresenter();
    }

    // The copy step in every case leaves the user's clipboard whole.
    void copyStep_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("copyDelayMs");
        QTest::addColumn<int>("busyOpens");
        QTest::addColumn<int>("slowSaveMs");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("normal") << "hello world" << 0 << 0 << 0 << 1 << true << "onClipboardDataChange4: hello world";
        QTest::newRow("slow application") << "hello world" << 120 << 0 << 0 << 1 << true << "mTimerCheckClipboard  Text: hello world";
        QTest::newRow("save fails") << "hello world" << 0 << 35 << 0 << 0 << false << "超时, 复位剪切板...";
        QTest::newRow("save reports after the time-out") << "hello world" << 0 << 0 << 700 << 0 << false << "reported after the time-out";
        QTest::newRow("nothing selected") << "" << 0 << 0 << 0 << 1 << false << "mTimerCheckClipboard stop()";
        QTest::newRow("white space only") << " \t\n " << 0 << 0 << 0 << 1 << false << "mTimerCheckClipboard stop()";
    }
    void copyStep()
    {
        QFETCH(QString, selection);
        QFETCH(int, copyDelayMs);
        QFETCH(int, busyOpens);
        QFETCH(int, slowSaveMs);
        QFETCH(int, copies);
        QFETCH(bool, toolbar);
        QFETCH(QString, logLine);
        mDesk->selection = selection;
        mDesk->copyDelayMs = copyDelayMs;
        mDesk->setBusyOpens(busyOpens);
        mDesk->setSlowSaveMs(slowSaveMs);
        LogCapture log;
        drag(40);
        settle();
        QCOMPARE(copyKeys(), copies);
        QCOMPARE(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")), toolbar);
        QVERIFY2(!log.lines().filter(logLine).isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(mDesk->holdsUserContent());
    }

    // What must not touch the clipboard at all.
    void gates_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("translateMode");
        QTest::addColumn<bool>("gate");
        QTest::addColumn<bool>("copied");
        QTest::newRow("drag of 10 px") << "drag10" << true << true << true;
        QTest::newRow("drag of 9 px") << "drag9" << true << true << false;
        QTest::newRow("left double click") << "double" << true << true << true;
        QTest::newRow("right double click") << "rightdouble" << true << true << false;
        QTest::newRow("text translation off") << "drag10" << false << true << false;
        QTest::newRow("gate refuses") << "drag10" << true << false << false;
    }
    void gates()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, translateMode);
        QFETCH(bool, gate);
        QFETCH(bool, copied);
        if (!translateMode)
            mRig.setPreferences([](UserPreferences &p) { p.textTranslateMode = 0; });
        mRig.view->setAnswer(QStringLiteral("canShowPaddleWordsView"), gate);
        const int saves = mDesk->saves();
        if (gesture == QLatin1String("drag10"))
            drag(10);
        else if (gesture == QLatin1String("drag9"))
            drag(9);
        else
            doubleClick(gesture == QLatin1String("double"));
        settle();
        QCOMPARE(mDesk->saves() - saves, copied ? 1 : 0);
        QCOMPARE(copyKeys() > 0, copied);
        QCOMPARE(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")), copied);
        QVERIFY(mDesk->holdsUserContent());
    }

    void secondTriggerOnlyExtendsTheWait()
    {
        const int saves = mDesk->saves();
        mDesk->setSlowSaveMs(200);
        drag(40);
        QTest::qWait(100);
        drag(40);
        settle();
        QCOMPARE(mDesk->saves() - saves, 1);
        QVERIFY(mDesk->holdsUserContent());
    }

    void bubbleOpenTakesTextWithoutToolbar()
    {
        mRig.view->bubbleShown = true;
        drag(40);
        settle();
        QVERIFY(!mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        QVERIFY(mDesk->holdsUserContent());
        mRig.view->clear();
        mRig.presenter->onToShowTextTranslate();
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("setTextTranslateSourceText(hello world)")));
    }

    void reading_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("syntheses");
        QTest::addColumn<int>("errors");
        QTest::newRow("English") << kEnglish << 1 << 0;
        QTest::newRow("Swahili is not readable") << kSwahili << 0 << 1;
    }
    void reading()
    {
        QFETCH(int, row);
        QFETCH(int, syntheses);
        QFETCH(int, errors);
        mRig.setPreferences([row](UserPreferences &p) { p.textTranslateLanguage = row; });
        drag(40);
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        ZevazoVivTTS tts;
        ZevazoVivTTS::setInstanceForTest(&tts);
        QSignalSpy synthesis(&tts, &ZevazoVivTTS::speechSynthesis);
        QSignalSpy error(&tts, &ZevazoVivTTS::speechSynthesisError);
        mRig.presenter->onToStartTextReading(0);
        // Counted at once: the worker's own failure later is another report.
        const int heardSyntheses = synthesis.count();
        const int heardErrors = error.count();
        ZevazoVivTTS::setInstanceForTest(nullptr);
        QCOMPARE(heardSyntheses, syntheses);
        QCOMPARE(heardErrors, errors);
        if (syntheses) {
            QCOMPARE(synthesis.first().at(0).toString(), QStringLiteral("hello world"));
            QCOMPARE(synthesis.first().at(1).toString(), QStringLiteral("en"));
            QFile file(AppPaths::programDir() + QStringLiteral("/text.txt"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("hello world\n"));
        }
    }
};

VOXMIRA_TEST_MAIN(TestSelectionTranslation)
#include "tst_selectiontranslation.moc"
