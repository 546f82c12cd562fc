// The tray panel together with the main window and its real controller: the
// tray icon's clicks, the tiles that open pages, a setting changed on one side
// shown on the other, and what the controller hands on to the panel.

#include "Hook/HookManager.h"
#include "LogCapture.h"
#include "MainWindow1600Probe.h"
#include "Platform/GlobalInputHookFake.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WholeText.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Fake hook that counts its installs, so a test can tell how many hooks were put in between two
// moments by comparing the counter before and after.
class CountingInputHook : public FakeInputHook
{
public:
    void *install(InputHook::Kind kind, InputHook::Procedure procedure) override
    {
        // Counted before the base class is called, so the attempt is recorded whatever the base
        // returns.
        ++installs;
        return FakeInputHook::install(kind, procedure);
    }
    int installs = 0;
};

// Reads one stored preference by its name, which lets a data table carry the field as a string. A
// row with a new key needs a branch here as well.
int storedField(const QString &key)
{
    // Fetched anew on every call, so a comparison after a click sees the value as it is then.
    const UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    if (key == QLatin1String("recognitionLanguage"))
        return p.recognitionLanguage;
    if (key == QLatin1String("voiceTranslateTargetLanguage"))
        return p.voiceTranslateTargetLanguage;
    if (key == QLatin1String("textTranslateLanguage"))
        return p.textTranslateLanguage;
    if (key == QLatin1String("voiceTranslateMode"))
        return p.voiceTranslateMode;
    if (key == QLatin1String("textTranslateMode"))
        return p.textTranslateMode;
    // No row expects a negative number: the lists use indexes from 6 to 43 and the switches 0 or
    // 1. A mistyped key therefore fails the comparison.
    return -100;
}

}  // namespace

// Drives the one main window and the one tray panel through their own widgets and signals, then
// checks the other side and the stored preferences. Both objects live through the whole run, so
// chosen entries, the open page and the hook counter carry over from one test to the next; only
// visibility is reset in between.
class TestMainWindow1600Panel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, init before each test and each data row, and
    // cleanupTestCase once at the end. A slot ending in _data is no test itself but fills the
    // table for the slot it is named after.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void panelMadeHiddenAtStart();
    void trayClicks_data();
    void trayClicks();
    void tilesOpenPages_data();
    void tilesOpenPages();
    void listChosenOnOneSideShownOnTheOther_data();
    void listChosenOnOneSideShownOnTheOther();
    void switchChosenInPanelShownInMainWindow_data();
    void switchChosenInPanelShownInMainWindow();
    void deviceNameAndWebsiteReachPanel();
    void rightClickHidesAboutAndDeleteConfirmation();
    void exitTileAsksToQuit();
    void centredInsideAnAreaOffTheOrigin();

private:
    // Looks through all descendants of the root for both type and object name. A missing widget
    // ends the program through qFatal, so callers use the result without a null check.
    template <typename T>
    static T *find(QWidget *root, const QString &name)
    {
        T *w = root->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }

    // Kept beside the HookManager built on it just to read its counter.
    CountingInputHook *mHookBackend = nullptr;
    MainWindow1600 *mWindow = nullptr;
    MenuDialog1600 *mPanel = nullptr;
};

void TestMainWindow1600Panel::initTestCase()
{
    // The fake hooks and the fixed screen area come before the first getInstance calls, so
    // whatever the window and panel ask for while being made is already answered by them.
    mHookBackend = new CountingInputHook;
    HookManager::setInstanceForTest(new HookManager(mHookBackend));
    // The positions expected below are worked out from this area; a test that changes it has to
    // put it back.
    WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
    mWindow = MainWindow1600::getInstance();
    mPanel = MenuDialog1600::getInstance();
}

// Runs before each data row too, so what one row has shown cannot satisfy the next. Other dialogs
// are not covered and must be hidden by the test that opens them.
void TestMainWindow1600Panel::init()
{
    mWindow->hide();
    mPanel->hide();
}

void TestMainWindow1600Panel::cleanupTestCase()
{
    WinUtils::setScreenRectForTest(QRect());
}

void TestMainWindow1600Panel::panelMadeHiddenAtStart()
{
    QVERIFY(mPanel->isHidden());
    // The panel sits in the bottom right corner of the area: 1920 - 236 = 1684 across and 1040 -
    // 546 = 494 down.
    QCOMPARE(mPanel->pos(), QPoint(1920 - 236, 1040 - 546));
}

void TestMainWindow1600Panel::trayClicks_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("window");
    QTest::newRow("right click") << int(QSystemTrayIcon::Context) << true << false;
    QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << false << true;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << false << false;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false << false;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << false << false;
}

// Emits the icon's activated signal directly, so neither a real tray nor a mouse is needed.
void TestMainWindow1600Panel::trayClicks()
{
    QFETCH(int, reason);
    QFETCH(bool, panel);
    QFETCH(bool, window);
    QSystemTrayIcon *tray = MainWindow1600Probe(mWindow).trayIcon();
    QVERIFY(tray);
    // The counter is never reset, so only the difference matters: from 4, a right click must bring
    // it to 6, and the other clicks must leave it at 4.
    const int installsBefore = mHookBackend->installs;
    emit tray->activated(QSystemTrayIcon::ActivationReason(reason));
    // The panel comes once the mouse button is up again.
    QTRY_COMPARE(mPanel->isVisible(), panel);
    QCOMPARE(mWindow->isVisible(), window);
    // Opening the panel puts both desktop hooks in afresh.
    QCOMPARE(mHookBackend->installs - installsBefore, panel ? 2 : 0);
    if (panel) {
        // A second right click shows it again where it is; it does not toggle.
        emit tray->activated(QSystemTrayIcon::Context);
        // It stays: a toggle would hide it at once.
        QTest::qWait(TestTiming::ms(50));
        QVERIFY(mPanel->isVisible());
        QCOMPARE(mPanel->pos(), QPoint(1920 - 236, 1040 - 546));
    }
}

// No row may expect page 3, because the test starts from there and could not tell a tile that did
// nothing.
void TestMainWindow1600Panel::tilesOpenPages_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("navigation");
    QTest::newRow("Voxmira") << "mButtonVoxmira" << 0 << "mRadioVoxmira";
    QTest::newRow("App setting") << "mButtonAppGuidance" << 2 << "mRadioAppSetting";
    QTest::newRow("Custom setting") << "mButtonSetting" << 1 << "mRadioCustomSetting";
}

void TestMainWindow1600Panel::tilesOpenPages()
{
    QFETCH(QString, tile);
    QFETCH(int, page);
    QFETCH(QString, navigation);
    // Start from another page so the tile's own page shows.
    find<QStackedWidget>(mWindow, QStringLiteral("stackedWidget"))->setCurrentIndex(3);
    mPanel->showView();
    // click() runs directly connected slots before it returns, so the checks below do not retry.
    find<QPushButton>(mPanel, tile)->click();
    QVERIFY(mPanel->isHidden());
    QVERIFY(mWindow->isVisible());
    QCOMPARE(find<QStackedWidget>(mWindow, QStringLiteral("stackedWidget"))->currentIndex(), page);
    QVERIFY(find<QAbstractButton>(mWindow, navigation)->isChecked());
}

// The two rows of a list use different indexes, such as 43 and then 16, because a combo box emits
// no change signal when its current index is set again.
void TestMainWindow1600Panel::listChosenOnOneSideShownOnTheOther_data()
{
    QTest::addColumn<QString>("list");  // the same object name on both sides
    QTest::addColumn<bool>("fromPanel");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::newRow("dictation, in the panel")
        << "mComboDictationLanguage" << true << 43 << "recognitionLanguage";
    QTest::newRow("dictation, in the window")
        << "mComboDictationLanguage" << false << 16 << "recognitionLanguage";
    QTest::newRow("voice target, in the panel")
        << "mComboVoiceTranslateTarLanguage" << true << 24 << "voiceTranslateTargetLanguage";
    QTest::newRow("voice target, in the window")
        << "mComboVoiceTranslateTarLanguage" << false << 15 << "voiceTranslateTargetLanguage";
    QTest::newRow("text translation, in the panel")
        << "mComboTextTranslateLanguage" << true << 6 << "textTranslateLanguage";
    QTest::newRow("text translation, in the window")
        << "mComboTextTranslateLanguage" << false << 40 << "textTranslateLanguage";
}

void TestMainWindow1600Panel::listChosenOnOneSideShownOnTheOther()
{
    QFETCH(QString, list);
    QFETCH(bool, fromPanel);
    QFETCH(int, index);
    QFETCH(QString, key);
    auto *panelList = find<QComboBox>(mPanel, list);
    auto *windowList = find<QComboBox>(mWindow, list);
    (fromPanel ? panelList : windowList)->setCurrentIndex(index);
    // The preference holds the list index itself, so one number serves for the store and both
    // lists.
    QCOMPARE(storedField(key), index);
    QCOMPARE(panelList->currentIndex(), index);
    QCOMPARE(windowList->currentIndex(), index);
    // The dictation language also sets the source of voice translation: choosing 43 on either side
    // must put 43 in the panel's source list and in its preference.
    if (list == QLatin1String("mComboDictationLanguage")) {
        QCOMPARE(find<QComboBox>(mPanel, QStringLiteral("mComboVoiceTranslateSrcLanguage"))
                     ->currentIndex(),
                 index);
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().voiceTranslateSourceLanguage,
                 index);
    }
}

void TestMainWindow1600Panel::switchChosenInPanelShownInMainWindow_data()
{
    QTest::addColumn<QString>("panelSwitch");
    QTest::addColumn<QString>("windowSwitch");
    QTest::addColumn<QString>("key");
    QTest::newRow("voice translation") << "mCheckVoiceTranslateMode"
                                       << "mCheckVoiceTranslateOnOff"
                                       << "voiceTranslateMode";
    QTest::newRow("text translation") << "mCheckTextTranslateMode"
                                      << "mCheckTextTranslateOnOff"
                                      << "textTranslateMode";
}

void TestMainWindow1600Panel::switchChosenInPanelShownInMainWindow()
{
    QFETCH(QString, panelSwitch);
    QFETCH(QString, windowSwitch);
    QFETCH(QString, key);
    auto *box = find<QCheckBox>(mPanel, panelSwitch);
    auto *mirror = find<QAbstractButton>(mWindow, windowSwitch);
    // Two rounds cover both directions whatever the starting state, and leave the switch as it
    // was. Starting from off, the first click must store 1 and check the mirror, the second store
    // 0 and uncheck it.
    for (int round = 0; round < 2; ++round) {
        const bool on = !box->isChecked();
        box->click();
        QCOMPARE(storedField(key), on ? 1 : 0);
        QCOMPARE(mirror->isChecked(), on);
    }
}

// The name reaches the panel by two ways, the presenter's signal and the window's setter. They
// carry different names, so the second check cannot pass on what the first left behind.
void TestMainWindow1600Panel::deviceNameAndWebsiteReachPanel()
{
    auto *name = find<QLabel>(mPanel, QStringLiteral("mTextDeviceName"));
    DeviceInfo info;
    info.customerName = QStringLiteral("Voxmira M5");
    emit MainWindow1600Probe(mWindow).presenter()->signalGetDeviceInfo(info);
    QCOMPARE(wholeText(name), QStringLiteral("Voxmira M5"));

    mWindow->setMenuDeviceName(QStringLiteral("Voxmira M7"));
    QCOMPARE(wholeText(name), QStringLiteral("Voxmira M7"));
    mWindow->setMenuWebsite(QStringLiteral("http://voxmira.invalid/m7"));
    // Made before the click so that it catches the line the click logs; the address is checked
    // through that line.
    LogCapture log;
    find<QPushButton>(mPanel, QStringLiteral("mButtonWebsite"))->click();
    QVERIFY(log.lines().contains(QStringLiteral("mHomeWebsite:\"http://voxmira.invalid/m7\"")));

    // Nothing to show without a manual picture for the device.
    emit mPanel->signalsToShowExplain();
    // Hidden since init, and no earlier step here is expected to show it.
    QVERIFY(mWindow->isHidden());
}

void TestMainWindow1600Panel::rightClickHidesAboutAndDeleteConfirmation()
{
    AboutUsDialog1600 *about = AboutUsDialog1600::getInstance();
    DeletePopupDialog1600 *confirm = DeletePopupDialog1600::getInstance();
    about->show();
    int result = -1;
    // The confirmation runs its own loop; the right click comes from inside it.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(confirm->isVisible());
        emit MainWindow1600Probe(mWindow).trayIcon()->activated(QSystemTrayIcon::Context);
    });
    // Blocks until the confirmation closes. The zero timer fires only once this loop runs, so it
    // has to be set up beforehand, and it is the right click that lets exec return.
    result = confirm->exec();
    QCOMPARE(result, 0);
    QVERIFY(about->isHidden());
    QVERIFY(confirm->isHidden());
    QVERIFY(mPanel->isVisible());
}

void TestMainWindow1600Panel::exitTileAsksToQuit()
{
    mPanel->showView();
    QuitDialog1600 *quit = QuitDialog1600::getInstance();
    QVERIFY(quit->isHidden());
    find<QPushButton>(mPanel, QStringLiteral("mButtonQuit"))->click();
    QTRY_VERIFY(quit->isVisible());
    // Centred on the screen; the panel stays open behind it.
    QCOMPARE(quit->geometry().center().x() / 10, QRect(0, 0, 1920, 1040).center().x() / 10);
    QVERIFY(mPanel->isVisible());
    // init does not hide this dialog, so it is put away here.
    quit->hide();
}

void TestMainWindow1600Panel::centredInsideAnAreaOffTheOrigin()
{
    // A primary screen right of another: centred on its own work area.
    const QRect area(1920, 300, 1280, 760);
    WinUtils::setScreenRectForTest(area);
    // Half of 1280 by 760 is 640 by 380. A window of 400 by 300 belongs at 1920 + 640 - 200 = 2360
    // and 300 + 380 - 150 = 530; centring that ignored the area's origin would give 440 and 230.
    const auto centredAt = [&area](QWidget *w) {
        return area.topLeft() + QPoint(640 - w->width() / 2, 380 - w->height() / 2);
    };
    mWindow->showInScreenCenter();
    const QPoint windowPos = mWindow->pos();
    mWindow->hide();
    mPanel->showView();
    find<QPushButton>(mPanel, QStringLiteral("mButtonFeedback"))->click();
    FeedbackDialog1600 *feedback = FeedbackDialog1600::getInstance();
    QTRY_VERIFY(feedback->isVisible());
    const QPoint feedbackPos = feedback->pos();
    feedback->hide();
    // Put back before the comparisons, since a failing QCOMPARE leaves the function at once. The
    // positions were saved earlier, and centredAt uses only the widget's size and the local area.
    WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
    QCOMPARE(windowPos, centredAt(mWindow));
    QCOMPARE(feedbackPos, centredAt(feedback));
}

VOXMIRA_TEST_MAIN(TestMainWindow1600Panel)
#include "tst_mainwindow1600_panel.moc"
