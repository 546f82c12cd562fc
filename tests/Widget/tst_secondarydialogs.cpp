// The secondary dialogs as windows: the update dialog's buttons, texts and
// progress bar, the auto-start prompt's OK, the low-battery card's pages,
// auto-hide and no-longer-remind, the message dialog, the dragging shared by
// the frameless windows, and the phrase and rest boxes that nothing opens.

#include "TestMain.h"

#include "Utils/AppAutoRunUtils.h"
#include "Utils/JsonUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/AppGuidanceDialog1600.h"
#include "Widget/CalendarPhrasesDialog1600.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/MessageDialog.h"
#include "Widget/RestDialog1600.h"
#include "Widget/SlideBox.h"
#include "Widget/UpdateDialog1600.h"
#include "WidgetPresenter/LowbatPresenter.h"
#include "WordContrast.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Finds a widget at any depth by its object name and by its type, so a widget of the right name
// but another class is not found. The type defaults to QPushButton, which lets buttons be fetched
// without naming it. The warning tells which name was wrong, since the callers go on to use the
// pointer directly.
template <typename T = QPushButton>
T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

}  // namespace

// Holds no state of its own: the windows are mostly local to a test and are destroyed with it.
// What outlives a test are the shared instances, such as the preferences, the auto-start helper
// and the prompt's single instance, and the screen rectangle.
class TestSecondaryDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each of its rows. The fixed area of 1280 by 760 makes the corner
    // positions below plain arithmetic, whatever screen the machine has.
    void init()
    {
        Sandbox::reset();
        WinUtils::setScreenRectForTest(QRect(0, 0, 1280, 760));
    }
    // Runs after a failed row as well, so the area that a test set for itself does not stay on for
    // the next one.
    void cleanup() { WinUtils::setScreenRectForTest(QRect()); }

    // The state right after construction: page 0, the label for the version already there but no
    // version in it, and nothing on the screen until someone shows it.
    void updateDialogBeforeAnyReply()
    {
        UpdateDialog1600 dialog;
        QCOMPARE(dialog.size(), QSize(436, 314));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Voxmira"));
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(dialog.currentPage(), 0);
        QCOMPARE(child<QLabel>(&dialog, "mTextNewestVersionShow")->text(),
                 QStringLiteral("Version:"));
        QVERIFY(child<QLabel>(&dialog, "mTextNewestVersion")->text().isEmpty());
        QVERIFY(dialog.isHidden());
    }

    void updateButtonsHide_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("noUpdateSignals");
        QTest::addColumn<bool>("offered");
        // Each button is pressed on the page it is meant for. Of the four rows only "talk about
        // later" on a real offer may send signalNoUpdate; the same button after a refused offer
        // just closes.
        QTest::newRow("OK") << QStringLiteral("mButtonOk") << 0 << 0 << true;
        QTest::newRow("talk about later") << QStringLiteral("mButtonOnVerra") << 1 << 1 << true;
        QTest::newRow("close") << QStringLiteral("Close") << 1 << 0 << true;
        // An offer this system cannot install: its one button closes, and
        // the version checks go on.
        QTest::newRow("refused offer, OK") << QStringLiteral("mButtonOnVerra") << 1 << 0 << false;
    }
    void updateButtonsHide()
    {
        QFETCH(QString, button);
        QFETCH(int, page);
        QFETCH(int, noUpdateSignals);
        QFETCH(bool, offered);
        UpdateDialog1600 dialog;
        // Attached before the dialog is set up, so a signal sent by setting the offer or the page
        // would be counted as well.
        QSignalSpy noUpdate(&dialog, &UpdateDialog1600::signalNoUpdate);
        dialog.setUpdateOffered(offered);
        dialog.setCurrentPage(page);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // click() runs the button's handlers before it returns, so the hiding and the signal can
        // be checked on the next lines without waiting.
        dialog.findChild<QPushButton *>(button)->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(noUpdate.count(), noUpdateSignals);
    }

    // A refused offer shows no button that downloads again, only one that
    // closes, across the page's width; a new offer brings both back, in
    // whatever language the view has.
    void refusedOfferOffersClosing()
    {
        UpdateDialog1600 dialog;
        auto *update = child<QPushButton>(&dialog, "mButtonUpdate");
        auto *later = child<QPushButton>(&dialog, "mButtonOnVerra");
        // Noted before the refusal moves the button, to prove at the end that it returns to
        // exactly this place.
        const QRect laterPlace = later->geometry();
        dialog.setCurrentPage(1);
        dialog.setUpdateOffered(false);
        // A change of language sets the texts again. It is called while the offer is refused to
        // show that this does not bring back the text for an offered update.
        dialog.retranslateUi();
        // The dialog is never shown here, so isVisible() would be false for both buttons.
        // isHidden() tells whether the button itself was hidden.
        QVERIFY(update->isHidden());
        QCOMPARE(later->text(), child<QPushButton>(&dialog, "mButtonOk")->text());
        // On a refused offer the button takes over both the text and the place of the OK button
        // from the other page.
        QCOMPARE(later->geometry(), child<QPushButton>(&dialog, "mButtonOk")->geometry());
        dialog.setUpdateOffered(true);
        QVERIFY(!update->isHidden());
        QCOMPARE(later->text(), QStringLiteral("talk about later"));
        QCOMPARE(later->geometry(), laterPlace);
    }

    void releaseNotesArePlainText()
    {
        UpdateDialog1600 dialog;
        VersionInfo vi;
        vi.version = QStringLiteral("2.2.0.0");
        // Markup in the notes must come out as typed, since they arrive from the server. The #
        // between the two parts stands for a line break, as the expected text shows.
        vi.description = QStringLiteral("<b>bold</b>#<a href=\"http://x.invalid\">link</a>");
        dialog.onVersion(vi);
        QCOMPARE(dialog.currentPage(), 1);
        QCOMPARE(child<QTextBrowser>(&dialog, "mUpdateTextDescription")->toPlainText(),
                 QStringLiteral(
                     "New Version:2.2.0.0\n<b>bold</b>\n<a href=\"http://x.invalid\">link</a>"));
        // The same dialog takes a second reply. This version is no update to offer, so the dialog
        // goes from page 1 back to page 0 and names it there.
        vi.version = QStringLiteral("2.1.3.0");
        dialog.onVersion(vi);
        QCOMPARE(dialog.currentPage(), 0);
        QCOMPARE(child<QLabel>(&dialog, "mTextNewestVersion")->text(), QStringLiteral("2.1.3.0"));
        // The version is filled in at run time and is not part of the form, so a change of
        // language must leave it in its label.
        dialog.retranslateUi();
        QCOMPARE(child<QLabel>(&dialog, "mTextNewestVersion")->text(), QStringLiteral("2.1.3.0"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Voxmira"));
    }

    // An update record with endless texts, as the client reads it from the
    // server: a version past its bound never reaches the dialog, and notes
    // of one endless line are shown in pieces; the dialog keeps answering
    // (no turn of the event loop over 200 ms) while it takes them, shows
    // them, scrolls to their end and has "updated immediately" pressed.
    void endlessUpdateTextsKeepAnswering_data()
    {
        QTest::addColumn<int>("versionChars");
        QTest::addColumn<QString>("notes");
        const QString line(1000000, QLatin1Char('n'));
        QString words;
        // Eight characters a turn, so 125000 turns give exactly a million. Unlike the unbroken
        // line, this text has spaces at which it can be wrapped.
        while (words.size() < 1000000)
            words += QStringLiteral("release ");
        QTest::newRow("version and notes of a million") << 1000000 << line;
        QTest::newRow("notes of a million in one line") << 7 << line;
        QTest::newRow("notes of a million, words without a #") << 7 << words;
    }
    void endlessUpdateTextsKeepAnswering()
    {
        QFETCH(int, versionChars);
        QFETCH(QString, notes);
        // Seven characters make the version "2222222", which is accepted and offered as an update;
        // a million of them must be refused.
        const QJsonObject data{{QStringLiteral("version"), QString(versionChars, QLatin1Char('2'))},
                               {QStringLiteral("description"), notes}};
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("code"), 1}, {QStringLiteral("data"), data}})
                .toJson(QJsonDocument::Compact);
        // Shown before the clock starts, so the time for opening the window is not counted, while
        // laying out and painting the long text is.
        UpdateDialog1600 dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTextBrowser *browser = child<QTextBrowser>(&dialog, "mUpdateTextDescription");

        // The longest time between two ticks of a 10 ms timer while each step
        // runs from the event loop and the loop then goes on for 300 ms.
        qint64 worst = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        // Declared after the variables its handler refers to, so it is destroyed before them, also
        // when a failed check leaves the function early.
        QTimer tick;
        tick.setInterval(10);
        // While a step blocks the event loop the timer cannot fire, so the next gap is at least as
        // long as the block. A step of 250 ms gives a gap of 250 ms or more, far above the usual
        // 10.
        connect(&tick, &QTimer::timeout, this, [&] {
            worst = qMax(worst, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();
        // The work is queued and not called directly, so that it runs as a turn of the event loop.
        // The wait then gives layout and painting that the step leaves for later time to run and
        // be measured too.
        const auto step = [&](const std::function<void()> &work) {
            QTimer::singleShot(0, this, work);
            QTest::qWait(300);
        };
        bool accepted = false;
        step([&] {
            VersionInfo info;
            accepted = JsonUtils::getAppVersion(body, &info);
            if (accepted)
                dialog.onVersion(info);
        });
        // Ties the outcome to the row: a million characters must be refused and seven accepted.
        // The branches below then check the matching state of the dialog.
        QCOMPARE(accepted, versionChars < 100);
        if (!accepted) {
            QCOMPARE(dialog.currentPage(), 0);
            QVERIFY(browser->toPlainText().isEmpty());
        } else {
            QCOMPARE(dialog.currentPage(), 1);
            // Well over 65536 characters must arrive, so breaking the line into pieces may not cut
            // the notes short.
            QVERIFY(browser->toPlainText().size() > 65536);
            // Jumping to the end forces the layout of the whole text. repaint() paints at once, so
            // that cost falls into this step and not into some later turn.
            step([&] {
                browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum());
                dialog.repaint();
            });
            step([&] { child(&dialog, "mButtonUpdate")->click(); });
        }
        tick.stop();
        qInfo().noquote() << "longest turn of the event loop:" << worst << "ms";
        // This is wall-clock time, so a busy machine adds to it. The longest turn is printed above
        // in passing runs too, which shows how near the limit a run came.
        QVERIFY2(worst < 200, qPrintable(QString::number(worst)));
    }

    // QProgressBar::setMaximum(-1) on its own pulls the minimum down to -1 as well, and a later
    // maximum of 100 leaves it there. A value of 0 would then show as about 1 percent, one step of
    // 101. Hence the check on the minimum and not just on the value.
    void progressBarStartsAtZeroAfterUnknownLength()
    {
        UpdateDialog1600 dialog;
        QProgressBar *bar = child<QProgressBar>(&dialog, "progressBar");
        dialog.setProgressMaximum(-1);  // the server sent no length
        dialog.setProgressValue(4096);
        dialog.setProgressMaximum(100);
        dialog.setProgressValue(0);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }

    void updateDismissesOpenPromptWithoutAutoStart()
    {
        // The single shared instance, because that is the one hideAppAutoRunView() has to find.
        // The box is ticked so that closing the prompt as if OK were pressed would show up as
        // auto-start switched on.
        AppAutoRunDialog1600 *prompt = AppAutoRunDialog1600::getInstance();
        prompt->setCheckAutoRun(true);
        prompt->show();
        UpdateDialog1600 dialog;
        dialog.hideAppAutoRunView();
        QVERIFY(prompt->isHidden());
        // Dismissing also clears the tick, so it cannot be taken for the user's choice when the
        // shared prompt opens again.
        QVERIFY(!prompt->isCheckAutoRun());
        QVERIFY(!AppAutoRunUtils::getInstance()->isAutoRun());
        dialog.hideAppAutoRunView();  // a hidden prompt: nothing happens
        QVERIFY(prompt->isHidden());
    }

    void promptOk_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("result");
        // The result is the tick and not whether OK was pressed: OK on an unticked box closes the
        // prompt with 0.
        QTest::newRow("checked writes the Run value") << true << 1;
        QTest::newRow("unchecked writes nothing") << false << 0;
    }
    void promptOk()
    {
        QFETCH(bool, checked);
        QFETCH(int, result);
        AppAutoRunDialog1600 prompt;
        QCOMPARE(prompt.size(), QSize(328, 212));
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Voxmira"));
        // Watches from before the box is ticked, so the count covers ticking and pressing OK
        // together: one signal for both in the ticked row, none at all in the other.
        QSignalSpy changes(AppAutoRunUtils::getInstance(), &AppAutoRunUtils::signalChangeAutoRun);
        prompt.setCheckAutoRun(checked);
        prompt.show();
        child(&prompt, "mSetupButtonSubmit")->click();
        QVERIFY(prompt.isHidden());
        QCOMPARE(prompt.result(), result);
        QCOMPARE(AppAutoRunUtils::getInstance()->isAutoRun(), checked);
        QCOMPARE(changes.count(), checked ? 1 : 0);
    }

    void promptStartsCheckedOnlyFromTheSetting_data()
    {
        QTest::addColumn<int>("checkAppAutoRun");
        QTest::newRow("set") << 1;
        QTest::newRow("unset") << 0;
    }
    void promptStartsCheckedOnlyFromTheSetting()
    {
        QFETCH(int, checkAppAutoRun);
        // Reads the preferences, changes one field and writes them all back, so the other settings
        // keep their values.
        UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
        p.checkAppAutoRun = checkAppAutoRun;
        PreferencesUtils::getInstance()->setUserPreferences(p);
        // Built only after the setting is stored, as the tick is checked right after construction.
        AppAutoRunDialog1600 prompt;
        QCOMPARE(prompt.isCheckAutoRun(), checkAppAutoRun == 1);
        // A change of view language renews the texts and must leave the tick as it was.
        prompt.retranslateUi();
        QCOMPARE(prompt.isCheckAutoRun(), checkAppAutoRun == 1);
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Voxmira"));
    }

    void lowbatPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("lowbatAnimation");
        QTest::addColumn<bool>("minLowbatAnimation");
        // Pages 0 and 1 each run their own animation and offer the button. Pages 2 and 3 have
        // neither, so going to them must leave both animations stopped.
        QTest::newRow("low battery") << 0 << true << true << false;
        QTest::newRow("power shortage") << 1 << true << false << true;
        QTest::newRow("shut down") << 2 << false << false << false;
        QTest::newRow("charging") << 3 << false << false << false;
    }
    void lowbatPages()
    {
        QFETCH(int, page);
        QFETCH(bool, button);
        QFETCH(bool, lowbatAnimation);
        QFETCH(bool, minLowbatAnimation);
        LowbatDialog1600 card;
        card.showView(page);
        QVERIFY(card.isVisible());
        QCOMPARE(card.currentPage(), page);
        QCOMPARE(card.isNoLongerRemindShown(), button);
        QCOMPARE(card.presenter()->isLowbatAnimationRunning(), lowbatAnimation);
        QCOMPARE(card.presenter()->isMinLowbatAnimationRunning(), minLowbatAnimation);
        // The card's size is 251 by 259, so its top left corner lies at (1029, 501) and it ends
        // flush with the area's right and bottom edges.
        QCOMPARE(card.geometry(), QRect(1280 - 251, 760 - 259, 251, 259));
        // Holds for all four pages: a card without a button goes away by itself too.
        QVERIFY(card.isAutoHideRunning());
    }

    // Feeds the ticks by hand with made-up cursor positions. No event loop runs between these
    // calls, so timer events cannot add ticks of their own and the count is exact.
    void lowbatAutoHideAfterFiftyTicksOutside()
    {
        LowbatDialog1600 card;
        QSignalSpy autoHide(&card, &LowbatDialog1600::signalLowbatViewAutoHide);
        card.showView(0);
        const QPoint outside(10, 10);
        const QPoint inside = card.frameGeometry().center();
        // Thirty ticks followed by 49 more make 79, well past fifty. The card can only still be
        // waiting after them if the tick inside really set the count back to zero.
        for (int i = 0; i < 30; ++i)
            card.autoHideCheck(outside);
        card.autoHideCheck(inside);  // the cursor came back: the count starts again
        QCOMPARE(card.autoHideCount(), 0);
        for (int i = 0; i < 49; ++i)
            card.autoHideCheck(outside);
        QVERIFY(card.isAutoHideRunning());
        // The fiftieth tick in a row outside. It stops the auto-hide at once, but the card is
        // hidden only when its slide has ended, hence the wait.
        card.autoHideCheck(outside);
        QVERIFY(!card.isAutoHideRunning());
        QTRY_VERIFY_WITH_TIMEOUT(card.isHidden(), 3000);
        // Checked after the card is hidden: one signal for the whole way out, not one for each
        // step of the slide.
        QCOMPARE(autoHide.count(), 1);
        // After the slide-out the next showing is at full size in the corner again.
        card.showView(3);
        QCOMPARE(card.geometry(), QRect(1280 - 251, 760 - 259, 251, 259));
    }

    void lowbatShowDuringSlideOut_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("power shortage") << 1;
        QTest::newRow("charging") << 3;
    }
    void lowbatShowDuringSlideOut()
    {
        // A notice asked for while the card slides out is shown, not lost.
        QFETCH(int, page);
        LowbatDialog1600 card;
        QSignalSpy autoHide(&card, &LowbatDialog1600::signalLowbatViewAutoHide);
        card.showView(0);
        card.hideView();
        // Waits until the slide has made the card smaller, so that the next showing falls in the
        // middle of it and not before its first step.
        QTRY_VERIFY(card.height() < 259);
        card.showView(page);
        // Without waiting: showView() must put back the full size itself, not leave it to an
        // animation.
        QCOMPARE(card.geometry(), QRect(1280 - 251, 760 - 259, 251, 259));
        // Past the whole slide: the slide-out, were it still running, would have hidden the card.
        QTest::qWait(LowbatDialog1600::kSlideMs + 200);
        QVERIFY(card.isVisible());
        QCOMPARE(card.currentPage(), page);
        QCOMPARE(card.geometry(), QRect(1280 - 251, 760 - 259, 251, 259));
        QVERIFY(card.isAutoHideRunning());
        // The broken-off slide must not report the card as gone, since it is in use again.
        QCOMPARE(autoHide.count(), 0);
    }

    void lowbatFramesWrap()
    {
        LowbatDialog1600 card;
        LowbatPresenter *presenter = card.presenter();
        // Calls the handler directly in place of the timer, so a run of 153 frames takes no time.
        // The call after the last frame must lead to 1 and not 0, because the pictures are
        // numbered from 0001.
        for (int i = 0; i < LowbatPresenter::kLowbatFrames; ++i)
            presenter->onLowbatAnimation();
        QCOMPARE(presenter->lowbatFrame(), 153);
        presenter->onLowbatAnimation();
        QCOMPARE(presenter->lowbatFrame(), 1);
        // The condition is <=, which makes one call more than there are frames: the whole run and
        // the step back to 1 in one loop.
        for (int i = 0; i <= LowbatPresenter::kMinLowbatFrames; ++i)
            presenter->onMinLowbatAnimation();
        QCOMPARE(presenter->minLowbatFrame(), 1);
        QCOMPARE(
            LowbatDialog1600::lowbatFramePath(7),
            QStringLiteral(":/zh_res/res1600_900/Lowbat/lobat_animation/lobat_animation0007.png"));
        // Loads just the first and the last picture, where a wrong frame count would show. The
        // frames between are loaded by the battery test in tst_resources.cpp.
        for (int frame : {1, 153})
            QVERIFY(!QPixmap(LowbatDialog1600::lowbatFramePath(frame)).isNull());
        for (int frame : {1, 109})
            QVERIFY(!QPixmap(LowbatDialog1600::minLowbatFramePath(frame)).isNull());
    }

    void lowbatNoLongerRemind_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lowbatSignals");
        QTest::addColumn<int>("minLowbatSignals");
        // The page showing when the button is pressed decides which of the two signals goes out;
        // the other must stay silent, so that refusing one notice does not refuse the other.
        QTest::newRow("low battery") << 0 << 1 << 0;
        QTest::newRow("power shortage") << 1 << 0 << 1;
    }
    void lowbatNoLongerRemind()
    {
        QFETCH(int, page);
        QFETCH(int, lowbatSignals);
        QFETCH(int, minLowbatSignals);
        LowbatDialog1600 card;
        QSignalSpy lowbat(&card, &LowbatDialog1600::signalLowbatNoLongerRemind);
        QSignalSpy minLowbat(&card, &LowbatDialog1600::signalMinLowbatNoLongerRemind);
        card.showView(page);
        child(&card, "mButtonNoLongerRemind")->click();
        QVERIFY(card.isHidden());  // at once, without the slide
        QCOMPARE(lowbat.count(), lowbatSignals);
        QCOMPARE(minLowbat.count(), minLowbatSignals);
        QVERIFY(!card.presenter()->isLowbatAnimationRunning());
        QVERIFY(!card.presenter()->isMinLowbatAnimationRunning());
        // Closed for good: no auto-hide runs on behind the hidden card.
        QVERIFY(!card.isAutoHideRunning());
    }

    // The round button sits in the card's top right corner, but its picture
    // is larger than the part of it over the card: what it draws stays on the
    // card, in every look.
    void lowbatNoLongerRemindStaysOnTheCard_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("down");
        // Gives three looks for each of the two pages that have the button. The pressed look is
        // also hovered, as the cursor is over a button while the mouse presses it.
        for (int page : {0, 1}) {
            const QByteArray name = page == 0 ? "low battery" : "power shortage";
            QTest::newRow(name) << page << false << false;
            QTest::newRow(name + " hovered") << page << true << false;
            QTest::newRow(name + " pressed") << page << true << true;
        }
    }
    void lowbatNoLongerRemindStaysOnTheCard()
    {
        QFETCH(int, page);
        QFETCH(bool, hover);
        QFETCH(bool, down);
        LowbatDialog1600 card;
        card.showView(page);
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QPushButton *button = child(&card, "mButtonNoLongerRemind");
        // Sets by hand what Qt sets when the cursor enters a widget, so the style draws the hover
        // look without a real cursor being moved.
        button->setAttribute(Qt::WA_UnderMouse, hover);
        button->setDown(down);
        const QImage with = card.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The second picture is taken with the button gone and all else the same. The pixels that
        // differ are then what the button draws, whatever its shape.
        button->hide();
        const QImage without = card.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        button->setDown(false);
        QWidget *stack = card.findChild<QWidget *>(QStringLiteral("stackedWidget"));
        QVERIFY(stack);
        QPainterPath onCard;
        // The card is the stacked widget's rectangle with corners rounded by 8, in the window's
        // coordinates. Pixels in the cut-off corners therefore count as outside it.
        onCard.addRoundedRect(QRectF(stack->mapTo(&card, QPoint(0, 0)), stack->size()), 8, 8);
        int drawn = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y))
                    continue;
                ++drawn;
                // Tests the middle of the pixel. Its corner point would lie on the path's edge for
                // the outermost row and column.
                QVERIFY2(onCard.contains(QPointF(x + 0.5, y + 0.5)),
                         qPrintable(QStringLiteral("drawn off the card at (%1,%2)").arg(x).arg(y)));
            }
        }
        // A button that draws nothing could not draw off the card either, so a fair amount of it
        // must be visible.
        QVERIFY(drawn > 1000);
    }

    void lowbatHideViewOnHiddenCardDoesNothing()
    {
        LowbatDialog1600 card;
        QSignalSpy autoHide(&card, &LowbatDialog1600::signalLowbatViewAutoHide);
        card.hideView();
        // Waits longer than a whole slide, because a slide started by mistake would send its
        // signal only at the end.
        QTest::qWait(LowbatDialog1600::kSlideMs + 200);
        QCOMPARE(autoHide.count(), 0);
        QVERIFY(card.isHidden());
    }

    void messageDialogResults_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("confirm") << QStringLiteral("mMessageButtonSubmit") << 1;
        QTest::newRow("cancel") << QStringLiteral("mMessageButtonCancel") << 0;
    }
    void messageDialogResults()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        MessageDialog message;
        QCOMPARE(message.size(), QSize(260, 165));
        QCOMPARE(message.messageText(), QStringLiteral("VOXMIRA"));
        message.show();
        message.findChild<QPushButton *>(button)->click();
        QVERIFY(message.isHidden());
        QCOMPARE(message.result(), result);
        // The dialog is closed by now, yet isHidden() still tells something about the buttons: it
        // is true for those hidden by their own call, not just for children of a hidden window.
        message.hideSubmitButton(true);
        message.hideCancelButton(true);
        QVERIFY(child(&message, "mMessageButtonSubmit")->isHidden());
        QVERIFY(child(&message, "mMessageButtonCancel")->isHidden());
    }

    void feedbackDialogFields()
    {
        FeedbackDialog1600 dialog;
        QCOMPARE(dialog.size(), QSize(436, 314));
        QVERIFY(child(&dialog, "mButtonJoin")->isHidden());
        // The spaces must come back untouched from getTitle(); trimming is not the dialog's part.
        child<QLineEdit>(&dialog, "mFeedbackEditTitle")->setText(QStringLiteral("  title "));
        // Set as rich text on purpose: getContent() gives the plain text, with the formatting
        // gone.
        child<QTextEdit>(&dialog, "mFeedbackEditContent")
            ->setHtml(QStringLiteral("<b>bold</b> text"));
        QCOMPARE(dialog.getTitle(), QStringLiteral("  title "));
        QCOMPARE(dialog.getContent(), QStringLiteral("bold text"));
        dialog.retranslateUi();  // a change of view language empties both
        QVERIFY(dialog.getTitle().isEmpty());
        QVERIFY(dialog.getContent().isEmpty());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Voxmira"));
        dialog.show();
        child(&dialog, "mFeedbackCancel")->click();
        QVERIFY(dialog.isHidden());
    }

    // The title line and the content box have no frame of their own; the
    // card under them draws one that stands out from it (3:1, as the edge of
    // a control must), just outside each field on all four sides.
    void feedbackFieldsAreFramed_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << QStringLiteral("mFeedbackEditTitle");
        QTest::newRow("content") << QStringLiteral("mFeedbackEditContent");
    }
    void feedbackFieldsAreFramed()
    {
        QFETCH(QString, field);
        FeedbackDialog1600 dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = dialog.grab().toImage();
        QWidget *edit = dialog.findChild<QWidget *>(field);
        QVERIFY(edit);
        // The field's place in the window's coordinates, as the picture is of the whole dialog and
        // the field may be nested deeper.
        const QRect r(edit->mapTo(&dialog, QPoint(0, 0)), edit->size());
        QWidget *layout = dialog.findChild<QWidget *>(QStringLiteral("Layout"));
        // A point 20 pixels in from the corner of the layout widget, taken as the plain colour of
        // the card that the frame has to stand out from.
        const QColor card = image.pixelColor(layout->mapTo(&dialog, QPoint(20, 20)));
        // Each side starts at the middle of the field's edge and steps outwards. QRect's right()
        // and bottom() are the last pixels inside the rectangle, so step 0 is still the field
        // itself on all four sides.
        const struct
        {
            const char *side;
            QPoint from, step;
        } sides[] = {{"left", QPoint(r.left(), r.center().y()), QPoint(-1, 0)},
                     {"right", QPoint(r.right(), r.center().y()), QPoint(1, 0)},
                     {"top", QPoint(r.center().x(), r.top()), QPoint(0, -1)},
                     {"bottom", QPoint(r.center().x(), r.bottom()), QPoint(0, 1)}};
        for (const auto &side : sides) {
            // 1 is the contrast of a colour with itself, the lowest there is. The best of seven
            // pixels counts, so a thin frame is found without knowing its exact distance, as long
            // as it lies within 6 pixels.
            double best = 1;
            for (int i = 0; i <= 6; ++i)
                best = qMax(best,
                            WordContrast::ratio(image.pixelColor(side.from + side.step * i), card));
            QVERIFY2(best >= 3, side.side);
        }
    }

    void framelessWindowsDrag_data()
    {
        QTest::addColumn<QPoint>("to");
        // The points are global. From (100, 100) to (140, 90) the window must move by (40, -10);
        // the second row must leave it where it was.
        QTest::newRow("moved") << QPoint(140, 90);
        QTest::newRow("released where pressed") << QPoint(100, 100);
    }
    void framelessWindowsDrag()
    {
        QFETCH(QPoint, to);
        AppAutoRunDialog1600 prompt;
        prompt.move(300, 200);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        // Read after the window is on the screen, as the window system may have placed it
        // elsewhere than asked.
        const QPoint start = prompt.pos();
        const QPoint from(100, 100);
        // All three events carry the same local point (5, 5) and differ only in the global one, so
        // the drag must be worked out from global positions. It is the right button that drags
        // here.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(from),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        // Halfway, at (120, 95) in the first row. A move has no button of its own; the held one
        // stands in the buttons state. The end position must not depend on this stop.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF((from + to) / 2),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(to),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&prompt, &press);
        QApplication::sendEvent(&prompt, &move);
        QApplication::sendEvent(&prompt, &release);
        QCOMPARE(prompt.pos(), start + to - from);
        // The same move again, after the release: the window must stay, which shows that the
        // release ended the drag.
        QApplication::sendEvent(&prompt, &move);  // no drag without a press
        QCOMPARE(prompt.pos(), start + to - from);
    }

    void phrasePageByHour_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("page");
        // Lists the first and last hours of the spans, where an error by one would show: 6 to 10
        // is page 0, 11 and 12 page 1, 13 to 17 page 2, 18 to 21 page 3. Page 4 runs over
        // midnight, from 22 to 5.
        const int table[][2] = {{5, 4},  {6, 0},  {10, 0}, {11, 1}, {12, 1}, {13, 2},
                                {17, 2}, {18, 3}, {21, 3}, {22, 4}, {0, 4}};
        for (const auto &row : table)
            QTest::addRow("%d o'clock", row[0]) << row[0] << row[1];
    }
    void phrasePageByHour()
    {
        QFETCH(int, hour);
        QFETCH(int, page);
        QCOMPARE(CalendarPhrasesDialog1600::pageForHour(hour), page);
    }

    void phrasesAreAppendedAsEscapedLinks()
    {
        CalendarPhrasesDialog1600 box;
        // A link alone is no phrase: without content the box must stay closed.
        CalendarPhrases empty;
        empty.link = QStringLiteral("http://x.invalid");
        box.showCalendarPhrases(empty);
        QVERIFY(box.isHidden());
        CalendarPhrases first;
        // Brackets, ampersands and quotes have a meaning in HTML. They must be escaped in the text
        // and in the link, or part of the phrase would vanish as a tag or the link would end
        // early.
        first.content = QStringLiteral("Keep <going> & smile");
        first.link = QStringLiteral("http://x.invalid/?a=1&b=\"2\"");
        box.showCalendarPhrases(first);
        QVERIFY(box.isVisible());
        // Fetched before the second phrase and used after it, so the check covers the same text
        // view and proves that the phrase is added below the first and does not replace it.
        QTextBrowser *text = box.textContent(box.currentPage());
        CalendarPhrases second;
        second.content = QStringLiteral("second");
        box.showCalendarPhrases(second);
        QCOMPARE(text->toPlainText(), QStringLiteral("Keep <going> & smile\nsecond"));
        QVERIFY(text->toHtml().contains(
            QStringLiteral("href=\"http://x.invalid/?a=1&amp;b=&quot;2&quot;\"")));
        // The box opens by itself, so it must not take the keyboard from the window the user is
        // typing in.
        QVERIFY(box.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // The auto-hide starts once the box has come to rest, so waiting for it makes sure the
        // position below is the final one: (958, 438), which leaves 2 pixels to the edges.
        QTRY_VERIFY_WITH_TIMEOUT(box.slideBox()->isAutoHideRunning(), 3000);
        QCOMPARE(box.geometry(), QRect(1280 - 320 - 2, 760 - 2 - 320, 320, 320));
    }

    void cornerCardsInsideAnAreaOffTheOrigin_data()
    {
        QTest::addColumn<int>("card");  // 0 low battery, 1 phrases, 2 guidance
        QTest::addColumn<QRect>("area");
        const QRect second(1920, 300, 1280, 760);
        // Ends at the same corner as the whole screen, since 62 + 1218 is 1280 and 40 + 720 is
        // 760. A card placed by width and height alone, without the origin, would land 62 pixels
        // too far left and 40 too high.
        const QRect taskBarTopLeft(62, 40, 1218, 720);
        for (const QRect &area : {second, taskBarTopLeft}) {
            const QString at = QStringLiteral(" at %1,%2").arg(area.x()).arg(area.y());
            QTest::newRow(qPrintable(QStringLiteral("low battery") + at)) << 0 << area;
            QTest::newRow(qPrintable(QStringLiteral("phrases") + at)) << 1 << area;
            QTest::newRow(qPrintable(QStringLiteral("guidance") + at)) << 2 << area;
        }
    }
    void cornerCardsInsideAnAreaOffTheOrigin()
    {
        // The bottom-right corner of the work area, wherever that area lies.
        QFETCH(int, card);
        QFETCH(QRect, area);
        // Replaces the area that init() set, before any window is built, as the guidance window
        // takes its position while being constructed.
        WinUtils::setScreenRectForTest(area);
        // QRect::bottomRight() would be one pixel short in each direction, so the size is added to
        // the origin. For the second screen this gives (3200, 1060), and the low-battery card
        // starts at (2949, 801).
        const QPoint corner = area.topLeft() + QPoint(area.width(), area.height());
        if (card == 0) {
            LowbatDialog1600 notice;
            notice.showView(3);
            QCOMPARE(notice.geometry(), QRect(corner - QPoint(251, 259), QSize(251, 259)));
        } else if (card == 1) {
            CalendarPhrasesDialog1600 box;
            CalendarPhrases phrases;
            phrases.content = QStringLiteral("phrase");
            box.showCalendarPhrases(phrases);
            // This box slides in, unlike the other two, so its position is checked only when the
            // slide is over.
            QTRY_VERIFY_WITH_TIMEOUT(box.slideBox()->isAutoHideRunning(), 3000);
            QCOMPARE(box.geometry(), QRect(corner - QPoint(320 + 2, 320 + 2), QSize(320, 320)));
        } else {
            AppGuidanceDialog1600 guidance;
            // Never shown here: the window must already be in the corner after construction. Its
            // own size is used, so the check holds if the form is resized.
            QCOMPARE(guidance.pos(), corner - QPoint(guidance.width(), guidance.height()));
        }
    }

    void restPicturesCycle()
    {
        RestDialog1600 rest;
        QStringList shown;
        // Five showings of four pictures, so the last one proves that the row starts over at the
        // first.
        for (int i = 0; i < 5; ++i) {
            rest.showRest();
            shown << rest.shownBackground().section(QLatin1Char('/'), -1);
        }
        // The inner brackets keep the commas of the list from being read as separate arguments of
        // the macro.
        QCOMPARE(shown, (QStringList{QStringLiteral("bg0001.png"), QStringLiteral("bg0002.png"),
                                     QStringLiteral("bg0003.png"), QStringLiteral("bg0004.png"),
                                     QStringLiteral("bg0001.png")}));
        QVERIFY(!QPixmap(rest.shownBackground()).isNull());
    }
};

// The .moc file has to follow the class it describes, since the class exists only in this source
// file.
VOXMIRA_TEST_MAIN(TestSecondaryDialogs)
#include "tst_secondarydialogs.moc"
