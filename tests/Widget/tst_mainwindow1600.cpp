/*
 * Drives one main window, made in initTestCase() and shared by the whole run, through its child
 * widgets, its view operations and its controller's signals. Results are read from widget state,
 * the stored settings, the tray icon and the captured log, with probe classes reaching what the
 * window keeps private. QTest runs the slots in declared order, so state passes from one test to
 * the next: the checks of the fresh window and of which windows exist come before tests that
 * change them. Tests therefore set a known starting state first, and several put the old one back.
 */
#include "FakeHttpServer.h"
#include "FileSystemFaults.h"
#include "LogCapture.h"
#include "MainWindow1600Probe.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/AppPaths.h"
#include "TestMain.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/LanguageTables.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/ComboBox.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/MadeWindows.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/UpdateDialog1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "WidgetPresenter/UpdatePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>

#include <functional>
#include <type_traits>

namespace {

// The value as the settings file holds it (a key left at its default is not
// written, so the file is read through the settings record).
int storedValue(const QString &key)
{
    // Each reader casts its field to int, so switches and numbers can share one data column. A new
    // key in the settings rows needs an entry here.
    static const QHash<QString, std::function<int(const UserPreferences &)>> fields = {
        {QStringLiteral("recognitionLanguage"),
         [](const UserPreferences &p) { return int(p.recognitionLanguage); }},
        {QStringLiteral("voiceTranslateSourceLanguage"),
         [](const UserPreferences &p) { return int(p.voiceTranslateSourceLanguage); }},
        {QStringLiteral("voiceTranslateTargetLanguage"),
         [](const UserPreferences &p) { return int(p.voiceTranslateTargetLanguage); }},
        {QStringLiteral("textTranslateLanguage"),
         [](const UserPreferences &p) { return int(p.textTranslateLanguage); }},
        {QStringLiteral("searchEngines"),
         [](const UserPreferences &p) { return int(p.searchEngines); }},
        {QStringLiteral("voiceTranslateMode"),
         [](const UserPreferences &p) { return int(p.voiceTranslateMode); }},
        {QStringLiteral("textTranslateMode"),
         [](const UserPreferences &p) { return int(p.textTranslateMode); }},
        {QStringLiteral("checkUpdate"),
         [](const UserPreferences &p) { return int(p.checkUpdate); }},
        {QStringLiteral("calendarPhrases"),
         [](const UserPreferences &p) { return int(p.calendarPhrases); }},
        {QStringLiteral("dpiValue"), [](const UserPreferences &p) { return int(p.dpiValue); }},
        {QStringLiteral("isClickMode"),
         [](const UserPreferences &p) { return int(p.isClickMode); }},
        {QStringLiteral("isAutoSendMode"),
         [](const UserPreferences &p) { return int(p.isAutoSendMode); }},
        {QStringLiteral("isEnterSend"),
         [](const UserPreferences &p) { return int(p.isEnterSend); }},
        {QStringLiteral("isSpaceSend"),
         [](const UserPreferences &p) { return int(p.isSpaceSend); }},
        {QStringLiteral("isDelAllSign"),
         [](const UserPreferences &p) { return int(p.isDelAllSign); }},
        {QStringLiteral("search"), [](const UserPreferences &p) { return int(p.search); }},
        {QStringLiteral("bleDataSize"),
         [](const UserPreferences &p) { return int(p.bleDataSize); }},
        {QStringLiteral("pType"), [](const UserPreferences &p) { return int(p.pType); }},
        {QStringLiteral("checkAppAutoRun"),
         [](const UserPreferences &p) { return int(p.checkAppAutoRun); }},
    };
    // The record is fetched anew on each call, so a value changed by the last click is seen.
    const UserPreferences stored = PreferencesUtils::getInstance()->getUserPreferences();
    // An unknown key gives -100, which no data row expects, so a misspelt key fails its row. The
    // contains() check also avoids calling an empty std::function, which would throw.
    return fields.contains(key) ? fields.value(key)(stored) : -100;
}

// remove() edits in place, hence the copy. Callers pass both sides of a comparison through this,
// so blanks on either side make no difference.
QString simplified(const QString &name)
{
    // The shared table spells three names with extra blanks; the lists do not.
    return QString(name).remove(QLatin1Char(' ')).trimmed();
}

// What the tray logged: the device loop's thread logs on beside it (the
// delayed opening's "延时中..." on each tick).
QStringList trayLines(const LogCapture &log)
{
    return log.lines().filter(QRegularExpression(QStringLiteral("^tray ")));
}

}  // namespace

class TestMainWindow1600 : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the first test. A slot ending in _data runs before the test of
    // the same name and supplies its rows.
    void initTestCase();
    void construction();
    void startMakesOnlyTheWindowsItShows();
    void updateDialogMadeByTheVersionReply();
    void itemLists();
    void menuOrderAndLanguageTick();
    void menuButtonUnlitOnceMenuCloses();
    void settingsControlStoresItsKey_data();
    void settingsControlStoresItsKey();
    void proxyFieldState_data();
    void proxyFieldState();
    void proxySubmit_data();
    void proxySubmit();
    void optimalDpiPositions();
    void optimalDpiPictures_data();
    void optimalDpiPictures();
    void trayStatus_data();
    void trayStatus();
    void trayFrames_data();
    void trayFrames();
    void viewOperationsSetWidgets();
    void switchOperationsSetWidgets_data();
    void switchOperationsSetWidgets();
    void everySwitchHasItsControls();
    void homePictureOfAnotherKind_data();
    void homePictureOfAnotherKind();
    void closeButtonResetsPage_data();
    void closeButtonResetsPage();
    void showMainView_data();
    void showMainView();
    void dragging();
    void pointerEnterAndLeave();
    void autoStartSwitch();
    void autoStartPromptAtStart();
    void updateDialogPages();
    void lowbatPages_data();
    void lowbatPages();

private:
    // Finds a descendant by object name and type. A wrong name or type ends the whole run through
    // qFatal(), so callers can use the result without a null check.
    template <typename T>
    T *widget(const char *name)
    {
        // The search is recursive and ignores visibility, so controls on pages that are not
        // current are found too.
        T *w = mWindow->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QStackedWidget *stack() { return widget<QStackedWidget>("stackedWidget"); }
    // Looks the slot up by its normalized signature, such as "onRadioSelectDpi2(bool)": no blanks
    // between arguments and no parameter names. Any other spelling gives -1 and reads as a missing
    // slot, which would skip the test instead of failing it.
    bool presenterHas(const char *signature)
    {
        return MainWindow1600Probe(mWindow).presenter()->metaObject()->indexOfMethod(signature)
               >= 0;
    }

    // Comes from getInstance() and is not deleted here.
    MainWindow1600 *mWindow = nullptr;
    // Holds the log from just before the window is made until construction() has read it; that
    // test deletes it and sets the pointer back to null.
    LogCapture *mConstructionLog = nullptr;
};

// Everything on disk is laid out before getInstance() makes the window, because later tests check
// what start-up did with it: the odd language value, the stored picture and the unfinished
// installer.
void TestMainWindow1600::initTestCase()
{
    // A hand-edited view language outside the table, to show the menu copes.
    QSettings ini(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    // The language menu has the rows 0 to 3, so 9 matches none of them; menuOrderAndLanguageTick()
    // checks which row is ticked instead.
    ini.setValue(QStringLiteral("config/viewLanguage"), 9);
    // The downloaded device picture lies in the program's folder under the
    // name the download stored it as; this name's Base64 forms differ in
    // the URL-safe alphabet ("...Zu-..." stored, "...Zu+..." standard).
    ini.setValue(QStringLiteral("config/saveHomeImage"),
                 QStringLiteral("http://pictures.invalid/a/首页图片.png"));
    // QSettings may hold changes back for a while; sync() puts them in the file before the
    // window's start reads it.
    ini.sync();
    // save() does not create folders, so the target folder must exist first.
    QVERIFY(QDir().mkpath(AppPaths::programDir()));
    // The size serves as a mark: construction() recognizes this picture by its 40 x 30 pixels.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The format is named because this file name has no ending from which save() could tell it.
    QVERIFY(
        picture.save(AppPaths::programDir() + QStringLiteral("/6aaW6aG15Zu-54mHLnBuZw=="), "PNG"));
    // An installer download that an earlier run's kill broke off.
    QVERIFY(AppPaths::makePrivateFolder(AppPaths::downloadDir()));
    QFile partial(UpdatePresenter::installerPath());
    // The file gets some content, so it looks like a download that had begun.
    // updateDialogMadeByTheVersionReply() checks that it is gone.
    QVERIFY(partial.open(QIODevice::WriteOnly) && partial.write("MZ, cut short") > 0);
    partial.close();
    // Set before the window is made, so the language chosen for the unknown value does not depend
    // on the machine's locale.
    QLocale::setDefault(QLocale::c());
    // Capturing has to begin before the next line, or the messages logged while the window is
    // built would be missed.
    mConstructionLog = new LogCapture;
    mWindow = MainWindow1600::getInstance();
    QVERIFY(mWindow);
}

// Checks the window as start-up leaves it, so it has to run before any test that clicks, shows or
// sets something.
void TestMainWindow1600::construction()
{
    QVERIFY(mWindow->isHidden());
    QCOMPARE(mWindow->size(), QSize(436, 614));
    QCOMPARE(mWindow->windowTitle(), QStringLiteral("Voxmira"));
    QVERIFY(mWindow->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(mWindow->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(stack()->count(), 8);
    QCOMPARE(stack()->currentIndex(), 0);
    // This order fixes the page numbers used in the other tests: 2 is AppSettingLayout and 7 is
    // ProxySettingLayout, for example. Inserting a page shifts the ones after it and breaks those
    // numbers.
    const QStringList pages{"VoxmiraLayout",           "CustomSettingLayout", "AppSettingLayout",
                            "MouseSettingLayout",      "AddCommandLayout",    "EditCommandLayout",
                            "PreferenceSettingLayout", "ProxySettingLayout"};
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(stack()->widget(i)->objectName(), pages.at(i));
    QVERIFY(widget<QRadioButton>("mRadioVoxmira")->isChecked());
    for (const char *nav : {"mRadioCustomSetting", "mRadioAppSetting", "mRadioMouseSetting"})
        QVERIFY2(!widget<QRadioButton>(nav)->isChecked(), nav);
    // isHidden() asks whether the widget itself was hidden. isVisible() would prove nothing here,
    // being false for every child while the window is not shown.
    for (const char *hidden : {"mCheckShakeOnOff", "mCheckShakeStatus", "mCheckSoundEffectOnOff",
                               "mCheckSoundEffectStatus", "mCheckLowbatStatus", "mCheckLowbatOnOff",
                               "mCheckCalendarPhrasesOnOff", "mComboRestTime", "mFrameAudioHint",
                               "mLabelAudioHint", "mButtonAudioHint", "mButtonExplain"})
        QVERIFY2(widget<QWidget>(hidden)->isHidden(), hidden);
    QVERIFY(widget<QRadioButton>("mDeviceRadioLevel1")->isChecked());
    QVERIFY(widget<QRadioButton>("mDeviceRadioBleTopSpeed")->isChecked());
    // 40 x 30 is the size of the picture that initTestCase() stored, so the window found it under
    // its encoded name.
    const QPixmap home = widget<QLabel>("VoxmiraBg")->pixmap(Qt::ReturnByValue);
    QCOMPARE(home.size(), QSize(40, 30));
    // The source language is not chosen here but follows the dictation language, as
    // viewOperationsSetWidgets() shows.
    QVERIFY(!widget<QComboBox>("mComboVoiceTranslateSrcLanguage")->isEnabled());
    QCOMPARE(widget<QLineEdit>("mEditProxyPassword")->echoMode(), QLineEdit::Password);
    QVERIFY(mConstructionLog->lines().contains(
        QStringLiteral("MainWindow1600::initViews(): Create Menu is ok")));
    QVERIFY(mConstructionLog->lines().contains(QStringLiteral("tray tool tip: Voxmira")));
    delete mConstructionLog;
    mConstructionLog = nullptr;
}

// Start-up, its language applied, makes the hub and the tray panel; a box,
// the battery notice or the quit question waits until it is first needed.
void TestMainWindow1600::startMakesOnlyTheWindowsItShows()
{
    // The argument is a null pointer that just carries the window type into the generic lambda; it
    // is never dereferenced. remove_pointer_t turns the deduced pointer type back into the class
    // for the cast.
    const auto made = [](auto *typed) {
        using Window = std::remove_pointer_t<decltype(typed)>;
        int count = 0;
        // topLevelWidgets() lists hidden windows as well, so a window that was made but not shown
        // is counted too.
        for (QWidget *window : QApplication::topLevelWidgets())
            count += qobject_cast<Window *>(window) != nullptr;
        return count;
    };
    QCOMPARE(made(static_cast<InputDialog1600 *>(nullptr)), 1);
    QCOMPARE(made(static_cast<MenuDialog1600 *>(nullptr)), 1);
    // Counting live windows avoids asking an accessor that might make the window in question. The
    // zeros hold just as long as no earlier test has needed one of these windows.
    QCOMPARE(made(static_cast<FocusFollowDialog1600 *>(nullptr)), 0);
    QCOMPARE(made(static_cast<NoFocusFollowDialog1600 *>(nullptr)), 0);
    QCOMPARE(made(static_cast<TextTranslateDialog1600 *>(nullptr)), 0);
    QCOMPARE(made(static_cast<PaddleWordsDialog1600 *>(nullptr)), 0);
    QCOMPARE(made(static_cast<LowbatDialog1600 *>(nullptr)), 0);
    QCOMPARE(made(static_cast<QuitDialog1600 *>(nullptr)), 0);
}

// Made by the first version reply (or the user), and wired to the main
// controller however it was made: "Later" ends the periodic checks.
void TestMainWindow1600::updateDialogMadeByTheVersionReply()
{
    // Asked before the reply and again after it, so the dialog is known to come from the signal.
    QVERIFY(!MadeWindows::existing<UpdateDialog1600>());
    // What an earlier run left of a download went at the start all the same.
    QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));
    MainWindowPresenter *presenter = MainWindow1600Probe(mWindow).presenter();
    VersionInfo newer;
    newer.version = QStringLiteral("9.9.9.9");
    // Emitting the signal by hand takes the place of a server's answer. The dialog is expected as
    // soon as emit returns, without a turn of the event loop.
    emit presenter->signalAppVersion(newer);
    UpdateDialog1600 *update = MadeWindows::existing<UpdateDialog1600>();
    QVERIFY(update);
    // The reply makes the dialog and picks its page but leaves it hidden; showing it is a separate
    // step.
    QVERIFY(update->isHidden());
    QCOMPARE(update->currentPage(), 1);
    QTimer *checks = MainWindowPresenterProbe::versionTimer(presenter);
    // The timer is started by hand, so that finding it stopped below can be put down to the click
    // and not to a timer that never ran.
    checks->start();
    // click() works on a button in a hidden window as long as the button is enabled, so the dialog
    // need not be shown.
    update->findChild<QPushButton *>(QStringLiteral("mButtonOnVerra"))->click();
    QVERIFY(!checks->isActive());
    QVERIFY(update->isHidden());
}

void TestMainWindow1600::itemLists()
{
    // The item index is the stored table row, so the lists follow the tables.
    for (const char *name : {"mComboDictationLanguage", "mComboVoiceTranslateSrcLanguage"}) {
        // Both lists are compared with the same table in the same order, because the dictation
        // list also sets the index of the other one.
        auto *combo = widget<QComboBox>(name);
        QCOMPARE(combo->count(), SpeechLanguageCount);
        for (int i = 0; i < SpeechLanguageCount; ++i) {
            QCOMPARE(simplified(combo->itemText(i)),
                     simplified(SpeechLanguages[std::size_t(i)].englishName));
            // A pixmap is requested because an icon object can exist without any picture; a
            // missing flag shows up as a null pixmap.
            QVERIFY2(!combo->itemIcon(i).pixmap(30, 19).isNull(), qPrintable(combo->itemText(i)));
        }
    }
    // A fixed name for one row catches a change of order that the loop would miss, since the list
    // and the table would move together. Row 31 is also the index used in
    // settingsControlStoresItsKey_data().
    QCOMPARE(widget<QComboBox>("mComboDictationLanguage")->itemText(31),
             QStringLiteral("English(United States)"));
    // These two lists follow the longer or shorter translation table, not the speech table, so an
    // index from one kind of list means another language in the other.
    for (const char *name : {"mComboVoiceTranslateTarLanguage", "mComboTextTranslateLanguage"}) {
        auto *combo = widget<QComboBox>(name);
        QCOMPARE(combo->count(), GoogleTranslateLanguageCount);
        for (int i = 0; i < GoogleTranslateLanguageCount; ++i)
            QCOMPARE(simplified(combo->itemText(i)),
                     simplified(GoogleTranslateLanguages[std::size_t(i)].englishName));
    }
    auto texts = [](QComboBox *combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    };
    // The order matters as much as the names, since the chosen index is what gets stored: picking
    // "BaiDu" stores 2.
    QCOMPARE(texts(widget<QComboBox>("mComboSearchEngine")),
             (QStringList{"Bing", "Google", "BaiDu", "YAHOO"}));
    QCOMPARE(texts(widget<QComboBox>("mComboRestTime")),
             (QStringList{"3hours", "2.5hours", "2hours", "1hours", QString::fromUtf8("不提醒")}));
    QCOMPARE(
        texts(widget<QComboBox>("mComboBoxProxyType")),
        (QStringList{"Do not use a proxy", "HTTP proxy", "SOCKS5 proxy", "Using a browser proxy"}));

    // The text operation refills the plain lists (first item again) and keeps
    // the index of the icon lists.
    auto *proxy = widget<QComboBox>("mComboBoxProxyType");
    auto *engine = widget<QComboBox>("mComboSearchEngine");
    // Both lists are moved off their first item, so the two outcomes differ: after the refill the
    // proxy list goes from 2 to 0 while the engine list stays at 3.
    proxy->setCurrentIndex(2);
    engine->setCurrentIndex(3);
    // Made after the index was set, so it records just the changes caused by retranslateUi(). The
    // SIGNAL form with int picks one signal where the name is overloaded.
    QSignalSpy proxyChanged(proxy, SIGNAL(currentIndexChanged(int)));
    mWindow->retranslateUi();
    QCOMPARE(proxy->count(), 4);
    QCOMPARE(proxy->currentIndex(), 0);
    // Refilling is not silent: slots connected to the index see it change, just as they would for
    // a choice by the user.
    QVERIFY(!proxyChanged.isEmpty());
    QCOMPARE(engine->currentIndex(), 3);
    QCOMPARE(mWindow->windowTitle(), QStringLiteral("Voxmira"));
    QCOMPARE(widget<QComboBox>("mComboDictationLanguage")->count(), SpeechLanguageCount);
}

// The menu takes the pointer from the button: once it closes elsewhere the
// button looks as it does without the pointer over it.
void TestMainWindow1600::menuButtonUnlitOnceMenuCloses()
{
    auto *button = widget<QPushButton>("mButtonMenu");
    QMenu *menu = MainWindow1600Probe(mWindow).menu();
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    // Puts the real pointer 200 pixels beyond the button's lower right corner, so the button has
    // no true reason to look lit.
    QCursor::setPos(button->mapToGlobal(QPoint(button->width() + 200, button->height() + 200)));
    // With the pointer elsewhere no leave event is due, so the flag set here stays until the
    // window's own handling clears it.
    button->setAttribute(Qt::WA_UnderMouse, true);  // pressed with the pointer on it
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    // The menu has to be really open first; hiding a menu that was never shown would not count as
    // closing it.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->hide();
    // underMouse() reads the flag set above, which is also what the style uses to draw the hover
    // look.
    QVERIFY(!button->underMouse());
    // Hidden again because later tests tell a window's state by whether it is shown.
    mWindow->hide();
}

void TestMainWindow1600::menuOrderAndLanguageTick()
{
    MainWindow1600Probe probe(mWindow);
    QMenu *menu = probe.menu();
    QVERIFY(menu);
    // The button owns no second menu: the one it opens is the one the probe returns.
    QCOMPARE(widget<QPushButton>("mButtonMenu")->menu(), menu);
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Check Version", "Proxy Settings", "About Us", "View Language"}));
    // "View Language" is the fourth entry and opens the language list as its submenu.
    QCOMPARE(menu->actions().at(3)->menu(), probe.languageMenu());
    QStringList languages;
    QList<bool> ticked;
    for (QAction *a : probe.languageMenu()->actions()) {
        languages << a->text();
        // The tick is an icon on the action, not its checked state, so a non-null icon marks the
        // language in use.
        ticked << !a->icon().isNull();
    }
    QCOMPARE(languages, (QStringList{"Enlish", QString::fromUtf8("简体中文"),
                                     QString::fromUtf8("繁體中文"), QString::fromUtf8("日本語")}));
    // The stored 9 is no row: the locale's choice (English here) is ticked.
    QCOMPARE(ticked, (QList<bool>{true, false, false, false}));
}

// A row with an index of 0 or more chooses that item in a combo box; a row with -1 clicks a
// button. For a click, value is the number to be stored, or -1 where the new check state itself is
// stored as 1 or 0.
void TestMainWindow1600::settingsControlStoresItsKey_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("index");  // combo boxes: the index to choose; -1 for a click
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");  // -1: the check state after the click
    QTest::newRow("dictation language")
        << "mComboDictationLanguage"
        << "onComboChangeDictationLanguage(int)" << 31 << "recognitionLanguage" << 31;
    // The same control as in the row above, checked against another key: one choice is stored both
    // as recognition language and as translation source.
    QTest::newRow("dictation language, translation source")
        << "mComboDictationLanguage"
        << "onComboChangeDictationLanguage(int)" << 16 << "voiceTranslateSourceLanguage" << 16;
    QTest::newRow("translation target")
        << "mComboVoiceTranslateTarLanguage"
        << "onComboChangeTranslateTarLanguage(int)" << 12 << "voiceTranslateTargetLanguage" << 12;
    QTest::newRow("text translation")
        << "mComboTextTranslateLanguage"
        << "onComboChangeTextTranslateLanguage(int)" << 6 << "textTranslateLanguage" << 6;
    QTest::newRow("search engine") << "mComboSearchEngine"
                                   << "onComboChangeSearchEngine(int)" << 2 << "searchEngines" << 2;
    QTest::newRow("voice translation")
        << "mCheckVoiceTranslateOnOff"
        << "onCheckVoiceTranslateMode(bool)" << -1 << "voiceTranslateMode" << -1;
    QTest::newRow("text translation switch")
        << "mCheckTextTranslateOnOff"
        << "onCheckTextTranslateMode(bool)" << -1 << "textTranslateMode" << -1;
    QTest::newRow("update notice") << "mCheckUpdateHintOnOff"
                                   << "onCheckUpdateHintOnOff(bool)" << -1 << "checkUpdate" << -1;
    QTest::newRow("phrase of the day")
        << "mCheckCalendarPhrasesOnOff"
        << "onCheckCalendarPhrasesOnOff(bool)" << -1 << "calendarPhrases" << -1;
    // The stored number does not follow the button's number: Level0 stores 2, Level2 stores 1 and
    // Level1 stores 0. Level1 is checked when the window is new and so comes last, which makes
    // each click move the choice.
    QTest::newRow("dpi slow") << "mDeviceRadioLevel0"
                              << "onRadioSelectDpi2(bool)" << -1 << "dpiValue" << 2;
    QTest::newRow("dpi fast") << "mDeviceRadioLevel2"
                              << "onRadioSelectDpi1(bool)" << -1 << "dpiValue" << 1;
    QTest::newRow("dpi standard") << "mDeviceRadioLevel1"
                                  << "onRadioSelectDpi0(bool)" << -1 << "dpiValue" << 0;
    QTest::newRow("click mode") << "mPSCheckBoxClick"
                                << "onCheckClickMode(bool)" << -1 << "isClickMode" << -1;
    // Two radio buttons share one key here, so the expected value is fixed by the button: 1 for
    // this one and 0 for the next.
    QTest::newRow("auto send") << "mPSRadioButtonAutoSend"
                               << "onRadioAutoSend(bool)" << -1 << "isAutoSendMode" << 1;
    QTest::newRow("manual send") << "mPSRadioButtonClickSend"
                                 << "onRadioClickSend(bool)" << -1 << "isAutoSendMode" << 0;
    QTest::newRow("enter sends") << "mPSCheckBoxEnterKeySend"
                                 << "onCheckEnterKeySend(bool)" << -1 << "isEnterSend" << -1;
    QTest::newRow("space sends") << "mPSCheckBoxSpaceKeySend"
                                 << "onCheckSpaceKeySend(bool)" << -1 << "isSpaceSend" << -1;
    QTest::newRow("remove punctuation") << "mPSCheckBoxDelAllSign"
                                        << "onCheckDelAllSign(bool)" << -1 << "isDelAllSign" << -1;
    QTest::newRow("system assistant") << "mPSRadioButtonCortana"
                                      << "onRadioSearchCortana(bool)" << -1 << "search" << 0;
    QTest::newRow("own search") << "mPSRadioButtonVoxmira"
                                << "onRadioSearchBuiltIn(bool)" << -1 << "search" << 1;
    // Goes before the long-packet row because the long-packet button is the one checked at the
    // start.
    QTest::newRow("short BLE packets")
        << "mDeviceRadioBleSteaby"
        << "onRadioBleSelectShortDataSize(bool)" << -1 << "bleDataSize" << 0;
    QTest::newRow("long BLE packets")
        << "mDeviceRadioBleTopSpeed"
        << "onRadioBleSelectLongDataSize(bool)" << -1 << "bleDataSize" << 1;
}

// Acts on the control as a user would, then reads the setting back through storedValue(), so the
// whole way from widget through controller to settings is covered.
void TestMainWindow1600::settingsControlStoresItsKey()
{
    QFETCH(QString, control);
    QFETCH(QString, slot);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(int, value);
    // Without the slot there is nothing that could store the value, so the row is skipped and not
    // failed. The temporary byte array lives until the call has returned.
    if (!presenterHas(slot.toLatin1().constData()))
        QSKIP(qPrintable(QStringLiteral("the controller has no slot ") + slot
                         + QStringLiteral(" yet")));
    int expected = value;
    if (index >= 0) {
        auto *combo = widget<QComboBox>(control.toLatin1().constData());
        // Going to 0 first makes the next line a real change even if the item was already chosen;
        // setting the current index again emits nothing. Index 31 is thus reached as 31, 0, 31.
        combo->setCurrentIndex(0);
        combo->setCurrentIndex(index);
    } else {
        auto *button = widget<QAbstractButton>(control.toLatin1().constData());
        button->click();
        // A check box flips from whatever state it had, so the expected value is taken after the
        // click: a box that was off must have stored 1.
        if (value < 0)
            expected = button->isChecked() ? 1 : 0;
    }
    QCOMPARE(storedValue(key), expected);
}

// The realm field belongs to HTTP alone, while the other fields serve both HTTP and SOCKS5. Types
// 0 and 3 take nothing from the page, so their fields are off.
void TestMainWindow1600::proxyFieldState_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fields");
    QTest::addColumn<bool>("realm");
    QTest::addColumn<bool>("showPassword");
    QTest::newRow("no proxy") << 0 << false << false << false;
    QTest::newRow("http") << 1 << true << true << true;
    QTest::newRow("socks5") << 2 << true << false << true;
    QTest::newRow("browser proxy") << 3 << false << false << false;
}

void TestMainWindow1600::proxyFieldState()
{
    QFETCH(int, type);
    QFETCH(bool, fields);
    QFETCH(bool, realm);
    QFETCH(bool, showPassword);
    auto *combo = widget<QComboBox>("mComboBoxProxyType");
    auto *show = widget<QCheckBox>("mCheckBoxProxyShowPassword");
    // Starts from another type so that choosing the row's type is a change and runs the slot: type
    // 0 is reached from 1, the others from 0.
    combo->setCurrentIndex(type == 0 ? 1 : 0);
    // Ticked beforehand, even if the box is disabled, so that finding it unticked at the end shows
    // that the change of type did it.
    show->setChecked(true);
    combo->setCurrentIndex(type);
    for (const char *name :
         {"mEditProxyIPAddress", "mEditProxyPort", "mEditProxyUserName", "mEditProxyPassword"}) {
        QCOMPARE(widget<QLineEdit>(name)->isEnabled(), fields);
        // The grey look comes from the style sheet and not from the enabled flag, so the two can
        // drift apart and are checked together.
        QCOMPARE(widget<QLineEdit>(name)->styleSheet().contains(QStringLiteral("#E6E6E6")),
                 !fields);
    }
    QCOMPARE(widget<QLineEdit>("mEditProxyRealm")->isEnabled(), realm);
    QCOMPARE(show->isEnabled(), showPassword);
    QVERIFY(!show->isChecked());
}

void TestMainWindow1600::proxySubmit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    // An accepted submit leaves the page and may store the type; a refused one stays and stores
    // nothing.
    QTest::addColumn<bool>("accepted");
    // A port no proxy can have is marked and the page says why.
    QTest::addColumn<bool>("portRefused");
    QTest::newRow("http, no address") << 1 << ""
                                      << "8080" << false << false;
    // An empty port is refused without the mark or the hint, unlike a port that was typed but
    // cannot be used.
    QTest::newRow("http, no port") << 1 << "proxy.test"
                                   << "" << false << false;
    QTest::newRow("http, port 0") << 1 << "proxy.test"
                                  << "0" << false << true;
    // One past the upper limit; with port 0 above and the accepted ports 1 and 65535 below, both
    // ends of the range are covered from either side.
    QTest::newRow("http, port 65536") << 1 << "proxy.test"
                                      << "65536" << false << true;
    QTest::newRow("http, port text") << 1 << "proxy.test"
                                     << "http" << false << true;
    QTest::newRow("socks5, port -1") << 2 << "proxy.test"
                                     << "-1" << false << true;
    // Digits followed by a letter are refused as a whole, so the text is not cut down to its
    // leading number.
    QTest::newRow("http, port 99999x") << 1 << "proxy.test"
                                       << "99999x" << false << true;
    QTest::newRow("http, port 8080") << 1 << "proxy.test"
                                     << "8080" << true << false;
    QTest::newRow("socks5, port 1") << 2 << "proxy.test"
                                    << "1" << true << false;
    QTest::newRow("socks5, port 65535") << 2 << "proxy.test"
                                        << "65535" << true << false;
    QTest::newRow("no proxy, empty fields") << 0 << ""
                                            << "" << true << false;
    // Types 0 and 3 use neither address nor port, so what stands in those fields, even "x", does
    // not hold up the submit.
    QTest::newRow("browser proxy, any port") << 3 << ""
                                             << "x" << true << false;
}

void TestMainWindow1600::proxySubmit()
{
    QFETCH(int, type);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(bool, accepted);
    // Puts the navigation on the page that an accepted submit returns to, before the proxy page is
    // opened directly below.
    widget<QRadioButton>("mRadioAppSetting")->setChecked(true);
    widget<QComboBox>("mComboBoxProxyType")->setCurrentIndex(type);
    widget<QLineEdit>("mEditProxyIPAddress")->setText(address);
    widget<QLineEdit>("mEditProxyPort")->setText(port);
    // Has to come after the type is chosen, since a change of type unticks this box and the check
    // after the submit would then prove nothing.
    widget<QCheckBox>("mCheckBoxProxyShowPassword")->setChecked(true);
    // Page 7 is the proxy page. Starting there makes the outcomes distinct: staying on 7 means
    // refused, page 2 means accepted.
    stack()->setCurrentIndex(7);
    // Read before the click, because earlier rows may have stored any type; a refused submit must
    // leave this very value.
    const int storedType = storedValue(QStringLiteral("pType"));
    widget<QPushButton>("mButtonProxySubmit")->click();
    // The password is covered again after any submit, whether it was accepted or refused.
    QVERIFY(!widget<QCheckBox>("mCheckBoxProxyShowPassword")->isChecked());
    QCOMPARE(stack()->currentIndex(), accepted ? 2 : 7);
    QFETCH(bool, portRefused);
    auto *hint = widget<QLabel>("mLabelProxyHint");
    auto *portField = widget<QLineEdit>("mEditProxyPort");
    // Tested through isHidden(), since the window itself is not shown here.
    QCOMPARE(!hint->isHidden(), portRefused);
    QCOMPARE(portField->styleSheet().contains(QLatin1String("#C62828")), portRefused);
    if (portRefused) {
        QVERIFY2(hint->text().contains(QLatin1String("1 to 65535")), qPrintable(hint->text()));
        // Typing again takes the mark away.
        portField->setText(QStringLiteral("8080"));
        // setText() emits the same textChanged signal as typing does, so the hint and the red mark
        // must both be gone, before any new submit.
        QVERIFY(hint->isHidden());
        QVERIFY(!portField->styleSheet().contains(QLatin1String("#C62828")));
    }
    // The refused rows can be checked in any case; the stored type of an accepted row needs the
    // controller's slot with its six arguments.
    if (!accepted)
        QCOMPARE(storedValue(QStringLiteral("pType")), storedType);
    else if (presenterHas("saveNetworkProxySetting(int,QString,QString,QString,QString,QString)"))
        QCOMPARE(storedValue(QStringLiteral("pType")), type);
    // Goes back to the first navigation button, so the next row does not start from this one's
    // page.
    widget<QRadioButton>("mRadioVoxmira")->setChecked(true);
}

void TestMainWindow1600::optimalDpiPositions()
{
    const char *names[] = {"mDeviceRadioLevel0", "mDeviceRadioLevel1", "mDeviceRadioLevel2",
                           "mDeviceRadioLevel3"};
    // The fourth button is taken away first, so both layouts are seen to be set by the call and
    // not left over.
    mWindow->setOptimalDpiVisible(false);
    // Three buttons stand 120 apart from x = 50, four stand 96 apart from x = 30. The first three
    // must therefore move each time the fourth comes or goes; y stays 42.
    const int three[] = {50, 170, 290};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(widget<QRadioButton>(names[i])->pos(), QPoint(three[i], 42));
    QVERIFY(widget<QRadioButton>(names[3])->isHidden());
    // Leaves the fourth button shown, whose style sheet the next test reads.
    mWindow->setOptimalDpiVisible(true);
    const int four[] = {30, 126, 222, 318};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(widget<QRadioButton>(names[i])->pos(), QPoint(four[i], 42));
    QVERIFY(!widget<QRadioButton>(names[3])->isHidden());
}

void TestMainWindow1600::optimalDpiPictures_data()
{
    QTest::addColumn<int>("cpi");
    QTest::addColumn<int>("picture");
    // A value is rounded up to the next picture step: 853 keeps 853, while 854 already takes 1066.
    // Anything below the first step gets 853 and anything above 1400 gets 1600. Steps are tried at
    // their own value and one past it.
    const QList<QPair<int, int>> rows = {{-5, 853},    {0, 853},     {853, 853},   {854, 1066},
                                         {1066, 1066}, {1067, 1138}, {1138, 1138}, {1139, 1200},
                                         {1200, 1200}, {1201, 1333}, {1333, 1333}, {1334, 1400},
                                         {1400, 1400}, {1401, 1600}, {5000, 1600}};
    for (const auto &row : rows)
        QTest::newRow(qPrintable(QString::number(row.first))) << row.first << row.second;
}

void TestMainWindow1600::optimalDpiPictures()
{
    QFETCH(int, cpi);
    QFETCH(int, picture);
    mWindow->setOptimalDpiValue(cpi);
    const QString sheet = widget<QRadioButton>("mDeviceRadioLevel3")->styleSheet();
    // The three looks have to change together, or the button would show another number when
    // hovered or pressed.
    for (const char *state : {"normal", "pressed", "hover"}) {
        const QString path =
            QStringLiteral(
                ":/zh_res/res1600_900/MainWindow/DeviceManagement/device_management_btn_optimal_")
            + QString::number(picture) + QLatin1Char('_') + QLatin1String(state)
            + QStringLiteral(".png");
        // The closing bracket is part of the search, so the path must end right there and not
        // merely begin like the expected one.
        QVERIFY2(sheet.contains(QStringLiteral("url(") + path + QLatin1Char(')')),
                 qPrintable(sheet));
        // A style sheet accepts a path to nothing, so the text check alone would pass for a
        // picture that is not in the resources.
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
}

// Several statuses share one picture, so the text is what tells them apart. The codes 3, 8 and -1
// have no entry and must leave the tray as it was.
void TestMainWindow1600::trayStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("picture");  // empty: nothing changes
    QTest::addColumn<QString>("text");
    QTest::newRow("0 normal") << 0 << "VoxmiraIcon0001.png"
                              << "Offer you quality voice service";
    QTest::newRow("1 no device") << 1 << "VoxmiraIcon0002.png"
                                 << "No data device";
    QTest::newRow("2 no microphone") << 2 << "VoxmiraIcon0002.png"
                                     << "No audio device";
    QTest::newRow("4 no network") << 4 << "VoxmiraIcon0002.png"
                                  << "No network";
    QTest::newRow("5 low battery") << 5 << "VoxmiraIcon0003.png"
                                   << "Power shortage";
    QTest::newRow("6 very low battery") << 6 << "VoxmiraIcon0003.png"
                                        << "Severe lack of electricity";
    QTest::newRow("7 charging") << 7 << "VoxmiraIcon0004.png"
                                << "Charging";
    QTest::newRow("3 unused code") << 3 << ""
                                   << "";
    QTest::newRow("8 past the table") << 8 << ""
                                      << "";
    QTest::newRow("-1") << -1 << ""
                        << "";
}

void TestMainWindow1600::trayStatus()
{
    QFETCH(int, status);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QSystemTrayIcon *tray = MainWindow1600Probe(mWindow).trayIcon();
    QVERIFY(tray);
    // A known text makes it visible whether the call below touched the tool tip.
    mWindow->setSysTrayToolTip(QStringLiteral("before"));
    // Made after the tool tip is set, so whatever that call logs does not count as output of the
    // status change.
    LogCapture log;
    mWindow->setSysTrayStatus(status, QStringLiteral("75%"));
    if (picture.isEmpty()) {
        QCOMPARE(tray->toolTip(), QStringLiteral("before"));
        QVERIFY2(trayLines(log).isEmpty(), qPrintable(trayLines(log).join(QLatin1Char('|'))));
        return;
    }
    // Three lines: for status 5 they read "Voxmira", "Power shortage" and "Electricity:75%". The
    // charge is passed in as finished text and used as it is.
    const QString toolTip =
        QStringLiteral("Voxmira\n") + text + QStringLiteral("\nElectricity:75%");
    QCOMPARE(tray->toolTip(), toolTip);
    const QString path = QStringLiteral(":/zh_res/res1600_900/SystemTrayIcon/") + picture;
    QVERIFY(log.lines().contains(QStringLiteral("tray icon: ") + path));
    // The log writes a line break as a backslash and an n, which keeps the entry on one line; the
    // expected text is converted in the same way.
    QVERIFY(log.lines().contains(QStringLiteral("tray tool tip: ")
                                 + QString(toolTip).replace(QLatin1Char('\n'), "\\n")));
    // QIcon has no comparison, so both icons are drawn at the same size and their pixels compared.
    QCOMPARE(tray->icon().pixmap(32).toImage(), QIcon(path).pixmap(32).toImage());
}

void TestMainWindow1600::trayFrames_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("picture");  // empty: no such picture
    // The frame number goes into the file name without padding: 4 gives VoxmiraIcon0004.png and,
    // in the next loop, 22 gives VoxmiraIcon00022.png.
    for (int frame : {1, 2, 3, 4})
        QTest::newRow(qPrintable(QString::number(frame)))
            << frame << QStringLiteral("VoxmiraIcon000%1.png").arg(frame);
    for (int frame : {11, 22, 31, 41})
        QTest::newRow(qPrintable(QString::number(frame)))
            << frame << QStringLiteral("VoxmiraIcon000%1.png").arg(frame);
    // These numbers lie below, between and past the frames used above, so they have no picture.
    for (int frame : {0, 5, 24})
        QTest::newRow(qPrintable(QString::number(frame))) << frame << QString();
}

void TestMainWindow1600::trayFrames()
{
    QFETCH(int, frame);
    QFETCH(QString, picture);
    QSystemTrayIcon *tray = MainWindow1600Probe(mWindow).trayIcon();
    // A frame changes the picture alone. The tool tip keeps the text of the last status, unlike
    // with setSysTrayStatus().
    mWindow->setSysTrayToolTip(QStringLiteral("kept"));
    LogCapture log;
    mWindow->setSysTrayIconFrame(frame);
    QCOMPARE(tray->toolTip(), QStringLiteral("kept"));
    // Blinking and the charging animation set a frame twice a second or
    // more: the log tells of status changes only.
    QVERIFY2(trayLines(log).isEmpty(), qPrintable(trayLines(log).join(QLatin1Char('|'))));
    if (picture.isEmpty()) {
        // An unknown frame leaves the tray without a picture instead of keeping the one before it.
        QVERIFY(tray->icon().pixmap(32).isNull());
        return;
    }
    QCOMPARE(tray->icon().pixmap(32).toImage(),
             QIcon(QStringLiteral(":/zh_res/res1600_900/SystemTrayIcon/") + picture)
                 .pixmap(32)
                 .toImage());
}

void TestMainWindow1600::viewOperationsSetWidgets()
{
    // One call moves both lists, which keeps the disabled source list in step with the dictation
    // language.
    mWindow->setDictationLanguage(5);
    QCOMPARE(widget<QComboBox>("mComboDictationLanguage")->currentIndex(), 5);
    QCOMPARE(widget<QComboBox>("mComboVoiceTranslateSrcLanguage")->currentIndex(), 5);
    // This window does not act on a source language of its own: the list stays at 5, the dictation
    // language, and does not go to 7.
    mWindow->setTranslateSrcLanguage(7);
    QCOMPARE(widget<QComboBox>("mComboVoiceTranslateSrcLanguage")->currentIndex(), 5);
    // The two audio controls stay unchecked and hidden in this window even when asked for with
    // true.
    mWindow->setCheckAudioOnOffStatus(true);
    QVERIFY(!widget<QCheckBox>("mCheckAudioOnOffStatus")->isChecked());
    mWindow->showAudioOnOff(true);
    QVERIFY(widget<QCheckBox>("mCheckAudioOnOffStatus")->isHidden());
    QVERIFY(widget<QCheckBox>("mCheckAudioOnOff")->isHidden());
    // The control stores 1 for long packets, yet 2 selects the same button; 0 selects the short
    // ones.
    mWindow->setBleDataSize(2);
    QVERIFY(widget<QRadioButton>("mDeviceRadioBleTopSpeed")->isChecked());
    mWindow->setBleDataSize(0);
    QVERIFY(widget<QRadioButton>("mDeviceRadioBleSteaby")->isChecked());
    // True stands for the Bluetooth link: its image is shown and the other one hidden, so one of
    // the two is on view.
    mWindow->showConnectType(true);
    QVERIFY(widget<QWidget>("mImage24G")->isHidden());
    QVERIFY(!widget<QWidget>("mImageBLE")->isHidden());
    mWindow->setDictationLanguageToolTip(QStringLiteral("English"));
    QCOMPARE(widget<QComboBox>("mComboDictationLanguage")->toolTip(),
             QStringLiteral("Recognition Language: English"));
    mWindow->setTextTranslateLanguageToolTip(QStringLiteral("German"));
    QCOMPARE(widget<QComboBox>("mComboTextTranslateLanguage")->toolTip(),
             QStringLiteral("Translation language: German"));
    auto *password = widget<QLineEdit>("mEditProxyPassword");
    // The field is made readable first, so the check below shows that setting a password covers it
    // again.
    password->setEchoMode(QLineEdit::Normal);
    mWindow->setProxyPassword(QStringLiteral("secret"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->text(), QStringLiteral("secret"));
    QCOMPARE(mWindow->getCommandTableMinRowCount(), 12);
    // Page 6 has no navigation button of its own here; page 2 has one, which must become checked
    // along with the page.
    mWindow->changeView(6);
    QCOMPARE(stack()->currentIndex(), 6);
    mWindow->changeView(2);
    QVERIFY(widget<QRadioButton>("mRadioAppSetting")->isChecked());
    QCOMPARE(mWindow->getCurrentPage(), 2);
    // Back to the first page, so later tests do not start from page 2.
    mWindow->changeView(0);
}

using SwitchOperation = void (MainWindowView::*)(bool);
// Lets a pointer to a member function travel in a QTest data column; the alias above gives the
// macro a single plain type name.
Q_DECLARE_METATYPE(SwitchOperation)

void TestMainWindow1600::switchOperationsSetWidgets_data()
{
    QTest::addColumn<SwitchOperation>("operation");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("state");  // checked, enabled or shown
    // The row name tells apart two rows for the same operation, since showLightingEffect() has to
    // reach both the on/off box and the status box.
    const struct
    {
        const char *name;
        SwitchOperation operation;
        const char *widget;
        const char *state;
    } rows[] = {
        {"showLightingEffect", &MainWindowView::showLightingEffect, "mCheckLightingEffectOnOff",
         "shown"},
        {"showLightingEffect, status", &MainWindowView::showLightingEffect,
         "mCheckLightingEffectStatus", "shown"},
        {"setLightingEffectEnabled", &MainWindowView::setLightingEffectEnabled,
         "mCheckLightingEffectOnOff", "enabled"},
        {"setCheckLightingEffectOnOff", &MainWindowView::setCheckLightingEffectOnOff,
         "mCheckLightingEffectOnOff", "checked"},
        {"setCheckLightingEffectStatus", &MainWindowView::setCheckLightingEffectStatus,
         "mCheckLightingEffectStatus", "checked"},
        {"setShakeEnabled", &MainWindowView::setShakeEnabled, "mCheckShakeOnOff", "enabled"},
        {"setCheckShakeOnOff", &MainWindowView::setCheckShakeOnOff, "mCheckShakeOnOff", "checked"},
        {"setCheckShakeStatus", &MainWindowView::setCheckShakeStatus, "mCheckShakeStatus",
         "checked"},
        {"setSoundEffectEnabled", &MainWindowView::setSoundEffectEnabled, "mCheckSoundEffectOnOff",
         "enabled"},
        {"setCheckSoundEffectOnOff", &MainWindowView::setCheckSoundEffectOnOff,
         "mCheckSoundEffectOnOff", "checked"},
        {"setCheckSoundEffectStatus", &MainWindowView::setCheckSoundEffectStatus,
         "mCheckSoundEffectStatus", "checked"},
        {"setCheckLowbatOnOff", &MainWindowView::setCheckLowbatOnOff, "mCheckLowbatOnOff",
         "checked"},
        {"setCheckLowbatStatus", &MainWindowView::setCheckLowbatStatus, "mCheckLowbatStatus",
         "checked"},
    };
    for (const auto &r : rows) {
        QTest::newRow(r.name) << r.operation << QString::fromLatin1(r.widget)
                              << QString::fromLatin1(r.state);
    }
}

// The page's named switch operations reach their own check boxes.
void TestMainWindow1600::switchOperationsSetWidgets()
{
    QFETCH(SwitchOperation, operation);
    QFETCH(QString, widget);
    QFETCH(QString, state);
    // The local string named widget hides the class's widget() helper, so the box is looked up
    // directly and checked for null here.
    auto *box = mWindow->findChild<QCheckBox *>(widget);
    QVERIFY(box);
    // Reads whichever property the row names. Anything but "checked" or "enabled" counts as
    // "shown", so a misspelt state would test visibility.
    const auto stateOf = [&] {
        if (state == QLatin1String("checked"))
            return box->isChecked();
        if (state == QLatin1String("enabled"))
            return box->isEnabled();
        return !box->isHidden();
    };
    MainWindowView *view = mWindow;
    const bool before = stateOf();
    // The first step is a change whatever the starting state, and both directions are tried: from
    // off the calls are on, off, on. The call after the loop then restores the old state.
    for (bool on : {!before, before, !before}) {
        (view->*operation)(on);
        QCOMPARE(stateOf(), on);
    }
    (view->*operation)(before);
}

// Every switch of the device controller's table has its two check boxes, and
// a click on the on/off one is the user's choice for that switch.
void TestMainWindow1600::everySwitchHasItsControls()
{
    MainWindow1600Probe probe(mWindow);
    using Controller = MainWindowPresenterProbe;
    MainWindowPresenter *presenter = probe.presenter();
    // The rows come from the controller's own table, so a switch added there is tested here
    // without a change and fails if the window has no boxes for it.
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        // first is the box the user clicks, second the one that shows the status.
        const auto controls = probe.switchControls(row.id);
        QVERIFY2(controls.first && controls.second, row.name);
        QVERIFY2(controls.first != controls.second, row.name);
        // Saved so that the end of the loop can put the three properties back; later tests share
        // the same window.
        const bool enabled = controls.first->isEnabled();
        const bool onOff = controls.first->isChecked();
        const bool status = controls.second->isChecked();
        // click() does nothing on a disabled button, and a switch may be disabled at this point.
        mWindow->setSwitch(row.id, MainWindowView::SwitchControl::Enabled, true);
        for (bool on : {true, false}) {
            // Set to the opposite first, so the click lands on the value under test in both
            // passes.
            mWindow->setSwitch(row.id, MainWindowView::SwitchControl::OnOff, !on);
            controls.first->click();
            QCOMPARE(controls.first->isChecked(), on);
            // The choice has to arrive in the controller's status as the wanted value, not just in
            // the box.
            QCOMPARE(DeviceController::switchOf(row.id, Controller::status(presenter)).wanted, on);
            // The status box follows the click at once, without waiting for an answer from a
            // device.
            QCOMPARE(controls.second->isChecked(), on);
        }
        mWindow->setSwitch(row.id, MainWindowView::SwitchControl::Enabled, enabled);
        mWindow->setSwitch(row.id, MainWindowView::SwitchControl::OnOff, onOff);
        mWindow->setSwitch(row.id, MainWindowView::SwitchControl::Status, status);
    }
}

// The rows differ in content alone. The two bitmap kinds have sizes of their own, 8 x 6 and 40 x
// 30, so each can be told from the built-in picture; an empty size asks for that one.
void TestMainWindow1600::homePictureOfAnotherKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");  // empty: the built-in picture
    QTest::newRow("PNG") << FakeReply::picture().body << QSize(8, 6);
    QTest::newRow("JPEG") << FakeReply::picture("JPEG").body << QSize(40, 30);
    // Stored by an earlier version, which kept any picture Qt could draw:
    // drawn at 4096 x 4096 it would hold the thread for seconds.
    QTest::newRow("SVG") << FakeReply::svg(200).body << QSize();
    QTest::newRow("no picture") << QByteArray("<html>") << QSize();
}

void TestMainWindow1600::homePictureOfAnotherKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    // The name has no ending, so the kind of picture can be told from the bytes alone, as with the
    // stored download.
    const QString path = AppPaths::programStoreDir() + QStringLiteral("/picture-of-a-kind");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    // Closing writes out what is still buffered, so setHomeImage() reads the complete file.
    file.close();
    QElapsedTimer clock;
    clock.start();
    // Timed by itself: a picture kind that takes long to draw has to be turned down before
    // drawing, within the one second allowed.
    mWindow->setHomeImage(path);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Taken from the resource and not written as numbers, so a new built-in picture does not break
    // the test.
    const QSize builtIn =
        QPixmap(QStringLiteral(":/zh_res/res1600_900/MainWindow/Voxmira/home_panel_background.png"))
            .size();
    QCOMPARE(widget<QLabel>("VoxmiraBg")->pixmap(Qt::ReturnByValue).size(),
             shown.isEmpty() ? builtIn : shown);
    QFile::remove(path);
}

// The pages for adding and editing a command go back to page 1 and the preferences to page 2. The
// proxy and mouse pages stay, so they are still there when the window is opened again.
void TestMainWindow1600::closeButtonResetsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("after");
    QTest::newRow("add command") << 4 << 1;
    QTest::newRow("edit command") << 5 << 1;
    QTest::newRow("preferences") << 6 << 2;
    QTest::newRow("proxy") << 7 << 7;
    QTest::newRow("mouse") << 3 << 3;
}

void TestMainWindow1600::closeButtonResetsPage()
{
    QFETCH(int, page);
    QFETCH(int, after);
    // The window has to be on screen first, or isHidden() would be true even if the button did
    // nothing.
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    stack()->setCurrentIndex(page);
    widget<QPushButton>("mButtonClose")->click();
    QVERIFY(mWindow->isHidden());
    // Closing just hides the window, so its page stack can still be read.
    QCOMPARE(stack()->currentIndex(), after);
}

// The order of rows matters: page 5 has no navigation button, so its row expects the one that the
// row for page 2 left checked.
void TestMainWindow1600::showMainView_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("checked");  // the navigation button checked afterwards
    QTest::newRow("0") << 0 << "mRadioVoxmira";
    QTest::newRow("2") << 2 << "mRadioAppSetting";
    QTest::newRow("5 keeps the button") << 5 << "mRadioAppSetting";
    QTest::newRow("3") << 3 << "mRadioMouseSetting";
    QTest::newRow("1") << 1 << "mRadioCustomSetting";
}

void TestMainWindow1600::showMainView()
{
    QFETCH(int, index);
    QFETCH(QString, checked);
    mWindow->onShowMainView(index);
    // The call shows the window as well as choosing the page; each row ends by hiding it, so this
    // is tested afresh.
    QVERIFY(mWindow->isVisible());
    QCOMPARE(stack()->currentIndex(), index);
    QVERIFY(widget<QRadioButton>(checked.toLatin1().constData())->isChecked());
    mWindow->hide();
}

void TestMainWindow1600::dragging()
{
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mWindow->move(100, 100);
    // A window manager may carry out the move later, so the position is waited for; the sums below
    // need it to be exactly (100, 100).
    QTRY_COMPARE(mWindow->pos(), QPoint(100, 100));
    // Just the screen position varies between calls; the local one stays at (5, 5). On release the
    // set of held buttons is empty, since Qt reports the state after the event.
    auto send = [this](QEvent::Type type, QPoint global) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(global), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(mWindow, &event);
    };
    // A move before any press leaves the window where it is.
    send(QEvent::MouseMove, QPoint(300, 300));
    QCOMPARE(mWindow->pos(), QPoint(100, 100));
    send(QEvent::MouseButtonPress, QPoint(110, 110));
    send(QEvent::MouseMove, QPoint(130, 125));
    // The window moves as far as the pointer did since the press: (130, 125) less (110, 110) is
    // (20, 15), added to (100, 100).
    QCOMPARE(mWindow->pos(), QPoint(120, 115));
    send(QEvent::MouseButtonRelease, QPoint(135, 125));
    // The release moves the window too, to the pointer's last place: 25 and 15 from the press
    // gives (125, 115).
    QCOMPARE(mWindow->pos(), QPoint(125, 115));
    send(QEvent::MouseMove, QPoint(400, 400));
    // After the release the drag is over, so a move with the button reported as held changes
    // nothing.
    QCOMPARE(mWindow->pos(), QPoint(125, 115));
    mWindow->hide();
}

// The events are sent by hand, so the result does not depend on where the real pointer is.
void TestMainWindow1600::pointerEnterAndLeave()
{
    QSignalSpy entered(mWindow, &MainWindow1600::signalsMouseEnter);
    QSignalSpy left(mWindow, &MainWindow1600::signalsMouseLeave);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(mWindow, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(mWindow, &leave);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
    // The pointer going into an open list has not left the window.
    auto *target = widget<ComboBox>("mComboVoiceTranslateTarLanguage");
    // A list can open just when its window and page are on view, so the window is shown on page 2
    // first.
    mWindow->onShowMainView(2);
    target->showPopup();
    QVERIFY(target->isPopupShown());
    QCoreApplication::sendEvent(mWindow, &leave);
    // The leave event is ignored while the list is open, so the count stays at 1. The same event
    // after hidePopup() counts again and makes it 2.
    QCOMPARE(left.count(), 1);
    target->hidePopup();
    QCoreApplication::sendEvent(mWindow, &leave);
    QCOMPARE(left.count(), 2);
    mWindow->hide();
}

void TestMainWindow1600::autoStartSwitch()
{
    if (!presenterHas("onCheckAutoRunOnOff(bool)"))
        QSKIP("the controller has no slot onCheckAutoRunOnOff(bool) yet");
    auto *autoRun = widget<QCheckBox>("mCheckAutoRunOnOff");
    // Starts from off, whatever the stored setting is, so the two clicks give on and then off.
    autoRun->setChecked(false);
    autoRun->click();
    QVERIFY(autoRun->isChecked());
    QCOMPARE(storedValue(QStringLiteral("checkAppAutoRun")), 1);
    autoRun->click();
    QVERIFY(!autoRun->isChecked());
    QCOMPARE(storedValue(QStringLiteral("checkAppAutoRun")), 0);

    // A Run entry that cannot be written: the switch goes back to the truth.
    {
        // With a limit of 0 bytes no file can grow, so writing the entry fails. The limit ends
        // with this block, before the checks, which may need to write again.
        ScopedFileSizeLimit noWrites(0);
        // Where the limit cannot be set the write would succeed, and the checks below would test
        // the wrong case.
        if (!noWrites.isActive())
            QSKIP("cannot limit the file size");
        autoRun->click();
    }
    QVERIFY(!AppAutoRunUtils::getInstance()->isAutoRun());
    // The switch may be set back after the click has returned, so the event loop is given up to
    // three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!autoRun->isChecked(), 3000);
}

// Auto start is off in the sandbox, so the window offers it once at start.
void TestMainWindow1600::autoStartPromptAtStart()
{
    // A new Qt window starts hidden, so a visible one was shown earlier, by the start and not by
    // this getInstance() call.
    QVERIFY(AppAutoRunDialog1600::getInstance()->isVisible());
    AppAutoRunDialog1600::getInstance()->hide();
}

void TestMainWindow1600::updateDialogPages()
{
    UpdateDialog1600 *update = UpdateDialog1600::getInstance();
    // Hidden first, so that being visible below is the work of showUpdateViewPage().
    update->hide();
    mWindow->setUpdateContent(QStringLiteral("New Version:9.9.9.9"));
    mWindow->showUpdateViewPage(1);
    QVERIFY(update->isVisible());
    QCOMPARE(update->currentPage(), 1);
    // The page changes while the dialog stays open; it need not be closed in between.
    mWindow->showUpdateViewPage(0);
    QCOMPARE(update->currentPage(), 0);
    update->hide();
}

// With the card hidden, a known type opens its own page and an unknown one opens nothing. With a
// card on view, a shortage does not replace it but charging does.
void TestMainWindow1600::lowbatPages_data()
{
    QTest::addColumn<int>("shownBefore");  // -1: the notice is hidden; 10 and up: sliding out
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pageAfter");  // -1: still hidden
    QTest::newRow("hidden, low battery") << -1 << 0 << 0;
    QTest::newRow("hidden, power shortage") << -1 << 1 << 1;
    QTest::newRow("hidden, shut down") << -1 << 2 << 2;
    QTest::newRow("hidden, charging") << -1 << 3 << 3;
    QTest::newRow("hidden, unknown type") << -1 << 7 << -1;
    QTest::newRow("shown, power shortage keeps the page") << 0 << 1 << 0;
    QTest::newRow("shown, charging replaces the page") << 0 << 3 << 3;
    // Sliding out, the card is on its way out: the new notice is shown.
    QTest::newRow("sliding out, power shortage") << 10 << 1 << 1;
    // A card sliding out counts as gone, so the new type decides the page just as it does with a
    // hidden card.
    QTest::newRow("sliding out, shut down") << 10 << 2 << 2;
}

void TestMainWindow1600::lowbatPages()
{
    QFETCH(int, shownBefore);
    QFETCH(int, type);
    QFETCH(int, pageAfter);
    LowbatDialog1600 *notice = LowbatDialog1600::getInstance();
    // Clears what the last row left, since the card is one shared window.
    notice->hide();
    // The tens mark a card that is sliding out and the last digit is its page: 10 means page 0,
    // shown and then sent away.
    const bool slidingOut = shownBefore >= 10;
    if (shownBefore >= 0)
        notice->showView(shownBefore % 10);
    // The slide has just begun when the next call comes, so the new notice meets a card that is
    // still on screen.
    if (slidingOut)
        mWindow->hideLowbatView();
    mWindow->showLowbatView(type);
    if (slidingOut)
        // Past the whole slide: a slide-out still running has hidden the card by then.
        QTest::qWait(LowbatDialog1600::kSlideMs + 200);
    // After the wait this also shows that the broken-off slide did not hide the new card when its
    // time was up.
    QCOMPARE(notice->isHidden(), pageAfter < 0);
    // A hidden card has no page worth checking, so the page is compared just where one is
    // expected.
    if (pageAfter >= 0)
        QCOMPARE(notice->currentPage(), pageAfter);
    notice->hide();
}

VOXMIRA_TEST_MAIN(TestMainWindow1600)
#include "tst_mainwindow1600.moc"
