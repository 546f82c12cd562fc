/*
 * Checks where the selection toolbar opens, when it hides, how it follows a reading and which
 * reader it keeps, with the pointer, screens and audio supplied by the test. init() builds a fresh
 * speech object and toolbar for each test row. The toolbar reads the pointer through the address
 * of mPointer, so assigning that member moves it. Tests step the pointer watch through ticks()
 * instead of waiting for its timer, and play audio by queueing it and finishing it on the fake
 * player. The player factory and pointer hook must be set before the first init().
 */
#include "FakeScreens.h"
#include "Platform/MediaPlayerFake.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

// The selection toolbar against the shared speech player with a fake
// media player underneath.
class TestPaddleWordsDialog : public QObject
{
    Q_OBJECT
    ZevazoVivTTS *mTts = nullptr;
    PaddleWordsDialog1600 *mBar = nullptr;
    // Its address is handed over once in initTestCase(), so a plain assignment is enough to move
    // the pointer in the middle of a test.
    QPoint mPointer{400, 400};

    FakeMediaPlayer *player() const
    {
        // The cast is unchecked and holds because the factory set in initTestCase() makes nothing
        // but FakeMediaPlayer objects.
        return static_cast<FakeMediaPlayer *>(mTts->queue()->player());
    }
    // A reading that some window started is playing.
    void startPlaying()
    {
        mTts->queue()->resume();
        mTts->queue()->add("audio");
        // A failing QVERIFY returns from this helper only; the calling test runs on and is still
        // reported as failed.
        QVERIFY(mTts->isPlaying());
    }
    // Looks for the picture name in the button's style sheet, so the displayed state is checked
    // apart from the isReading() flag.
    bool readingLook() const
    {
        return mBar->readingButton()->styleSheet().contains(QLatin1String("gendu_d_"));
    }
    // Runs the check back to back without a turn of the event loop, so the timer's own timeouts
    // cannot slip into the count.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            mBar->checkCursorForTest();
    }

private slots:
    void initTestCase()
    {
        MediaPlayer::setFactoryForTest([] { return new FakeMediaPlayer; });
        PaddleWordsDialog1600::setCursorPosForTest(&mPointer);
    }
    void init()
    {
        // Tests store readers 3 and 4 in the preferences, while broadcastKeepsChosenVoice()
        // expects a new toolbar to start at 0.
        QFile::remove(PreferencesUtils::preferencesFilePath());
        mTts = new ZevazoVivTTS;
        // Set before the toolbar is built, so that a lookup of the shared instance from its
        // constructor on finds mTts.
        ZevazoVivTTS::setInstanceForTest(mTts);
        mBar = new PaddleWordsDialog1600;
        mPointer = QPoint(400, 400);
    }
    void cleanup()
    {
        // The toolbar goes while the speech object still exists, and the shared instance is
        // cleared before the delete so that it never points to a dead object.
        delete mBar;
        ZevazoVivTTS::setInstanceForTest(nullptr);
        delete mTts;
    }

    void window()
    {
        QCOMPARE(mBar->size(), QSize(123, 26));
        QCOMPARE(mBar->windowTitle(), QStringLiteral("Voxmira"));
        // It never takes the focus, nor the next key, from the program
        // the text was selected in.
        QCOMPARE(mBar->windowFlags()
                     & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                        | Qt::WindowDoesNotAcceptFocus),
                 Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                     | Qt::WindowDoesNotAcceptFocus);
        QVERIFY(mBar->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(mBar->translateButton()->text(), QStringLiteral("Translate"));
        // The pointer is at (400, 400) here, yet nothing is stored until toShow() runs.
        QCOMPARE(mBar->getCursorPos(), QPoint(0, 0));
        // This replaces the title, so it has to come after the check for the first one.
        mBar->retranslateUi();
        QCOMPARE(mBar->windowTitle(), QStringLiteral("Dialog"));
    }

    // The band ends rounded at the window's right edge, not cut square
    // there: its picture is wider than the window.
    void bandEndsRoundedAtTheWindowsEdge()
    {
        mBar->show();
        QVERIFY(QTest::qWaitForWindowExposed(mBar));
        const QImage image = mBar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int right = image.width() - 1;
        // At a pixel ratio of 1 the image is 123 by 26: the corners (122, 0) and (122, 25) must be
        // clear, while (121, 13) must be opaque, which an empty picture would fail.
        QCOMPARE(qAlpha(image.pixel(right, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(right, image.height() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(right - 1, image.height() / 2)), 255);
    }

    // Beside the pointer, in the work area of the pointer's screen.
    void placement_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("corner");
        const QString one = QStringLiteral("one screen");
        // The toolbar opens with its left edge at the pointer's x and its top 55 above the
        // pointer: 500 - 55 = 445.
        QTest::newRow("above the pointer") << one << QPoint(10, 500) << QPoint(10, 445);
        // The toolbar is 123 wide and is pushed back to end at the screen's edge: 1920 - 123 =
        // 1797. From 1796 it ends at 1919 and stays where it is.
        QTest::newRow("right edge") << one << QPoint(1850, 500) << QPoint(1797, 445);
        QTest::newRow("just fits at the right") << one << QPoint(1796, 500) << QPoint(1796, 445);
        // 81 - 55 = 26 is too close to the top, so the toolbar goes 20 below the pointer, to 101.
        // 82 - 55 = 27 is the first height that keeps it above.
        QTest::newRow("y 81 goes below") << one << QPoint(300, 81) << QPoint(300, 101);
        QTest::newRow("y 82 goes above") << one << QPoint(300, 82) << QPoint(300, 27);
        QTest::newRow("second screen") << "two screens" << QPoint(2500, 500) << QPoint(2500, 445);
        // The limit is the right edge of the pointer's own screen: 3200 - 123 = 3077.
        QTest::newRow("second screen, right edge")
            << "two screens" << QPoint(3150, 500) << QPoint(3077, 445);
        // The same limit counts from the top of the work area, here 40 lower: 66 is still too
        // close, 67 is not.
        QTest::newRow("task bar at the top, y 121 goes below")
            << "task bar at the top" << QPoint(300, 121) << QPoint(300, 141);
        QTest::newRow("task bar at the top, y 122 goes above")
            << "task bar at the top" << QPoint(300, 122) << QPoint(300, 67);
        // The pointer at 30 is left of the work area, so the toolbar starts at the area's left
        // edge, 64.
        QTest::newRow("panel on the left, pointer over it")
            << "panel on the left" << QPoint(30, 500) << QPoint(64, 445);
        // This screen ends at x = 0, so the corner is 0 - 123 = -123; negative positions are valid
        // and must not be raised to 0.
        QTest::newRow("screen left of the primary, its right edge")
            << "screen left of the primary" << QPoint(-50, 100) << QPoint(-123, 45);
    }
    void placement()
    {
        QFETCH(QString, desktop);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, corner);
        WinUtils::setScreensForTest(FakeScreens::named(desktop));
        mPointer = pointer;
        mBar->toShow();
        // Reset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the fake screens to the next rows.
        WinUtils::setScreensForTest({});
        QCOMPARE(mBar->pos(), corner);
    }

    void showStoresPointerAndWatches()
    {
        mPointer = QPoint(300, 300);
        mBar->toShow();
        QVERIFY(mBar->isVisible());
        QCOMPARE(mBar->getCursorPos(), QPoint(300, 300));
        QCOMPARE(mBar->pos(), QPoint(300, 245));
        QVERIFY(mBar->cursorTimer()->isActive());
        QVERIFY(!mBar->isReading());
    }

    // Hidden on the 25th tick in a row outside; a tick inside starts over.
    void watchHidesAfterTwentyFiveOutsideTicks()
    {
        mBar->toShow();
        mPointer = QPoint(900, 700);
        ticks(24);
        QVERIFY(mBar->isVisible());
        mPointer = mBar->geometry().center();
        ticks(1);
        // The count drops to zero, so the next 24 outside ticks still leave the toolbar up and
        // only the one after them hides it.
        QCOMPARE(mBar->cursorOutCount(), 0);
        mPointer = QPoint(900, 700);
        ticks(24);
        QVERIFY(mBar->isVisible());
        ticks(1);
        QVERIFY(mBar->isHidden());
        QVERIFY(!mBar->cursorTimer()->isActive());
    }

    // Where the toolbar or its reader menu last were counts as inside, open
    // or closed; a window never shown was nowhere, whatever geometry Qt gives it.
    void lastPlacesCountAsInside_data()
    {
        QTest::addColumn<bool>("menuOpened");
        QTest::addColumn<bool>("barShown");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("inside");
        // The menu covers x 1000 to 1119 and y 600 to 749, so this point is on it and the one at x
        // = 1200 is not.
        const QPoint onMenu(1050, 700);
        const QPoint besideMenu(1200, 700);
        const QPoint topLeft(5, 5);  // inside the toolbar's default geometry
        QTest::newRow("on the closed menu's last place") << true << false << onMenu << true;
        QTest::newRow("beside the closed menu") << true << false << besideMenu << false;
        QTest::newRow("on a never-opened menu's geometry") << false << false << onMenu << false;
        QTest::newRow("on a never-shown toolbar's default place")
            << false << false << topLeft << false;
        QTest::newRow("on the hidden toolbar's last place") << false << true << topLeft << true;
    }
    void lastPlacesCountAsInside()
    {
        QFETCH(bool, menuOpened);
        QFETCH(bool, barShown);
        QFETCH(QPoint, pointer);
        QFETCH(bool, inside);
        QMenu *menu = mBar->pronPersonMenu();
        if (menuOpened) {
            menu->popup(QPoint(1000, 600));
            QTRY_VERIFY(menu->isVisible());
            menu->hide();
        }
        // Set in every row, also for a menu that was never opened: the geometry is then the same
        // and only the having been shown differs.
        menu->setGeometry(1000, 600, 120, 150);
        if (barShown) {
            mBar->move(0, 0);
            mBar->show();
            mBar->hide();
        }
        QVERIFY(!menu->isVisible());
        // Makes sure the pointer really lies on one of the two geometries, so that "outside" can
        // only come from the window never having been shown.
        if (!menuOpened && !barShown)
            QVERIFY(mBar->geometry().contains(pointer) || menu->geometry().contains(pointer));
        mPointer = pointer;
        QCOMPARE(mBar->isOnMouseEnter(), inside);
    }

    // The watch counts a never-shown menu's default place as outside.
    void watchIgnoresNeverOpenedMenu()
    {
        mBar->toShow();
        mPointer = mBar->pronPersonMenu()->geometry().center();
        // With the pointer off the toolbar, only the menu's default place could keep the toolbar
        // open.
        QVERIFY(!mBar->geometry().contains(mPointer));
        ticks(25);
        QVERIFY(mBar->isHidden());
    }

    void readingToggle()
    {
        mBar->toShow();
        QSignalSpy press(mBar, &PaddleWordsDialog1600::signalReadingButtonPress);
        // The click sends the signal and enters the reading state before there is any audio. The
        // watch stops too, so the pointer may leave without hiding the toolbar.
        mBar->readingButton()->click();
        QCOMPARE(press.count(), 1);
        QVERIFY(mBar->isReading());
        QVERIFY(readingLook());
        QVERIFY(!mBar->cursorTimer()->isActive());
        // Playback starts, then a second click stops it.
        startPlaying();
        // A click in the reading state stops the playback and restarts the watch without sending
        // the signal again, so the count stays at 1.
        mBar->readingButton()->click();
        QVERIFY(!mBar->isReading());
        QVERIFY(!mTts->isPlaying());
        QVERIFY(!readingLook());
        QVERIFY(mBar->cursorTimer()->isActive());
        QCOMPARE(press.count(), 1);
    }

    void playbackEndReturnsToIdle()
    {
        mBar->toShow();
        mBar->readingButton()->click();
        startPlaying();
        // Ends the only queued item as if it had played through, which must bring the toolbar back
        // without a click.
        player()->finish();
        QVERIFY(!mBar->isReading());
        QVERIFY(!readingLook());
        QVERIFY(mBar->cursorTimer()->isActive());
    }

    // A reading that brings no playback reports an error: the toolbar
    // leaves its reading state and hides.
    void synthesisErrorEndsReading()
    {
        mBar->toShow();
        mBar->readingButton()->click();
        QVERIFY(mBar->isReading());
        emit mTts->speechSynthesisError();
        QVERIFY(!mBar->isReading());
        QVERIFY(!readingLook());
        QVERIFY(mBar->isHidden());
    }

    void showWhileAnotherReadingPlays()
    {
        startPlaying();
        // toShow() takes its reading state from the player, so a reading the toolbar did not start
        // shows as its own and the next click stops it.
        mBar->toShow();
        QVERIFY(mBar->isReading());
        QVERIFY(readingLook());
        mBar->readingButton()->click();
        QVERIFY(!mTts->isPlaying());
        QVERIFY(!mBar->isReading());
    }

    void overWhileHiddenChangesNothing()
    {
        // click() also works on a button that is not visible, so the reading state is entered
        // without the toolbar ever being shown.
        mBar->readingButton()->click();
        QVERIFY(mBar->isReading());
        emit mTts->speechSynthesisOver();
        QVERIFY(mBar->isReading());
    }

    void hidingStopsPlayback()
    {
        mBar->toShow();
        startPlaying();
        // A plain hide() is used on purpose: stopping the playback must not depend on going
        // through toHide().
        mBar->hide();
        QVERIFY(!mTts->isPlaying());
    }

    // The reading's end, reported as toHide stops it, leaves the watch stopped.
    void hiddenWhileReadingStopsTheWatch()
    {
        mBar->toShow();
        mBar->readingButton()->click();
        startPlaying();
        QVERIFY(!mBar->cursorTimer()->isActive());
        // The end of a reading restarts the watch on a visible toolbar, see
        // playbackEndReturnsToIdle(). Here that must not leave a timer running for a hidden one.
        mBar->toHide();
        QVERIFY(mBar->isHidden());
        QVERIFY(!mTts->isPlaying());
        QVERIFY(!mBar->cursorTimer()->isActive());
    }

    void readerChoice_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("nothing playing") << false;
        QTest::newRow("while playing") << true;
    }
    void readerChoice()
    {
        QFETCH(bool, playing);
        mBar->toShow();
        // Stopped by hand, so that an active timer at the end proves the choice restarted it.
        mBar->cursorTimer()->stop();
        if (playing)
            startPlaying();
        QSignalSpy press(mBar, &PaddleWordsDialog1600::signalReadingButtonPress);
        const QList<QAction *> entries = mBar->pronPersonActions();
        // Readers count from 1 and entries from 0, so entry 2 stores reader 3. The icon marks the
        // chosen entry.
        entries.at(2)->trigger();
        QCOMPARE(mBar->pronPerson(), 3);
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().pronPerson, 3);
        QVERIFY(!entries.at(2)->icon().isNull());
        QVERIFY(entries.at(0)->icon().isNull());
        if (playing) {
            // During playback the choice asks for a new reading and passes the reader's number
            // with the signal; otherwise it is only stored.
            QCOMPARE(press.count(), 1);
            QCOMPARE(press.first().first().toInt(), 3);
            QVERIFY(mBar->isReading());
        } else {
            QCOMPARE(press.count(), 0);
            QVERIFY(mBar->cursorTimer()->isActive());
        }
    }

    void broadcastKeepsChosenVoice()
    {
        UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
        prefs.pronPerson = 4;
        PreferencesUtils::getInstance()->setUserPreferences(prefs);
        // The toolbar keeps its own reader when the preferences change elsewhere. Its starting
        // value 0 marks the first entry, and the stored 4 would have marked entry 3.
        QCOMPARE(mBar->pronPerson(), 0);
        QVERIFY(!mBar->pronPersonActions().at(0)->icon().isNull());
        QVERIFY(mBar->pronPersonActions().at(3)->icon().isNull());
    }

    // The gate's list of foreground classes.
    void refusedClasses_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("refused");
        QTest::newRow("XLMAIN") << "XLMAIN" << true;
        QTest::newRow("lower case is another class") << "xlmain" << false;
        QTest::newRow("longer name") << "XLMAINX" << false;
        QTest::newRow("Photoshop") << "Photoshop" << true;
        QTest::newRow("Net UI Tool Window") << "Net UI Tool Window" << true;
        QTest::newRow("an editor") << "Gedit" << false;
        QTest::newRow("no class") << "" << false;
        QTest::newRow("a terminal") << "XTerm" << false;
    }
    void refusedClasses()
    {
        QFETCH(QString, className);
        QFETCH(bool, refused);
        // The name must match as a whole and in case, and an empty one is not refused. The check
        // takes the name as an argument, so no such window has to exist.
        QCOMPARE(PaddleWordsDialog1600::refusesForegroundClass(className), refused);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; without it the test does not link.
VOXMIRA_TEST_MAIN(TestPaddleWordsDialog)
#include "tst_paddlewordsdialog.moc"
