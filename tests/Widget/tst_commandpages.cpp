// The command-word pages of the main window, with its real controller,
// against the sandbox's command-word database.
#include "Database/DBManager.h"
#include "MainWindow1600Probe.h"
#include "TestMain.h"
#include "Utils/CommonUtils.h"
#include "Widget/ComboBox.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/LineEdit.h"
#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/FeedbackPresenter.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

// Positions of the pages in stackedWidget. Adding or moving a page in the form shifts them.
constexpr int kList = 1;
constexpr int kAdd = 4;
constexpr int kEdit = 5;

// The texts as the pages show them, compared letter by letter; a new wording in the program has to
// be followed here.
const QString kWarnCommand = QStringLiteral("*Command length must be greater than one word!");
const QString kWarnContent = QStringLiteral("*The content must not be empty!");
const QString kWarnOpen = QStringLiteral("* open data fail!!!");
// One empty text for each of the four key fields of a page.
const QStringList kNoKeys = {QString(), QString(), QString(), QString()};

// Builds a word without setting its id. A shortcut has an empty target and keeps its key codes in
// pro, joined by "#,#": "17#,#65" is Control and A. Other types put their content in target and
// leave pro empty.
CommandWord word(const QString &keyword, int type, const QString &target,
                 const QString &pro = QString())
{
    CommandWord w;
    w.keyword = keyword;
    w.type = type;
    w.target = target;
    w.pro = pro;
    return w;
}

// Reads the words past the window, newest first, in the order the list shows them. A database that
// does not open gives an empty list, so a comparison of the size fails instead of passing on old
// data.
QList<CommandWord> storedWords()
{
    QList<CommandWord> words;
    DBManager *db = DBManager::getInstance();
    if (db->open()) {
        db->queryCommandWordList(&words);
        db->close();
    }
    return words;
}

// Replaces every stored word; the list is filled again afterwards, once.
void seed(const QList<CommandWord> &words)
{
    DBManager *db = DBManager::getInstance();
    // Blocks the manager's signals until the end of seed(), so nothing reacts to each single
    // delete and insert. Callers bring the list up to date with reload().
    const QSignalBlocker quiet(db);
    QVERIFY(db->open());
    // The words are read out in full first and then deleted by id, so nothing is removed while a
    // query is still being stepped through.
    QList<CommandWord> old;
    db->queryCommandWordList(&old);
    for (const CommandWord &w : old)
        db->deleteCommandWord(w.id);
    // The list shows the newest first: add from the last.
    for (int i = words.size() - 1; i >= 0; --i)
        QVERIFY(db->addCommandWord(words.at(i)));
    db->close();
}

// A folder where the database file lies: nothing can open it.
class BrokenDatabase
{
public:
    // Moves the real file aside and makes a folder under its name. A leftover from an earlier run
    // is removed first, because QFile::rename() does not overwrite an existing file and would
    // leave the database in place.
    BrokenDatabase()
    {
        QFile::remove(aside());
        QFile::rename(DBManager::databaseFilePath(), aside());
        mBroken = QDir().mkpath(DBManager::databaseFilePath());
    }
    // The folder has to go first, or the rename back would find its name taken. After this the
    // database holds what it held before.
    ~BrokenDatabase()
    {
        QDir().rmdir(DBManager::databaseFilePath());
        QFile::rename(aside(), DBManager::databaseFilePath());
    }
    // False when the folder could not be made; a test checks this before it relies on the failure.
    bool isBroken() const { return mBroken; }

private:
    // Beside the database, in the same folder, so moving it is a plain rename.
    static QString aside() { return DBManager::databaseFilePath() + QStringLiteral(".aside"); }
    bool mBroken = false;
};

}  // namespace

// One main window serves the whole run, while init() runs before every test function and every
// data row and brings list, pages and hint back to empty. Tests change the database through seed()
// and then call reload(), as seed() keeps the manager silent.
class TestCommandPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listRows_data();
    void listRows();
    void typeLayout_data();
    void typeLayout();
    void save_data();
    void save();
    void warningsAndHintClearThemselves();
    void warningEndsWithItsPage_data();
    void warningEndsWithItsPage();
    void keyChain();
    void editPageFilled_data();
    void editPageFilled();
    void keysOfAnEarlierWordAreNeverStored();
    void editWithoutAWord();
    void deleteWords_data();
    void deleteWords();
    void dropOnContent_data();
    void dropOnContent();
    void retranslateKeepsWhatWasTyped();
    void webSiteWordReachesTheDatabaseFile();
    void columnsShareTheWidth_data();
    void columnsShareTheWidth();
    void emptyListShowsNoScrollBar_data();
    void emptyListShowsNoScrollBar();
    void contentHeadingOverItsColumn_data();
    void contentHeadingOverItsColumn();
    void placeholdersLighterThanTypedText();

private:
    template <typename T>
    T *widget(const QString &name)
    {
        // Searches the whole window, so a name has to be unique across its pages. The pages for
        // adding and editing hold the same fields, told apart by the prefix.
        T *w = mWindow->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QStackedWidget *stack() { return widget<QStackedWidget>(QStringLiteral("stackedWidget")); }
    QTableWidget *table() { return widget<QTableWidget>(QStringLiteral("mCustomTable")); }
    // Any page other than kEdit gets the add page's prefix, the list page included.
    QString prefix(int page)
    {
        return page == kEdit ? QStringLiteral("mEC") : QStringLiteral("mAC");
    }
    // Joins prefix and name: "Warning" on the edit page is mECWarning, on the add page mACWarning.
    template <typename T>
    T *pageWidget(int page, const char *name)
    {
        return widget<T>(prefix(page) + QLatin1String(name));
    }
    // Takes 0 to 3 while the object names count from 1: field 2 of the edit page is
    // mECEditShortcut3.
    LineEdit *keyField(int page, int i)
    {
        return pageWidget<LineEdit>(page, QByteArray("EditShortcut").append(char('1' + i)));
    }
    // Fills the list from the database through the controller, the step that seed() leaves out.
    void reload() { MainWindow1600Probe(mWindow).presenter()->loadUserCommand(); }
    void click(const char *name) { widget<QPushButton>(QString::fromLatin1(name))->click(); }
    // The list on page 1, the given row current.
    void selectRow(int row)
    {
        stack()->setCurrentIndex(kList);
        table()->clearSelection();
        // Column 1, because column 0 holds no items. Row -1 is no valid cell and leaves the list
        // without a current one, which tests use for "nothing selected".
        table()->setCurrentCell(row, 1);
    }
    void openEditPage(int row)
    {
        selectRow(row);
        click("mButtonEdit");
        // Fails for a row without a word, as the edit button then stays on the list.
        QCOMPARE(stack()->currentIndex(), kEdit);
    }
    // Types the keys into the page's key fields, one field each.
    void typeKeys(int page, const QList<int> &keys)
    {
        // No click without keys, because entering a key field empties it.
        if (keys.isEmpty())
            return;
        // Only the first field is clicked; after that each key goes straight to its own field. At
        // most four keys fit.
        QTest::mouseClick(keyField(page, 0), Qt::LeftButton);
        for (int i = 0; i < keys.size(); ++i)
            QTest::keyPress(keyField(page, i), Qt::Key(keys.at(i)));
    }
    QStringList keyTexts(int page)
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << keyField(page, i)->text();
        return texts;
    }
    // Answers the next modal dialog within three seconds: confirmed or not.
    void answerModal(bool confirm, int tries = 300)
    {
        // Looks every 10 ms for a modal dialog and queues itself again while there is none. It has
        // to be called before the click that opens the dialog, as that click does not return until
        // the dialog is answered.
        QTimer::singleShot(10, this, [this, confirm, tries] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                // After the last try it gives up silently and mModalSeen stays false, which the
                // test then notices.
                if (tries > 0)
                    answerModal(confirm, tries - 1);
                return;
            }
            mModalSeen = true;
            // Ends the dialog with the wanted result whatever its buttons are called.
            dialog->done(confirm ? QDialog::Accepted : QDialog::Rejected);
        });
    }

    MainWindow1600 *mWindow = nullptr;
    // Set once a dialog has been answered. A test clears it before the action it watches.
    bool mModalSeen = false;
};

void TestCommandPages::initTestCase()
{
    mWindow = MainWindow1600::getInstance();
    QVERIFY(mWindow);
    // Shown for the whole run: isVisible() is false for any child of a hidden window, and the
    // focus checks need a window on the screen too.
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

void TestCommandPages::init()
{
    seed({});
    reload();
    // The cancel button of each page clears its fields and returns to the list, so nothing typed
    // by the test before is left.
    for (int page : {kAdd, kEdit}) {
        stack()->setCurrentIndex(page);
        widget<QPushButton>(prefix(page) + QStringLiteral("ButtonCancel"))->click();
    }
    // The hint hides itself after two seconds, so one from the test before could still be up.
    widget<QLabel>(QStringLiteral("label"))->hide();
    QCOMPARE(stack()->currentIndex(), kList);
}

// The list keeps at least 12 rows and grows with the words beyond that: 3 words leave 9 empty
// rows, 15 words leave none.
void TestCommandPages::listRows_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("rows");
    QTest::newRow("3 words fill 12 rows") << 3 << 12;
    QTest::newRow("15 words fill 15 rows") << 15 << 15;
}

void TestCommandPages::listRows()
{
    QFETCH(int, words);
    QFETCH(int, rows);
    QList<CommandWord> list;
    for (int i = 0; i < words; ++i)
        list << word(QStringLiteral("site %1").arg(i), CommandWord::WebSite,
                     QStringLiteral("https://s%1.invalid/").arg(i));
    // Row 1 becomes a shortcut and row 2 gets type 9, outside the known 0 to 4, to see how the
    // list treats each.
    list[1] = word(QStringLiteral("select all"), CommandWord::Shortcut, QString(),
                   QStringLiteral("17#,#65"));
    list[2] = word(QStringLiteral("odd type"), 9, QStringLiteral("/x"));
    seed(list);
    reload();

    QCOMPARE(table()->rowCount(), rows);
    QCOMPARE(table()->columnCount(), 3);
    QCOMPARE(table()->columnWidth(0), 30);
    for (int row = 0; row < rows; ++row) {
        // The first column never gets an item, and the second gets one just where there is a word.
        // That is how the tests tell a filled row from an empty one.
        QVERIFY(!table()->item(row, 0));
        QCOMPARE(table()->item(row, 1) != nullptr, row < words);
    }
    // Column 1: the type's icon and the keyword; column 2 the target, or
    // the key names of a shortcut.
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("site 0"));
    QVERIFY(!table()->item(0, 1)->icon().isNull());
    QCOMPARE(table()->item(0, 1)->textAlignment(), int(Qt::AlignVCenter));
    QCOMPARE(table()->item(0, 2)->text(), QStringLiteral("https://s0.invalid/"));
    QCOMPARE(table()->item(0, 2)->toolTip(), QStringLiteral("https://s0.invalid/"));
    // The stored codes 17 and 65 come out as key names joined by "+".
    QCOMPARE(table()->item(1, 2)->text(), QStringLiteral("Control+A"));
    // A word of an unknown type is still listed, but without an icon.
    QVERIFY(table()->item(2, 1)->icon().isNull());

    // Emptied again, the rows stay but hold nothing.
    seed({});
    reload();
    // The row count does not shrink with the words: after 15 words it stays at 15.
    // emptyListShowsNoScrollBar() looks at what that means for the scroll bar.
    QCOMPARE(table()->rowCount(), rows);
    QVERIFY(!table()->item(0, 1));
}

void TestCommandPages::typeLayout_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("keywordHint");  // add page only
    QTest::addColumn<QString>("contentHint");
    for (int page : {kAdd, kEdit}) {
        const char *p = page == kAdd ? "add" : "edit";
        QTest::addRow("%s: website", p) << page << 0 << "I want to search"
                                        << "www.example.com";
        QTest::addRow("%s: file", p) << page << 1 << "notepad"
                                     << "C:/Program Files/notepad.exe";
        QTest::addRow("%s: folder", p) << page << 2 << "work"
                                       << "C:/Program Files/work";
        // No content hint, since a shortcut shows key fields in place of the content field.
        QTest::addRow("%s: shortcut", p) << page << 3 << "check all" << QString();
        QTest::addRow("%s: text", p) << page << 4 << "phone number"
                                     << "xxxxxxxxxxxxxxxxxx";
    }
}

void TestCommandPages::typeLayout()
{
    QFETCH(int, page);
    QFETCH(int, type);
    QFETCH(QString, keywordHint);
    QFETCH(QString, contentHint);
    // The page has to be current first, as widgets on a page in the background do not count as
    // visible.
    stack()->setCurrentIndex(page);
    auto *types = pageWidget<ComboBox>(page, "ComboCommandType");
    QCOMPARE(types->count(), 5);
    QCOMPARE(types->itemText(3), QStringLiteral("ShortcutKey"));
    // Set off from another type, so the change is seen.
    types->setCurrentIndex(type == 0 ? 4 : 0);
    // Typed before the change of type, to see what becomes of it: the add page drops it and the
    // edit page keeps it.
    pageWidget<QLineEdit>(page, "EditCommand")->setText(QStringLiteral("typed"));
    types->setCurrentIndex(type);

    // Type 3 is the shortcut: it swaps the content field for the four key fields, their clear
    // button and the key hint.
    const bool keys = type == 3;
    for (int i = 0; i < 4; ++i)
        QCOMPARE(keyField(page, i)->isVisible(), keys);
    QCOMPARE(pageWidget<QPushButton>(page, "ButtonClearShortcut")->isVisible(), keys);
    QCOMPARE(pageWidget<QLabel>(page, "LabelKeyHint")->isVisible(), keys);
    QCOMPARE(pageWidget<QLineEdit>(page, "EditContent")->isVisible(), !keys);
    // Only a file or a folder can be picked from the disk.
    QCOMPARE(pageWidget<QPushButton>(page, "ButtonSelectFile")->isVisible(),
             type == 1 || type == 2);
    // A second combo box follows the chosen type by its index.
    QCOMPARE(pageWidget<QComboBox>(page, "ComboBoxContentType")->currentIndex(), type);
    // After a change of type the typing goes on in the keyword field.
    QCOMPARE(mWindow->focusWidget(), pageWidget<QLineEdit>(page, "EditCommand"));
    if (page == kEdit) {
        // The fields hold the word being edited.
        QCOMPARE(pageWidget<QLineEdit>(page, "EditCommand")->text(), QStringLiteral("typed"));
        return;
    }
    // The add page starts the word anew with each type, which also lets the example for that type
    // show.
    QCOMPARE(pageWidget<QLineEdit>(page, "EditCommand")->text(), QString());
    QCOMPARE(pageWidget<QLineEdit>(page, "EditCommand")->placeholderText(), keywordHint);
    if (keys) {
        QCOMPARE(keyField(page, 0)->placeholderText(), QStringLiteral("Contrl"));
        QCOMPARE(keyField(page, 1)->placeholderText(), QStringLiteral("A"));
    } else {
        QCOMPARE(pageWidget<QLineEdit>(page, "EditContent")->placeholderText(), contentHint);
    }
}

void TestCommandPages::save_data()
{
    // Each row gives the input, the warning it must raise and the word that is newest in the
    // database afterwards. For a refused input that is the seeded word, unchanged.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("brokenDatabase");
    QTest::addColumn<QString>("warning");     // empty: saved, back on the list
    QTest::addColumn<CommandWord>("stored");  // the newest word afterwards

    const QString site = QStringLiteral("https://site.invalid/");
    // The word save() puts into the database first. On the edit page it is also the word being
    // edited, so a refused save must leave it as it is.
    const CommandWord before =
        word(QStringLiteral("before"), CommandWord::Text, QStringLiteral("kept"));
    const QList<int> none;
    for (int page : {kAdd, kEdit}) {
        const char *p = page == kAdd ? "add" : "edit";
        QTest::addRow("%s: signs are stripped", p)
            << page << 0 << QStringLiteral("go!") << site << none << false << QString()
            << word(QStringLiteral("go"), 0, site);
        // Two characters as typed, but the full stop is stripped, which leaves one and falls under
        // the limit.
        QTest::addRow("%s: a keyword under 2 characters", p)
            << page << 0 << QStringLiteral("a。") << site << none << false << kWarnCommand
            << before;
        QTest::addRow("%s: shortcut without keys", p)
            << page << 3 << QStringLiteral("keys") << QString() << none << false << kWarnContent
            << before;
        // The type is a file, so this refusal comes from the empty content field; the row above
        // gets the same warning from empty key fields.
        QTest::addRow("%s: empty content", p) << page << 1 << QStringLiteral("file") << QString()
                                              << none << false << kWarnContent << before;
        QTest::addRow("%s: the database cannot open", p)
            << page << 0 << QStringLiteral("site") << site << none << true << kWarnOpen << before;
    }
    // Qt's key values go in, while the database gets the codes 17 and 65.
    QTest::newRow("add: shortcut")
        << kAdd << 3 << QStringLiteral("select all") << QString()
        << QList<int>{Qt::Key_Control, Qt::Key_A} << false << QString()
        << word(QStringLiteral("select all"), 3, QString(), QStringLiteral("17#,#65"));
    // The controller takes a text of spaces as content.
    QTest::newRow("add: blank text")
        << kAdd << 4 << QStringLiteral("spaces") << QStringLiteral("   ") << none << false
        << QString() << word(QStringLiteral("spaces"), 4, QStringLiteral("   "));
    // Starts from the seeded text word, so this changes type, keyword and content in one save.
    QTest::newRow("edit: text to folder")
        << kEdit << 2 << QStringLiteral("work") << QDir::tempPath() << none << false << QString()
        << word(QStringLiteral("work"), 2, QDir::tempPath());
}

void TestCommandPages::save()
{
    QFETCH(int, page);
    QFETCH(int, type);
    QFETCH(QString, keyword);
    QFETCH(QString, content);
    QFETCH(QList<int>, keys);
    QFETCH(bool, brokenDatabase);
    QFETCH(QString, warning);
    QFETCH(CommandWord, stored);

    seed({word(QStringLiteral("before"), CommandWord::Text, QStringLiteral("kept"))});
    reload();
    if (page == kAdd) {
        click("mButtonAdd");
        QCOMPARE(stack()->currentIndex(), kAdd);
    } else {
        openEditPage(0);
    }
    // The type goes first, because a change of type empties the add page's keyword.
    pageWidget<ComboBox>(page, "ComboCommandType")->setCurrentIndex(type);
    pageWidget<QLineEdit>(page, "EditCommand")->setText(keyword);
    // For a shortcut the content field is hidden and the text empty; setting it does no harm.
    pageWidget<QLineEdit>(page, "EditContent")->setText(content);
    typeKeys(page, keys);
    {
        // Breaks the database just for the click on save. The block's end restores the file, so
        // storedWords() below reads what the failed save left.
        std::unique_ptr<BrokenDatabase> broken(brokenDatabase ? new BrokenDatabase : nullptr);
        if (broken)
            QVERIFY(broken->isBroken());
        pageWidget<QPushButton>(page, "ButtonSave")->click();
    }

    const QList<CommandWord> words = storedWords();
    // A successful add brings a second word beside the seeded one. An edit replaces it and a
    // refusal adds nothing, so both leave one.
    QCOMPARE(words.size(), page == kAdd && warning.isEmpty() ? 2 : 1);
    // The newest word comes first: the added one, the edited one or, after a refusal, the seeded
    // one.
    QCOMPARE(words.first().keyword, stored.keyword);
    QCOMPARE(words.first().type, stored.type);
    QCOMPARE(words.first().target, stored.target);
    QCOMPARE(words.first().pro, stored.pro);
    QCOMPARE(pageWidget<QLabel>(page, "Warning")->text(), warning);
    if (!warning.isEmpty()) {
        // The page keeps what the user typed.
        QCOMPARE(stack()->currentIndex(), page);
        // As typed, signs included: a refused "a。" stays whole for the user to correct.
        QCOMPARE(pageWidget<QLineEdit>(page, "EditCommand")->text(), keyword);
        return;
    }
    QCOMPARE(stack()->currentIndex(), kList);
    QCOMPARE(table()->item(0, 1)->text(), stored.keyword);
    // A page that has saved is cleared to its first type and empty fields, so the next word does
    // not start from this one.
    QCOMPARE(pageWidget<ComboBox>(page, "ComboCommandType")->currentIndex(), 0);
    QCOMPARE(pageWidget<QLineEdit>(page, "EditCommand")->text(), QString());
    QCOMPARE(pageWidget<QLineEdit>(page, "EditContent")->text(), QString());
    QCOMPARE(keyTexts(page), kNoKeys);
}

void TestCommandPages::warningEndsWithItsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("add") << kAdd;
    QTest::newRow("edit") << kEdit;
}

void TestCommandPages::warningEndsWithItsPage()
{
    // Cancelled within the warning's second, the page opens clean next time.
    QFETCH(int, page);
    seed({word(QStringLiteral("before"), CommandWord::Text, QStringLiteral("kept"))});
    reload();
    // Used twice: the page has to be reached the same way before and after the cancelled attempt.
    const auto open = [this, page] {
        if (page == kAdd)
            click("mButtonAdd");
        else
            openEditPage(0);
        QCOMPARE(stack()->currentIndex(), page);
    };
    open();
    // A single character, which is too short a keyword and raises the warning.
    pageWidget<QLineEdit>(page, "EditCommand")->setText(QStringLiteral("x"));
    pageWidget<QPushButton>(page, "ButtonSave")->click();
    QCOMPARE(pageWidget<QLabel>(page, "Warning")->text(), kWarnCommand);
    pageWidget<QPushButton>(page, "ButtonCancel")->click();
    QCOMPARE(stack()->currentIndex(), kList);
    open();
    // The test waits for nothing between the cancel and this check, so the text was cleared by
    // leaving or opening the page, not by running out.
    QCOMPARE(pageWidget<QLabel>(page, "Warning")->text(), QString());
}

void TestCommandPages::warningsAndHintClearThemselves()
{
    click("mButtonAdd");
    pageWidget<QLineEdit>(kAdd, "EditCommand")->setText(QStringLiteral("x"));
    pageWidget<QPushButton>(kAdd, "ButtonSave")->click();
    QCOMPARE(pageWidget<QLabel>(kAdd, "Warning")->text(), kWarnCommand);
    // The macro keeps running the event loop while it waits, so the page's own timer can fire.
    QTRY_COMPARE_WITH_TIMEOUT(pageWidget<QLabel>(kAdd, "Warning")->text(), QString(), 2000);

    // Edit with an empty row current: the hint shows for two seconds.
    QElapsedTimer clock;
    // init() has emptied the list, so row 3 exists but holds no word.
    selectRow(3);
    // Started before the click, so the measured time covers the whole life of the hint.
    clock.start();
    click("mButtonEdit");
    QCOMPARE(stack()->currentIndex(), kList);
    QLabel *hint = widget<QLabel>(QStringLiteral("label"));
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Pls select command word!"));
    QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), 3000);
    // Less than the full 2000 ms, because Qt's coarse timers may fire up to 5 percent early, here
    // 100 ms.
    QVERIFY(clock.elapsed() >= 1900);
}

void TestCommandPages::keyChain()
{
    click("mButtonAdd");
    pageWidget<ComboBox>(kAdd, "ComboCommandType")->setCurrentIndex(3);
    pageWidget<QLineEdit>(kAdd, "EditCommand")->setText(QStringLiteral("chain"));
    QTest::mouseClick(keyField(kAdd, 0), Qt::LeftButton);
    QTest::keyPress(keyField(kAdd, 0), Qt::Key_Control);
    // The name appears on the key press; no release is needed.
    QCOMPARE(keyField(kAdd, 0)->text(), QStringLiteral("Control"));
    // The second field waits for a key and refuses the first one's.
    QCOMPARE(mWindow->focusWidget(), keyField(kAdd, 1));
    QTest::keyPress(keyField(kAdd, 1), Qt::Key_Control);
    // The field stays empty and waiting, so the same key cannot be stored twice.
    QCOMPARE(keyField(kAdd, 1)->text(), QString());
    QTest::keyPress(keyField(kAdd, 1), Qt::Key_A);
    QCOMPARE(keyField(kAdd, 1)->text(), QStringLiteral("A"));
    // Entered again, the first field takes another key, never the second's.
    QTest::mouseClick(keyField(kAdd, 0), Qt::LeftButton);
    // The click alone empties the field, before any new key arrives.
    QCOMPARE(keyField(kAdd, 0)->text(), QString());
    QTest::keyPress(keyField(kAdd, 0), Qt::Key_A);
    // A is held by the second field, so the check for a repeated key looks at later fields as well
    // as earlier ones.
    QCOMPARE(keyField(kAdd, 0)->text(), QString());
    QTest::keyPress(keyField(kAdd, 0), Qt::Key_Shift);
    QCOMPARE(keyTexts(kAdd), (QStringList{"Shift", "A", "", ""}));
    pageWidget<QPushButton>(kAdd, "ButtonSave")->click();
    // Stored in the order of the fields, not of the typing: Shift (16) came after A (65) but
    // stands first.
    QCOMPARE(storedWords().value(0).pro, QStringLiteral("16#,#65"));

    // The clear button empties the fields and waits in the first one.
    click("mButtonAdd");
    // Needed again, because saving set the page back to its first type.
    pageWidget<ComboBox>(kAdd, "ComboCommandType")->setCurrentIndex(3);
    typeKeys(kAdd, {Qt::Key_Alt, Qt::Key_F4});
    QCOMPARE(keyTexts(kAdd), (QStringList{"Alt", "F4", "", ""}));
    pageWidget<QPushButton>(kAdd, "ButtonClearShortcut")->click();
    QCOMPARE(keyTexts(kAdd), kNoKeys);
    QCOMPARE(mWindow->focusWidget(), keyField(kAdd, 0));
    QTest::keyPress(keyField(kAdd, 0), Qt::Key_Escape);
    // Escape is taken as a key here and does not leave the page.
    QCOMPARE(keyField(kAdd, 0)->text(), QStringLiteral("Esc"));
}

// Each row is a stored word and what the edit page must show of it: the content for most types,
// the key names for a shortcut.
void TestCommandPages::editPageFilled_data()
{
    QTest::addColumn<CommandWord>("stored");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("website") << word(QStringLiteral("search"), 0,
                                     QStringLiteral("https://a.invalid/"))
                             << "https://a.invalid/" << kNoKeys;
    QTest::newRow("file") << word(QStringLiteral("editor"), 1, QStringLiteral("/bin/sh"))
                          << "/bin/sh" << kNoKeys;
    QTest::newRow("folder") << word(QStringLiteral("work"), 2, QDir::tempPath()) << QDir::tempPath()
                            << kNoKeys;
    // A text that looks like a number, which has to come back with its leading zero and its space.
    QTest::newRow("text") << word(QStringLiteral("phone"), 4, QStringLiteral("0123 456"))
                          << "0123 456" << kNoKeys;
    QTest::newRow("shortcut of two keys")
        << word(QStringLiteral("select all"), 3, QString(), QStringLiteral("17#,#65")) << QString()
        << QStringList{"Control", "A", "", ""};
    // Key names are not split at "+": the plus key stays one key.
    QTest::newRow("shortcut with the plus key")
        << word(QStringLiteral("zoom in"), 3, QString(), QStringLiteral("17#,#107")) << QString()
        << QStringList{"Control", "+", "", ""};
    // Fills all four key fields, the most a page can hold.
    QTest::newRow("shortcut of four keys")
        << word(QStringLiteral("four"), 3, QString(), QStringLiteral("17#,#16#,#18#,#107"))
        << QString() << QStringList{"Control", "Shift", "Alt", "+"};
}

void TestCommandPages::editPageFilled()
{
    QFETCH(CommandWord, stored);
    QFETCH(QString, content);
    QFETCH(QStringList, keys);
    // The second word is a bystander: a save that went to the wrong word or added a new one would
    // show in the order or the count.
    seed({stored, word(QStringLiteral("other"), 0, QStringLiteral("https://o.invalid/"))});
    reload();
    openEditPage(0);
    QCOMPARE(pageWidget<ComboBox>(kEdit, "ComboCommandType")->currentIndex(), stored.type);
    QCOMPARE(pageWidget<QLineEdit>(kEdit, "EditCommand")->text(), stored.keyword);
    // The content field is hidden for a shortcut, so its text is left unchecked.
    if (stored.type != CommandWord::Shortcut)
        QCOMPARE(pageWidget<QLineEdit>(kEdit, "EditContent")->text(), content);
    QCOMPARE(keyTexts(kEdit), keys);

    // Saved untouched, the word stays as it was.
    pageWidget<QPushButton>(kEdit, "ButtonSave")->click();
    QCOMPARE(stack()->currentIndex(), kList);
    const QList<CommandWord> words = storedWords();
    // Two words still, with the edited one first: saving changes the word in place and keeps its
    // rank.
    QCOMPARE(words.size(), 2);
    QCOMPARE(words.first().keyword, stored.keyword);
    QCOMPARE(words.first().type, stored.type);
    QCOMPARE(words.first().target, stored.target);
    // For the other types pro has no meaning to the user and is left out.
    if (stored.type == CommandWord::Shortcut)
        QCOMPARE(words.first().pro, stored.pro);
}

// Moves between pages without save or cancel, the ways in which codes of a longer shortcut could
// stay behind and be stored with the next word.
void TestCommandPages::keysOfAnEarlierWordAreNeverStored()
{
    seed({word(QStringLiteral("four keys"), 3, QString(), QStringLiteral("17#,#16#,#18#,#65")),
          word(QStringLiteral("two keys"), 3, QString(), QStringLiteral("17#,#66"))});
    reload();
    // The edit page left through the navigation, not by save or cancel.
    openEditPage(0);
    // Returns to the list without the clearing that save and cancel do.
    widget<QRadioButton>(QStringLiteral("mRadioCustomSetting"))->click();
    QCOMPARE(stack()->currentIndex(), kList);
    openEditPage(1);
    // The first word had four keys. The last two fields must be empty now, not show its Alt and A.
    QCOMPARE(keyTexts(kEdit), (QStringList{"Control", "B", "", ""}));
    pageWidget<QPushButton>(kEdit, "ButtonSave")->click();
    // Position 1 is the second word seeded. Its two codes come back without the 18 and 65 of the
    // four-key word.
    QCOMPARE(storedWords().value(1).pro, QStringLiteral("17#,#66"));

    // Keys typed on the add page and left there; the edit page changes the
    // shared codes; a new word starts without either.
    click("mButtonAdd");
    pageWidget<ComboBox>(kAdd, "ComboCommandType")->setCurrentIndex(3);
    typeKeys(kAdd, {Qt::Key_Alt, Qt::Key_F4});
    widget<QRadioButton>(QStringLiteral("mRadioCustomSetting"))->click();
    openEditPage(1);
    // Entering the second field empties it alone; Control in the first stays, so the result is 17
    // and 67.
    QTest::mouseClick(keyField(kEdit, 1), Qt::LeftButton);
    QTest::keyPress(keyField(kEdit, 1), Qt::Key_C);
    pageWidget<QPushButton>(kEdit, "ButtonSave")->click();
    QCOMPARE(storedWords().value(1).pro, QStringLiteral("17#,#67"));
    click("mButtonAdd");
    // Alt and F4, left on this page earlier, must be gone when it opens for a new word.
    QCOMPARE(keyTexts(kAdd), kNoKeys);
    pageWidget<ComboBox>(kAdd, "ComboCommandType")->setCurrentIndex(3);
    pageWidget<QLineEdit>(kAdd, "EditCommand")->setText(QStringLiteral("one key"));
    typeKeys(kAdd, {Qt::Key_F5});
    pageWidget<QPushButton>(kAdd, "ButtonSave")->click();
    // A single key is stored as its bare code without a separator. F5 is 116.
    QCOMPARE(storedWords().value(0).pro, QStringLiteral("116"));
}

void TestCommandPages::editWithoutAWord()
{
    seed({word(QStringLiteral("only"), 0, QStringLiteral("https://o.invalid/"))});
    reload();
    // No current row, the first empty row under the one word, and the last of the 12 rows.
    for (int row : {-1, 1, 11}) {
        selectRow(row);
        click("mButtonEdit");
        QCOMPARE(stack()->currentIndex(), kList);
        QVERIFY(widget<QLabel>(QStringLiteral("label"))->isVisible());
        // Hidden by hand, so the next round cannot pass on the hint of this one.
        widget<QLabel>(QStringLiteral("label"))->hide();
    }
}

void TestCommandPages::deleteWords_data()
{
    QTest::addColumn<QList<int>>("rows");  // selected rows; empty: nothing
    QTest::addColumn<int>("answer");       // -1: no question, 0 cancelled, 1 confirmed
    QTest::addColumn<QStringList>("left");
    // Takes rows that are not all adjacent: deleting by row numbers that shift after each removal
    // would hit the wrong words.
    QTest::newRow("confirmed") << QList<int>{0, 2, 3} << 1 << QStringList{"bravo", "echo"};
    QTest::newRow("cancelled") << QList<int>{1} << 0
                               << QStringList{"alpha", "bravo", "charlie", "delta", "echo"};
    QTest::newRow("nothing selected")
        << QList<int>{} << -1 << QStringList{"alpha", "bravo", "charlie", "delta", "echo"};
    QTest::newRow("an empty row") << QList<int>{7} << -1
                                  << QStringList{"alpha", "bravo", "charlie", "delta", "echo"};
}

void TestCommandPages::deleteWords()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    QList<CommandWord> words;
    for (const char *name : {"alpha", "bravo", "charlie", "delta", "echo"})
        words << word(QString::fromLatin1(name), 0, QStringLiteral("https://w.invalid/"));
    seed(words);
    reload();
    // Leaves no row current or selected, so the selection made below is the whole of it.
    selectRow(-1);
    // Adds each row to the selection as a user's extended selection would; selecting through the
    // current cell would replace the rows before it.
    for (int row : rows)
        table()->selectionModel()->select(table()->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    mModalSeen = false;
    // Queued before the click, which does not return until the question is answered. Without an
    // expected question nothing is queued.
    if (answer >= 0)
        answerModal(answer == 1);
    click("mButtonDelete");
    // Both ways: a question must come when there are words to delete and must not come when there
    // are none.
    QCOMPARE(mModalSeen, answer >= 0);
    // Without a word to delete the hint takes the place of the question.
    QCOMPARE(widget<QLabel>(QStringLiteral("label"))->isVisible(), answer < 0);

    QStringList stored;
    for (const CommandWord &w : storedWords())
        stored << w.keyword;
    // Checks the database and, below, the table, since one could be updated without the other.
    QCOMPARE(stored, left);
    QStringList shown;
    for (int row = 0; row < table()->rowCount(); ++row)
        if (table()->item(row, 1))
            shown << table()->item(row, 1)->text();
    QCOMPARE(shown, left);
}

void TestCommandPages::dropOnContent_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("accepted");
    for (int page : {kList, kAdd, kEdit})
        for (int type = 0; type < 5; ++type)
            for (bool folder : {false, true}) {
                // Of the 30 combinations four are accepted: a file for type 1 and a folder for
                // type 2, each on the add and the edit page.
                const bool accepted =
                    page != kList && ((type == 1 && !folder) || (type == 2 && folder));
                QTest::addRow("page %d, type %d, %s", page, type, folder ? "folder" : "file")
                    << page << type << folder << accepted;
            }
}

void TestCommandPages::dropOnContent()
{
    QFETCH(int, page);
    QFETCH(int, type);
    QFETCH(bool, folder);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("program.exe"));
    // Creates the file, so that the path exists on the disk and can be told from a folder.
    QFile(file).open(QIODevice::WriteOnly);
    const QString path = folder ? dir.path() : file;

    // A drop is taken by the active window alone, so this has to be settled before the event is
    // sent.
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow));
    // Both pages get the same type and an empty content field, so a path that lands on the page in
    // the background is noticed.
    for (int p : {kAdd, kEdit}) {
        widget<ComboBox>(prefix(p) + QStringLiteral("ComboCommandType"))->setCurrentIndex(type);
        pageWidget<QLineEdit>(p, "EditContent")->clear();
    }
    stack()->setCurrentIndex(page);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mWindow, &enter);
    // Accepted on every page and for every type: entering asks just for addresses, and the drop
    // decides by page and type.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so an accepted event afterwards was accepted by the window.
    drop.setAccepted(false);
    QApplication::sendEvent(mWindow, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    for (int p : {kAdd, kEdit})
        QCOMPARE(pageWidget<QLineEdit>(p, "EditContent")->text(),
                 accepted && p == page ? path : QString());

    // Text without addresses is never taken, and an inactive window takes nothing.
    QMimeData text;
    text.setText(path);
    QDragEnterEvent plain(QPoint(200, 200), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mWindow, &plain);
    QVERIFY(!plain.isAccepted());
    // The other rows refuse the drop in an active window already, so they could show nothing here.
    if (accepted) {
        // Takes the activation away from the main window for as long as this block lasts.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Removes the path of the accepted drop, so the empty text below shows that the late one
        // wrote nothing.
        pageWidget<QLineEdit>(page, "EditContent")->clear();
        QDropEvent late(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mWindow, &late);
        QVERIFY(!late.isAccepted());
        QCOMPARE(pageWidget<QLineEdit>(page, "EditContent")->text(), QString());
    }
}

// A change of language while a word is being typed: the texts are set anew, but the add page keeps
// its keyword and keys.
void TestCommandPages::retranslateKeepsWhatWasTyped()
{
    click("mButtonAdd");
    pageWidget<ComboBox>(kAdd, "ComboCommandType")->setCurrentIndex(3);
    pageWidget<QLineEdit>(kAdd, "EditCommand")->setText(QStringLiteral("spoken"));
    typeKeys(kAdd, {Qt::Key_Control, Qt::Key_S});
    pageWidget<QLineEdit>(kEdit, "EditContent")->setText(QStringLiteral("/x"));
    mWindow->retranslateUi();
    QCOMPARE(pageWidget<QLineEdit>(kAdd, "EditCommand")->text(), QStringLiteral("spoken"));
    QCOMPARE(keyTexts(kAdd), (QStringList{"Control", "S", "", ""}));
    // The edit page's content field does not keep its text through the call, unlike the add page's
    // fields above.
    QCOMPARE(pageWidget<QLineEdit>(kEdit, "EditContent")->text(), QString());
    for (int p : {kAdd, kEdit}) {
        auto *contentType = pageWidget<QComboBox>(p, "ComboBoxContentType");
        // The entries are replaced, not added to: filling the box a second time without clearing
        // it would give 10.
        QCOMPARE(contentType->count(), 5);
        QCOMPARE(contentType->itemText(4), QStringLiteral("Text"));
        QCOMPARE(contentType->currentIndex(), 0);
    }
}

void TestCommandPages::webSiteWordReachesTheDatabaseFile()
{
    // A shortcut word opened for editing first: none of its keys may come along.
    seed({word(QStringLiteral("copy"), 3, QString(), QStringLiteral("17#,#67"))});
    reload();
    openEditPage(0);
    click("mECButtonCancel");
    click("mButtonAdd");
    // Typed key by key, as a user would, instead of set with setText(), so the field's handling of
    // key input takes part.
    QTest::keyClicks(pageWidget<QLineEdit>(kAdd, "EditCommand"), QStringLiteral("open news!"));
    QTest::keyClicks(pageWidget<QLineEdit>(kAdd, "EditContent"),
                     QStringLiteral("https://news.invalid/?a=1&b='2'"));
    QTest::mouseClick(pageWidget<QPushButton>(kAdd, "ButtonSave"), Qt::LeftButton);
    QCOMPARE(stack()->currentIndex(), kList);
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("open news"));

    // Read back from the file through a connection of its own.
    QVERIFY(QFile::exists(DBManager::databaseFilePath()));
    QStringList rows;
    {
        // The database and query objects have to be gone before removeDatabase() below, or Qt
        // warns that the connection is still in use. The block sees to that.
        QSqlDatabase file =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        file.setDatabaseName(DBManager::databaseFilePath());
        QVERIFY(file.open());
        // By rising id the older word comes first, the reverse of the list's order.
        QSqlQuery query(
            QStringLiteral("select keyword, target, type, pro from command_word order by id"),
            file);
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString()
                        + QLatin1Char('|') + query.value(2).toString() + QLatin1Char('|')
                        + query.value(3).toString();
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    // In the file the keyword and the target are Base64, while type and pro are plain. An empty
    // target stays empty, hence the two bars in a row for the shortcut. The website's pro is
    // empty: no code of "copy" came along.
    QCOMPARE(rows,
             (QStringList{encodeBase64(QStringLiteral("copy")) + QStringLiteral("||3|17#,#67"),
                          encodeBase64(QStringLiteral("open news")) + QLatin1Char('|')
                              + encodeBase64(QStringLiteral("https://news.invalid/?a=1&b='2'"))
                              + QStringLiteral("|0|")}));
}

// The keyword and content columns share the width by what they hold: a
// keyword gets its room while the content leaves it, a long content takes
// the rest and shows the whole of itself in its tool tip.
void TestCommandPages::columnsShareTheWidth_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("contentFits");
    QTest::newRow("short content")
        << QStringLiteral("phone number") << QStringLiteral("0123") << true;
    QTest::newRow("long keyword, short content")
        << QStringLiteral("open the quarterly report folder") << QStringLiteral("/srv/q") << true;
    QTest::newRow("long content")
        << QStringLiteral("phone number")
        << QStringLiteral("https://example.invalid/a/very/long/path/that/never/fits/the/list")
        << false;
}

void TestCommandPages::columnsShareTheWidth()
{
    QFETCH(QString, keyword);
    QFETCH(QString, content);
    QFETCH(bool, contentFits);
    seed({word(keyword, CommandWord::Folder, content)});
    reload();
    // Lets pending layout and resize events run, so the column widths are final when they are
    // read.
    QCoreApplication::processEvents();
    const QModelIndex key = table()->model()->index(0, 1);
    const QModelIndex target = table()->model()->index(0, 2);
    // The keyword column must be at least as wide as its text and icon ask for, also beside a long
    // content.
    QVERIFY2(table()->columnWidth(1) >= table()->sizeHintForIndex(key).width(),
             qPrintable(QStringLiteral("keyword column %1, needs %2")
                            .arg(table()->columnWidth(1))
                            .arg(table()->sizeHintForIndex(key).width())));
    // Compares the room the content cell has with what it needs. For the long address the test
    // expects too little, and the tool tip below makes up for it.
    QCOMPARE(table()->visualRect(target).width() >= table()->sizeHintForIndex(target).width(),
             contentFits);
    QCOMPARE(table()->item(0, 2)->toolTip(), content);
}

// An empty list shows no scroll bar, whose handle would fill it: neither
// with the rows of the form nor with those a longer list left behind. A list
// longer than the page shows one.
void TestCommandPages::emptyListShowsNoScrollBar_data()
{
    QTest::addColumn<int>("before");  // words in the list before it is emptied
    QTest::newRow("the form's rows") << 0;
    QTest::newRow("after 20 words") << 20;
}

void TestCommandPages::emptyListShowsNoScrollBar()
{
    QFETCH(int, before);
    if (before == 0)
        table()->setRowCount(14);  // as the form is built, before any word was there
    QList<CommandWord> words;
    for (int i = 0; i < before; ++i)
        words << word(QStringLiteral("site %1").arg(i), CommandWord::WebSite,
                      QStringLiteral("https://s%1.invalid/").arg(i));
    seed(words);
    reload();
    stack()->setCurrentIndex(kList);
    QCoreApplication::processEvents();
    // Shows that the bar does appear for a long list; without this the check below could pass on a
    // bar that is never shown.
    if (before > 0)
        QVERIFY(table()->verticalScrollBar()->isVisible());
    seed({});
    reload();
    QCoreApplication::processEvents();
    // The 20 rows are still there after the list was emptied, so the bar's absence has to come
    // from the missing words, not from the row count.
    QVERIFY2(!table()->verticalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1 rows, scroll range %2")
                            .arg(table()->rowCount())
                            .arg(table()->verticalScrollBar()->maximum())));
}

namespace {

// The leftmost column of dark ink (the texts' #333333) inside area.
int leftmostInk(const QImage &image, const QRect &area)
{
    // Goes column by column from the left, so the first hit is the answer. #333333 has a lightness
    // of 51, well under the 128 that divides text from a light background. The area has to lie
    // inside the image.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (QColor(image.pixel(x, y)).lightness() < 128)
                return x;
    // No ink at all; the caller checks for this before it compares places.
    return -1;
}

}  // namespace

// The "Content" heading stands over its column's texts, wherever the
// keywords' width puts the column.
void TestCommandPages::contentHeadingOverItsColumn_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("short keyword") << QStringLiteral("news");
    QTest::newRow("long keyword") << QStringLiteral("open the quarterly report");
}

void TestCommandPages::contentHeadingOverItsColumn()
{
    QFETCH(QString, keyword);
    seed({word(keyword, CommandWord::Folder, QStringLiteral("/srv/reports"))});
    reload();
    stack()->setCurrentIndex(kList);
    // The highlight of a selected row could be taken for ink.
    table()->clearSelection();
    QCoreApplication::processEvents();
    QWidget *page = table()->parentWidget();
    const QImage image = page->grab().toImage();
    auto *heading = widget<QLabel>(QStringLiteral("label_3"));
    // The heading's geometry is already in the page's coordinates. Cutting it to the page keeps
    // the scan inside the picture.
    const int headingInk = leftmostInk(image, heading->geometry() & page->rect());
    const QRect cell = table()->visualRect(table()->model()->index(0, 2));
    // The cell's rectangle belongs to the table's viewport and has to be mapped to the page before
    // it fits the picture.
    const int textInk = leftmostInk(
        image, QRect(table()->viewport()->mapTo(page, cell.topLeft()), cell.size()) & page->rect());
    QVERIFY(headingInk >= 0 && textInk >= 0);
    // One pixel of play, since the heading and the text begin with different letters, whose ink
    // may start differently.
    QVERIFY2(qAbs(headingInk - textInk) <= 1,
             qPrintable(QStringLiteral("heading at %1, texts at %2").arg(headingInk).arg(textInk)));
}

namespace {

// The darkest ink a field draws, as lightness 0..255.
int darkestInk(QWidget *field)
{
    // Without the focus, so no text cursor is drawn.
    field->clearFocus();
    // The field is drawn on white, so where it paints nothing the lightness is 255. A lower value
    // means darker ink; the field's frame counts as well, if it draws one.
    QImage image(field->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    field->render(&image);
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = qMin(darkest, QColor(image.pixel(x, y)).lightness());
    return darkest;
}

}  // namespace

// An empty add page shows examples, lighter than the values the edit page
// shows of a stored word, so it does not look filled in.
void TestCommandPages::placeholdersLighterThanTypedText()
{
    seed(
        {word(QStringLiteral("my site"), CommandWord::WebSite, QStringLiteral("www.example.com"))});
    reload();
    stack()->setCurrentIndex(kList);
    click("mButtonAdd");
    QCOMPARE(stack()->currentIndex(), kAdd);
    auto *example = pageWidget<QLineEdit>(kAdd, "EditCommand");
    QVERIFY(example->text().isEmpty());
    QVERIFY(!example->placeholderText().isEmpty());
    // Measured while the page is still open, as the cancel below leaves it.
    const int placeholder = darkestInk(example);
    pageWidget<QPushButton>(kAdd, "ButtonCancel")->click();

    openEditPage(0);
    auto *typed = pageWidget<QLineEdit>(kEdit, "EditCommand");
    QCOMPARE(typed->text(), QStringLiteral("my site"));
    const int value = darkestInk(typed);
    // A difference of 20 in 255 keeps small variations in drawing from passing as lighter: typed
    // text at 51 needs a placeholder of at least 72.
    QVERIFY2(
        placeholder > value + 20,
        qPrintable(QStringLiteral("placeholder %1, typed text %2").arg(placeholder).arg(value)));

    // The feedback form's refusal of an empty title is a placeholder too:
    // lighter than a typed title, shown as the form is opened.
    FeedbackDialog1600 feedback;
    feedback.show();
    QVERIFY(QTest::qWaitForWindowExposed(&feedback));
    auto *title = feedback.findChild<QLineEdit *>(QStringLiteral("mFeedbackEditTitle"));
    // Set directly to the controller's text, so nothing has to be sent to see how the refusal
    // looks.
    feedback.setTitlePlaceholder(FeedbackPresenter::emptyFieldText());
    const int refusal = darkestInk(title);
    // The same field is measured twice: a text takes the place of the placeholder, so frame and
    // background are equal in both.
    title->setText(QStringLiteral("Tray icon"));
    const int typedTitle = darkestInk(title);
    QVERIFY2(refusal > typedTitle + 20,
             qPrintable(QStringLiteral("refusal %1, typed title %2").arg(refusal).arg(typedTitle)));
}

VOXMIRA_TEST_MAIN(TestCommandPages)
#include "tst_commandpages.moc"
