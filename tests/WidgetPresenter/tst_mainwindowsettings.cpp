// The main controller's settings slots and the settings broadcast, driven
// through a recording main window; the stored file is the sandbox's.
#include "FakeMainWindowView.h"
#include "FakeMenuView.h"
#include "FileSystemFaults.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/DesktopEntries.h"
#include "Platform/HidApiFake.h"
#include "Platform/NetworkStateFake.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/LanguageTables.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "WidgetPresenter/MenuPresenter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

#include <functional>
#include <tuple>

using Probe = MainWindowPresenterProbe;
using Action = std::function<void(MainWindowPresenter *)>;
using Edit = std::function<void(UserPreferences &)>;
using Stored = QList<QPair<QString, int>>;
// QTest data columns need their types known to the meta-type system. The aliases also matter to
// the preprocessor: written out, the comma inside Stored's type would split the macro argument in
// two, here and in QFETCH.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Stored)
using WantedOf = std::function<bool(const MainWindowPresenterProbe::DeviceStatus &)>;
Q_DECLARE_METATYPE(WantedOf)

namespace {

// Reads the ini file itself instead of asking PreferencesUtils, so a value that was changed in
// memory but not written is noticed. The odd default stands for a missing key; with 0 or 1 as
// default, a field that was not stored could pass as a switch turned off or on.
int storedInt(const QString &key)
{
    QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("config/") + key, -12345).toInt();
}

// Google rows whose short code is and is not that of the dictation row.
int sameLanguageTarget(int recognition)
{
    // The two tables number their rows differently, so a row of one can't be used in the other;
    // the short code is what joins them. The caller checks for a negative result before using it
    // as a row.
    return googleTranslatePositionOfShortCode(SpeechLanguages.at(size_t(recognition)).shortCode);
}

// Returns the first Google row with another short code than the dictation row, leaving out the row
// given as avoid. Passing -1 leaves out none, as rows start at 0. Calling it with -1 and then with
// the row that came back gives two different rows, both in another language than the dictation.
// The result is -1 when no row fits.
int otherLanguageTarget(int recognition, int avoid)
{
    const QString code = SpeechLanguages.at(size_t(recognition)).shortCode;
    for (int i = 0; i < GoogleTranslateLanguageCount; ++i) {
        if (i != avoid && GoogleTranslateLanguages.at(size_t(i)).shortCode != code)
            return i;
    }
    return -1;
}

// A main window whose combos behave like the real ones: a setter that moves
// a combo makes it announce the new row to the controller, like a user's pick.
class ComboMainWindow : public FakeMainWindowView
{
public:
    // Null until the test sets it, because the controller is built from the window and can't exist
    // before it. Rows set during construction are therefore taken over silently, without a slot
    // call.
    MainWindowPresenter *presenter = nullptr;
    int dictation = -1;
    int target = -1;
    int text = -1;
    int engine = -1;

    // The base call comes first, so the setter is recorded before the slot can start another
    // broadcast that ends up here again. The source language setter is not overridden, so that
    // combo records its calls but announces nothing.
    void setDictationLanguage(int index) override
    {
        FakeMainWindowView::setDictationLanguage(index);
        move(dictation, index, &MainWindowPresenter::onComboChangeDictationLanguage);
    }
    void setTranslateTarLanguage(int index) override
    {
        FakeMainWindowView::setTranslateTarLanguage(index);
        move(target, index, &MainWindowPresenter::onComboChangeTranslateTarLanguage);
    }
    void setTextTranslateLanguage(int index) override
    {
        FakeMainWindowView::setTextTranslateLanguage(index);
        move(text, index, &MainWindowPresenter::onComboChangeTextTranslateLanguage);
    }
    void setSearchEngine(int index) override
    {
        FakeMainWindowView::setSearchEngine(index);
        move(engine, index, &MainWindowPresenter::onComboChangeSearchEngine);
    }

private:
    // Works like a combo's change signal: the same row again is silent, a new row calls the
    // controller's slot. The row must be taken over before the call, because the slot stores the
    // choice and the broadcast comes back into this setter while the call is still running. With
    // row 20 already in current, that inner call returns at once; were it assigned afterwards, the
    // two would call each other without end.
    void move(int &current, int index, void (MainWindowPresenter::*slot)(int))
    {
        if (current == index)
            return;
        current = index;
        if (presenter)
            (presenter->*slot)(index);
    }
};

// The panel's counterpart of ComboMainWindow, with the same silence on an unchanged row. Having
// both sides answer back is what lets a test see whether a choice bounces between window and
// panel. The source language again only records.
class ComboMenu : public FakeMenuView
{
public:
    // Set after the MenuPresenter is constructed, so the rows it shows first don't come back as
    // choices.
    MenuPresenter *presenter = nullptr;
    int dictation = -1;
    int target = -1;
    int text = -1;

    void setDictationLanguage(int index) override
    {
        FakeMenuView::setDictationLanguage(index);
        move(dictation, index, &MenuPresenter::onDictationLanguageChange);
    }
    void setTranslateTarLanguage(int index) override
    {
        FakeMenuView::setTranslateTarLanguage(index);
        move(target, index, &MenuPresenter::onTranslateTarLanguageChange);
    }
    void setTextTranslateLanguage(int index) override
    {
        FakeMenuView::setTextTranslateLanguage(index);
        move(text, index, &MenuPresenter::onTextTranslateLanguageChange);
    }

private:
    // Same order as in the window: take over the row, then call the slot, so that the broadcast
    // caused by the slot finds nothing left to move.
    void move(int &current, int index, void (MenuPresenter::*slot)(int))
    {
        if (current == index)
            return;
        current = index;
        if (presenter)
            (presenter->*slot)(index);
    }
};

}  // namespace

// Each test builds its own controller with start() and acts on it through a slot or through a new
// preferences record; cleanup() takes it down after every data row. Broadcasts are expected to
// arrive before the call that caused them returns, which is why most checks follow without
// waiting. PreferencesUtils is a singleton that outlives the controllers, so its record has to be
// set afresh each time.
class TestMainWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void controlStoresField_data();
    void controlStoresField();
    void unchangedChoiceStoresNothing_data();
    void unchangedChoiceStoresNothing();
    void broadcastDrivesWindowInOrder_data();
    void broadcastDrivesWindowInOrder();
    void viewLanguageSwitchesOnlyOnChange();
    void windowAndPanelFollowEachOtherWithoutEcho();
    void voiceTranslateTarget_data();
    void voiceTranslateTarget();
    void deviceSwitchesSetWantedValues_data();
    void deviceSwitchesSetWantedValues();
    void updateHintDrivesVersionTimer_data();
    void updateHintDrivesVersionTimer();
    void autoRunFailureRevertsCheckBox();
    void failedStoreToldOnce();

private:
    // A view passed in belongs to the fixture from then on and is deleted by cleanup(), so it must
    // come from new. Without one, a plain recording window is made.
    void start(const UserPreferences &prefs = UserPreferences(),
               FakeMainWindowView *view = nullptr);

    // Both fakes are registered by address for the whole run. As members of the test object they
    // outlive each controller that cleanup() deletes.
    FakeHidApi mHid;
    FakeNetworkState mNet;
    FakeMainWindowView *mView = nullptr;
    MainWindowPresenter *mP = nullptr;
};

void TestMainWindowSettings::initTestCase()
{
    Sandbox::reset();
    HidApi::setInstanceForTest(&mHid);
    // The network is off before the fake is registered, so the controllers built later start
    // without a connection.
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
}

void TestMainWindowSettings::cleanup()
{
    // The controller holds the view's address and has to go first. The pointers are reset because
    // cleanup() also runs after a test that stopped before start(); deleting null does nothing,
    // deleting an old address twice would crash.
    delete mP;
    mP = nullptr;
    delete mView;
    mView = nullptr;
    // Values written by one row must not satisfy storedInt() in the next.
    QFile::remove(PreferencesUtils::preferencesFilePath());
}

// The order counts: the preferences are set before the controller is constructed, so it begins
// with them. Its tick is then stopped, so that no device work adds calls or changes the status
// under the test, and the recorder is emptied last, so the tests see what happens after the
// set-up.
void TestMainWindowSettings::start(const UserPreferences &prefs, FakeMainWindowView *view)
{
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    mView = view ? view : new FakeMainWindowView;
    mP = new MainWindowPresenter(mView);
    Probe::stopTick(mP);
    mView->clear();
}

void TestMainWindowSettings::controlStoresField_data()
{
    // "before" changes the default record, "act" uses one control, and "stored" lists the keys the
    // file must then hold. A row needs "before" where the control would otherwise choose what is
    // already set and so store nothing.
    QTest::addColumn<Edit>("before");
    QTest::addColumn<Action>("act");
    QTest::addColumn<Stored>("stored");

    const Edit none = [](UserPreferences &) {};
    auto key = [](const char *k, int v) { return qMakePair(QString::fromLatin1(k), v); };

    // One pick has to move two fields, because dictation and voice translation listen to the same
    // spoken language: row 5 must end up under both keys. The next row checks the same pair from
    // the other combo.
    QTest::newRow("dictation combo moves the translation source too")
        << none << Action([](MainWindowPresenter *p) { p->onComboChangeDictationLanguage(5); })
        << Stored{key("recognitionLanguage", 5), key("voiceTranslateSourceLanguage", 5)};
    QTest::newRow("source combo moves the dictation language too")
        << none << Action([](MainWindowPresenter *p) { p->onComboChangeTranslateSrcLanguage(6); })
        << Stored{key("recognitionLanguage", 6), key("voiceTranslateSourceLanguage", 6)};
    QTest::newRow("text translation combo")
        << none << Action([](MainWindowPresenter *p) { p->onComboChangeTextTranslateLanguage(3); })
        << Stored{key("textTranslateLanguage", 3)};
    QTest::newRow("search engine combo")
        << none << Action([](MainWindowPresenter *p) { p->onComboChangeSearchEngine(2); })
        << Stored{key("searchEngines", 2)};
    QTest::newRow("voice translation switch")
        << none << Action([](MainWindowPresenter *p) { p->onCheckVoiceTranslateMode(true); })
        << Stored{key("voiceTranslateMode", 1)};
    QTest::newRow("text translation switch")
        << none << Action([](MainWindowPresenter *p) { p->onCheckTextTranslateMode(true); })
        << Stored{key("textTranslateMode", 1)};
    QTest::newRow("phrase of the day")
        << none << Action([](MainWindowPresenter *p) { p->onCheckCalendarPhrasesOnOff(false); })
        << Stored{key("calendarPhrases", 0)};
    QTest::newRow("update hint") << none << Action([](MainWindowPresenter *p) {
        p->onCheckUpdateHintOnOff(false);
    }) << Stored{key("checkUpdate", 0)};
    // dpiValue has two uses: the first three radios store their level, 0 to 2, while the fourth
    // stores a real CPI value.
    QTest::newRow("dpi level 0") << none << Action([](MainWindowPresenter *p) {
        p->onRadioSelectDpi0(true);
    }) << Stored{key("dpiValue", 0)};
    QTest::newRow("dpi level 1") << none << Action([](MainWindowPresenter *p) {
        p->onRadioSelectDpi1(true);
    }) << Stored{key("dpiValue", 1)};
    QTest::newRow("dpi level 2") << none << Action([](MainWindowPresenter *p) {
        p->onRadioSelectDpi2(true);
    }) << Stored{key("dpiValue", 2)};
    QTest::newRow("optimal dpi is the best cpi value")
        << none << Action([](MainWindowPresenter *p) {
               // No mouse is there to report a best value, so it is put into the status by hand.
               // The radio must store this 1333 and not a level number 3.
               Probe::editStatus(p, [](Probe::DeviceStatus &s) { s.bestCpiValue = 1333; });
               p->onRadioSelectDpi3(true);
           })
        << Stored{key("dpiValue", 1333)};
    QTest::newRow("short ble packets")
        << none << Action([](MainWindowPresenter *p) { p->onRadioBleSelectShortDataSize(true); })
        << Stored{key("bleDataSize", 0)};
    // Starts from 0, so that storing 1 is a real change. The two packet radios share this one
    // field.
    QTest::newRow("long ble packets")
        << Edit([](UserPreferences &u) { u.bleDataSize = 0; })
        << Action([](MainWindowPresenter *p) { p->onRadioBleSelectLongDataSize(true); })
        << Stored{key("bleDataSize", 1)};
    QTest::newRow("click mode") << none
                                << Action([](MainWindowPresenter *p) { p->onCheckClickMode(true); })
                                << Stored{key("isClickMode", 1)};
    QTest::newRow("send on click")
        << none << Action([](MainWindowPresenter *p) { p->onRadioClickSend(true); })
        << Stored{key("isAutoSendMode", 0)};
    // The two send radios are the two values of one field: 0 sends on click, 1 sends
    // automatically. The defaults already hold 1, so without the edit this row would store
    // nothing.
    QTest::newRow("send automatically")
        << Edit([](UserPreferences &u) { u.isAutoSendMode = 0; })
        << Action([](MainWindowPresenter *p) { p->onRadioAutoSend(true); })
        << Stored{key("isAutoSendMode", 1)};
    QTest::newRow("enter sends") << none << Action([](MainWindowPresenter *p) {
        p->onCheckEnterKeySend(false);
    }) << Stored{key("isEnterSend", 0)};
    QTest::newRow("space sends") << none << Action([](MainWindowPresenter *p) {
        p->onCheckSpaceKeySend(false);
    }) << Stored{key("isSpaceSend", 0)};
    QTest::newRow("delete all punctuation")
        << none << Action([](MainWindowPresenter *p) { p->onCheckDelAllSign(true); })
        << Stored{key("isDelAllSign", 1)};
    QTest::newRow("system voice assistant")
        << none << Action([](MainWindowPresenter *p) { p->onRadioSearchCortana(true); })
        << Stored{key("search", 0)};
    // Here too the default is the built-in search, 1, and the row must first move away from it.
    QTest::newRow("built-in voice search")
        << Edit([](UserPreferences &u) { u.search = 0; })
        << Action([](MainWindowPresenter *p) { p->onRadioSearchBuiltIn(true); })
        << Stored{key("search", 1)};
    QTest::newRow("view language")
        << none << Action([](MainWindowPresenter *p) { p->setViewLanguage(2); })
        << Stored{key("viewLanguage", 2)};
    QTest::newRow("mouse audio") << none
                                 << Action([](MainWindowPresenter *p) { p->setAudioOnOff(true); })
                                 << Stored{key("audioOnOff", 1)};
    QTest::newRow("work time") << none
                               << Action([](MainWindowPresenter *p) { p->setWorkTime(60000); })
                               << Stored{key("workTime", 60000)};
    QTest::newRow("rest reminder")
        << none << Action([](MainWindowPresenter *p) { p->setRestRemind(false); })
        << Stored{key("restRemind", 0)};
}

// Every control stores its field, and the broadcast brings the stored
// record back into the controller's copy.
void TestMainWindowSettings::controlStoresField()
{
    QFETCH(Edit, before);
    QFETCH(Action, act);
    QFETCH(Stored, stored);

    UserPreferences prefs;
    before(prefs);
    start(prefs);
    // The spy is made after start(), because setting the preferences there may broadcast as well
    // and would spoil the count of one.
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    act(mP);
    // One broadcast even where two fields change: the pair has to be stored in one go, or
    // listeners would see a record in which dictation and translation source differ.
    QCOMPARE(broadcasts.count(), 1);
    for (const auto &kv : stored)
        QCOMPARE(storedInt(kv.first), kv.second);
    // Compares the whole record, so a field that the control changed by accident in just one of
    // the two copies is found too.
    QVERIFY(Probe::preferences(mP) == PreferencesUtils::getInstance()->getUserPreferences());
}

void TestMainWindowSettings::unchangedChoiceStoresNothing_data()
{
    QTest::addColumn<Edit>("before");
    QTest::addColumn<Action>("act");
    const Edit none = [](UserPreferences &) {};
    // The first four rows click a radio that is already chosen, each starting from the value that
    // the radio stands for.
    QTest::newRow("send-on-click radio already chosen")
        << Edit([](UserPreferences &u) { u.isAutoSendMode = 0; })
        << Action([](MainWindowPresenter *p) { p->onRadioClickSend(true); });
    QTest::newRow("auto-send radio already chosen")
        << none << Action([](MainWindowPresenter *p) { p->onRadioAutoSend(true); });
    QTest::newRow("built-in search already chosen")
        << none << Action([](MainWindowPresenter *p) { p->onRadioSearchBuiltIn(true); });
    QTest::newRow("system voice assistant already chosen")
        << Edit([](UserPreferences &u) { u.search = 0; })
        << Action([](MainWindowPresenter *p) { p->onRadioSearchCortana(true); });
    // In a radio group one click toggles two buttons, the one that loses its check and the one
    // that gains it. The loser's slot is called with false and must stay silent, or it would write
    // its own value over the new choice.
    QTest::newRow("radios that lose their check") << none << Action([](MainWindowPresenter *p) {
        p->onRadioSelectDpi0(false);
        p->onRadioSelectDpi1(false);
        p->onRadioSelectDpi2(false);
        p->onRadioSelectDpi3(false);
        p->onRadioBleSelectShortDataSize(false);
        p->onRadioBleSelectLongDataSize(false);
        p->onRadioClickSend(false);
        p->onRadioAutoSend(false);
        p->onRadioSearchCortana(false);
        p->onRadioSearchBuiltIn(false);
    });
    QTest::newRow("same view language")
        << none << Action([](MainWindowPresenter *p) { p->setViewLanguage(p->getViewLanguage()); });
    // A QComboBox reports row -1 when it is emptied or has no selection. Stored, that would
    // replace the user's language with a row that doesn't exist.
    QTest::newRow("combo without a current row") << none << Action([](MainWindowPresenter *p) {
        p->onComboChangeDictationLanguage(-1);
        p->onComboChangeTranslateSrcLanguage(-1);
        p->onComboChangeTranslateTarLanguage(-1);
        p->onComboChangeTextTranslateLanguage(-1);
        p->onComboChangeSearchEngine(-1);
    });
    // These switches belong to the mouse and change the device status; the preferences have no
    // part in them.
    QTest::newRow("device switches are not settings") << none << Action([](MainWindowPresenter *p) {
        p->onCheckShake(true);
        p->onCheckLamplight(true);
        p->onCheckSoundEffect(true);
        p->onCheckLowbatReport(true);
        p->onCheckAudioOnOff(true);
    });
}

void TestMainWindowSettings::unchangedChoiceStoresNothing()
{
    QFETCH(Edit, before);
    QFETCH(Action, act);
    UserPreferences prefs;
    before(prefs);
    start(prefs);
    // Taken after start() and compared with both copies below. Counting broadcasts alone would
    // miss a field that was changed without telling anyone.
    const UserPreferences stored = PreferencesUtils::getInstance()->getUserPreferences();
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    act(mP);
    QCOMPARE(broadcasts.count(), 0);
    QVERIFY(PreferencesUtils::getInstance()->getUserPreferences() == stored);
    QVERIFY(Probe::preferences(mP) == stored);
}

void TestMainWindowSettings::broadcastDrivesWindowInOrder_data()
{
    // The controller chooses one of the two radios from the size: 1 gives the long one, while 0
    // and the unknown 2 both give the short one. The column holds the setter that must be called
    // with true.
    QTest::addColumn<int>("bleDataSize");
    QTest::addColumn<QString>("bleRadio");
    QTest::newRow("long packets") << 1 << QStringLiteral("setRadioBleLongDataSize");
    QTest::newRow("short packets") << 0 << QStringLiteral("setRadioBleShortDataSize");
    // The size setter comes last and picks the long radio for any non-zero size.
    QTest::newRow("unknown size") << 2 << QStringLiteral("setRadioBleShortDataSize");
}

void TestMainWindowSettings::broadcastDrivesWindowInOrder()
{
    QFETCH(int, bleDataSize);
    QFETCH(QString, bleRadio);
    start();
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    // The language rows are all different, 11 to 14, so two setters that swapped their fields
    // would be caught by value as well as by name. The switches mix on and off for the same
    // reason.
    p.recognitionLanguage = 11;
    p.voiceTranslateSourceLanguage = 12;
    p.voiceTranslateTargetLanguage = 13;
    p.textTranslateLanguage = 14;
    p.searchEngines = 3;
    p.calendarPhrases = 0;
    p.checkUpdate = 1;
    p.textTranslateMode = 1;
    p.voiceTranslateMode = 0;
    p.bleDataSize = bleDataSize;
    p.isClickMode = 1;
    p.isAutoSendMode = 0;
    p.isEnterSend = 0;
    p.isSpaceSend = 1;
    p.isDelAllSign = 1;
    p.search = 0;
    // This one call causes the broadcast, and the window's setters have run when it returns. The
    // view language is left as it was, so no language switch belongs in the list.
    PreferencesUtils::getInstance()->setUserPreferences(p);

    // Exclusive choices take two calls, one for each radio: isAutoSendMode 0 must clear the
    // automatic radio and check the click radio, and search 0 must check the system assistant and
    // clear the built-in search.
    const QList<QPair<QString, QVariant>> expected = {
        {QStringLiteral("setDictationLanguage"), 11},
        {QStringLiteral("setTranslateSrcLanguage"), 12},
        {QStringLiteral("setTranslateTarLanguage"), 13},
        {QStringLiteral("setTextTranslateLanguage"), 14},
        {QStringLiteral("setSearchEngine"), 3},
        {QStringLiteral("setCheckCalendarPhrasesOnOff"), false},
        {QStringLiteral("setCheckUpdateHintOnOff"), true},
        {QStringLiteral("setCheckTextTranslateOnOff"), true},
        {QStringLiteral("setCheckVoiceTranslateOnOff"), false},
        {bleRadio, true},
        {QStringLiteral("setCheckClickMode"), true},
        {QStringLiteral("setRadioAutoSend"), false},
        {QStringLiteral("setRadioClickSend"), true},
        {QStringLiteral("setCheckEnterKeySend"), false},
        {QStringLiteral("setCheckSpaceKeySend"), true},
        {QStringLiteral("setCheckDelAllSign"), true},
        {QStringLiteral("setRadioSearchCortana"), true},
        {QStringLiteral("setRadioSearchBuiltIn"), false},
        {QStringLiteral("setBleDataSize"), bleDataSize},
        // The stored proxy (none here) is applied and shown on its page.
        {QStringLiteral("setProxyType"), 0},
        {QStringLiteral("setProxyPort"), QString()},
        {QStringLiteral("setProxyIPAddress"), QString()},
        {QStringLiteral("setProxyUserName"), QString()},
        {QStringLiteral("setProxyPassword"), QString()},
        {QStringLiteral("setProxyRealm"), QString()},
    };
    const QList<FakeMainWindowView::Call> calls = mView->calls();
    // The size is compared first, which reports an extra or missing setter and keeps the index
    // below inside both lists.
    QCOMPARE(calls.size(), expected.size());
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(calls.at(i).name, expected.at(i).first);
        // value(0) gives an invalid QVariant for a call without arguments, so such a call fails
        // the comparison instead of reading past the end.
        QCOMPARE(calls.at(i).args.value(0), expected.at(i).second);
    }
    QVERIFY(Probe::preferences(mP) == p);
}

void TestMainWindowSettings::viewLanguageSwitchesOnlyOnChange()
{
    UserPreferences prefs;
    prefs.viewLanguage = 1;
    start(prefs);
    // The stored language is the applied one: construction switched nothing.
    QCOMPARE(mView->count(QStringLiteral("changeViewLanguage")), 0);
    // An unrelated setting, used because it stores and broadcasts the whole record with the
    // language still 1. The controller must compare the language with the applied one and not
    // switch on every broadcast.
    mP->onCheckClickMode(true);
    QCOMPARE(mView->count(QStringLiteral("changeViewLanguage")), 0);
    mP->setViewLanguage(3);
    QCOMPARE(mView->argsOf(QStringLiteral("changeViewLanguage")), QList<QVariantList>{{3}});
    // Same check after a real change: the applied language has to be remembered as 3, or this
    // broadcast would switch a second time.
    mP->onCheckClickMode(false);
    QCOMPARE(mView->count(QStringLiteral("changeViewLanguage")), 1);
}

// A choice in either window reaches the other; each combo the broadcast
// moves comes back once with the same values, and that ends it.
void TestMainWindowSettings::windowAndPanelFollowEachOtherWithoutEcho()
{
    auto *window = new ComboMainWindow;
    start(UserPreferences(), window);
    // From here on a moved row calls the controller; the rows shown during construction did not.
    window->presenter = mP;
    ComboMenu menu;
    MenuPresenter panel(&menu);
    menu.presenter = &panel;
    // Both show the stored settings now; nothing to echo yet.
    mView->clear();
    menu.clear();

    // Counts how far a choice travels. The pick of row 20 stores and sends broadcast one, which
    // moves the panel's combo to 20; its slot stores the same values and sends broadcast two,
    // which finds both combos on 20 and moves nothing. A third broadcast would mean an echo.
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    // A real combo has already moved when its signal arrives. The row is set by hand for that
    // reason; otherwise the broadcast would move the window's combo as well and add a store of its
    // own.
    window->dictation = 20;  // the user picks row 20 in the window
    mP->onComboChangeDictationLanguage(20);
    QCOMPARE(menu.dictation, 20);
    QCOMPARE(broadcasts.count(), 2);  // the pick, and the panel's combo coming back
    QCOMPARE(storedInt(QStringLiteral("recognitionLanguage")), 20);
    QCOMPARE(storedInt(QStringLiteral("voiceTranslateSourceLanguage")), 20);

    broadcasts.clear();
    // The opposite direction, with the panel as the origin and the window's combo as the one that
    // comes back.
    menu.text = 9;  // and row 9 of the panel's text translation
    panel.onTextTranslateLanguageChange(9);
    QCOMPARE(window->text, 9);
    QCOMPARE(broadcasts.count(), 2);

    // A switch moves no combo: one broadcast, and both views follow.
    broadcasts.clear();
    menu.clear();
    mP->onCheckVoiceTranslateMode(true);
    QCOMPARE(broadcasts.count(), 1);
    QCOMPARE(menu.lastArgs(QStringLiteral("setCheckVoiceTranslateMode")), QVariantList{true});
    // The panel is refreshed in full and in this order although a single switch changed. The
    // language setters get the rows they already show, so move() returns early and no further
    // store follows.
    QCOMPARE(menu.names(), (QStringList{QStringLiteral("setDictationLanguage"),
                                        QStringLiteral("setTranslateSrcLanguage"),
                                        QStringLiteral("setTranslateTarLanguage"),
                                        QStringLiteral("setCheckVoiceTranslateMode"),
                                        QStringLiteral("setTextTranslateLanguage"),
                                        QStringLiteral("setCheckTextTranslateMode")}));
    QVERIFY(Probe::preferences(mP) == PreferencesUtils::getInstance()->getUserPreferences());
}

void TestMainWindowSettings::voiceTranslateTarget_data()
{
    // lastMoves tells whether the remembered target must follow the choice. It does in one case
    // out of three: translation is on and the target is another language than the dictation. The
    // chosen target itself is stored in each case.
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("translationOn");
    QTest::addColumn<bool>("sameLanguage");
    QTest::addColumn<bool>("lastMoves");

    // The same three cases through both entry points, as window and panel have separate presenters
    // that must keep the same rule.
    for (bool panel : {false, true}) {
        const char *where = panel ? "panel" : "window";
        QTest::addRow("%s: translation off", where) << panel << false << false << false;
        QTest::addRow("%s: another language", where) << panel << true << false << true;
        QTest::addRow("%s: the dictation language itself", where) << panel << true << true << false;
    }
}

void TestMainWindowSettings::voiceTranslateTarget()
{
    QFETCH(bool, panel);
    QFETCH(bool, translationOn);
    QFETCH(bool, sameLanguage);
    QFETCH(bool, lastMoves);

    UserPreferences prefs;
    prefs.voiceTranslateMode = translationOn ? 1 : 0;
    const int same = sameLanguageTarget(prefs.recognitionLanguage);
    // Without a Google row for the dictation language the index would be -1, and the row would
    // test an empty combo instead of the same language.
    QVERIFY(same >= 0);
    // The remembered target is the first foreign row and the chosen one below is the next, so they
    // differ. If they were equal, a remembered value that moved when it should stay could not be
    // seen.
    prefs.lastVoiceTranslateTargetLanguage = otherLanguageTarget(prefs.recognitionLanguage, -1);
    const int index = sameLanguage ? same
                                   : otherLanguageTarget(prefs.recognitionLanguage,
                                                         prefs.lastVoiceTranslateTargetLanguage);
    start(prefs);
    // The plain fake doesn't answer back, so the stored values come from the one slot called here.
    FakeMenuView menu;
    MenuPresenter menuPresenter(&menu);
    if (panel)
        menuPresenter.onTranslateTarLanguageChange(index);
    else
        mP->onComboChangeTranslateTarLanguage(index);

    const UserPreferences stored = PreferencesUtils::getInstance()->getUserPreferences();
    QCOMPARE(stored.voiceTranslateTargetLanguage, index);
    QCOMPARE(stored.lastVoiceTranslateTargetLanguage,
             lastMoves ? index : prefs.lastVoiceTranslateTargetLanguage);
}

void TestMainWindowSettings::deviceSwitchesSetWantedValues_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("statusCall");
    QTest::addColumn<WantedOf>("wanted");

    // Each entry joins a slot, the window setter that must follow and a reader for the wanted
    // value. Four switches, three device types and two states give 24 rows; type 0 is the state
    // after an unplug, so the click has to count without a mouse too.
    const QList<std::tuple<const char *, const char *, WantedOf>> switches = {
        {"onCheckLowbatReport", "setCheckLowbatStatus",
         [](const Probe::DeviceStatus &s) { return s.lowbatReport.wanted; }},
        {"onCheckShake", "setCheckShakeStatus",
         [](const Probe::DeviceStatus &s) { return s.shake.wanted; }},
        {"onCheckLamplight", "setCheckLightingEffectStatus",
         [](const Probe::DeviceStatus &s) { return s.lamplight.wanted; }},
        {"onCheckSoundEffect", "setCheckSoundEffectStatus",
         [](const Probe::DeviceStatus &s) { return s.soundEffect.wanted; }},
    };
    for (const auto &sw : switches) {
        for (int type : {0, 1, 2}) {
            for (bool checked : {true, false}) {
                QTest::addRow("%s, device type %d, %s", std::get<0>(sw), type,
                              checked ? "on" : "off")
                    << type << checked << QString::fromLatin1(std::get<0>(sw))
                    << QString::fromLatin1(std::get<1>(sw)) << std::get<2>(sw);
            }
        }
    }
}

// The wanted value is set for the settings loop whether a mouse is open or
// not, and the status check box follows the click; nothing is stored.
void TestMainWindowSettings::deviceSwitchesSetWantedValues()
{
    QFETCH(int, deviceType);
    QFETCH(bool, checked);
    QFETCH(QString, slot);
    QFETCH(QString, statusCall);
    QFETCH(WantedOf, wanted);

    start();
    Probe::setDeviceType(mP, deviceType);
    // All four wanted values start as the opposite of the click, so the check can't pass on a
    // value that was already right.
    Probe::editStatus(mP, [checked](Probe::DeviceStatus &s) {
        s.lowbatReport.wanted = s.shake.wanted = s.lamplight.wanted = s.soundEffect.wanted =
            !checked;
    });
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    // The slot is called by name because the data rows carry it as text. invokeMethod() returns
    // false for an unknown name or another argument type, so a renamed slot fails here and not as
    // a missing effect further down.
    QVERIFY(QMetaObject::invokeMethod(mP, slot.toLatin1().constData(), Q_ARG(bool, checked)));
    QCOMPARE(wanted(Probe::status(mP)), checked);
    // The complete list of calls, so a switch that also touched another check box would fail.
    QCOMPARE(mView->names(), QStringList{statusCall});
    QCOMPARE(mView->lastArgs(statusCall), QVariantList{checked});
    QCOMPARE(broadcasts.count(), 0);
}

void TestMainWindowSettings::updateHintDrivesVersionTimer_data()
{
    // The timer's earlier state must not matter: the hint alone decides whether it runs
    // afterwards. All four combinations are tried.
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("enable");
    QTest::newRow("on restarts the timer") << true << true;
    QTest::newRow("on starts the timer") << false << true;
    QTest::newRow("off stops the timer") << true << false;
    QTest::newRow("off with the timer stopped") << false << false;
}

void TestMainWindowSettings::updateHintDrivesVersionTimer()
{
    QFETCH(bool, running);
    QFETCH(bool, enable);
    start();
    QTimer *timer = Probe::versionTimer(mP);
    // Sets the earlier state by hand, since the constructor may have left the timer in either one.
    if (running)
        timer->start();
    else
        timer->stop();
    mP->onCheckUpdateHintOnOff(enable);
    QCOMPARE(timer->isActive(), enable);
    // 1200000 ms are 20 minutes. The interval must still hold after the switch, also when the
    // timer is stopped.
    QCOMPARE(timer->interval(), 1200000);
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().checkUpdate, enable ? 1 : 0);
}

// The registry cannot take the entry: the check box goes back to the real
// state half a second later, while the stored choice stays the user's.
void TestMainWindowSettings::autoRunFailureRevertsCheckBox()
{
    start();
    const QString folder = DesktopEntries::autostartFolder();
    // The folder is removed and its parent made, so that the path is free for the blocking file.
    // With a plain file in its place no entry can be created inside it, and the failure comes
    // about without changing permissions.
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).path());
    {
        QFile blocker(folder);  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    mView->clear();
    QElapsedTimer clock;
    clock.start();
    mP->onCheckAutoRunOnOff(true);
    // Counts what the click itself already caused, so the late correction is recognised as exactly
    // one more call, whatever that number is.
    const int immediate = mView->count(QStringLiteral("setCheckAutoRunOnOff"));
    QTRY_COMPARE_WITH_TIMEOUT(mView->count(QStringLiteral("setCheckAutoRunOnOff")), immediate + 1,
                              3000);
    // A little under the half second, because Qt's coarse timers may fire up to five percent
    // early: 500 ms can become 475.
    QVERIFY(clock.elapsed() >= 450);
    QCOMPARE(mView->lastArgs(QStringLiteral("setCheckAutoRunOnOff")), QVariantList{false});
    // The two states differ on purpose: the file keeps the user's wish, 1, while isAppAutoRun()
    // reports what the system really has.
    QCOMPARE(storedInt(QStringLiteral("checkAppAutoRun")), 1);
    QVERIFY(!mP->isAppAutoRun());
    // The blocker goes away again, so that later tests can create the folder.
    QFile::remove(folder);
}

// The log that would hear of a failed store is on the same full disk: the
// window tells the user, once, and the change is stored when it can be.
void TestMainWindowSettings::failedStoreToldOnce()
{
    start();
    // Set before the failure, so the retry comes after 20 ms and the waits below stay short. The
    // setting is static and outlives this test, hence the return to 10000 at the end.
    PreferencesUtils::setRetryIntervalForTest(20);
    const QString told = MainWindowPresenter::storeFailedText();
    {
        // While this object lives, files can't grow past 0 bytes and the stores fail. isActive()
        // is checked first, because without the limit the test would pass through two ordinary
        // stores. The block ends before the wait, which lets the retry succeed.
        ScopedFileSizeLimit noWrites(0);
        QVERIFY(noWrites.isActive());
        mP->onComboChangeSearchEngine(2);
        // A second failure while the first is still pending: it must not tell the user again, and
        // its value must not push out the search engine chosen before.
        mP->onComboChangeTextTranslateLanguage(3);
    }
    QCOMPARE(mView->messages(), QStringList{told});
    // Waits for the later of the two changes. The earlier one is then compared without waiting,
    // because it must have been written by the same time.
    QTRY_COMPARE(storedInt(QStringLiteral("textTranslateLanguage")), 3);
    QCOMPARE(storedInt(QStringLiteral("searchEngines")), 2);
    // Checked again after the retry: the successful store adds no message either.
    QCOMPARE(mView->messages(), QStringList{told});
    PreferencesUtils::setRetryIntervalForTest(10000);
}

VOXMIRA_TEST_MAIN(TestMainWindowSettings)
#include "tst_mainwindowsettings.moc"
