// The floating boxes' operations and context menus that the program itself
// does not reach: level stepping, the highlighted pane style, the fixed
// box's cursor test, and the three context menus with their entries.
#include "FastIntervals.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/InputSynthJournal.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/TextEdit.h"
#include "WidgetPresenter/FloatingBoxPresenter.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Screen position where init() parks the cursor before each row. isOnLayout() counts on it lying
// outside the boxes, both in its opening check and in its "far away" row.
const QPoint kFarAway(5, 5);

// Searches the whole widget tree under box by object name and type. It yields null when either
// does not match, and most callers dereference the result directly, so the names here must stay in
// step with the forms.
template <typename T>
T *child(QWidget *box, const char *name)
{
    return box->findChild<T *>(QLatin1String(name));
}

// The menus that are direct children of owner.
QMenu *menuOf(QWidget *owner)
{
    // The null name matches any menu. Limiting the search to direct children matters because a
    // recursive one could return a menu that belongs to a widget nested inside owner.
    return owner->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
}

// Turns a menu into comparable strings in entry order. A set icon counts as the tick, so a ticked
// entry reads "Remove Punctuation [tick]" and an unticked one "Remove Punctuation".
QStringList texts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << a->text() + (a->icon().isNull() ? QString() : QStringLiteral(" [tick]"));
    return out;
}

// Matches the bare text exactly, without the suffix that texts() adds. Case matters: the short
// menu spells "Remove Punctuation" and the target menu "Remove punctuation". Gives null when
// nothing matches.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// QPixmap has no comparison by content, so both sides become QImage, whose equality looks at the
// pixels.
bool sameImage(QLabel *label, const QString &path)
{
    return label->pixmap(Qt::ReturnByValue).toImage() == QPixmap(path).toImage();
}

}  // namespace

// Both boxes are reached through getInstance(), so their state carries over from one row to the
// next. The tests stay independent because init() hides and resets both boxes and restores the
// preferences that the tests change.
class TestFloatingBoxExtras : public QObject
{
    Q_OBJECT
    // Before the boxes exist: they read their intervals once.
    FastIntervals mFast{0.1};
    // initTestCase() hands out the addresses of this object and the next one, so they are members
    // and live through all the tests, not locals of that slot.
    JournalInputSynth mJournal;
    ScriptedDesktopWindows mDesktop;

    // Picks the box for a row: true is the one called "caret" in the row names, false the "fixed"
    // one.
    static FloatingBoxDialog *box(bool caret)
    {
        if (caret)
            return FocusFollowDialog1600::getInstance();
        return NoFocusFollowDialog1600::getInstance();
    }
    static void setPreferences(const std::function<void(UserPreferences &)> &change)
    {
        // Edits a copy of the current preferences and writes the whole set back, so fields that
        // change does not touch keep their values.
        UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
        change(p);
        PreferencesUtils::getInstance()->setUserPreferences(p);
    }
    // Shows the box on page (0 dictation, 1 translation, 2 translation start).
    static void open(FloatingBoxDialog *b, int page)
    {
        // The init view calls are made on the concrete class, hence the cast. Pages 1 and 2 both
        // start from the translation view.
        if (auto *fo = qobject_cast<FocusFollowDialog1600 *>(b)) {
            page == 0 ? fo->setInitDictationView() : fo->setInitTranslateView();
        } else {
            auto *nofo = qobject_cast<NoFocusFollowDialog1600 *>(b);
            page == 0 ? nofo->setInitDictationView() : nofo->setInitTranslateView();
        }
        QTRY_VERIFY(b->isVisible());
        // Set last, so the requested page wins over whichever one the init view call selected.
        // This is how page 2 is reached, as it has no init call of its own here.
        child<QStackedWidget>(b, "mStackedWidget")->setCurrentIndex(page);
    }

private slots:
    void initTestCase()
    {
        // The sandbox and the test doubles go in before the first preference access below and
        // before init() first asks for the boxes.
        Sandbox::reset();
        InputSynth::setInstanceForTest(&mJournal);
        DesktopWindows::setInstanceForTest(&mDesktop);
        WinUtils::setTypingPauseForTest(0);
        WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
        // init() does not restore these two fields and no test changes them, so they hold for the
        // whole run.
        setPreferences([](UserPreferences &p) {
            p.voiceTranslateMode = 1;
            p.voiceTranslateTargetLanguage = 15;
        });
    }
    // Qt Test runs this before every data row, not just once per test function.
    void init()
    {
        QCursor::setPos(kFarAway);
        for (bool caret : {true, false}) {
            box(caret)->hide();
            box(caret)->resetStatus();
        }
        // Undoes what earlier rows stored, such as the punctuation, click mode and space settings
        // switched through the menus. Enter as the send key is also what gives sendModeMenu() its
        // ticked entry.
        setPreferences([](UserPreferences &p) {
            p.isDelAllSign = 0;
            p.isClickMode = 0;
            p.keyType = 0;
            p.isEnterSend = 1;
            p.isSpaceSend = 0;
            p.isAutoSendMode = 0;
        });
    }

    void stepMicLevel_data()
    {
        // level is where the stepping starts and target where it ends. The rows pin the limit
        // between 2, which ends hidden, and 3, which ends shown. On page 2 the label stays hidden
        // even with a target of 8.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("shown");
        QTest::newRow("up on the translation page") << 1 << 2 << 9 << true;
        QTest::newRow("down to 2 hides") << 1 << 9 << 2 << false;
        QTest::newRow("down to 3 still shows") << 1 << 12 << 3 << true;
        QTest::newRow("translation start page shows nothing") << 2 << 1 << 8 << false;
    }
    void stepMicLevel()
    {
        QFETCH(int, page);
        QFETCH(int, level);
        QFETCH(int, target);
        QFETCH(bool, shown);
        FloatingBoxDialog *b = box(false);
        open(b, page);
        QLabel *mic = child<QLabel>(b, "mTranslateImageMic");
        // Hidden first, so that a visible label at the end can only come from the stepping.
        mic->hide();
        // The stepping timer is not returned, so it is found as the one child timer that was not
        // there before the call.
        const QList<QTimer *> before = b->findChildren<QTimer *>();
        b->stepMicLevel(mic, level, target);
        // The stepping timer goes after its last step.
        QPointer<QTimer> stepping;
        for (QTimer *t : b->findChildren<QTimer *>())
            if (!before.contains(t))
                stepping = t;
        // Needed before the wait: a null pointer here would satisfy the wait at once, although no
        // stepping had started.
        QVERIFY(stepping);
        // QPointer turns null when the timer is deleted, which marks the end of the stepping.
        QTRY_VERIFY_WITH_TIMEOUT(!stepping, TestTiming::ms(2000));
        QCOMPARE(mic->isVisible(), shown);
        // The level is padded to four digits, so target 9 expects the image ending in
        // white0009.png.
        if (shown)
            QVERIFY(sameImage(
                mic, QStringLiteral(":/zh_res/res1600_900/Input/voice_search_btn_mic_white%1.png")
                         .arg(target, 4, 10, QLatin1Char('0'))));
    }

    void layoutStyle_data()
    {
        // pane is the widget whose style carries the border and background, frame the one that
        // carries the image. State 0 pairs #96D9F2 with on0002, state 1 pairs #34AEDC with on0004.
        // The first row is the only one that expects no background colour.
        QTest::addColumn<bool>("caret");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("border");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("image");
        QTest::newRow("caret, translation, normal") << true << 1 << 0 << "Layout2"
                                                    << "#96D9F2" << false << "Layout1"
                                                    << "on0002";
        QTest::newRow("caret, translation, highlighted") << true << 1 << 1 << "Layout2"
                                                         << "#34AEDC" << true << "Layout1"
                                                         << "on0004";
        QTest::newRow("caret, start page, normal") << true << 2 << 0 << "Layout0"
                                                   << "#96D9F2" << true << "LayoutInit1"
                                                   << "on0002";
        QTest::newRow("fixed, translation, normal") << false << 1 << 0 << "Layout2"
                                                    << "#96D9F2" << true << "Layout1"
                                                    << "on0002";
        QTest::newRow("fixed, start page, highlighted") << false << 2 << 1 << "Layout0"
                                                        << "#34AEDC" << true << "LayoutInit1"
                                                        << "on0004";
    }
    void layoutStyle()
    {
        QFETCH(bool, caret);
        QFETCH(int, page);
        QFETCH(int, state);
        QFETCH(QString, pane);
        QFETCH(QString, border);
        QFETCH(bool, background);
        QFETCH(QString, frame);
        QFETCH(QString, image);
        FloatingBoxDialog *b = box(caret);
        open(b, page);
        // Called after open() because the widgets it styles depend on the current page: Layout2
        // and Layout1 on page 1, Layout0 and LayoutInit1 on page 2.
        b->setLayoutStyle(state);
        const QString style = child<QWidget>(b, pane.toLatin1().constData())->styleSheet();
        QVERIFY2(style.contains(QStringLiteral("border:1px solid ") + border), qPrintable(style));
        QVERIFY(style.contains(QLatin1String("border-top-color:#ffffff")));
        // Compared with the flag instead of just verified, so the row without a background also
        // fails if the colour turns up.
        QCOMPARE(style.contains(QLatin1String("#F6FCFE")), background);
        QVERIFY(child<QWidget>(b, frame.toLatin1().constData())->styleSheet().contains(image));
        // Only the caret box is checked for an arrow, and each translation page has its own. It
        // must show the hover image in state 1 and must not in state 0.
        if (caret) {
            QWidget *arrow =
                child<QWidget>(b, page == 1 ? "mTranslateImageTop" : "mTranslateImageInitTop");
            QCOMPARE(arrow->styleSheet().contains(QLatin1String("angle_hover")), state == 1);
        }
    }

    // On page 1 state 1 would give Layout2 the highlighted border. With the dictation page
    // current, the same call must leave that style sheet untouched.
    void layoutStyleLeavesTheDictationPage()
    {
        FloatingBoxDialog *b = box(false);
        open(b, 0);
        const QString before = child<QWidget>(b, "Layout2")->styleSheet();
        b->setLayoutStyle(1);
        QCOMPARE(child<QWidget>(b, "Layout2")->styleSheet(), before);
    }

    void isOnLayout_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("over");
        QTest::newRow("dictation frame") << 0 << "DictationLayout" << true;
        QTest::newRow("translation frame") << 1 << "Layout2" << true;
        QTest::newRow("start page frame") << 2 << "Layout0" << true;
        // The empty frame name means the cursor is not moved, so it stays where init() put it
        // while the box is open.
        QTest::newRow("far away") << 1 << "" << false;
    }
    void isOnLayout()
    {
        QFETCH(int, page);
        QFETCH(QString, frame);
        QFETCH(bool, over);
        auto *b = NoFocusFollowDialog1600::getInstance();
        // Checked while the box is still hidden from init().
        QVERIFY(!b->isOnLayout());
        open(b, page);
        if (!frame.isEmpty()) {
            QWidget *w = child<QWidget>(b, frame.toLatin1().constData());
            // QCursor works in screen coordinates, so the frame's centre is mapped out of the
            // widget first.
            QCursor::setPos(w->mapToGlobal(w->rect().center()));
        }
        // Polled, since the cursor move may take a moment to show up.
        QTRY_COMPARE(b->isOnLayout(), over);
    }

    void menuEntries_data()
    {
        // Key type 1 drops the click mode entry from both menus, and signsOn puts the tick on the
        // punctuation entry in both. The two menus word the same entries with different capitals.
        QTest::addColumn<bool>("caret");
        QTest::addColumn<int>("keyType");
        QTest::addColumn<bool>("signsOn");
        QTest::addColumn<QStringList>("shortMenu");
        QTest::addColumn<QStringList>("targetMenu");
        QTest::newRow("caret box")
            << true << 0 << false
            << QStringList{"Remove Punctuation", "Support for Click Mode", "Exit"}
            << QStringList{"Remove punctuation", "Support for click mode", "Select all and Copy",
                           "Copy", "Exit"};
        QTest::newRow("fixed box, signs removed")
            << false << 0 << true
            << QStringList{"Remove Punctuation [tick]", "Support for Click Mode", "Exit"}
            << QStringList{"Remove punctuation [tick]", "Support for click mode",
                           "Select all and Copy", "Copy", "Exit"};
        QTest::newRow("other key type")
            << false << 1 << false << QStringList{"Remove Punctuation", "Exit"}
            << QStringList{"Remove punctuation", "Select all and Copy", "Copy", "Exit"};
    }
    void menuEntries()
    {
        QFETCH(bool, caret);
        QFETCH(int, keyType);
        QFETCH(bool, signsOn);
        QFETCH(QStringList, shortMenu);
        QFETCH(QStringList, targetMenu);
        // Stored before either menu opens, so that the entries reflect this row's settings.
        setPreferences([=](UserPreferences &p) {
            p.keyType = keyType;
            p.isDelAllSign = signsOn ? 1 : 0;
        });
        FloatingBoxDialog *b = box(caret);
        b->onShortMenu(QPoint());
        QMenu *shortOne = menuOf(child<QWidget>(b, "mStackedWidget"));
        QCOMPARE(texts(shortOne), shortMenu);
        // This menu stays open after onShortMenu() returns, so it can be inspected directly and
        // then hidden.
        QTRY_VERIFY(shortOne->isVisible());
        shortOne->hide();
        QMenu *targetOne = menuOf(child<QWidget>(b, "mTextTranslateTargetOut"));
        QStringList seen;
        // Must be scheduled before onTargetMenu(). The comparison right after that call relies on
        // it running events until the menu closes, so the timer reads the entries and closes the
        // menu from inside the call. The locals captured by reference are still alive then.
        QTimer::singleShot(100, targetOne, [&] {
            seen = texts(targetOne);
            targetOne->close();
        });
        b->onTargetMenu(QPoint());
        QCOMPARE(seen, targetMenu);
    }

    void removePunctuation_data()
    {
        // signsOn is the setting before the click. Stripping covers Chinese and ASCII marks but
        // keeps spaces: "Hello, world!" becomes "Hello world". The texts "a." and "b" are too
        // short and stay as they are.
        QTest::addColumn<bool>("caret");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("signsOn");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("sourceAfter");
        QTest::addColumn<QString>("targetAfter");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("translation page strips both panes") << true << 1 << false << "你好，世界。"
                                                            << "Hello, world!"
                                                            << "你好世界"
                                                            << "Hello world" << false;
        QTest::newRow("a pane too short") << false << 1 << false << "a."
                                          << "b"
                                          << "a."
                                          << "b" << false;
        QTest::newRow("turning it off keeps the texts") << false << 1 << true << "a, b."
                                                        << "c, d."
                                                        << "a, b."
                                                        << "c, d." << false;
        QTest::newRow("dictation page hides") << false << 0 << false << ""
                                              << ""
                                              << ""
                                              << "" << true;
    }
    void removePunctuation()
    {
        QFETCH(bool, caret);
        QFETCH(int, page);
        QFETCH(bool, signsOn);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, sourceAfter);
        QFETCH(QString, targetAfter);
        QFETCH(bool, hidden);
        setPreferences([=](UserPreferences &p) { p.isDelAllSign = signsOn ? 1 : 0; });
        FloatingBoxDialog *b = box(caret);
        open(b, page);
        auto *sourcePane = child<TextEdit>(b, "mTextTranslateSourceOut");
        auto *targetPane = child<TextEdit>(b, "mTextTranslateTargetOut");
        sourcePane->setPlainText(source);
        targetPane->setPlainText(target);
        b->onShortMenu(QPoint());
        QMenu *menu = menuOf(child<QWidget>(b, "mStackedWidget"));
        QAction *action = entry(menu, QStringLiteral("Remove Punctuation"));
        QVERIFY(action);
        // Runs the entry's handler without a mouse click. That does not close the popup, so it is
        // hidden by hand.
        action->trigger();
        menu->hide();
        // The click flips the setting: a row starting with false must end with true and a tick, a
        // row starting with true must end with false and no icon.
        QCOMPARE(b->boxPresenter()->isDelAllSign(), !signsOn);
        QCOMPARE(action->icon().isNull(), signsOn);
        QTRY_COMPARE(b->isHidden(), hidden);
        // The dictation row ends with a hidden box, so its panes are not compared.
        if (!hidden) {
            QCOMPARE(sourcePane->toPlainText(), sourceAfter);
            QCOMPARE(targetPane->toPlainText(), targetAfter);
        }
    }

    void clickModeAndExit_data()
    {
        // Both entries hide the box, so the stored click mode is what tells them apart. Exit must
        // leave it at the 0 set by init().
        QTest::addColumn<bool>("caret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clickMode");
        QTest::newRow("click mode, caret box") << true << "Support for Click Mode" << true;
        QTest::newRow("exit, fixed box") << false << "Exit" << false;
    }
    void clickModeAndExit()
    {
        QFETCH(bool, caret);
        QFETCH(QString, text);
        QFETCH(bool, clickMode);
        FloatingBoxDialog *b = box(caret);
        open(b, 1);
        b->onShortMenu(QPoint());
        QMenu *menu = menuOf(child<QWidget>(b, "mStackedWidget"));
        entry(menu, text)->trigger();
        menu->hide();
        QTRY_VERIFY(b->isHidden());
        QCOMPARE(b->boxPresenter()->isClickMode(), clickMode);
    }

    void retranslationKeepsLanguageLabels_data()
    {
        QTest::addColumn<bool>("caret");
        QTest::newRow("caret box") << true;
        QTest::newRow("fixed box") << false;
    }
    // A view-language switch retranslates the form; the labels the presenter
    // filled keep their languages.
    void retranslationKeepsLanguageLabels()
    {
        QFETCH(bool, caret);
        FloatingBoxDialog *b = box(caret);
        // The order matters: indexes 1 and 3 are the target language labels checked below.
        const char *names[] = {"mTranslateTextSourceLanguage", "mTranslateTextTargetLanguage",
                               "mTranslateChangeSourceLanguage", "mTranslateChangeTargetLanguage"};
        QStringList before;
        for (const char *name : names)
            before << child<QLabel>(b, name)->text();
        // Makes sure the labels already hold a language. Otherwise the comparison at the end could
        // pass on texts that were never filled in.
        QCOMPARE(before.at(1), QStringLiteral("fr:"));
        QCOMPARE(before.at(3), QStringLiteral("fr"));
        if (auto *fo = qobject_cast<FocusFollowDialog1600 *>(b))
            fo->retranslateUi();
        else
            qobject_cast<NoFocusFollowDialog1600 *>(b)->retranslateUi();
        QStringList after;
        for (const char *name : names)
            after << child<QLabel>(b, name)->text();
        QCOMPARE(after, before);
    }

    // The send mode menu hangs on its own button and is tested on the fixed box only.
    void sendModeMenu()
    {
        auto *b = NoFocusFollowDialog1600::getInstance();
        open(b, 1);
        b->onSetSendModeMenu(QPoint());
        QMenu *menu = menuOf(child<QWidget>(b, "mButtonSetSendMode"));
        QCOMPARE(texts(menu), (QStringList{"Send by Enter key [tick]", "Send by Space key",
                                           "Automatic sending mode"}));
        // Not polled, so onSetSendModeMenu() must have the menu on screen by the time it returns,
        // without waiting for it to close.
        QVERIFY(menu->isVisible());
        entry(menu, QStringLiteral("Send by Space key"))->trigger();
        menu->hide();
        // Read back through the presenter, which shows that the click reached the setting and not
        // just the menu.
        QVERIFY(b->boxPresenter()->isSpaceSend());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
VOXMIRA_TEST_MAIN(TestFloatingBoxExtras)
#include "tst_floatingboxextras.moc"
