// The tray panel on its own: its form, where it opens, what each tile, switch
// and list does to the stored settings, and the hooks it reinstalls.

#include "Hook/HookManager.h"
#include "LogCapture.h"
#include "Platform/GlobalInputHookFake.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "TaggingTranslator.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WholeText.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <functional>

namespace {

// The screen area most tests here work against. With the panel's size of 236 x 546 it puts the
// bottom-right corner position at 1920 - 236 = 1684 and 1040 - 546 = 494. Tests that set another
// area put this one back, because buttons() works out the feedback dialog's place from 1920 and
// 1040.
const QRect kWorkArea(0, 0, 1920, 1040);

// Tells the removal and installation of each hook apart, in order.
class JournalInputHook : public FakeInputHook
{
public:
    // Writes the journal first and then lets the fake do the work, so the counts from installed()
    // and the journal describe the same calls.
    void *install(InputHook::Kind kind, InputHook::Procedure procedure) override
    {
        journal << (kind == InputHook::Kind::Mouse ? QStringLiteral("install mouse")
                                                   : QStringLiteral("install keyboard"));
        return FakeInputHook::install(kind, procedure);
    }
    // Only the handle is known here, not the kind, so the two removals of a reinstallation leave
    // identical entries.
    bool remove(void *handle) override
    {
        journal << QStringLiteral("remove");
        return FakeInputHook::remove(handle);
    }

    // Grows until a test clears it. init() empties it before each test, so a comparison sees just
    // the calls made by the test's own body.
    QStringList journal;
};

// Returns the record by value: a snapshot taken before an action can be compared with a fresh one
// after it.
UserPreferences stored()
{
    return PreferencesUtils::getInstance()->getUserPreferences();
}

// Lets a data row name a setting by a string. An unknown key gives -100, which matches none of the
// values the rows expect, so a misspelt key fails the comparison instead of passing by chance.
int storedField(const QString &key)
{
    const UserPreferences p = stored();
    // Built once and kept. The getters capture nothing and take the record as an argument, so the
    // lasting table still reads the preferences fetched by the current call.
    static const QHash<QString, std::function<int(const UserPreferences &)>> fields = {
        {QStringLiteral("recognitionLanguage"),
         [](const UserPreferences &u) { return u.recognitionLanguage; }},
        {QStringLiteral("voiceTranslateSourceLanguage"),
         [](const UserPreferences &u) { return u.voiceTranslateSourceLanguage; }},
        {QStringLiteral("voiceTranslateTargetLanguage"),
         [](const UserPreferences &u) { return u.voiceTranslateTargetLanguage; }},
        {QStringLiteral("textTranslateLanguage"),
         [](const UserPreferences &u) { return u.textTranslateLanguage; }},
        {QStringLiteral("voiceTranslateMode"),
         [](const UserPreferences &u) { return u.voiceTranslateMode; }},
        {QStringLiteral("textTranslateMode"),
         [](const UserPreferences &u) { return u.textTranslateMode; }},
    };
    return fields.contains(key) ? fields.value(key)(p) : -100;
}

// One full reinstallation as the journal shows it: both old hooks go before either new one comes,
// the mouse before the keyboard. QStringList comparison is exact, so a swapped order or an extra
// call fails.
const QStringList kReinstall{QStringLiteral("remove"), QStringLiteral("remove"),
                             QStringLiteral("install mouse"), QStringLiteral("install keyboard")};

}  // namespace

using PanelOperation = std::function<void(MenuDialog1600 *)>;
// Lets a std::function be stored as a column of a test data table and fetched again in
// hooksReinstalled(). The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PanelOperation)

class TestMenuDialog1600 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void form();
    void stacking_data();
    void stacking();
    void placement_data();
    void placement();
    void placementAtTrayIcon_data();
    void placementAtTrayIcon();
    void languageListsStore_data();
    void languageListsStore();
    void switchesStore_data();
    void switchesStore();
    void buttons_data();
    void buttons();
    void broadcastReachesPanel();
    void hideViewAnswersTextSwitch();
    void deviceNameSurvivesRetranslation();
    void deviceNameShownAsWritten();
    void textsGoThroughTheTranslator();
    void hooksReinstalled_data();
    void hooksReinstalled();
    void textTranslationOffStopsReading();

private:
    // Finds a child of the shared panel at any depth, by object name and type. Both must match:
    // asking for a QLabel under a button's name finds nothing. A miss ends the whole test program
    // through qFatal, since QVERIFY returns without a value and cannot be used in a function that
    // returns a pointer; callers may therefore use the result unchecked.
    template <typename T>
    T *widget(const QString &name)
    {
        T *w = mPanel->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }

    // The same object the hook manager works with, kept here so that tests can read its journal
    // and its count of installed hooks.
    JournalInputHook *mHookBackend = nullptr;
    HookManager *mHooks = nullptr;
    // The shared instance, which carries its state from one test to the next; init() resets the
    // part the tests rely on. The placement tests build panels of their own instead.
    MenuDialog1600 *mPanel = nullptr;
};

// The order matters. The fake hooks are in place before the panel exists, so nothing the panel
// does reaches the real ones, and the work area is set before getInstance() because a panel takes
// its position when it is constructed.
void TestMenuDialog1600::initTestCase()
{
    mHookBackend = new JournalInputHook;
    mHooks = new HookManager(mHookBackend);
    HookManager::setInstanceForTest(mHooks);
    // Hooks have to be standing before the tests run: a reinstallation is expected to begin with
    // two removals, and the rows with an empty journal still count one hook of each kind.
    mHooks->startHook();
    WinUtils::setScreenRectForTest(kWorkArea);
    mPanel = MenuDialog1600::getInstance();
}

// Runs before each test function and again before each data row, so rows don't inherit settings
// from one another. Storing the default record also reaches the panel's lists and switches, as
// broadcastReachesPanel() shows. The journal is cleared last so that hook calls caused by this
// reset don't count against the test.
void TestMenuDialog1600::init()
{
    PreferencesUtils::getInstance()->setUserPreferences(UserPreferences());
    mPanel->hide();
    mHookBackend->journal.clear();
}

void TestMenuDialog1600::cleanupTestCase()
{
    WinUtils::setScreenRectForTest(QRect());
}

// Pins the parts of the form other tests build on: the panel's size for the placement figures, the
// parent of the widgets for stacking(), and the length and order of the lists for the stored
// values.
void TestMenuDialog1600::form()
{
    QCOMPARE(mPanel->size(), QSize(236, 546));
    QCOMPARE(mPanel->windowTitle(), QStringLiteral("Voxmira"));
    QCOMPARE(mPanel->windowType(), Qt::Window);
    QVERIFY(mPanel->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(mPanel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(mPanel->testAttribute(Qt::WA_TranslucentBackground));
    auto *layout = widget<QFrame>(QStringLiteral("Layout"));
    // Leaves an even border: 8 + 220 + 8 makes the panel's width of 236, and 7 + 532 + 7 its
    // height of 546. The rectangle is relative to the parent, Shadow.
    QCOMPARE(layout->geometry(), QRect(8, 7, 220, 532));
    QCOMPARE(layout->parentWidget(), widget<QFrame>(QStringLiteral("Shadow")));
    // Being direct children of Layout matters beyond looks: geometry() is relative to the parent,
    // and stacking() feeds such coordinates straight into Layout's childAt().
    for (const char *name :
         {"mButtonQuit", "mButtonFeedback", "mButtonVoxmira", "mButtonAppGuidance",
          "mButtonSetting", "mButtonWebsite", "mCheckTextTranslateMode", "mTextDeviceName",
          "mButtonOpenExplain", "label", "label_9", "mCheckVoiceTranslateMode",
          "mComboDictationLanguage", "mComboVoiceTranslateSrcLanguage",
          "mComboVoiceTranslateTarLanguage", "mComboTextTranslateLanguage"})
        QCOMPARE(widget<QWidget>(QString::fromLatin1(name))->parentWidget(), layout);

    // A list's row is the stored setting's value, so their lengths and order matter.
    struct List
    {
        const char *name;
        int count;
        int row;
        const char *text;
    };
    // The count catches an entry added or lost, and the sample row catches a shift ahead of it. If
    // an entry slipped in before row 31 of the dictation list, a stored 31 would no longer mean
    // English(United States).
    for (const List &list :
         {List{"mComboDictationLanguage", 75, 31, "English(United States)"},
          List{"mComboVoiceTranslateSrcLanguage", 75, 31, "English(United States)"},
          List{"mComboVoiceTranslateTarLanguage", 47, 12, "English"},
          List{"mComboTextTranslateLanguage", 47, 12, "English"}}) {
        auto *combo = widget<QComboBox>(QString::fromLatin1(list.name));
        QCOMPARE(combo->count(), list.count);
        QCOMPARE(combo->itemText(list.row), QString::fromLatin1(list.text));
        QVERIFY(!combo->itemIcon(list.row).isNull());
    }
    // The user can't set the source language here; it follows the dictation language, which
    // languageListsStore() checks.
    QVERIFY(!widget<QComboBox>(QStringLiteral("mComboVoiceTranslateSrcLanguage"))->isEnabled());
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboDictationLanguage"))->toolTip(),
             QStringLiteral("Recognition Language"));
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboTextTranslateLanguage"))->toolTip(),
             QStringLiteral("Translation language"));
}

void TestMenuDialog1600::stacking_data()
{
    // What a click on the middle of a widget hits.
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("hit");
    // The caption is a label of its own lying over the tile's area. The button must be what the
    // click meets, or pressing the words would do nothing.
    QTest::newRow("caption of the home tile") << "label"
                                              << "mButtonVoxmira";
    QTest::newRow("caption of the settings tile") << "label_2"
                                                  << "mButtonAppGuidance";
    QTest::newRow("caption of the command tile") << "label_3"
                                                 << "mButtonSetting";
    QTest::newRow("caption of the web tile") << "label_4"
                                             << "mButtonWebsite";
    // No button covers this label, so the click ends on the label itself, unlike the name beside
    // it in the next row.
    QTest::newRow("the words Device name") << "label_8"
                                           << "label_8";
    // The bar's button takes the click meant for the name; buttons() checks that this button asks
    // for the explanation.
    QTest::newRow("the device name itself") << "mTextDeviceName"
                                            << "mButtonOpenExplain";
    // Here the widget is expected to hit itself: the heading shares the space and must not cover
    // the middle of the switch.
    QTest::newRow("voice switch over its heading") << "mCheckVoiceTranslateMode"
                                                   << "mCheckVoiceTranslateMode";
    QTest::newRow("text switch over its heading") << "mCheckTextTranslateMode"
                                                  << "mCheckTextTranslateMode";
}

// Asks Layout which child is found at the middle of the given widget. childAt() passes over
// widgets that are transparent for mouse events, so the answer follows the path of a real click.
void TestMenuDialog1600::stacking()
{
    QFETCH(QString, under);
    QFETCH(QString, hit);
    auto *layout = widget<QFrame>(QStringLiteral("Layout"));
    QWidget *top = layout->childAt(widget<QWidget>(under)->geometry().center());
    QVERIFY(top);
    QCOMPARE(top->objectName(), hit);
}

void TestMenuDialog1600::placement_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("position");
    // The bottom-right corner of the work area, wherever the task bar is and
    // wherever the screen lies on the desktop.
    QTest::newRow("task bar at the bottom") << QRect(0, 0, 1920, 1040) << QPoint(1684, 494);
    // The position is x + width - 236 and y + height - 546: here 1858 - 236 = 1622 and 1080 - 546
    // = 534. It can't be taken from QRect::right() and bottom() unadjusted, as those lie one pixel
    // further in.
    QTest::newRow("task bar on the right") << QRect(0, 0, 1858, 1080) << QPoint(1622, 534);
    QTest::newRow("task bar at the top") << QRect(0, 40, 1920, 1040) << QPoint(1684, 534);
    // The area's own origin has to count: 62 + 1858 - 236 = 1684. Leaving out the 62 would put the
    // panel 62 pixels too far to the left.
    QTest::newRow("task bar on the left") << QRect(62, 0, 1858, 1080) << QPoint(1684, 534);
    QTest::newRow("small screen") << QRect(0, 0, 1366, 728) << QPoint(1130, 182);
    QTest::newRow("screen right of another")
        << QRect(1920, 300, 1280, 760) << QPoint(1920 + 1280 - 236, 300 + 760 - 546);
}

// Builds a new panel for each row after setting the work area, because the position is fixed in
// the constructor and the shared panel already has one. The position is checked before the panel
// is ever shown.
void TestMenuDialog1600::placement()
{
    QFETCH(QRect, workArea);
    QFETCH(QPoint, position);
    WinUtils::setScreenRectForTest(workArea);
    MenuDialog1600 panel;
    QCOMPARE(panel.pos(), position);
    // Placed once: a later change of resolution or task bar moves nothing.
    WinUtils::setScreenRectForTest(QRect(0, 0, 800, 600));
    // With the area now 800 x 600, a panel that worked out its place again on showing would move,
    // and the next comparison would catch it.
    panel.showView();
    QCOMPARE(panel.pos(), position);
    panel.hideView();
    WinUtils::setScreenRectForTest(kWorkArea);
}

// Where the tray tells its icon's place, the panel opens at the work area's
// corner nearest the icon; an unknown icon leaves it at the bottom right.
void TestMenuDialog1600::placementAtTrayIcon_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QPoint>("position");
    // The icon lies above the work area, whose top is at 40, and near its right end: the panel
    // goes to x = 1920 - 236 = 1684 and y = 40, inside the area and not over the tray.
    QTest::newRow("tray at the top right")
        << QRect(0, 40, 1920, 1040) << QRect(1880, 8, 24, 24) << QPoint(1684, 40);
    QTest::newRow("tray at the top left")
        << QRect(0, 40, 1920, 1040) << QRect(12, 8, 24, 24) << QPoint(0, 40);
    QTest::newRow("tray at the bottom right")
        << QRect(0, 0, 1920, 1040) << QRect(1880, 1048, 24, 24) << QPoint(1684, 494);
    // The two directions are decided apart: the icon is left of the area, which gives x = 62, and
    // low beside it, which gives y = 1080 - 546 = 534.
    QTest::newRow("tray on the left, low")
        << QRect(62, 0, 1858, 1080) << QRect(20, 1040, 24, 24) << QPoint(62, 534);
    // Near and far are judged within this screen, not from the desktop's origin. The area runs
    // from 1920 to 3200 with its middle at 2560, so an icon at 3150 is on the right, and one at
    // 302 is above the top at 330.
    QTest::newRow("screen right of another, tray at its top")
        << QRect(1920, 330, 1280, 730) << QRect(3150, 302, 24, 24) << QPoint(3200 - 236, 330);
    // A null rectangle stands for a tray that doesn't tell the place. The result equals the
    // constructor's: 1920 - 236 = 1684 and 40 + 1040 - 546 = 534.
    QTest::newRow("icon unknown") << QRect(0, 40, 1920, 1040) << QRect() << QPoint(1684, 534);
}

// Unlike showView(), showAtTrayIcon() may move a panel that already has its place: in the top-left
// row the constructor puts it at (1684, 534) and the call must bring it to (0, 40).
void TestMenuDialog1600::placementAtTrayIcon()
{
    QFETCH(QRect, workArea);
    QFETCH(QRect, icon);
    QFETCH(QPoint, position);
    WinUtils::setScreenRectForTest(workArea);
    MenuDialog1600 panel;
    panel.showAtTrayIcon(icon);
    QCOMPARE(panel.pos(), position);
    panel.hideView();
    WinUtils::setScreenRectForTest(kWorkArea);
}

void TestMenuDialog1600::languageListsStore_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("keys");
    // One choice writes two settings, because the voice-translation source has no list the user
    // can operate. The indexes in this table lie inside their lists: 43 of 75 rows, 24 and 6 of
    // 47.
    QTest::newRow("dictation") << "mComboDictationLanguage" << 43
                               << QStringList{"recognitionLanguage",
                                              "voiceTranslateSourceLanguage"};
    QTest::newRow("voice translation target")
        << "mComboVoiceTranslateTarLanguage" << 24 << QStringList{"voiceTranslateTargetLanguage"};
    QTest::newRow("text translation")
        << "mComboTextTranslateLanguage" << 6 << QStringList{"textTranslateLanguage"};
}

// Changes a list as a user's choice would and checks the settings at once, with no wait: storing
// has to happen within the change signal itself.
void TestMenuDialog1600::languageListsStore()
{
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QStringList, keys);
    mPanel->showView();
    auto *combo = widget<QComboBox>(list);
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    combo->setCurrentIndex(index);
    for (const QString &key : keys)
        QCOMPARE(storedField(key), index);
    // Storing sends the preferences back to the panel, and that round trip must leave the chosen
    // row standing.
    QCOMPARE(combo->currentIndex(), index);
    // The voice-translation source follows the dictation language.
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboVoiceTranslateSrcLanguage"))->currentIndex(),
             stored().recognitionLanguage);
    QVERIFY(mPanel->isVisible());

    // The same row again is no change and stores nothing.
    broadcasts.clear();
    // QComboBox reports a change of index only when the index differs, so the chain from the list
    // to the store doesn't start and no broadcast follows.
    combo->setCurrentIndex(index);
    QCOMPARE(broadcasts.count(), 0);
}

void TestMenuDialog1600::switchesStore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("voice translation") << "mCheckVoiceTranslateMode"
                                       << "voiceTranslateMode";
    QTest::newRow("text translation") << "mCheckTextTranslateMode"
                                      << "textTranslateMode";
}

// The defaults from init() leave the switch off, so the first click turns it on and the second
// off. The clicks go through real mouse events on an exposed window, which keeps the user's path
// apart from the setter used at the end.
void TestMenuDialog1600::switchesStore()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    mPanel->showView();
    QVERIFY(QTest::qWaitForWindowExposed(mPanel));
    auto *box = widget<QCheckBox>(name);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QVERIFY(box->isChecked());
    QCOMPARE(storedField(key), 1);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QVERIFY(!box->isChecked());
    QCOMPARE(storedField(key), 0);
    QVERIFY(mPanel->isVisible());

    // The presenter's own setting of a switch stores nothing.
    if (name == QLatin1String("mCheckVoiceTranslateMode"))
        mPanel->setCheckVoiceTranslateMode(true);
    else
        mPanel->setCheckTextTranslateMode(true);
    // The box shows on while the setting is still 0 from the second click. Storing must therefore
    // hang on the user's click and not on just any change of the check state, or showing a setting
    // would write it again.
    QVERIFY(box->isChecked());
    QCOMPARE(storedField(key), 0);
}

void TestMenuDialog1600::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");  // -1: no page of the main window
    QTest::addColumn<bool>("explain");
    QTest::addColumn<bool>("hides");
    // An empty text means the row makes no claim about the log.
    QTest::addColumn<QString>("logLine");
    QTest::newRow("Voxmira") << "mButtonVoxmira" << 0 << false << true << "to Voxmira";
    // The page numbers don't follow the order of the captions: label, label_2 and label_3 lead to
    // pages 0, 2 and 1.
    QTest::newRow("App setting") << "mButtonAppGuidance" << 2 << false << true << "";
    QTest::newRow("Custom setting") << "mButtonSetting" << 1 << false << true << "";
    QTest::newRow("Mouse Website, no address yet")
        << "mButtonWebsite" << -1 << false << false << "mHomeWebsite:\"\"";
    QTest::newRow("device-name bar") << "mButtonOpenExplain" << -1 << true << false << "";
    // The click itself must send neither of the panel's two signals, leave the panel open and
    // store nothing.
    QTest::newRow("Exit") << "mButtonQuit" << -1 << false << false << "";
    QTest::newRow("Feed") << "mButtonFeedback" << -1 << false << true << "show Feedback view";
}

// Clicks one button and checks every effect the table knows, including those that must not occur,
// so a button wired to a neighbour's action fails too.
void TestMenuDialog1600::buttons()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(bool, explain);
    QFETCH(bool, hides);
    QFETCH(QString, logLine);
    mPanel->showView();
    QVERIFY(QTest::qWaitForWindowExposed(mPanel));
    QSignalSpy pages(mPanel, &MenuDialog1600::signalIntoMainView);
    QSignalSpy manual(mPanel, &MenuDialog1600::signalsToShowExplain);
    const UserPreferences before = stored();
    // Created just before the click, so lines written while the panel was being shown can't
    // satisfy the search.
    LogCapture log;
    auto *button = widget<QPushButton>(name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());

    // Exactly one request for a page, not merely at least one; a button without a page must send
    // none. The signal's first argument carries the page number.
    QCOMPARE(pages.count(), page < 0 ? 0 : 1);
    if (page >= 0)
        QCOMPARE(pages.first().first().toInt(), page);
    QCOMPARE(manual.count(), explain ? 1 : 0);
    QCOMPARE(mPanel->isHidden(), hides);
    if (!logLine.isEmpty())
        QVERIFY2(log.lines().contains(logLine), qPrintable(log.lines().join(QLatin1Char('\n'))));
    // These buttons navigate, so the whole record must equal the snapshot from before the click.
    QVERIFY(stored() == before);

    FeedbackDialog1600 *feedback = FeedbackDialog1600::getInstance();
    // Holds for the other rows as well: the dialog must stay closed unless its own button was
    // pressed.
    QCOMPARE(feedback->isVisible(), name == QLatin1String("mButtonFeedback"));
    if (feedback->isVisible()) {
        // Centred in kWorkArea. Each half is a whole-number division of its own, so an odd width
        // of 401, say, would give 960 - 200 = 760.
        QCOMPARE(feedback->pos(),
                 QPoint(1920 / 2 - feedback->width() / 2, 1040 / 2 - feedback->height() / 2));
        // The dialog is a shared instance and outlives the row; left open, it would fail the
        // visibility check of a row run after it.
        feedback->hide();
    }
}

// Goes the opposite way to the store tests: the record changes first and the widgets must follow.
// The checks come straight after the call, so the panel has to be updated before
// setUserPreferences() returns, even while hidden.
void TestMenuDialog1600::broadcastReachesPanel()
{
    UserPreferences p;
    // Source and dictation language get the same value because a change in the dictation list
    // writes both; differing values could not survive the report back.
    p.recognitionLanguage = 54;
    p.voiceTranslateSourceLanguage = 54;
    p.voiceTranslateTargetLanguage = 15;
    p.lastVoiceTranslateTargetLanguage = 15;
    p.voiceTranslateMode = 1;
    p.textTranslateLanguage = 3;
    p.textTranslateMode = 1;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboDictationLanguage"))->currentIndex(), 54);
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboVoiceTranslateSrcLanguage"))->currentIndex(),
             54);
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboVoiceTranslateTarLanguage"))->currentIndex(),
             15);
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboTextTranslateLanguage"))->currentIndex(), 3);
    QVERIFY(widget<QCheckBox>(QStringLiteral("mCheckVoiceTranslateMode"))->isChecked());
    QVERIFY(widget<QCheckBox>(QStringLiteral("mCheckTextTranslateMode"))->isChecked());
    // The lists reported their changes back; the record stands as sent.
    QVERIFY(stored() == p);
    // A broadcast updates the panel but must not open it.
    QVERIFY(mPanel->isHidden());
}

// The return value of hideView() tells whether text translation is switched on, not whether the
// panel was visible: the second call, on a hidden panel, must give the same answer.
void TestMenuDialog1600::hideViewAnswersTextSwitch()
{
    for (bool on : {true, false}) {
        mPanel->setCheckTextTranslateMode(on);
        mPanel->showView();
        QCOMPARE(mPanel->hideView(), on);
        QVERIFY(mPanel->isHidden());
        // Already hidden: the same answer, nothing else changes.
        QCOMPARE(mPanel->hideView(), on);
        QVERIFY(mPanel->isHidden());
    }
}

// The sample holds a tag, a picture and an entity. QLabel's default format guesses at rich text
// and would turn these into bold type, an image and a single ampersand, so the label has to be set
// to plain text.
void TestMenuDialog1600::deviceNameShownAsWritten()
{
    // The server's name is text, never markup: no tags, links or pictures.
    auto *name = widget<QLabel>(QStringLiteral("mTextDeviceName"));
    DeviceInfo info;
    info.customerName = QStringLiteral("<b>M5</b> <img src=\"x.png\"> &amp;");
    mPanel->onGetDeviceInfo(info);
    QCOMPARE(wholeText(name), info.customerName);
    QCOMPARE(name->textFormat(), Qt::PlainText);
    // Setting the texts again must not bring the guessing format back.
    mPanel->retranslateUi();
    QCOMPARE(name->textFormat(), Qt::PlainText);
}

// The name goes into the label through a "%1" pattern, so the sample carries a "%2" of its own,
// which a further round of argument substitution would replace. It has to come out unchanged both
// when set and when rebuilt from the remembered name.
void TestMenuDialog1600::deviceNameSurvivesRetranslation()
{
    auto *name = widget<QLabel>(QStringLiteral("mTextDeviceName"));
    DeviceInfo info;
    info.customerName = QStringLiteral("Voxmira M5 %2");
    mPanel->onGetDeviceInfo(info);
    QCOMPARE(wholeText(name), QStringLiteral("Voxmira M5 %2"));
    mPanel->retranslateUi();
    QCOMPARE(wholeText(name), QStringLiteral("Voxmira M5 %2"));
    QCOMPARE(mPanel->windowTitle(), QStringLiteral("Voxmira"));
    // Retranslating has to replace the entries and not append to them, which would make 150.
    // Refilling a list can also lose the current row, so that is compared with the stored setting.
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboDictationLanguage"))->count(), 75);
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboDictationLanguage"))->currentIndex(),
             stored().recognitionLanguage);

    // An empty name is forgotten: a retranslation leaves the label empty.
    mPanel->setDeviceName(QString());
    mPanel->retranslateUi();
    QCOMPARE(wholeText(name), QString());
}

// The tagging translator puts the context name before whatever is translated, so a text left out
// of translation shows by its missing tag.
void TestMenuDialog1600::textsGoThroughTheTranslator()
{
    mPanel->setDeviceName(QStringLiteral("Voxmira M5"));
    TaggingTranslator tagging;
    QCoreApplication::installTranslator(&tagging);
    // Called directly, so the test doesn't depend on when a language-change event would be
    // delivered.
    mPanel->retranslateUi();
    const QString tag = QStringLiteral("[MenuDialog1600]");
    QCOMPARE(widget<QPushButton>(QStringLiteral("mButtonQuit"))->text(),
             tag + QStringLiteral("Exit"));
    QCOMPARE(widget<QPushButton>(QStringLiteral("mButtonFeedback"))->text(),
             tag + QStringLiteral("Feed"));
    for (const char *name : {"label", "label_2", "label_3", "label_4", "label_5", "label_6",
                             "label_7", "label_8", "label_9"})
        QVERIFY2(widget<QLabel>(QString::fromLatin1(name))->text().startsWith(tag), name);
    QCOMPARE(widget<QLabel>(QStringLiteral("label_6"))->text(),
             tag + QStringLiteral("Voice transl typing"));
    for (const char *name : {"mComboDictationLanguage", "mComboVoiceTranslateSrcLanguage",
                             "mComboVoiceTranslateTarLanguage", "mComboTextTranslateLanguage"}) {
        auto *combo = widget<QComboBox>(QString::fromLatin1(name));
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(combo->itemText(i).startsWith(tag), qPrintable(combo->itemText(i)));
    }
    // The tags must not disturb the order: row 0 keeps its place, since the row number is what
    // gets stored.
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboDictationLanguage"))->itemText(0),
             tag + QStringLiteral("Arabic(Egypt)"));
    // The device name goes through "%1"; the title and the tool tips stay as
    // they are (an elided entry adds its whole text on a line of its own).
    QCOMPARE(wholeText(widget<QLabel>(QStringLiteral("mTextDeviceName"))),
             tag + QStringLiteral("Voxmira M5"));
    QCOMPARE(mPanel->windowTitle(), QStringLiteral("Voxmira"));
    QCOMPARE(widget<QComboBox>(QStringLiteral("mComboTextTranslateLanguage"))
                 ->toolTip()
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Translation language"));
    // The tile's button has no text of its own; the words on it belong to a separate label,
    // checked above.
    QVERIFY(widget<QPushButton>(QStringLiteral("mButtonVoxmira"))->text().isEmpty());

    // The panel keeps the strings it was last given, so after the translator goes it must be
    // retranslated, or later tests would read tagged texts.
    QCoreApplication::removeTranslator(&tagging);
    mPanel->retranslateUi();
    QCOMPARE(widget<QPushButton>(QStringLiteral("mButtonQuit"))->text(), QStringLiteral("Exit"));
    QCOMPARE(wholeText(widget<QLabel>(QStringLiteral("mTextDeviceName"))),
             QStringLiteral("Voxmira M5"));
}

void TestMenuDialog1600::hooksReinstalled_data()
{
    QTest::addColumn<PanelOperation>("operation");
    QTest::addColumn<QStringList>("journal");
    using Op = PanelOperation;
    QTest::newRow("showView") << Op([](MenuDialog1600 *p) { p->showView(); }) << kReinstall;
    // Showing an already visible panel is no shortcut: the hooks are renewed each time, which
    // gives eight journal entries.
    QTest::newRow("showView while shown") << Op([](MenuDialog1600 *p) {
        p->showView();
        p->showView();
    }) << kReinstall + kReinstall;
    QTest::newRow("text translation set on")
        << Op([](MenuDialog1600 *p) { p->setCheckTextTranslateMode(true); }) << kReinstall;
    // The second call changes nothing in the switch and still renews the hooks, so the work can't
    // depend on the box reporting a change.
    QTest::newRow("text translation set on twice") << Op([](MenuDialog1600 *p) {
        p->setCheckTextTranslateMode(true);
        p->setCheckTextTranslateMode(true);
    }) << kReinstall + kReinstall;
    // Switching off leaves the hooks alone; they are neither removed nor renewed.
    QTest::newRow("text translation set off")
        << Op([](MenuDialog1600 *p) { p->setCheckTextTranslateMode(false); }) << QStringList();
    QTest::newRow("hideView") << Op([](MenuDialog1600 *p) { p->hideView(); }) << QStringList();
}

// The journal holds only what the operation did, because init() hid the panel and emptied the
// journal just before.
void TestMenuDialog1600::hooksReinstalled()
{
    QFETCH(PanelOperation, operation);
    QFETCH(QStringList, journal);
    operation(mPanel);
    QCOMPARE(mHookBackend->journal, journal);
    // Never left without hooks.
    QCOMPARE(mHookBackend->installed(InputHook::Kind::Mouse), 1);
    QCOMPARE(mHookBackend->installed(InputHook::Kind::Keyboard), 1);
}

// Turns reading and the toolbar on, then clicks the switch off and on again: off must end both, on
// must touch neither.
void TestMenuDialog1600::textTranslationOffStopsReading()
{
    // Storing the setting as on also checks the box through the broadcast, so the first click
    // below is the one that switches off.
    UserPreferences p;
    p.textTranslateMode = 1;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    mPanel->showView();
    QVERIFY(QTest::qWaitForWindowExposed(mPanel));
    PaddleWordsDialog1600 *toolbar = PaddleWordsDialog1600::getInstance();
    SpeechPlayQueue *reading = ZevazoVivTTS::getInstance()->queue();
    // resume() comes before add() in both halves of the test, the second time after the switch has
    // ended the playback.
    reading->resume();
    reading->add(QByteArray("spoken words"));
    QVERIFY(ZevazoVivTTS::getInstance()->isPlaying());
    toolbar->show();
    // showView() has already renewed the hooks; without this the empty journal expected after the
    // click could not be met.
    mHookBackend->journal.clear();

    auto *box = widget<QCheckBox>(QStringLiteral("mCheckTextTranslateMode"));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QCOMPARE(stored().textTranslateMode, 0);
    QVERIFY(!ZevazoVivTTS::getInstance()->isPlaying());
    QVERIFY(toolbar->isHidden());
    // Switching off leaves the hooks installed.
    QCOMPARE(mHookBackend->journal, QStringList());

    // Switching on only stores the setting.
    reading->resume();
    // Reading and toolbar are set going while the switch is still off, so the click that follows
    // has something it could wrongly stop.
    reading->add(QByteArray("more words"));
    toolbar->show();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QCOMPARE(stored().textTranslateMode, 1);
    QVERIFY(ZevazoVivTTS::getInstance()->isPlaying());
    QVERIFY(toolbar->isVisible());
    // Toolbar and speech queue are shared instances, so they are put to rest here and not left
    // running past the test.
    toolbar->toHide();
    ZevazoVivTTS::getInstance()->stop();
}

VOXMIRA_TEST_MAIN(TestMenuDialog1600)
#include "tst_menudialog1600.moc"
