/*
 * Drives the translation bubble through its own widgets and checks what the user would see, what
 * is stored and what goes out over HTTP. initTestCase() points the service settings at a loopback
 * server once; init() then builds a new speech object, toolbar and bubble for each test, and
 * cleanup() removes them in the opposite order. A source text set on the bubble leads to a
 * request, and the canned reply ends up in the target pane. Requests, notices and animations run
 * on timers, so many checks wait for a state instead of reading it at once.
 */
#include "FakeHttpServer.h"
#include "FakeScreens.h"
#include "FastIntervals.h"
#include "Http/HttpManager.h"
#include "Platform/MediaPlayerFake.h"
#include "Sandbox.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/TextTranslateDialog1600Form.h"
#include "WidgetPresenter/TextTranslatePresenter.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {
const QString kGoogle = QStringLiteral("/translate_a/single");
// Rows of the bubble's language list; the same number is what the preferences store. In the tests
// below row 12 reaches the speech signal as "en", and row 24 goes out in a request as "ja".
constexpr int kEnglish = 12;
constexpr int kJapanese = 24;
constexpr int kSwahili = 40;
// The copy notice shows a tick of this after the copy and clears a tick later.
constexpr int kCopyNoticeTickMs = 1000;
}  // namespace

// The translation bubble with its presenter against a loopback Google
// translation and the shared speech player over a fake media player.
class TestTextTranslateDialog : public QObject
{
    Q_OBJECT
    FakeHttpServer mServer;
    // The test owns these objects. The speech object and the toolbar are also registered as shared
    // instances, so cleanup() has to take back the registration as well as delete them.
    ZevazoVivTTS *mTts = nullptr;
    PaddleWordsDialog1600 *mBar = nullptr;
    TextTranslateDialog1600 *mBubble = nullptr;
    // Empty except in the two copy tests, where it has to exist before the bubble is built.
    std::unique_ptr<FastIntervals> mFast;

    Ui::TextTranslateDialog1600 *ui() const { return mBubble->form(); }
    QString status() const { return ui()->mLabelShow->text(); }
    // Reads the preference and not the combo box, so a test can tell a stored choice from one that
    // is only displayed.
    int storedRow()
    {
        return PreferencesUtils::getInstance()->getUserPreferences().textTranslateLanguage;
    }
    QList<RecordedRequest> translations() const { return mServer.requestsTo(kGoogle); }
    // Puts an item straight into the speech queue, so playback can be under way without a
    // synthesis request.
    void startPlaying()
    {
        mTts->queue()->resume();
        mTts->queue()->add("audio");
    }

private slots:
    // The server has to listen first, because its port goes into the service settings. The default
    // reply covers paths for which no test sets a reply of its own, and the player factory is in
    // place before init() makes the first speech object.
    void initTestCase()
    {
        QVERIFY(mServer.listen());
        Sandbox::writeServices(
            {{QStringLiteral("googleTranslateHost"), mServer.host()},
             {QStringLiteral("googleTranslatePort"), QString::number(mServer.port())},
             {QStringLiteral("appServerHost"), mServer.host()},
             {QStringLiteral("appServerPort"), QString::number(mServer.port())}});
        mServer.setDefaultReply(FakeReply::json(R"({"code":1})"));
        MediaPlayer::setFactoryForTest([] { return new FakeMediaPlayer; });
    }
    void init()
    {
        // Each test starts without the file the previous one left. The preferences are then read,
        // changed in one field and written back whole, so the other fields keep the values they
        // were read with.
        QFile::remove(PreferencesUtils::preferencesFilePath());
        UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
        prefs.textTranslateLanguage = kEnglish;
        PreferencesUtils::getInstance()->setUserPreferences(prefs);
        mServer.clearRequests();
        // The translation comes first in the innermost array and the source text second. The tags
        // in it let the tests see that a translation is kept as plain text, both in the pane and
        // on the clipboard.
        mServer.setReply(kGoogle, FakeReply::json(R"([[["<i>Hallo</i>","hello"]]])"));
        mTts = new ZevazoVivTTS;
        ZevazoVivTTS::setInstanceForTest(mTts);
        mBar = new PaddleWordsDialog1600;
        PaddleWordsDialog1600::setInstanceForTest(mBar);
        // The copy notice's tests run its clock faster; the windows read it
        // as they are made.
        const QByteArray function = QTest::currentTestFunction();
        if (function == "copyStatus" || function == "copyWithEmptyTargetDoesNothing")
            mFast = std::make_unique<FastIntervals>(0.4);
        // Built last, once the speech object and the toolbar are registered, the stored row is
        // English and any faster clock is running.
        mBubble = new TextTranslateDialog1600;
    }
    void cleanup()
    {
        mFast.reset();
        // The bubble goes first, while the toolbar and the speech object still exist. Each of
        // those two is unregistered before its deletion, so the shared pointer never refers to a
        // deleted object.
        delete mBubble;
        PaddleWordsDialog1600::setInstanceForTest(nullptr);
        delete mBar;
        ZevazoVivTTS::setInstanceForTest(nullptr);
        delete mTts;
    }

    void window()
    {
        QCOMPARE(mBubble->windowTitle(), QStringLiteral("Voxmira"));
        // Qt adds the window type of a top-level widget itself.
        QCOMPARE(int(mBubble->windowFlags() & ~Qt::WindowType_Mask),
                 0x42800 | Qt::WindowDoesNotAcceptFocus);
        QVERIFY(mBubble->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(ui()->mComboTextTranslateLanguage->count(), 47);
        QCOMPARE(ui()->mComboTextTranslateLanguage->currentIndex(), kEnglish);
        QVERIFY(mBubble->isViewHidden());
    }

    // Where the toolbar was shown, in the work area of that point's screen.
    void placement_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("corner");
        const QString one = QStringLiteral("one screen");
        // The bubble is 380 x 300, and near the top or left its corner stays one bubble size
        // inside the work area: x = 100 becomes 380 and y = 50 becomes 300.
        QTest::newRow("near the top left") << one << QPoint(100, 50) << QPoint(380, 300);
        // At the right and bottom the whole bubble has to fit: 1540 + 380 = 1920 and 740 + 300 =
        // 1040.
        QTest::newRow("near the bottom right") << one << QPoint(1800, 900) << QPoint(1540, 740);
        QTest::newRow("in the middle") << one << QPoint(600, 500) << QPoint(600, 500);
        QTest::newRow("second screen") << "two screens" << QPoint(2500, 500) << QPoint(2500, 500);
        QTest::newRow("second screen, near its bottom right")
            << "two screens" << QPoint(3150, 950) << QPoint(2820, 684);
        // The left margin counts from the edge of the second screen, not from the desktop's
        // origin: 1920 + 380 = 2300.
        QTest::newRow("second screen, near its left edge")
            << "two screens" << QPoint(2000, 500) << QPoint(2300, 500);
        QTest::newRow("task bar at the top, near it")
            << "task bar at the top" << QPoint(600, 100) << QPoint(600, 340);
        QTest::newRow("panel on the left, near it")
            << "panel on the left" << QPoint(100, 500) << QPoint(444, 500);
        // Coordinates may be negative. The right edge of this screen is at 0, so x = -200 moves to
        // -380 for the bubble to fit.
        QTest::newRow("screen left of the primary, near its bottom right")
            << "screen left of the primary" << QPoint(-200, 700) << QPoint(-380, 524);
    }
    void placement()
    {
        QFETCH(QString, desktop);
        QFETCH(QPoint, point);
        QFETCH(QPoint, corner);
        WinUtils::setScreensForTest(FakeScreens::named(desktop));
        // The toolbar takes its point from this faked cursor when it is shown. The cursor is
        // released before the bubble appears, so the bubble can only be using the point the
        // toolbar kept. The hook receives the address of a local variable, so it must be reset
        // before this function ends.
        PaddleWordsDialog1600::setCursorPosForTest(&point);
        mBar->toShow();
        mBar->hide();
        PaddleWordsDialog1600::setCursorPosForTest(nullptr);
        mBubble->toShow();
        // The fake screens are dropped before the comparison, because a failed QCOMPARE returns at
        // once and would leave them in place for the following tests.
        WinUtils::setScreensForTest({});
        QCOMPARE(mBubble->pos(), corner);
    }

    void paneHeights_data()
    {
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("t");
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        // Where no change is expected the last two columns are not compared, so their zeros carry
        // no meaning.
        QTest::newRow("one line, empty target") << 30 << 20 << false << 0 << 0;
        QTest::newRow("short source") << 50 << 200 << false << 0 << 0;
        QTest::newRow("short target") << 100 << 50 << false << 0 << 0;
        QTest::newRow("both in range") << 100 << 100 << true << 100 << 100;
        QTest::newRow("tall target") << 100 << 200 << true << 100 << 134;
        QTest::newRow("source of 138") << 138 << 100 << true << 134 << 100;
        // These rows pin the limits. A height of 50 in either pane means no change, while 51 is
        // enough. A source of 137 is kept as it is, but 138 drops to the cap of 134.
        QTest::newRow("source of 137") << 137 << 51 << true << 137 << 51;
    }
    void paneHeights()
    {
        QFETCH(int, s);
        QFETCH(int, t);
        QFETCH(bool, change);
        QFETCH(int, source);
        QFETCH(int, target);
        int gotS = 0;
        int gotT = 0;
        // The function reports through its result whether the panes should change at all; the two
        // heights are checked only when it says yes.
        QCOMPARE(TextTranslateDialog1600::paneHeights(s, t, &gotS, &gotT), change);
        if (change) {
            QCOMPARE(gotS, source);
            QCOMPARE(gotT, target);
        }
    }

    // The panes and the rest of the bubble move together, at 5 ms a pixel.
    void resize_data()
    {
        QTest::addColumn<int>("fromS");
        QTest::addColumn<int>("fromT");
        QTest::addColumn<int>("toS");
        QTest::addColumn<int>("toT");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("height");
        // Duration counts the pixels of both panes, whichever way they move: 30 + 64 = 94 pixels,
        // times 5 ms, gives 470. The bubble grows from 300 by the same 94 to 394.
        QTest::newRow("grow from the default") << 70 << 70 << 100 << 134 << 470 << 394;
        QTest::newRow("both to 100") << 70 << 70 << 100 << 100 << 300 << 360;
        // Shrinking takes time too: 74 + 44 = 118 pixels give 590 ms. The final height depends
        // only on the end state, 300 + (60 - 70) + (90 - 70) = 310.
        QTest::newRow("shrink from the cap") << 134 << 134 << 60 << 90 << 590 << 310;
    }
    void resize()
    {
        QFETCH(int, fromS);
        QFETCH(int, fromT);
        QFETCH(int, toS);
        QFETCH(int, toT);
        QFETCH(int, duration);
        QFETCH(int, height);
        // A new bubble has both panes at 70, so only a row with another start needs this first
        // resize. Its duration is of no interest here, only that it is not negative.
        if (fromS != 70 || fromT != 70)
            QCOMPARE(mBubble->resizePanes(fromS, fromT) >= 0, true);
        QTRY_COMPARE(ui()->mTextEditTarget->height(), fromT);
        const int targetTop = ui()->mTextEditTarget->y();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(mBubble->resizePanes(toS, toT), duration);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->mTextEditTarget->height(), toT, duration + 1000);
        // A tenth of the time is allowed for timers that finish early, so 470 ms must take at
        // least 423. Without this check a jump straight to the final size would pass.
        QVERIFY(clock.elapsed() >= duration * 9 / 10);
        // Both panes' animations end together; under load either may take the last step first.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->mTextEditSource->height(), toS, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->mTextEditTarget->y(), targetTop + toS - fromS, 1000);
        // The separator sits at 135 while the source pane is 70 high and moves with that pane
        // alone: a source of 100 puts it at 165.
        QCOMPARE(ui()->line->y(), 135 + (toS - 70));
        QCOMPARE(mBubble->height(), height);
        QCOMPARE(ui()->Bg->height(), height - 38);
        // The edit button lies above the moving part and must not shift.
        QCOMPARE(ui()->mButtonEdit->pos(), QPoint(320, 8));
    }

    // A selection arrives: shown as plain text, placed at the toolbar's
    // point, "Translating..." only once a second has passed unanswered.
    void newText()
    {
        FakeReply slow = FakeReply::json(R"([[["<i>Hallo</i>","hello"]]])");
        // The held-back reply leaves time for the waiting notice to be seen before the translation
        // replaces it.
        slow.delayMs = 600;
        mServer.setReply(kGoogle, slow);
        // The markup has to survive as typed characters; a pane that read it as rich text would
        // lose the tags.
        mBubble->setSourceText(QStringLiteral("<b>hello</b>"));
        QVERIFY(mBubble->isVisible());
        QCOMPARE(mBubble->getSourceText(), QStringLiteral("<b>hello</b>"));
        QVERIFY(ui()->mTextEditSource->isReadOnly());
        QCOMPARE(mBubble->size(), QSize(380, 300));
        QCOMPARE(status(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Translating..."), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->mTextEditTarget->toPlainText(),
                                  QStringLiteral("<i>Hallo</i>"), 2000);
        QCOMPARE(status(), QString());
        QCOMPARE(translations().first().queryValue(QStringLiteral("sl")), QStringLiteral("auto"));
    }

    // The most the toolbar offers (2000 characters, of any script) goes
    // into the bubble, and the translation request carries it whole.
    void boundedSelectionFillsQuickly()
    {
        mServer.setReply(kGoogle, FakeReply::json(R"([[["x","y"]]])"));
        QString text;
        while (text.size() < 2000)
            text += QStringLiteral("选择 a selected word, ");
        // The loop stops at or beyond 2000 characters, so the cut makes the length exact.
        text.truncate(2000);
        QElapsedTimer clock;
        clock.start();
        mBubble->setSourceText(text);
        // Handles the events already queued, so the reported time includes work that was posted
        // and not done inside the call.
        QCoreApplication::processEvents();
        // Said, not judged: a loaded machine's clock is no measure.
        qInfo().noquote() << "the bubble took" << clock.elapsed() << "ms for 2000 characters";
        QTRY_COMPARE(translations().size(), 1);
        QCOMPARE(translations().first().queryValue(QStringLiteral("q")), text);
    }

    // With no source text, an arriving translation must leave the pane as it is, yet the status
    // has to be empty again after the error hint. This is also what keeps late replies out of a
    // closed bubble.
    void targetNeedsSourceText()
    {
        ui()->mTextEditTarget->setPlainText(QStringLiteral("old"));
        mBubble->showHint(TextTranslatePresenter::HintError);
        mBubble->setTargetText(QStringLiteral("new"));
        QCOMPARE(status(), QString());
        QCOMPARE(ui()->mTextEditTarget->toPlainText(), QStringLiteral("old"));
    }

    // "Copy success!" from one second after the last click to one second
    // later; the label is watched every 20 ms, so a busy machine only
    // widens the measured times.
    void copyStatus_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("one click") << 1;
        QTest::newRow("two clicks 500 ms apart") << 2;
    }
    void copyStatus()
    {
        QFETCH(int, clicks);
        mBubble->setSourceText(QStringLiteral("hello"));
        QTRY_VERIFY(!ui()->mTextEditTarget->toPlainText().isEmpty());
        QTRY_COMPARE(status(), QString());
        QElapsedTimer clock;
        qint64 lastClick = 0;
        // -1 stands for "not seen yet"; the watch writes each time only once, at the first change
        // it notices.
        qint64 shownAt = -1;
        qint64 clearedAt = -1;
        // Declared after the values its slot captures by reference, the timer is destroyed before
        // them, even when a failed check leaves the function early.
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        connect(&watch, &QTimer::timeout, this, [&] {
            const bool shown = status() == QLatin1String("Copy success!");
            if (shown && shownAt < 0)
                shownAt = clock.elapsed();
            if (!shown && shownAt >= 0 && clearedAt < 0)
                clearedAt = clock.elapsed();
        });
        clock.start();
        watch.start(20);
        for (int i = 0; i < clicks; ++i) {
            if (i > 0)
                QTest::qWait(Intervals::ms(kCopyNoticeTickMs / 2));
            lastClick = clock.elapsed();
            // The notice must not have appeared before any click, including the second one, which
            // falls half a tick after the first and has to start the wait again. If it did not,
            // the notice would come only half a tick after the last click and fail the check
            // below.
            QCOMPARE(shownAt, qint64(-1));
            ui()->mButtonCopy->click();
        }
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<i>Hallo</i>"));
        // The wait runs the event loop, which the watch and the bubble's own timers need in order
        // to fire.
        QTRY_VERIFY_WITH_TIMEOUT(clearedAt >= 0, TestTiming::ms(5000));
        // The watch sees each change up to one of its periods late, more on a
        // busy machine: 100 ms of room, whatever the scale.
        const int tick = Intervals::ms(kCopyNoticeTickMs) - 100;
        QVERIFY2(shownAt - lastClick >= tick, qPrintable(QString::number(shownAt - lastClick)));
        QVERIFY2(clearedAt - shownAt >= tick, qPrintable(QString::number(clearedAt - shownAt)));
    }

    // The notice comes a tick late anyway, so an empty status right after the click would prove
    // nothing; hence the wait.
    void copyWithEmptyTargetDoesNothing()
    {
        ui()->mButtonCopy->click();
        // Past the notice's first tick.
        QTest::qWait(Intervals::ms(kCopyNoticeTickMs) + TestTiming::ms(200));
        QCOMPARE(status(), QString());
        mBubble->onSelectAll();
        QVERIFY(ui()->mTextEditTarget->focusPolicy() != Qt::NoFocus);
    }

    // Editing: the pane opens at its end, typing shows "Translating..." and
    // the request leaves 2500 ms after the last key.
    void editRetranslates()
    {
        mBubble->setSourceText(QStringLiteral("hello"));
        QTRY_COMPARE(translations().size(), 1);
        mBubble->activateWindow();
        ui()->mButtonEdit->click();
        TextEdit *source = ui()->mTextEditSource;
        QVERIFY(!source->isReadOnly());
        // The position after the last of the five letters of "hello", so typing continues the
        // text.
        QCOMPARE(source->textCursor().position(), 5);
        QTest::keyClick(source, Qt::Key_Space);
        // Return adds no line break: the text checked below has only the space between the words.
        QTest::keyClick(source, Qt::Key_Return);
        QTest::keyClicks(source, QStringLiteral("you"));
        QCOMPARE(source->toPlainText(), QStringLiteral("hello you"));
        QCOMPARE(status(), QStringLiteral("Translating..."));
        QElapsedTimer clock;
        // The clock starts just after the last key. 2500 ms less 5 % is 2375, and the bound of
        // 2350 leaves another 25 ms for that small delay.
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(translations().size(), 2, 4000);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= 2350, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(translations().last().queryValue(QStringLiteral("q")),
                 QStringLiteral("hello you"));
    }

    void languageChange()
    {
        mBubble->setSourceText(QStringLiteral("hello"));
        QTRY_VERIFY(!ui()->mTextEditTarget->toPlainText().isEmpty());
        ui()->mButtonFollowSpeak->click();
        QVERIFY(mBubble->isFollowSpeak());
        // A change of target language is stored at once and ends reading aloud. The reading button
        // is hidden for this row and returns with Japanese.
        ui()->mComboTextTranslateLanguage->setCurrentIndex(kSwahili);
        QCOMPARE(storedRow(), kSwahili);
        QVERIFY(!mBubble->isFollowSpeak());
        QVERIFY(ui()->mButtonFollowSpeak->isHidden());
        QCOMPARE(status(), QStringLiteral("Translating..."));
        ui()->mComboTextTranslateLanguage->setCurrentIndex(kJapanese);
        QVERIFY(!ui()->mButtonFollowSpeak->isHidden());
        // The first of the two requests is the one for the original text. The second must already
        // ask for Japanese, so the short stay on Swahili sends nothing of its own.
        QTRY_COMPARE_WITH_TIMEOUT(translations().size(), 2, 3000);
        QCOMPARE(translations().last().queryValue(QStringLiteral("tl")), QStringLiteral("ja"));
    }

    // The bubble is never shown here, so a change of row does not count as the user's choice and
    // is not stored.
    void languageChangeWhileHiddenIsIgnored()
    {
        ui()->mComboTextTranslateLanguage->setCurrentIndex(kJapanese);
        QCOMPARE(storedRow(), kEnglish);
    }

    // A change of view language refills the list; the user's row stays.
    void refillKeepsStoredRow_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("hidden") << false;
        QTest::newRow("shown") << true;
    }
    void refillKeepsStoredRow()
    {
        QFETCH(bool, visible);
        UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
        prefs.textTranslateLanguage = kJapanese;
        PreferencesUtils::getInstance()->setUserPreferences(prefs);
        // The list follows the stored preference without being set directly.
        QCOMPARE(ui()->mComboTextTranslateLanguage->currentIndex(), kJapanese);
        if (visible)
            mBubble->toShow();
        // Refilling a list can move its current row. In a visible bubble a changed row is stored,
        // as languageChange() shows, so the refill must not pass for a choice; both states are
        // tried for that reason.
        mBubble->retranslateUi();
        QCOMPARE(ui()->mComboTextTranslateLanguage->count(), 47);
        QCOMPARE(ui()->mComboTextTranslateLanguage->currentIndex(), kJapanese);
        QCOMPARE(storedRow(), kJapanese);
        QCOMPARE(mBubble->windowTitle(), QStringLiteral("Dialog"));
    }

    void readAloudTwice()
    {
        mBubble->setSourceText(QStringLiteral("hello"));
        QTRY_VERIFY(!ui()->mTextEditTarget->toPlainText().isEmpty());
        // The signal carries the text first and the language code second. The spy starts after the
        // translation has arrived, so it counts only what the clicks cause.
        QSignalSpy synthesis(mTts, &ZevazoVivTTS::speechSynthesis);
        ui()->mButtonFollowSpeak->click();
        QCOMPARE(synthesis.count(), 1);
        QCOMPARE(synthesis.first().at(0).toString(), QStringLiteral("<i>Hallo</i>"));
        QCOMPARE(synthesis.first().at(1).toString(), QStringLiteral("en"));
        QVERIFY(ui()->mButtonFollowSpeak->styleSheet().contains(QLatin1String("gendu_d_l")));
        // The second click stops the reading: the count stays at 1 and the button loses its
        // reading image.
        ui()->mButtonFollowSpeak->click();
        QVERIFY(!mBubble->isFollowSpeak());
        QCOMPARE(synthesis.count(), 1);
        QVERIFY(!ui()->mButtonFollowSpeak->styleSheet().contains(QLatin1String("gendu_d_l")));
    }

    void failedReadingLeavesReadingLook()
    {
        mBubble->setSourceText(QStringLiteral("hello"));
        QTRY_VERIFY(!ui()->mTextEditTarget->toPlainText().isEmpty());
        ui()->mButtonFollowSpeak->click();
        // Emitting the signal by hand plays the part of a failed synthesis, so no failing service
        // is needed.
        emit mTts->speechSynthesisError();
        QVERIFY(!mBubble->isFollowSpeak());
    }

    void closeKeepsToolbarReading()
    {
        mBubble->setSourceText(QStringLiteral("hello"));
        mBar->toShow();
        mBar->readingButton()->click();
        // The player is shared, so closing the bubble must empty and hide only the bubble while
        // the toolbar's reading goes on.
        startPlaying();
        QVERIFY(mBar->isReading());
        ui()->mButtonClose->click();
        QVERIFY(mBubble->isHidden());
        QVERIFY(mBubble->getSourceText().isEmpty());
        QVERIFY(mTts->isPlaying());
    }

    void hubHideEmptiesPanes()
    {
        mBubble->setSourceText(QStringLiteral("hello"));
        QTRY_VERIFY(!ui()->mTextEditTarget->toPlainText().isEmpty());
        // Hiding also empties the source, and that is why the late setTargetText() below finds
        // nothing to translate and changes nothing.
        mBubble->toHide();
        QVERIFY(mBubble->isHidden());
        QVERIFY(ui()->mTextEditTarget->toPlainText().isEmpty());
        // A late translation is dropped.
        mBubble->setTargetText(QStringLiteral("late"));
        QVERIFY(ui()->mTextEditTarget->toPlainText().isEmpty());
    }
};

VOXMIRA_TEST_MAIN(TestTextTranslateDialog)
#include "tst_texttranslatedialog.moc"
