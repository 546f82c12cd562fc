// The command-word presenter against the sandbox's database, through a
// recording main window; and the main controller handing its named
// operations on to it.
#include "Database/DBManager.h"
#include "FakeMainWindowView.h"
#include "LogCapture.h"
#include "MainWindowPresenterProbe.h"
#include "Platform/HidApiFake.h"
#include "Platform/NetworkStateFake.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "WidgetPresenter/CommandWordPresenter.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "WidgetPresenter/PathPicker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <pwd.h>

// The test seam of the command-word presenter.
class CommandWordPresenterProbe
{
public:
    // Returned by value, so the caller holds a snapshot that later calls on the presenter do not
    // change.
    static CommandWord editCommandWord(CommandWordPresenter *p) { return p->mEditCommandWord; }
    // The live timer, so isActive() tells the state at the moment of asking.
    static QTimer *commandWarningTimer(CommandWordPresenter *p) { return p->mTimerCommandWarning; }
};
using Probe = CommandWordPresenterProbe;

namespace {

// Page numbers as getCurrentPage answers them; in submit() they only choose which page's view
// calls and which submit method are used.
constexpr int kAdd = 4;
constexpr int kEdit = 5;
// Oldest first. Once loaded, row 0 is echo and row 4 is alpha, and the row numbers in the delete
// and edit tests count from that end.
const QStringList kSeed = {QStringLiteral("alpha"), QStringLiteral("bravo"),
                           QStringLiteral("charlie"), QStringLiteral("delta"),
                           QStringLiteral("echo")};

// Reads the database directly rather than the presenter's list, so a test can tell what was stored
// from what is merely held in memory. A database that does not open gives an empty list.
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

// Keeps the order, so comparing two results checks the sorting as well as the content.
QStringList keywords(const QList<CommandWord> &words)
{
    QStringList out;
    for (const CommandWord &w : words)
        out << w.keyword;
    return out;
}

// Added in order, so the list (newest first) shows them reversed.
void seed(const QStringList &names)
{
    // Read before the open() below, because storedWords() opens and closes the same shared
    // DBManager itself. A failed QVERIFY in this helper returns from the helper, not from the test
    // that called it.
    const QList<CommandWord> old = storedWords();
    DBManager *db = DBManager::getInstance();
    QVERIFY(db->open());
    for (const CommandWord &w : old)
        db->deleteCommandWord(w.id);
    for (const QString &name : names) {
        CommandWord w;
        w.keyword = name;
        w.target = QStringLiteral("https://") + name + QStringLiteral(".invalid/");
        w.type = CommandWord::WebSite;
        QVERIFY(db->addCommandWord(w));
    }
    db->close();
}

// Answers path questions without a dialog and notes each one asked. An empty answer plays the part
// of a cancelled dialog.
class ScriptedPicker : public PathPicker
{
public:
    QString answer;
    QStringList asked;
    QString pickFile(const QString &title, const QString &, const QString &filter) override
    {
        // Title and filter share one entry, split at the first '|' by pickers(); a folder question
        // has no filter and is logged as the title alone.
        asked << title + QLatin1Char('|') + filter;
        return answer;
    }
    QString pickFolder(const QString &title, const QString &) override
    {
        asked << title;
        return answer;
    }
};

}  // namespace

// Each test, and each data row, runs between init() and cleanup() with its own view and presenter.
// The database is shared by them all, so init() empties the word table and a test seeds what it
// needs before loading.
class TestCommandWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadFillsTableAndVoiceInput_data();
    void loadFillsTableAndVoiceInput();
    void submit_data();
    void submit();
    void warningClearsAfterASecond();
    void shortcutTextForms_data();
    void shortcutTextForms();
    void deleteSelected_data();
    void deleteSelected();
    void deleteAsksFirst();
    void editOfPaddingRowChangesNothing();
    void editSetsItsRowAlone();
    void pickers_data();
    void pickers();
    void mainControllerHandsOn();

private:
    // Members rather than locals of initTestCase(), because the process-wide instances point at
    // them for as long as the tests run.
    FakeHidApi mHid;
    FakeNetworkState mNet;
    // View and presenter are owned here through raw pointers; cleanup() deletes them.
    FakeMainWindowView *mView = nullptr;
    CommandWordPresenter *mP = nullptr;
};

void TestCommandWords::initTestCase()
{
    Sandbox::reset();
    // The fakes are in place before init() makes the first presenter, and the network one already
    // reports offline when it is installed.
    HidApi::setInstanceForTest(&mHid);
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
}

void TestCommandWords::init()
{
    // Removes the words the previous test or data row left in the database.
    seed({});
    mView = new FakeMainWindowView;
    // Twelve rows is the minimum that loadFillsTableAndVoiceInput() counts on: 5 words still make
    // 12 rows. With 5 words, rows 5 to 11 are padding, which the delete and edit tests use.
    mView->setAnswer(QStringLiteral("getCommandTableMinRowCount"), 12);
    // Deletion is confirmed unless a test says otherwise, as deleteAsksFirst() does.
    mView->setAnswer(QStringLiteral("showDeletePopupView"), true);
    mP = new CommandWordPresenter(mView);
    // The callback carries the keys from the view to the presenter. It reads mP when it is called,
    // so it must not be called after cleanup().
    mView->setShortcutKeys({}, [this](QList<int> keys) { mP->setShortcutKeys(keys); });
    // Calls made while setting up are dropped, so tests count only their own; the answers set
    // above remain in force.
    mView->clear();
}

void TestCommandWords::cleanup()
{
    // The presenter goes first because it was built on the view and must not outlive it.
    delete mP;
    mP = nullptr;
    delete mView;
    mView = nullptr;
}

void TestCommandWords::loadFillsTableAndVoiceInput_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("rows");  // -1: the row count is left alone
    // An empty table is not padded: no row count is set at all, although the minimum is 12.
    QTest::newRow("empty") << 0 << -1;
    QTest::newRow("fewer than the minimum") << 5 << 12;
    QTest::newRow("more than the minimum") << 14 << 14;
}

void TestCommandWords::loadFillsTableAndVoiceInput()
{
    QFETCH(int, words);
    QFETCH(int, rows);
    QStringList names;
    for (int i = 0; i < words; ++i)
        names << QStringLiteral("word%1").arg(i);
    // word0 is stored first, so with five words word4 lands in row 0 and word0 in row 4.
    seed(names);

    // Connected before the load, since the signal is sent during loadUserCommand().
    QSignalSpy toVoiceInput(mP, &CommandWordPresenter::signalLoadUserCommandWord);
    mP->loadUserCommand();
    QCOMPARE(toVoiceInput.count(), 1);
    const QList<CommandWord> sent = toVoiceInput.at(0).at(0).value<QList<CommandWord>>();
    QCOMPARE(sent.size(), words);
    // The table has to be cleared before rows are set, or the clear would wipe them. value(0)
    // gives an empty string instead of an assertion if no call was made.
    QCOMPARE(mView->names().value(0), QStringLiteral("clearCommandTable"));
    QCOMPARE(mView->count(QStringLiteral("setCommandTableRowCount")), rows < 0 ? 0 : 1);
    if (rows >= 0)
        QCOMPARE(mView->lastArgs(QStringLiteral("setCommandTableRowCount")), QVariantList{rows});
    const QList<QVariantList> items = mView->argsOf(QStringLiteral("setCommandTableItem"));
    QCOMPARE(items.size(), words);
    for (int i = 0; i < words; ++i) {
        QCOMPARE(items.at(i).at(0).toInt(), i);
        // Newest first, the order the voice input gets too.
        QCOMPARE(items.at(i).at(1).value<CommandWord>().keyword, names.at(words - 1 - i));
        QCOMPARE(sent.at(i).keyword, names.at(words - 1 - i));
    }
    // The list the presenter keeps must match the one it sent, as row numbers are later looked up
    // in it.
    QCOMPARE(keywords(mP->getCommandWordList()), keywords(sent));
}

void TestCommandWords::submit_data()
{
    // A row gives what the page's fields hold and what comes of it: either a warning code with
    // nothing stored, or the expected word. In rows with a warning the last column is not looked
    // at.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("warning");  // empty: stored
    QTest::addColumn<CommandWord>("stored");

    // Keywords are decoded as UTF-8 because some rows use Chinese text.
    auto word = [](const char *keyword, const QString &target, int type, const char *pro) {
        CommandWord w;
        w.keyword = QString::fromUtf8(keyword);
        w.target = target;
        w.type = type;
        w.pro = QString::fromLatin1(pro);
        return w;
    };
    const QString site = QStringLiteral("https://site.invalid/");
    const QList<int> none;
    const QList<int> ctrlA = {Qt::Key_Control, Qt::Key_A};
    const QString home = QDir::homePath();
    // Creates the file x in the home folder. The rows with "~/x" need it both as a file that
    // exists and as something that is not a folder.
    QVERIFY(QDir().mkpath(home));
    QFile file(home + QStringLiteral("/x"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Another user's home, as the system knows it: files that are there
    // and can be looked at without touching any home's content.
    const auto homeOf = [](const char *user) {
        // getpwnam() returns null for an unknown name. The empty path that results fails the
        // isDir() check below, so the row is left out instead of failing.
        const struct passwd *entry = getpwnam(user);
        return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
    };
    const QString rootHome = homeOf("root");
    // With /bin as that home, "~bin/sh" has to be stored as /bin/sh.
    const QString binHome = homeOf("bin");  // Debian's is /bin

    // Both pages get the same rows, so adding and editing are held to the same rules; the row name
    // starts with the page.
    for (int page : {kAdd, kEdit}) {
        const char *p = page == kAdd ? "add" : "edit";
        // "a!" shrinks to "a" and is refused, while "ab" below is accepted: the length is judged
        // after the punctuation is dropped, and two characters are enough.
        QTest::addRow("%s: one letter left after the punctuation", p)
            << page << 0 << QStringLiteral("a!") << site << none << QStringLiteral("Command")
            << CommandWord();
        // Mixes full-width and ASCII marks; nothing is left of the keyword.
        QTest::addRow("%s: punctuation only", p)
            << page << 0 << QStringLiteral("！!，,?？.。") << site << none
            << QStringLiteral("Command") << CommandWord();
        QTest::addRow("%s: two characters", p) << page << 0 << QStringLiteral("ab") << site << none
                                               << QString() << word("ab", site, 0, "");
        // Accepted in its stripped form: the four characters left are what is stored, not the text
        // as typed.
        QTest::addRow("%s: punctuation is dropped", p)
            << page << 0 << QStringLiteral("打开，文件。") << site << none << QString()
            << word("打开文件", site, 0, "");
        // "~" is the user's home, as in a shell; a path that is not there
        // would never open, and is refused with the reason.
        QTest::addRow("%s: file under ~/", p)
            << page << 1 << QStringLiteral("notes") << QStringLiteral("~/x") << none << QString()
            << word("notes", home + QStringLiteral("/x"), 1, "");
        QTest::addRow("%s: the home folder", p)
            << page << 2 << QStringLiteral("home") << QStringLiteral("~") << none << QString()
            << word("home", home, 2, "");
        // Added only where the host has this folder, so the number of rows may differ between
        // machines.
        if (QFileInfo(rootHome).isDir())
            QTest::addRow("%s: another user's home folder", p)
                << page << 2 << QStringLiteral("admin") << QStringLiteral("~root") << none
                << QString() << word("admin", rootHome, 2, "");
        if (QFileInfo(binHome + QStringLiteral("/sh")).isFile())
            QTest::addRow("%s: file under another user's ~", p)
                << page << 1 << QStringLiteral("shell") << QStringLiteral("~bin/sh") << none
                << QString() << word("shell", binHome + QStringLiteral("/sh"), 1, "");
        // A "~name" that cannot be resolved gets the same warning as a missing file.
        QTest::addRow("%s: a user the system does not know", p)
            << page << 1 << QStringLiteral("report") << QStringLiteral("~nosuchuser4/x") << none
            << QStringLiteral("nofile") << CommandWord();
        QTest::addRow("%s: missing folder", p)
            << page << 2 << QStringLiteral("documents") << QStringLiteral("~/Documents") << none
            << QStringLiteral("nofolder") << CommandWord();
        // The path exists, so this shows that existence alone is not enough for the folder type.
        QTest::addRow("%s: a file is no folder", p)
            << page << 2 << QStringLiteral("documents") << QStringLiteral("~/x") << none
            << QStringLiteral("nofolder") << CommandWord();
        QTest::addRow("%s: missing file", p)
            << page << 1 << QStringLiteral("report") << QStringLiteral("/no/such/file") << none
            << QStringLiteral("nofile") << CommandWord();
        QTest::addRow("%s: empty content", p) << page << 2 << QStringLiteral("folder") << QString()
                                              << none << QStringLiteral("content") << CommandWord();
        // Content is not trimmed: three spaces pass and are stored as three spaces, where the
        // empty string above is refused.
        QTest::addRow("%s: blank content is content", p)
            << page << 0 << QStringLiteral("blank") << QStringLiteral("   ") << none << QString()
            << word("blank", QStringLiteral("   "), 0, "");
        // For a shortcut the keys are the content, so having none gives the same warning as an
        // empty field.
        QTest::addRow("%s: shortcut without keys", p)
            << page << 3 << QStringLiteral("keys") << QString() << none << QStringLiteral("content")
            << CommandWord();
        // The unknown key keeps its place in the stored form as 0: Control and Menu become
        // "17#,#0". The word is accepted all the same.
        QTest::addRow("%s: a key missing from the key table is 0", p)
            << page << 3 << QStringLiteral("menu key") << QString()
            << QList<int>{Qt::Key_Control, Qt::Key_Menu} << QString()
            << word("menu key", page == kAdd ? QString() : QStringLiteral("https://alpha.invalid/"),
                    3, "17#,#0");
    }
    // A new shortcut word has no target; an edited one keeps the word's own.
    QTest::newRow("add: shortcut")
        << kAdd << 3 << QStringLiteral("select all") << QStringLiteral("ignored") << ctrlA
        << QString() << word("select all", QString(), 3, "17#,#65");
    QTest::newRow("edit: shortcut")
        << kEdit << 3 << QStringLiteral("select all") << QStringLiteral("ignored") << ctrlA
        << QString() << word("select all", QStringLiteral("https://alpha.invalid/"), 3, "17#,#65");
}

void TestCommandWords::submit()
{
    QFETCH(int, page);
    QFETCH(int, type);
    QFETCH(QString, keyword);
    QFETCH(QString, content);
    QFETCH(QList<int>, keys);
    QFETCH(QString, warning);
    QFETCH(CommandWord, stored);

    seed({QStringLiteral("alpha")});
    // setEditCommandWord() takes a row of the loaded list, so the load has to come first. Row 0 is
    // alpha, the only word.
    mP->loadUserCommand();
    // The working record last held another word with a target of its own.
    mP->setEditCommandWord(0);
    // Builds the view's method names: "get%1CommandType" becomes getAddCommandType or
    // getEditCommandType.
    const QString prefix = page == kAdd ? QStringLiteral("Add") : QStringLiteral("Edit");
    mView->setAnswer(QStringLiteral("get%1CommandType").arg(prefix), type);
    mView->setAnswer(QStringLiteral("get%1CommandKeyword").arg(prefix), keyword);
    mView->setAnswer(QStringLiteral("get%1CommandContent").arg(prefix), content);
    mView->setShortcutKeys(keys, [this](QList<int> k) { mP->setShortcutKeys(k); });
    // Drops the calls logged so far, so that the warnings counted below come from the submit
    // alone.
    mView->clear();

    const int result =
        page == kAdd ? mP->onAddCommandButtonSumbit() : mP->onEditCommandButtonSumbit();
    const QList<CommandWord> words = storedWords();
    // A refusal must show exactly one warning on the right page, start the timer that clears it,
    // and leave the database as it was.
    if (!warning.isEmpty()) {
        QCOMPARE(result, -1);
        QCOMPARE(mView->argsOf(QStringLiteral("show%1CommandWarning").arg(prefix)),
                 QList<QVariantList>{{warning}});
        QVERIFY(Probe::commandWarningTimer(mP)->isActive());
        QCOMPARE(keywords(words), QStringList{QStringLiteral("alpha")});
        return;
    }
    QCOMPARE(result, 0);
    // Both pages are summed, so a warning shown on the wrong page is caught too.
    QCOMPARE(mView->count(QStringLiteral("showAddCommandWarning"))
                 + mView->count(QStringLiteral("showEditCommandWarning")),
             0);
    // Adding leaves alpha beside the new word; editing replaces it, so one word remains.
    QCOMPARE(words.size(), page == kAdd ? 2 : 1);
    // The newest word comes first, so this is the added word, or on the edit page the single word
    // there is.
    const CommandWord w = words.first();
    QCOMPARE(w.keyword, stored.keyword);
    QCOMPARE(w.target, stored.target);
    QCOMPARE(w.type, stored.type);
    // Key codes are compared for shortcuts only; for the other types the stored value is left
    // unchecked.
    if (stored.type == CommandWord::Shortcut)
        QCOMPARE(w.pro, stored.pro);
}

void TestCommandWords::warningClearsAfterASecond()
{
    // One character is too short for a keyword, so each submit below is refused and shows the
    // warning.
    mView->setAnswer(QStringLiteral("getAddCommandKeyword"), QStringLiteral("x"));
    QCOMPARE(mP->onAddCommandButtonSumbit(), -1);
    // Half the second later (timed from the second warning on, not waited out).
    QTest::qWait(500);
    // Still showing at half time. If the second warning did not restart the timer, the clear would
    // come about 500 ms after it and fail the elapsed check at the end.
    QCOMPARE(mView->count(QStringLiteral("clearCommandWarning")), 0);
    QCOMPARE(mP->onAddCommandButtonSumbit(), -1);  // a second warning starts the second again
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    // The wait is generous for slow machines; the lower bound below is what checks the second.
    QTRY_COMPARE_WITH_TIMEOUT(mView->count(QStringLiteral("clearCommandWarning")), 1,
                              TestTiming::ms(3000));
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(sinceSecond.elapsed() >= 1000 * 0.94,
             qPrintable(QString::number(sinceSecond.elapsed())));
}

void TestCommandWords::shortcutTextForms_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("pro");
    QTest::addColumn<QString>("text");
    // The stored form joins the key codes with "#,#", and the shown text joins the key names with
    // "+".
    QTest::newRow("control and A") << QList<int>{Qt::Key_Control, Qt::Key_A}
                                   << QStringLiteral("17#,#65") << QStringLiteral("Control+A");
    // The modifier is not moved to the front: A, Shift, F5 stays in the order pressed in both
    // forms.
    QTest::newRow("order kept") << QList<int>{Qt::Key_A, Qt::Key_Shift, Qt::Key_F5}
                                << QStringLiteral("65#,#16#,#116") << QStringLiteral("A+Shift+F5");
    // Digits and Win share a Qt key; the first row (main row, left Win) wins.
    QTest::newRow("digit and win") << QList<int>{Qt::Key_Meta, Qt::Key_5}
                                   << QStringLiteral("91#,#53") << QStringLiteral("Win+5");
    // A key outside the table is stored as 0, and 0 has no name, so the text is empty.
    QTest::newRow("unknown key") << QList<int>{Qt::Key_Menu} << QStringLiteral("0") << QString();
    QTest::newRow("nothing") << QList<int>{} << QString() << QString();
}

void TestCommandWords::shortcutTextForms()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, pro);
    QFETCH(QString, text);
    QCOMPARE(mP->buildShortcut(keys), pro);
    QCOMPARE(mP->getShortcutText(pro), text);
    // Goes back from the first name to its Qt key, such as "Win" to Qt::Key_Meta. Rows without
    // keys or without text have no first name to look up.
    if (!keys.isEmpty() && !text.isEmpty())
        QCOMPARE(mP->getKeyCode(text.section(QLatin1Char('+'), 0, 0)), keys.first());
    // Split at "#,#" this gives 17, x, an empty piece and 65; the two pieces that are no codes are
    // skipped without leaving a stray "+".
    QCOMPARE(mP->getShortcutText(QStringLiteral("17#,#x#,##,#65")), QStringLiteral("Control+A"));
}

void TestCommandWords::deleteSelected_data()
{
    // One entry per selected cell, not per row, so a fully selected row appears once for each of
    // its cells.
    QTest::addColumn<QList<int>>("itemRows");
    QTest::addColumn<QStringList>("left");
    // Rows show the seed newest first: 0 echo, 1 delta, 2 charlie, 3 bravo, 4 alpha.
    QTest::newRow("one row") << QList<int>{1, 1, 1}
                             << QStringList{QStringLiteral("echo"), QStringLiteral("charlie"),
                                            QStringLiteral("bravo"), QStringLiteral("alpha")};
    // Repeats of a row are not next to each other here, yet bravo and echo must each be deleted
    // once and no other word with them.
    QTest::newRow("items of two rows interleaved")
        << QList<int>{3, 0, 3, 0, 3, 0}
        << QStringList{QStringLiteral("delta"), QStringLiteral("charlie"), QStringLiteral("alpha")};
    QTest::newRow("rows bottom up")
        << QList<int>{4, 4, 4, 2, 2, 2}
        << QStringList{QStringLiteral("echo"), QStringLiteral("delta"), QStringLiteral("bravo")};
    QTest::newRow("single cells of two rows")
        << QList<int>{2, 3}
        << QStringList{QStringLiteral("echo"), QStringLiteral("delta"), QStringLiteral("alpha")};
    // Only row 1, delta, has a word behind it; rows 7 and 11 lie past the five words.
    QTest::newRow("padding rows are left out")
        << QList<int>{1, 1, 1, 7, 7, 7, 11, 11, 11}
        << QStringList{QStringLiteral("echo"), QStringLiteral("charlie"), QStringLiteral("bravo"),
                       QStringLiteral("alpha")};
    QTest::newRow("padding only") << QList<int>{8, 8, 8}
                                  << QStringList{QStringLiteral("echo"), QStringLiteral("delta"),
                                                 QStringLiteral("charlie"), QStringLiteral("bravo"),
                                                 QStringLiteral("alpha")};
    // The cells come column by column, so every row turns up again after all the others.
    QTest::newRow("every word") << QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4}
                                << QStringList{};
}

void TestCommandWords::deleteSelected()
{
    QFETCH(QList<int>, itemRows);
    QFETCH(QStringList, left);
    seed(kSeed);
    mP->loadUserCommand();
    // Set after the load, because the selected rows refer to the list as it was loaded.
    mView->setSelectedCommandRows(itemRows);
    // Made after the first load, so the single signal expected below is the reload that follows
    // the deletion.
    QSignalSpy toVoiceInput(mP, &CommandWordPresenter::signalLoadUserCommandWord);
    mView->clear();

    mP->onButtonDeleteCommand();
    QCOMPARE(keywords(storedWords()), left);
    // The table and the voice input are loaded again, also when nothing is left.
    QCOMPARE(toVoiceInput.count(), 1);
    // The database, the words sent to the voice input and the presenter's own list must all agree
    // after the deletion.
    QCOMPARE(keywords(toVoiceInput.at(0).at(0).value<QList<CommandWord>>()), left);
    QCOMPARE(keywords(mP->getCommandWordList()), left);
}

void TestCommandWords::deleteAsksFirst()
{
    seed(kSeed);
    mP->loadUserCommand();
    mView->clear();
    // Nothing selected: no question.
    mP->onButtonDeleteCommand();
    QCOMPARE(mView->count(QStringLiteral("showDeletePopupView")), 0);
    // Not confirmed: nothing deleted.
    mView->setSelectedCommandRows({0, 0, 0});
    // Overrides the confirmation that init() set.
    mView->setAnswer(QStringLiteral("showDeletePopupView"), false);
    mP->onButtonDeleteCommand();
    // The count is over both attempts: none from the empty selection and one from this.
    QCOMPARE(mView->count(QStringLiteral("showDeletePopupView")), 1);
    QCOMPARE(storedWords().size(), kSeed.size());
}

// After an edit the list is loaded again (the database's change notice):
// only the edited row is set, and neither load logs a line per word.
void TestCommandWords::editSetsItsRowAlone()
{
    seed(kSeed);
    // Starts after seed() and before the first load, so it holds the summary lines of both loads
    // but nothing logged while seeding.
    LogCapture log;
    mP->loadUserCommand();
    QCOMPARE(mView->count(QStringLiteral("setCommandTableItem")), kSeed.size());
    // Row 2 is charlie, in the middle, so an edit that set the first or last row instead would be
    // noticed.
    mP->setEditCommandWord(2);
    mView->setAnswer(QStringLiteral("getEditCommandType"), 0);
    mView->setAnswer(QStringLiteral("getEditCommandKeyword"), QStringLiteral("changed"));
    mView->setAnswer(QStringLiteral("getEditCommandContent"),
                     QStringLiteral("https://changed.invalid/"));
    QCOMPARE(mP->onEditCommandButtonSumbit(), 0);
    // Forgets the five rows set by the first load, so only the second load is counted.
    mView->clear();
    mP->loadUserCommand();
    // The table must not be cleared here: the four unchanged rows are not set again and would stay
    // blank.
    QCOMPARE(mView->count(QStringLiteral("clearCommandTable")), 0);
    const QList<QVariantList> items = mView->argsOf(QStringLiteral("setCommandTableItem"));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().at(0).toInt(), 2);
    QCOMPARE(items.first().at(1).value<CommandWord>().keyword, QStringLiteral("changed"));
    QCOMPARE(log.lines().filter(QStringLiteral("command words: 5, rows set: ")),
             (QStringList{QStringLiteral("command words: 5, rows set: 5"),
                          QStringLiteral("command words: 5, rows set: 1")}));
    QVERIFY(log.lines().filter(QStringLiteral("cw.keyword: ")).isEmpty());
    // The stored word's own lines, not those of the whole table.
    QCOMPARE(log.lines().filter(QRegularExpression(QStringLiteral("^keyword"))).size(), 1);
}

// The edit page opened on a row without a word rewrites nothing, not even
// the word edited before.
void TestCommandWords::editOfPaddingRowChangesNothing()
{
    seed({QStringLiteral("alpha"), QStringLiteral("bravo")});
    mP->loadUserCommand();
    // Selects alpha first, so that a record left over from it would show up as a changed word at
    // the end.
    mP->setEditCommandWord(1);
    // Row 6 is past the two words. The working record must fall back to id 0, which marks that no
    // stored word is being edited.
    mP->setEditCommandWord(6);
    QCOMPARE(Probe::editCommandWord(mP).id, 0);
    mView->setAnswer(QStringLiteral("getEditCommandType"), 0);
    mView->setAnswer(QStringLiteral("getEditCommandKeyword"), QStringLiteral("changed"));
    mView->setAnswer(QStringLiteral("getEditCommandContent"),
                     QStringLiteral("https://changed.invalid/"));
    // The input itself is valid, so the refusal can only come from the missing word.
    QCOMPARE(mP->onEditCommandButtonSumbit(), -1);
    QCOMPARE(keywords(storedWords()),
             (QStringList{QStringLiteral("bravo"), QStringLiteral("alpha")}));
}

void TestCommandWords::pickers_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("filled");  // the view call, empty for none
    for (bool folder : {false, true}) {
        const char *what = folder ? "folder" : "file";
        QTest::addRow("%s on the add page", what)
            << folder << kAdd << QStringLiteral("/p") << QStringLiteral("setAddCommandContent");
        QTest::addRow("%s on the edit page", what)
            << folder << kEdit << QStringLiteral("/p") << QStringLiteral("setEditCommandContent");
        // The picker still opens on the list page, but its answer goes to neither content field.
        QTest::addRow("%s on the list page", what)
            << folder << 3 << QStringLiteral("/p") << QString();
        // Uses the add page, where a path would be filled in, so the missing call is due to the
        // empty answer.
        QTest::addRow("%s cancelled", what) << folder << kAdd << QString() << QString();
    }
}

void TestCommandWords::pickers()
{
    QFETCH(bool, folder);
    QFETCH(int, page);
    QFETCH(QString, answer);
    QFETCH(QString, filled);
    ScriptedPicker picker;
    picker.answer = answer;
    mP->setPathPicker(&picker);
    mView->setAnswer(QStringLiteral("getCurrentPage"), page);
    if (folder)
        mP->selectFolder();
    else
        mP->selectFile();
    QCOMPARE(picker.asked.size(), 1);
    const QString asked = picker.asked.first();
    QCOMPARE(asked.section(QLatin1Char('|'), 0, 0), folder ? QStringLiteral("Please Select folder")
                                                           : QStringLiteral("Please Select file"));
    if (!folder) {
        // Every file is listed: programs have no dot in their names.
        const QString filter = asked.section(QLatin1Char('|'), 1);
        // A pattern such as "*.*" would fail on "mousepad", since QDir::match() wants the dot
        // literally.
        for (const char *name : {"mousepad", "notes.txt", "archive.tar.gz"})
            QVERIFY2(QDir::match(filter, QLatin1String(name)), name);
    }
    // Counts both pages together, so filling the wrong page, or both, fails as well.
    const int fills = mView->count(QStringLiteral("setAddCommandContent"))
                      + mView->count(QStringLiteral("setEditCommandContent"));
    QCOMPARE(fills, filled.isEmpty() ? 0 : 1);
    if (!filled.isEmpty())
        QCOMPARE(mView->lastArgs(filled), QVariantList{answer});
    // The picker is a local, while the presenter lives on until cleanup() and must not keep a
    // pointer to it.
    mP->setPathPicker(nullptr);
}

// The window calls the main controller by the names it always had; each
// reaches the command-word presenter, and the words reach the voice input.
void TestCommandWords::mainControllerHandsOn()
{
    seed({QStringLiteral("alpha"), QStringLiteral("bravo")});
    FakeMainWindowView view;
    view.setAnswer(QStringLiteral("getCommandTableMinRowCount"), 12);
    // Declared after the view, so it is destroyed before the view it uses.
    MainWindowPresenter main(&view);
    // Stopped before the log is cleared, so that periodic work does not add calls to those counted
    // below.
    MainWindowPresenterProbe::stopTick(&main);
    view.clear();
    // Listens to the main controller's own signal, so the count shows that the words are passed on
    // from the command-word presenter.
    QSignalSpy toVoiceInput(&main, &MainWindowPresenter::signalLoadUserCommandWord);
    main.loadUserCommand();
    QCOMPARE(toVoiceInput.count(), 1);
    QCOMPARE(keywords(toVoiceInput.at(0).at(0).value<QList<CommandWord>>()),
             (QStringList{QStringLiteral("bravo"), QStringLiteral("alpha")}));
    QCOMPARE(view.count(QStringLiteral("setCommandTableItem")), 2);
    QCOMPARE(keywords(main.getCommandWordList()),
             (QStringList{QStringLiteral("bravo"), QStringLiteral("alpha")}));

    // Row 1 is alpha. The edited word keeps its place, so the stored order afterwards is bravo,
    // changed.
    main.setEditCommandWord(1);
    view.setAnswer(QStringLiteral("getEditCommandType"), 0);
    view.setAnswer(QStringLiteral("getEditCommandKeyword"), QStringLiteral("changed"));
    view.setAnswer(QStringLiteral("getEditCommandContent"),
                   QStringLiteral("https://changed.invalid/"));
    QCOMPARE(main.onEditCommandButtonSumbit(), 0);
    QCOMPARE(keywords(storedWords()),
             (QStringList{QStringLiteral("bravo"), QStringLiteral("changed")}));
    view.setAnswer(QStringLiteral("getAddCommandKeyword"), QStringLiteral("x"));
    QCOMPARE(main.onAddCommandButtonSumbit(), -1);
    QCOMPARE(view.argsOf(QStringLiteral("showAddCommandWarning")),
             QList<QVariantList>{{QStringLiteral("Command")}});
    // Goes through both conversions: the keys become "17#,#65", and that becomes the text.
    QCOMPARE(main.getShortcutText(main.buildShortcut({Qt::Key_Control, Qt::Key_A})),
             QStringLiteral("Control+A"));
    QCOMPARE(main.getKeyCode(QStringLiteral("A")), int(Qt::Key_A));
    QCOMPARE(main.getVirtualKey(Qt::Key_A), 65);

    // Row 0 is bravo, so the word edited above is the one that remains.
    view.setSelectedCommandRows({0, 0, 0});
    view.setAnswer(QStringLiteral("showDeletePopupView"), true);
    main.onButtonDeleteCommand();
    QCOMPARE(keywords(storedWords()), QStringList{QStringLiteral("changed")});
    // One signal from the load at the start and one from the reload after the deletion; the edit
    // and the refused add send none.
    QCOMPARE(toVoiceInput.count(), 2);

    ScriptedPicker picker;
    picker.answer = QStringLiteral("/p");
    main.setPathPicker(&picker);
    view.setAnswer(QStringLiteral("getCurrentPage"), kAdd);
    main.selectFile();
    // The add page is current for both pickers, so each fills the same content field once.
    main.selectFolder();
    QCOMPARE(picker.asked.size(), 2);
    QCOMPARE(view.count(QStringLiteral("setAddCommandContent")), 2);
    // The picker was declared after the controller and is destroyed first, so the pointer has to
    // be taken back before the scope ends.
    main.setPathPicker(nullptr);
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in
// this source file; without it the meta-object code would be missing at link time.
VOXMIRA_TEST_MAIN(TestCommandWords)
#include "tst_commandwords.moc"
