// The about box, the manual viewer, the quit and delete confirmations, and
// the main window's operations that open and place them.

#include "MainWindow1600Probe.h"
#include "MainWindowPresenterProbe.h"
#include "TestMain.h"
#include "Utils/AppVersion.h"
#include "Utils/WinUtils.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "Widget/UpdateDialog1600.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

namespace {

// Turns the dialog names of the data tables into the shared instances. Every test gets the same
// objects, so position, result and visibility carry over from one row to the next unless a test
// sets them.
QDialog *dialogNamed(const QString &name)
{
    if (name == QLatin1String("about"))
        return AboutUsDialog1600::getInstance();
    if (name == QLatin1String("manual"))
        return ExplainDialog1600::getInstance();
    if (name == QLatin1String("quit"))
        return QuitDialog1600::getInstance();
    if (name == QLatin1String("delete"))
        return DeletePopupDialog1600::getInstance();
    if (name == QLatin1String("update"))
        return UpdateDialog1600::getInstance();
    // Ends the process, so a mistyped name in a data table stops the run here instead of handing
    // out a null pointer.
    qFatal("no dialog %s", qPrintable(name));
}

// Searches all descendants by object name and type. A widget of another type under that name
// counts as missing: a label is not found by the default QPushButton. Since a miss ends the run,
// callers can use the result without a null check.
template <typename T = QPushButton>
T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Calls each class directly because QDialog itself has no retranslateUi(). A name outside these
// four, such as "update", does nothing here.
void retranslate(const QString &name)
{
    if (name == QLatin1String("about"))
        AboutUsDialog1600::getInstance()->retranslateUi();
    else if (name == QLatin1String("manual"))
        ExplainDialog1600::getInstance()->retranslateUi();
    else if (name == QLatin1String("quit"))
        QuitDialog1600::getInstance()->retranslateUi();
    else if (name == QLatin1String("delete"))
        DeletePopupDialog1600::getInstance()->retranslateUi();
}

// The integer division drops half a pixel: a window 101 wider than the dialog puts it 50 from the
// left. The window's x() and y() include a window frame, its width() and height() do not.
QPoint centredOver(const QWidget *window, const QWidget *dialog)
{
    return {window->x() + (window->width() - dialog->width()) / 2,
            window->y() + (window->height() - dialog->height()) / 2};
}

// Sends the event straight to the window, without the real pointer. The local position is worked
// out from where the window stands at this call, so it stays right between the steps of a drag:
// (360, 270) over a window at (300, 200) gives (60, 70).
void sendMouse(QWidget *window, QEvent::Type type, const QPoint &global)
{
    // On a release the left button is no longer among the held ones. A press and a move both
    // report it as held, even a move that no press came before.
    QMouseEvent event(type, window->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

// Qt Test runs the slots in the order of their declaration, all on one main window and the same
// shared dialogs. A test that moves, shows or switches something therefore puts it in a known
// state first or resets it at the end.
class TestAboutQuitDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowLooks_data();
    void windowLooks();
    void buttonsEndAndHide_data();
    void buttonsEndAndHide();
    void quitCancelKeepsTrayIcon();
    void quitDialogDrag();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void placedOverMainWindow_data();
    void placedOverMainWindow();
    void updateOverHiddenWindowStaysOnScreen();
    void manualViewer();
    void manualFromTray_data();
    void manualFromTray();
    void quitInSecondProcess_data();
    void quitInSecondProcess();
    void textTranslateSwitchAndToolbar_data();
    void textTranslateSwitchAndToolbar();

private:
    // The shared instance, not owned here; initTestCase() sets it before the first test function.
    MainWindow1600 *mWindow = nullptr;
};

void TestAboutQuitDialogs::initTestCase()
{
    // The version check of the main menu asks the application server: a
    // loopback port where nothing listens.
    Sandbox::writeServices({{QStringLiteral("appServerHost"), QStringLiteral("127.0.0.1")},
                            {QStringLiteral("appServerPort"), QStringLiteral("1")}});
    // Comes after the service addresses are written, so they are in place when the window is
    // built.
    mWindow = MainWindow1600::getInstance();
    QVERIFY(mWindow);
}

// The hints are the window flags without the window type. The quit dialog is the one row that also
// expects to stay on top of other windows.
void TestAboutQuitDialogs::windowLooks_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("hints");
    QTest::addColumn<QString>("text");
    const int frameless = int(Qt::FramelessWindowHint);
    QTest::newRow("about") << "about" << QSize(436, 314) << frameless << "About us";
    QTest::newRow("manual") << "manual" << QSize(936, 624) << frameless << "Manual";
    QTest::newRow("quit") << "quit" << QSize(328, 212)
                          << int(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
                          << "Confirm whether to exit?";
    QTest::newRow("delete") << "delete" << QSize(328, 212) << frameless << "Delete or not?";
}

// Checks the same values twice, before and after retranslate(), so a text function that resizes
// the dialog, fills a button or loses a label shows up in the second pass.
void TestAboutQuitDialogs::windowLooks()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, size);
    QFETCH(int, hints);
    QFETCH(QString, text);
    QDialog *window = dialogNamed(dialog);
    // A change of view language runs the text function again; the title stays.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            retranslate(dialog);
        QCOMPARE(window->size(), size);
        // The type bits are masked out because they tell a dialog from a plain window; what is
        // left are the hints the table lists.
        QCOMPARE(int(window->windowFlags() & ~Qt::WindowType_Mask), hints);
        QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window->windowTitle(), QStringLiteral("Voxmira"));
        // Fixed to US English whatever the locale of the system the test runs on.
        QCOMPARE(window->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(child<QLabel>(window, "label")->text(), text);
        // Buttons must have no text, save the OK button of the about box. The delete dialog also
        // has an mButtonSubmit, which is why the exception looks at the dialog as well as the
        // name.
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->objectName() != QLatin1String("mButtonSubmit")
                || dialog != QLatin1String("about"))
                QVERIFY2(button->text().isEmpty(), qPrintable(button->objectName()));
        if (dialog == QLatin1String("about")) {
            QCOMPARE(child<QLabel>(window, "mTextVersion")->text(), QStringLiteral("Version:"));
            QCOMPARE(child<QLabel>(window, "mTextVersionNum")->text(), QStringLiteral("2.1.3.0"));
            QCOMPARE(child(window, "mButtonSubmit")->text(), QStringLiteral("OK"));
            // With this property on, the label opens a clicked link itself instead of just
            // emitting linkActivated().
            QVERIFY(child<QLabel>(window, "mAboutUsTextHome")->openExternalLinks());
        }
    }
    // Ties the constant to the label's text checked above. A new version number has to be changed
    // here, in the label check and in buttonsEndAndHide().
    QCOMPARE(QLatin1String(kAppVersion), QLatin1String("2.1.3.0"));
}

// Result 1 is QDialog::Accepted and 0 is QDialog::Rejected. The manual's row needs a value for the
// column, but its result is not compared.
void TestAboutQuitDialogs::buttonsEndAndHide_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("about OK") << "about"
                              << "mButtonSubmit" << 1;
    QTest::newRow("about close") << "about"
                                 << "mButtonClose" << 0;
    QTest::newRow("quit cancel") << "quit"
                                 << "mQuitButtonCancel" << 0;
    QTest::newRow("manual close") << "manual"
                                  << "mExplainButtonClose" << 0;
}

void TestAboutQuitDialogs::buttonsEndAndHide()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(int, result);
    QDialog *window = dialogNamed(dialog);
    // Becomes null by itself if the dialog is deleted.
    QPointer<QDialog> guard = window;
    // Neither Accepted nor Rejected, so a button that hides the dialog without setting a result
    // leaves the 7 behind and fails the comparison.
    window->setResult(7);
    window->show();
    window->findChild<QPushButton *>(button)->click();
    QVERIFY(window->isHidden());
    if (dialog != QLatin1String("manual"))
        QCOMPARE(window->result(), result);
    // Only ever hidden: it comes back as it was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pending deferred deletions have just been carried out, so a dialog that deletes itself on
    // closing would be gone by now.
    QVERIFY(guard);
    window->show();
    QVERIFY(window->isVisible());
    if (dialog == QLatin1String("about"))
        QCOMPARE(child<QLabel>(window, "mTextVersionNum")->text(), QStringLiteral("2.1.3.0"));
    window->hide();
}

void TestAboutQuitDialogs::quitCancelKeepsTrayIcon()
{
    // Guards the icon: a deletion through deleteLater() is carried out below and would turn this
    // null.
    QPointer<QSystemTrayIcon> tray = MainWindow1600Probe(mWindow).trayIcon();
    QVERIFY(tray);
    QuitDialog1600 *quit = QuitDialog1600::getInstance();
    // In place before the click, so that a quit set off by the cancel button is counted.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    quit->show();
    child(quit, "mQuitButtonCancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tray);
    QVERIFY(quit->isHidden());
    QCOMPARE(quitting.count(), 0);
}

void TestAboutQuitDialogs::quitDialogDrag()
{
    QuitDialog1600 *quit = QuitDialog1600::getInstance();
    // A fixed start, since the expected places below are worked out from (300, 200).
    quit->move(300, 200);
    quit->show();
    // A move without a press does nothing.
    sendMouse(quit, QEvent::MouseMove, QPoint(400, 260));
    // The move reported the left button as held, so the dialog has to go by a press it saw itself,
    // not by the event's button state.
    QCOMPARE(quit->pos(), QPoint(300, 200));
    // A press and a release at the same point leave it in place.
    sendMouse(quit, QEvent::MouseButtonPress, QPoint(350, 250));
    sendMouse(quit, QEvent::MouseButtonRelease, QPoint(350, 250));
    QCOMPARE(quit->pos(), QPoint(300, 200));
    sendMouse(quit, QEvent::MouseButtonPress, QPoint(350, 250));
    sendMouse(quit, QEvent::MouseMove, QPoint(360, 270));
    // The press at (350, 250) took hold 50 right of and 50 below the dialog's corner. The pointer
    // at (360, 270) less that offset gives (310, 220).
    QCOMPARE(quit->pos(), QPoint(310, 220));
    sendMouse(quit, QEvent::MouseButtonRelease, QPoint(365, 265));
    // The release moves the dialog too: (365, 265) less the offset of (50, 50) is (315, 215), not
    // the place of the last move.
    QCOMPARE(quit->pos(), QPoint(315, 215));
    quit->hide();
}

void TestAboutQuitDialogs::deleteConfirmation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("delete button") << "submit" << true;
    QTest::newRow("cancel button") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("hidden from the tray") << "hide" << false;
}

// showDeletePopupView() returns the user's answer, so it does not come back until the popup is
// answered. Each answer is therefore queued before the call and given from within the popup's
// event loop.
void TestAboutQuitDialogs::deleteConfirmation()
{
    QFETCH(QString, action);
    QFETCH(bool, confirmed);
    DeletePopupDialog1600 *popup = DeletePopupDialog1600::getInstance();
    // The zero timer fires once events are processed, which is when the popup is up. The inner
    // lambda copies the answer's name, because this call has returned by then and a reference
    // would dangle.
    auto answerWith = [popup](const QString &how) {
        QTimer::singleShot(0, popup, [popup, how] {
            QVERIFY(popup->isVisible());
            if (how == QLatin1String("submit"))
                child(popup, "mButtonSubmit")->click();
            else if (how == QLatin1String("cancel"))
                child(popup, "mButtonCancel")->click();
            else if (how == QLatin1String("escape"))
                QTest::keyClick(popup, Qt::Key_Escape);
            else
                popup->hide();
        });
    };
    // The same formula whether the window is shown or not.
    mWindow->hide();
    mWindow->move(150, 90);
    // A confirmation just before must not carry over into the next run.
    answerWith(QStringLiteral("submit"));
    // Confirms once first. If the result of this run were kept, the rows that cancel, press Escape
    // or hide the popup would then report true.
    QVERIFY(mWindow->showDeletePopupView());
    answerWith(action);
    QCOMPARE(mWindow->showDeletePopupView(), confirmed);
    QVERIFY(popup->isHidden());
    // A hidden widget keeps its position, so the place can still be read after the popup has
    // closed.
    QCOMPARE(popup->pos(), centredOver(mWindow, popup));
}

void TestAboutQuitDialogs::placedOverMainWindow_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<bool>("shownBefore");
    const QPoint middle(200, 100);
    const QPoint nearEdge(700, 420);  // the window runs off the screen
    // Three ways to open a dialog over the window, each from two window positions. "checkVersion"
    // and "updateView" both end in the update dialog.
    for (const char *op : {"about", "checkVersion", "updateView"}) {
        QTest::addRow("%s, middle", op) << op << middle << false;
        QTest::addRow("%s, near the edge", op) << op << nearEdge << false;
    }
    QTest::newRow("about, already shown elsewhere") << "about" << middle << true;
}

// Expects the plain centre even where the window runs off the screen: while the window is visible,
// the dialog is not pushed back inside.
void TestAboutQuitDialogs::placedOverMainWindow()
{
    QFETCH(QString, operation);
    QFETCH(QPoint, windowAt);
    QFETCH(bool, shownBefore);
    mWindow->move(windowAt);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    QDialog *dialog = dialogNamed(operation == QLatin1String("about") ? QStringLiteral("about")
                                                                      : QStringLiteral("update"));
    dialog->hide();
    // A dialog that is already up in the corner must be moved again, not just raised where it
    // stands.
    if (shownBefore) {
        dialog->move(0, 0);
        dialog->show();
    }
    // The entries are picked by position: 0 checks the version, 2 opens the about box. A new or
    // moved menu entry shifts these numbers.
    const QList<QAction *> entries = MainWindow1600Probe(mWindow).menu()->actions();
    if (operation == QLatin1String("about"))
        entries.at(2)->trigger();
    else if (operation == QLatin1String("checkVersion"))
        entries.at(0)->trigger();
    else
        mWindow->showUpdateView();
    // No events are processed between the trigger and this check, so the dialog has to be up
    // before any answer of the server could arrive.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pos(), centredOver(mWindow, dialog));
    dialog->hide();
    mWindow->hide();
}

void TestAboutQuitDialogs::updateOverHiddenWindowStaysOnScreen()
{
    mWindow->hide();
    // Far outside the screen: the plain centre over this place could not be seen, so the dialog
    // has to be brought back inside.
    mWindow->move(-3000, -3000);
    mWindow->showUpdateView();
    UpdateDialog1600 *update = UpdateDialog1600::getInstance();
    QVERIFY(update->isVisible());
    // The whole dialog, frame included, must lie within the screen rectangle; a part of it is not
    // enough.
    QVERIFY(WinUtils::getInstance()->getScreenRect().contains(update->frameGeometry()));
    update->hide();
    // Brings the shared window back, as later tests use it too.
    mWindow->move(0, 0);
}

void TestAboutQuitDialogs::manualViewer()
{
    ExplainDialog1600 *viewer = ExplainDialog1600::getInstance();
    viewer->hide();
    auto *picture = child<QLabel>(viewer, "mExplainImage");
    // The built-in page until the controller supplies the model's picture.
    QCOMPARE(picture->pixmap(Qt::ReturnByValue).size(), QSize(920, 570));

    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("manual.png"));
    // Twice as wide as high, unlike the 920 by 570 area. With its proportions kept it would come
    // out as 920 by 460, so the size checked below shows that the picture is stretched to fill the
    // area.
    QImage manual(100, 50, QImage::Format_RGB32);
    manual.fill(Qt::red);
    QVERIFY(manual.save(path, "PNG"));
    mWindow->setExplainImage(path);
    // Supplying a picture must not open the viewer.
    QVERIFY(viewer->isHidden());
    const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(920, 570));
    QCOMPARE(shown.toImage().pixelColor(460, 285), QColor(Qt::red));

    // The manual button shows it where it stands, with the picture it holds.
    viewer->move(40, 30);
    // Makes the button available for the click below; the last line of this test takes it away
    // again.
    mWindow->showExplainButton(true);
    child(mWindow, "mButtonExplain")->click();
    QVERIFY(viewer->isVisible());
    // Opened by the button, the viewer keeps its place. Opened from the tray, it is centred, as
    // manualFromTray() checks.
    QCOMPARE(viewer->pos(), QPoint(40, 30));
    child(viewer, "mExplainButtonClose")->click();
    QVERIFY(viewer->isHidden());
    QCOMPARE(picture->pixmap(Qt::ReturnByValue).toImage().pixelColor(10, 10), QColor(Qt::red));

    // A file without a picture leaves the area empty.
    mWindow->setExplainImage(path + QStringLiteral(".missing"));
    // The red picture must not stay behind either, or the user would see the manual of another
    // model.
    QVERIFY(picture->pixmap(Qt::ReturnByValue).isNull());
    mWindow->showExplainButton(false);
}

void TestAboutQuitDialogs::manualFromTray_data()
{
    QTest::addColumn<QString>("explainImage");
    QTest::addColumn<bool>("shown");
    QTest::newRow("model without a manual") << QString() << false;
    // Names under .invalid never resolve, so no picture can be fetched; the address just has to be
    // non-empty for the viewer to open.
    QTest::newRow("model with a manual") << "http://pictures.invalid/manual.png" << true;
}

void TestAboutQuitDialogs::manualFromTray()
{
    QFETCH(QString, explainImage);
    QFETCH(bool, shown);
    MainWindowPresenter *presenter = MainWindow1600Probe(mWindow).presenter();
    // Changes a copy of the current device and hands it back, so the other fields keep their
    // values.
    DeviceInfo info = MainWindowPresenterProbe::currentDevice(presenter);
    info.explainImage = explainImage;
    MainWindowPresenterProbe::setCurrentDevice(presenter, info);
    ExplainDialog1600 *viewer = ExplainDialog1600::getInstance();
    viewer->hide();
    // A marker place: a viewer that stays hidden must not be moved either.
    viewer->move(5, 5);
    // Centred on the work area, which need not start at the screen's origin.
    WinUtils::setScreenRectForTest(QRect(100, 50, 1280, 800));
    MainWindow1600Probe(mWindow).showExplainFromTray();
    // Reset ahead of the checks, because a failing QCOMPARE returns at once and would leave the
    // forced work area to later tests.
    WinUtils::setScreenRectForTest(QRect());
    QCOMPARE(viewer->isVisible(), shown);
    // The work area's centre is (740, 450). Less half of the viewer's 936 by 624, its corner comes
    // to (272, 138).
    QCOMPARE(viewer->pos(), shown ? QPoint(100 + 640 - 468, 50 + 400 - 312) : QPoint(5, 5));
    viewer->hide();
}

void TestAboutQuitDialogs::quitInSecondProcess_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("afterCancel");
    QTest::newRow("confirm, other windows shown") << "confirm" << QString();
    // The probe's output line is compared as a whole, so this text has to match what the probe
    // prints letter by letter.
    QTest::newRow("cancel first")
        << "cancel-confirm"
        << "after cancel: dialog hidden 1, result 0, tray icon kept, window shown 1";
}

// A confirmed quit would end this test program, so a program of its own, given by QUIT_PROBE, goes
// through it and reports by lines on its standard output.
void TestAboutQuitDialogs::quitInSecondProcess()
{
    QFETCH(QString, scenario);
    QFETCH(QString, afterCancel);
    // Folders of its own, apart from this process's main window.
    const QString base = QDir(Sandbox::root()).filePath(QStringLiteral("../probe-") + scenario);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both folders have to exist first: QFile::open() creates a file, but not the folders above
    // it.
    for (const char *folder : {"root/data", "program"})
        QVERIFY(QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder)));
    QFile services(base + QStringLiteral("/root/data/services.ini"));
    QVERIFY(services.open(QIODevice::WriteOnly));
    services.write("[services]\nappServerHost=127.0.0.1\nappServerPort=1\n");
    services.close();
    // Set in the child's environment alone; this process keeps its own root and program folder.
    env.insert(QStringLiteral("VOXMIRA_ROOT"), base + QStringLiteral("/root"));
    env.insert(QStringLiteral("VOXMIRA_PROGRAM_DIR"), base + QStringLiteral("/program"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    // Keeps Qt's messages on standard error out of the lines that are compared.
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(QStringLiteral(QUIT_PROBE), {scenario});
    QVERIFY(probe.waitForStarted());
    QVERIFY(probe.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Printed before the checks, since the first failing one leaves the function and the probe's
    // messages would be lost.
    if (probe.exitCode() != 0)
        qWarning().noquote() << probe.readAllStandardError();
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY2(lines.contains(QStringLiteral("tray icon gone")),
             qPrintable(lines.join(QLatin1Char('|'))));
    if (!afterCancel.isEmpty())
        QVERIFY2(lines.contains(afterCancel), qPrintable(lines.join(QLatin1Char('|'))));
}

void TestAboutQuitDialogs::textTranslateSwitchAndToolbar_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("toolbarAfter");
    QTest::newRow("off hides the toolbar") << false << false;
    QTest::newRow("on leaves it") << true << true;
}

void TestAboutQuitDialogs::textTranslateSwitchAndToolbar()
{
    QFETCH(bool, switchOn);
    QFETCH(bool, toolbarAfter);
    auto *box = child<QCheckBox>(mWindow, "mCheckTextTranslateOnOff");
    // Starts from the opposite state, so the one click below ends in switchOn. The toolbar is
    // shown after this, so what happens to it comes from the click and not from this preparation.
    box->setChecked(!switchOn);
    PaddleWordsDialog1600 *toolbar = PaddleWordsDialog1600::getInstance();
    toolbar->show();
    box->click();
    QCOMPARE(box->isChecked(), switchOn);
    QCOMPARE(toolbar->isVisible(), toolbarAfter);
    toolbar->hide();
}

VOXMIRA_TEST_MAIN(TestAboutQuitDialogs)
#include "tst_aboutquitdialogs.moc"
