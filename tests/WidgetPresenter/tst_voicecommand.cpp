/*
 * Feeds recognised sentences into the voice command chain and checks what comes out: bar texts,
 * key strokes, opened addresses, started programs and requests to the parsing service. A typical
 * test takes a row from its _data function, sets the service's reply, builds a fresh presenter,
 * calls speak() and compares what the recorders in mRig and mShell hold. These recorders are
 * shared by the whole class, so init() and speak() empty them, and a test that speaks twice has to
 * know which of them keep their content. The last test hands text straight to
 * VoiceCommandPresenter, with no voice input in between.
 */
#include "PresenterRig.h"

#include "DesktopTree.h"
#include "FastIntervals.h"
#include "Http/HttpManager.h"
#include "LogCapture.h"
#include "Platform/Registry.h"
#include "Platform/ShellJournal.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/Intervals.h"
#include "Utils/LanguageTables.h"
#include "Utils/OfficeUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/RegeditManager.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/TypingQueue.h"
#include "WidgetPresenter/VoiceCommandPresenter.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>

#include <optional>

// Qt Test stores a column's values as QVariant, so FakeReply has to be a known metatype before
// parsingFallsBack_data() can use it as a column type.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// The presenter's timers run faster; a click's release from the receiver
// must still land inside its check.
constexpr double kFast = 0.3;

// Replies are set and requests are counted under this path, so a request to another path would not
// show up in the counts below.
const QString kParsingPath = QStringLiteral("/DravelVoxmiraV2EN/semanticParsing/semanticParsing");

QByteArray intentReply(const QJsonObject &data)
{
    QJsonObject reply{{QStringLiteral("code"), 1},
                      {QStringLiteral("msg"), QStringLiteral("ok")},
                      {QStringLiteral("data"), data}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// An intent as the service sends it: "category model isSearch" plus the texts.
QJsonObject intent(int category, int model, int isSearch, const QString &website = QString(),
                   const QString &searchUrl = QString(), const QString &searchWord = QString(),
                   int enableUrl = 0, int saveService = 0)
{
    // The argument order differs from the field order: enableUrl and saveService come last because
    // few rows set them. intent(5, 1, 0, site, search, QString(), 0, 1) is category 5, model 1, no
    // search, and asks for the addresses to be saved as a habit.
    return QJsonObject{{QStringLiteral("structure"), QStringLiteral("s")},
                       {QStringLiteral("serviceCategory"), category},
                       {QStringLiteral("serviceModel"), model},
                       {QStringLiteral("saveService"), saveService},
                       {QStringLiteral("isSearch"), isSearch},
                       {QStringLiteral("enableUrl"), enableUrl},
                       {QStringLiteral("website"), website},
                       {QStringLiteral("searchUrl"), searchUrl},
                       {QStringLiteral("searchWord"), searchWord},
                       {QStringLiteral("hintContent"), QString()}};
}

// Finds the index that the recognitionLanguage preference expects. Rows whose engine is 0 are
// passed over even when the short code matches, and the first match wins; -1 means that no row
// fits, so a caller must not use the result as an index unchecked.
int rowOf(const QString &shortCode)
{
    for (int i = 0; i < SpeechLanguageCount; ++i) {
        // Both conditions belong in one test: a matching row without an engine must not end the
        // search, as a later row may carry the same code with an engine.
        if (SpeechLanguages[i].shortCode == shortCode && SpeechLanguages[i].engine != 0)
            return i;
    }
    return -1;
}

QString encoded(const QString &address)
{
    // Encodes a whole address, not a single value. Blanks and CJK characters become percent codes,
    // while # and & keep their meaning as separators, so it gives the expected address only for
    // words without such signs.
    return QString::fromLatin1(QUrl(address, QUrl::TolerantMode).toEncoded());
}

}  // namespace

// Qt Test runs a slot once for each row of its _data partner and calls init() and cleanup() around
// every such run. A row therefore gets its own presenter, while the engine, the rig and the shell
// recorder live as long as the suite.
class TestVoiceCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtInPhrases_data();
    void builtInPhrases();
    void officeRows_data();
    void officeRows();
    void userWords_data();
    void userWords();
    void contentWordTypedWhenBarHides();
    void desktopAsksTheWindowManager();
    void drives_data();
    void drives();
    void openFailureIsTold_data();
    void openFailureIsTold();

    void parsingRequest();
    void intents_data();
    void intents();
    void onlyWhatTheMenuOffers_data();
    void onlyWhatTheMenuOffers();
    void modelTwoSwitchesTopic();
    void parsingFallsBack_data();
    void parsingFallsBack();
    void lateAnswerIsDropped();
    void languagesWithoutParsing_data();
    void languagesWithoutParsing();
    void defaultSearch_data();
    void defaultSearch();
    void barHidesAfterCommand_data();
    void barHidesAfterCommand();
    void commandKey_data();
    void commandKey();
    void presenterOnItsOwn_data();
    void presenterOnItsOwn();

private:
    // Speaks text as one final result and ends the command; the chain runs.
    void speak(const QString &text);
    // The key and mouse events in the journal as readable lines, such as "key 0x08 down". speak()
    // empties the journal, so after it the list covers what the ending command sent.
    QStringList keys() const;
    // The view's actions since the command ended, without the meter, the
    // microphone image and the bar showing the final text once more.
    QStringList chainActions(const QString &spoken) const;

    PresenterRig mRig;
    // Held as an optional so that init() can put the shortened intervals in place for a run and
    // cleanup() can take them away again.
    std::optional<FastIntervals> mFast;
    // The singleton returned by getInstance(); this class does not own it and must not delete it.
    ZevazovivWSSpeech *mEngine = nullptr;
    // Records opens and starts instead of carrying them out. Its lists grow until clear() is
    // called, and speak() does not call it, so several commands in one test add up.
    JournalShell mShell;
    // What the shell was asked to open: addresses as they go out, paths as
    // "path " and the path.
    QStringList opened() const
    {
        QStringList out;
        // The "path " prefix keeps the two kinds of open apart: a file opened by mistake as an
        // address would have the same target but fail the comparison.
        for (const JournalShell::Open &open : mShell.opens())
            out << (open.address ? open.target : QStringLiteral("path ") + open.target);
        return out;
    }
};

// Runs once ahead of the tests. Connecting is awaited here so that the 3000 ms which speak()
// grants for signalBegin need not cover it as well. The shell recorder is installed last, and from
// then on opens and starts land in mShell.
void TestVoiceCommand::initTestCase()
{
    QVERIFY(mRig.setUp());
    mEngine = ZevazovivWSSpeech::getInstance();
    mEngine->onMouseActiveState(true);
    QTRY_COMPARE(mEngine->socketState(), QAbstractSocket::ConnectedState);
    Shell::setInstanceForTest(&mShell);
}

// Puts the shared state back to a known start for every row. The order matters little here, but
// each item does: several tests change the reply or the time-out, and the counts compared later
// assume lists that start empty.
void TestVoiceCommand::init()
{
    mFast.emplace(kFast);
    // An empty transcript keeps the speech server from adding words of its own; the text of a
    // command comes from the signal that speak() emits. commandKey() sets a transcript instead, as
    // it does not use speak().
    mRig.ws->setTranscript({}, QString());
    mRig.http.clearRequests();
    mRig.http.setReply(kParsingPath, FakeReply::json("{\"code\":0,\"msg\":\"no\"}"));
    // parsingFallsBack() and lateAnswerIsDropped() shorten this time-out on a shared object, so it
    // has to be set back for the tests that follow.
    HttpManager::getInstance()->setTimeout(5000);
    mShell.clear();
}

void TestVoiceCommand::cleanup()
{
    // The presenter goes while the shortened intervals are still in place; only then are they
    // lifted. Keep this order when adding to the clean-up.
    mRig.dropPresenter();
    mFast.reset();
}

// Runs one recognition from start to end: wait until it has begun, hand in the text, forget what
// was recorded so far, then stop and wait for the end. The return means that the recognition has
// ended, not that the command has finished: an answer of the parsing service may still be on its
// way, which is why callers use QTRY checks.
void TestVoiceCommand::speak(const QString &text)
{
    // The spy is made before the call it watches, as a signal sent during startVoiceCommand()
    // would otherwise be missed. The same holds for the spy on signalEnd below.
    QSignalSpy begin(mEngine, &ZevazovivWSSpeech::signalBegin);
    mRig.presenter->startVoiceCommand();
    QVERIFY(begin.wait(3000));
    // Emitting the engine's own signal stands in for a result from the server, so the presenter
    // takes the text by the same connection as in use.
    emit mEngine->signalResult(text);
    // Clearing comes after the result and before the stop. What the bar did while listening is
    // dropped, and what the command chain does from here on is kept. The shell recorder is left
    // alone.
    mRig.view->clear();
    mRig.journal.clear();
    QSignalSpy end(mEngine, &ZevazovivWSSpeech::signalEnd);
    mRig.presenter->stopVoiceCommand();
    QVERIFY(end.wait(TestTiming::ms(10000)));
}

QStringList TestVoiceCommand::chainActions(const QString &spoken) const
{
    // The negative lookahead drops entries that begin with updateVolume or setMicImage. Their
    // number depends on timing, so an exact list could not be compared with them in it.
    QStringList out = mRig.view->actions().filter(
        QRegularExpression(QStringLiteral("^(?!updateVolume|setMicImage)")));
    // Only a first entry that repeats the spoken text exactly, punctuation included, is removed.
    // The same text later in the list stays, so a command that wrongly shows it again is still
    // noticed.
    if (!out.isEmpty()
        && out.first() == QStringLiteral("setInputText(") + spoken + QLatin1Char(')'))
        out.removeFirst();
    return out;
}

QStringList TestVoiceCommand::keys() const
{
    return mRig.journal.describe();
}

// ---------------------------------------------------------------------------
// Built-in phrases and command words

void TestVoiceCommand::builtInPhrases_data()
{
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QStringList>("actions");  // view actions, no queries
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("parsed");  // went on to semantic parsing

    const QStringList none;
    // Drive C is the root folder unless the settings say otherwise.
    QTest::newRow("drive C, full stop dropped")
        << QStringLiteral("打开C盘。") << QStringList{"setInputText(正在打开c盘...)"} << none
        << QStringLiteral("path /") << false;
    // A trailing full stop is removed before matching, a trailing blank is not: "打开C盘 " misses the
    // drive phrase, goes on to parsing, and is quoted in the bar with its blank.
    QTest::newRow("drive C with a trailing blank")
        << QStringLiteral("打开C盘 ")
        << QStringList{"setInputText(\"打开C盘 \" :I didn't understand you.)"} << none << QString()
        << true;
    // J is no built-in drive phrase, so the sentence is sent to parsing. The next row is the
    // contrast: Z is a drive phrase, so it stays here and reports a missing drive instead.
    QTest::newRow("drive J has no row")
        << QStringLiteral("打开J盘")
        << QStringList{"setInputText(\"打开J盘\" :I didn't understand you.)"} << none << QString()
        << true;
    QTest::newRow("drive Z, not set")
        << QStringLiteral("Z盘")
        << QStringList{"setInputText(正在打开Z盘...)", "setInputText(Drive Z does not exist)"}
        << none << QString() << false;
    // The window manager is asked (desktopAsksTheWindowManager); no key.
    QTest::newRow("desktop") << QStringLiteral("桌面")
                             << QStringList{"setInputText(正在返回桌面...)"} << none << QString()
                             << false;
    // The order of the four events is part of the check: the second key goes down and up while the
    // first is held, which is what makes it a combination.
    QTest::newRow("select all") << QStringLiteral("全选文字。")
                                << QStringList{"setInputText(正在全选...)"}
                                << QStringList{"key 0xA2 down", "key 0x41 down", "key 0x41 up",
                                               "key 0xA2 up"}
                                << QString() << false;
    QTest::newRow("delete text") << QStringLiteral("删除")
                                 << QStringList{"setInputText(正在删除...)"}
                                 << QStringList{"key 0x08 down", "key 0x08 up"} << QString()
                                 << false;
    QTest::newRow("delete file") << QStringLiteral("删除文件")
                                 << QStringList{"setInputText(正在删除文件...)"}
                                 << QStringList{"key 0x2E down", "key 0x2E up"} << QString()
                                 << false;
    QTest::newRow("mouse resolution")
        << QStringLiteral("鼠标分辨率") << QStringList{"showMainView(3)"} << none << QString()
        << false;
    QTest::newRow("manual") << QStringLiteral("设备说明书") << QStringList{"showExplainView"}
                            << none << QString() << false;
    QTest::newRow("power phrase does nothing more")
        << QStringLiteral("关机") << QStringList{"showSystemOperation(0)"} << none << QString()
        << false;
    QTest::newRow("lock") << QStringLiteral("锁定电脑") << QStringList{"showSystemOperation(4)"}
                          << none << QString() << false;
    // These two rows belong together. "好。" is down to one character only after its full stop is
    // removed, and the bar is cleared without a message; "好" alone is answered with "It's too
    // short!" and hides the bar at once. Neither reaches the parsing service.
    QTest::newRow("one character after the signs go")
        << QStringLiteral("好。")
        << QStringList{"setInputText()", "setInputFrameStyle(1)", "showFace(1)"} << none
        << QString() << false;
    QTest::newRow("one character")
        << QStringLiteral("好") << QStringList{"setInputText(\"好\":It's too short!)", "toHide"}
        << none << QString() << false;
}

void TestVoiceCommand::builtInPhrases()
{
    QFETCH(QString, spoken);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, keys);
    QFETCH(QString, url);
    QFETCH(bool, parsed);
    mRig.newPresenter();
    speak(spoken);
    // This compares the whole list, so it has to match before the bar's delayed toHide is added,
    // as happens 2000 scaled milliseconds after a phrase such as "桌面". Rows whose list names
    // toHide hide the bar directly.
    QTRY_COMPARE(chainActions(spoken), actions);
    // The fetched variable hides the method of the same name, hence the explicit this.
    QCOMPARE(this->keys(), keys);
    QCOMPARE(opened(), url.isEmpty() ? QStringList() : QStringList{url});
    // Counts from zero because init() cleared the requests. By now the bar shows its final text,
    // so a row that went on to parsing has had its answer already.
    QCOMPARE(mRig.http.requestsTo(kParsingPath).size(), parsed ? 1 : 0);
}

// Shows which wins when an Office phrase and a user's command word share a keyword. The Office
// phrase "word" is matched with its case, so "Word" passes it and reaches the command word, whose
// keyword ignores case. Without the suite the Office phrase does not apply either.
void TestVoiceCommand::officeRows_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("started");  // the shell's start, or the command word's address
    QTest::newRow("word processor")
        << true << QStringLiteral("word") << QStringLiteral("WINWORD.EXE");
    QTest::newRow("capital Word is a command word")
        << true << QStringLiteral("Word") << QStringLiteral("https://word.test/");
    QTest::newRow("no suite: the command word")
        << false << QStringLiteral("打开word") << QStringLiteral("https://open-word.test/");
}

void TestVoiceCommand::officeRows()
{
    QFETCH(bool, installed);
    QFETCH(QString, spoken);
    QFETCH(QString, started);
    // Starts from an empty machine hive, so the "no suite" row finds no program left by an earlier
    // row, one that ended early included.
    QFile::remove(Registry::hiveFile(QStringLiteral("HKEY_LOCAL_MACHINE")));
    if (installed) {
        Registry registry(OfficeUtils::appPathsKey() + QStringLiteral("WINWORD.EXE"));
        registry.setValue(QStringLiteral("."), QStringLiteral("C:\\Office\\WINWORD.EXE"));
        registry.setValue(QStringLiteral("Path"), QStringLiteral("C:\\Office\\"));
        // The entries have to be written out before refresh() looks for the suite.
        QVERIFY(registry.sync());
    }
    // OfficeUtils is a shared instance that keeps its findings, so a change of the registry counts
    // only after refresh(). The check after it makes sure that the row tests the state it names.
    OfficeUtils::getInstance()->refresh();
    QCOMPARE(OfficeUtils::getInstance()->hasOffice(), installed);
    mRig.newPresenter();
    // The type is left at its default, which opens the target as a web address, as the "https"
    // rows rely on.
    CommandWord word;
    word.keyword = QStringLiteral("word");
    word.target = QStringLiteral("https://word.test/");
    CommandWord open;
    open.keyword = QStringLiteral("打开word");
    open.target = QStringLiteral("https://open-word.test/");
    mRig.presenter->onGetUserCommandWord({word, open});
    speak(spoken);
    // One column serves two results: a value that begins with "https" is an address to open,
    // another one is the end of the started program's path. Either way the other list must stay
    // empty, so a sentence that did both would fail.
    if (started.startsWith(QLatin1String("https"))) {
        QCOMPARE(opened(), QStringList{started});
        QVERIFY(mShell.starts().isEmpty());
    } else {
        QCOMPARE(mShell.starts().size(), 1);
        QVERIFY2(mShell.starts().first().file.endsWith(started),
                 qPrintable(mShell.starts().first().file));
        QVERIFY(opened().isEmpty());
    }
    // Takes the suite away again for the tests that follow, and refresh() makes the shared
    // instance forget it.
    QFile::remove(Registry::hiveFile(QStringLiteral("HKEY_LOCAL_MACHINE")));
    OfficeUtils::getInstance()->refresh();
}

void TestVoiceCommand::userWords_data()
{
    QTest::addColumn<QList<CommandWord>>("words");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("parsed");

    // Builds a command word. The type selects the action: 0 opens a web site, 1 a file, 2 a
    // folder, 3 presses a shortcut taken from pro, and 4 keeps the target as text to type. Another
    // value has no action, as the row with type 7 shows.
    const auto word = [](const QString &keyword, int type, const QString &target,
                         const QString &pro = QString()) {
        CommandWord w;
        w.keyword = keyword;
        w.type = type;
        w.target = target;
        w.pro = pro;
        return w;
    };
    const QStringList none;
    QTest::newRow("web site, keyword case ignored")
        << QList<CommandWord>{word(QStringLiteral("Open Mail"), 0,
                                   QStringLiteral("https://mail.test/in?x=1"))}
        << QStringLiteral("open mail") << QStringList{"setInputText(正在打开网站)"} << none
        << QStringLiteral("https://mail.test/in?x=1") << false;
    QTest::newRow("web site written without a scheme")
        << QList<CommandWord>{word(QStringLiteral("site"), 0, QStringLiteral("www.example.com"))}
        << QStringLiteral("site") << QStringList{"setInputText(正在打开网站)"} << none
        << QStringLiteral("http://www.example.com") << false;
    // The keyword is "report" and the sentence "report。", so the match is made on the text after
    // its punctuation is removed.
    QTest::newRow("file") << QList<CommandWord>{word(QStringLiteral("report"), 1,
                                                     QStringLiteral("C:/docs/r.txt"))}
                          << QStringLiteral("report。")
                          << QStringList{"setInputText(正在打开文件...)"} << none
                          << QStringLiteral("path C:/docs/r.txt") << false;
    QTest::newRow("folder") << QList<CommandWord>{word(QStringLiteral("docs"), 2,
                                                       QStringLiteral("C:/docs"))}
                            << QStringLiteral("docs")
                            << QStringList{"setInputText(正在打开文件夹...)"} << none
                            << QStringLiteral("path C:/docs") << false;
    // Characters that mean something in an address stay part of the name.
    QTest::newRow("file whose name holds # ? and %25")
        << QList<CommandWord>{word(QStringLiteral("notes"), 1,
                                   QStringLiteral("/home/ann/a#1?x 100%25.txt"))}
        << QStringLiteral("notes") << QStringList{"setInputText(正在打开文件...)"} << none
        << QStringLiteral("path /home/ann/a#1?x 100%25.txt") << false;
    QTest::newRow("folder whose name holds #")
        << QList<CommandWord>{word(QStringLiteral("music"), 2, QStringLiteral("/srv/C# tunes"))}
        << QStringLiteral("music") << QStringList{"setInputText(正在打开文件夹...)"} << none
        << QStringLiteral("path /srv/C# tunes") << false;
    // The parts of pro are decimal key codes joined by "#,#": 17, 16 and 83 are 0x11, 0x10 and
    // 0x53. Releasing in reverse keeps the first keys held for as long as the last one is down.
    // The bar shows no text for a shortcut.
    QTest::newRow("shortcut pressed in order, released in reverse")
        << QList<CommandWord>{word(QStringLiteral("save as"), 3, QString(),
                                   QStringLiteral("17#,#16#,#83"))}
        << QStringLiteral("save as") << none
        << QStringList{"key 0x11 down", "key 0x10 down", "key 0x53 down",
                       "key 0x53 up",   "key 0x10 up",   "key 0x11 up"}
        << QString() << false;
    // A part that is no number counts as 0, and a larger code is cut to its low byte: 273 is
    // 0x111, which leaves 0x11. The shortcut is still pressed, with both keys in order.
    QTest::newRow("shortcut part that is no number, code above 255")
        << QList<CommandWord>{word(QStringLiteral("odd keys"), 3, QString(),
                                   QStringLiteral("x#,#273"))}
        << QStringLiteral("odd keys") << none
        << QStringList{"key 0x00 down", "key 0x11 down", "key 0x11 up", "key 0x00 up"} << QString()
        << false;
    // The text is shown in the bar, but no key is sent yet; it is typed when
    // outputCommandContent() is called (see contentWordTypedWhenBarHides).
    QTest::newRow("content") << QList<CommandWord>{word(QStringLiteral("sign"), 4,
                                                        QStringLiteral("Best, Ann"))}
                             << QStringLiteral("sign") << QStringList{"setInputText(Best, Ann)"}
                             << none << QString() << false;
    QTest::newRow("first of two equal keywords")
        << QList<CommandWord>{word(QStringLiteral("news"), 0, QStringLiteral("https://one.test/")),
                              word(QStringLiteral("news"), 0, QStringLiteral("https://two.test/"))}
        << QStringLiteral("news") << QStringList{"setInputText(正在打开网站)"} << none
        << QStringLiteral("https://one.test/") << false;
    // A matching keyword is not enough: with a type that has no action the search for a command
    // goes on, and the sentence reaches the parsing service.
    QTest::newRow("unknown type goes on to parsing")
        << QList<CommandWord>{word(QStringLiteral("strange"), 7, QStringLiteral("https://x.test/"))}
        << QStringLiteral("strange")
        << QStringList{"setInputText(\"strange\" :I didn't understand you.)"} << none << QString()
        << true;
    // Commas are removed from the spoken text but not from the keyword, so "ab" is compared with
    // "a,b". The bar quotes the text without its comma.
    QTest::newRow("keyword with a comma never matches")
        << QList<CommandWord>{word(QStringLiteral("a,b"), 0, QStringLiteral("https://x.test/"))}
        << QStringLiteral("a,b") << QStringList{"setInputText(\"ab\" :I didn't understand you.)"}
        << none << QString() << true;
}

void TestVoiceCommand::userWords()
{
    QFETCH(QList<CommandWord>, words);
    QFETCH(QString, spoken);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, keys);
    QFETCH(QString, url);
    QFETCH(bool, parsed);
    mRig.newPresenter();
    // The words are handed over after the presenter is built, since each new presenter starts
    // without the ones of an earlier row.
    mRig.presenter->onGetUserCommandWord(words);
    speak(spoken);
    QTRY_COMPARE(chainActions(spoken), actions);
    QCOMPARE(this->keys(), keys);
    QCOMPARE(opened(), url.isEmpty() ? QStringList() : QStringList{url});
    QCOMPARE(mRig.http.requestsTo(kParsingPath).size(), parsed ? 1 : 0);
}

void TestVoiceCommand::desktopAsksTheWindowManager()
{
    mRig.newPresenter();
    // The rig's counter runs on through the whole suite, so the test compares it with its value
    // just before the command.
    const int asked = mRig.desktop.desktopShown;
    speak(QStringLiteral("桌面"));
    QTRY_COMPARE(mRig.desktop.desktopShown, asked + 1);
    QVERIFY(keys().isEmpty());
}

// A drive is a folder of this system by the settings' group "drives".
void TestVoiceCommand::drives_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("folder");  // relative to the data root; empty: not set
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("D set to a folder") << "D"
                                       << "media/usb" << true << QStringLiteral("打开D盘")
                                       << QStringList{"setInputText(正在打开D盘...)"};
    // A setting for C takes the place of the root folder that builtInPhrases() expects without
    // one. The sentence has a small "c" and no "打开", and still finds the setting under "C".
    QTest::newRow("C set elsewhere") << "C"
                                     << "c-drive" << true << QStringLiteral("c盘")
                                     << QStringList{"setInputText(正在打开c盘...)"};
    // The folder is set but not created. The bar announces the opening first and then says that
    // the drive does not exist, just as for a drive that is not set at all.
    QTest::newRow("set to a folder that is not there")
        << "E"
        << "gone" << false << QStringLiteral("E盘")
        << QStringList{"setInputText(正在打开E盘...)", "setInputText(Drive E does not exist)"};
    QTest::newRow("not set") << "F" << QString() << false << QStringLiteral("打开F盘")
                             << QStringList{"setInputText(正在打开F盘...)",
                                            "setInputText(Drive F does not exist)"};
}

void TestVoiceCommand::drives()
{
    QFETCH(QString, letter);
    QFETCH(QString, folder);
    QFETCH(bool, exists);
    QFETCH(QString, spoken);
    QFETCH(QStringList, actions);
    const QString path = folder.isEmpty() ? QString() : Sandbox::root() + QLatin1Char('/') + folder;
    if (exists)
        QVERIFY(QDir().mkpath(path));
    // The settings are written after this call, because it brings a new settings file; an earlier
    // entry would land in the old one. The drive is therefore looked up when the command runs, not
    // when the presenter is made.
    mRig.newPresenter();  // with a settings file of its own
    if (!path.isEmpty()) {
        QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("drives/") + letter, path);
    }
    // Capturing starts after the setup and before the command, so the line checked at the end can
    // only come from this command.
    LogCapture log;
    speak(spoken);
    QTRY_COMPARE(chainActions(spoken), actions);
    QCOMPARE(opened(), exists ? QStringList{QStringLiteral("path ") + path} : QStringList());
    if (!exists)
        QVERIFY(
            !log.lines()
                 .filter(QStringLiteral("drive ") + letter + QStringLiteral(" is no folder here"))
                 .isEmpty());
}

// What cannot be opened is told in the bar and logged with the reason.
void TestVoiceCommand::openFailureIsTold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("target");
    QTest::newRow("web site") << 0 << "www.example.com";
    QTest::newRow("file") << 1 << "/srv/report.txt";
    QTest::newRow("folder") << 2 << "/srv/docs";
}

void TestVoiceCommand::openFailureIsTold()
{
    QFETCH(int, type);
    QFETCH(QString, target);
    // Makes the recorder turn down opens with this reason. The reason belongs in the log line
    // alone; the bar's text ends after the target.
    mShell.refuseOpens(QStringLiteral("xdg-open exit status 4: no handler"));
    mRig.newPresenter();
    CommandWord word;
    word.keyword = QStringLiteral("go there");
    word.type = type;
    word.target = target;
    mRig.presenter->onGetUserCommandWord({word});
    LogCapture log;
    speak(QStringLiteral("go there"));
    QTRY_VERIFY(
        chainActions(QStringLiteral("go there"))
            .contains(QStringLiteral("setInputText(Could not open ") + target + QLatin1Char(')')));
    QVERIFY(!log.lines()
                 .filter(QStringLiteral("could not open ") + target
                         + QStringLiteral(": xdg-open exit status 4: no handler"))
                 .isEmpty());
}

void TestVoiceCommand::contentWordTypedWhenBarHides()
{
    // The text waits for the bar to hide, so it reaches the application
    // that had the focus; a second match replaces it.
    mRig.newPresenter();
    CommandWord first;
    first.keyword = QStringLiteral("one");
    first.type = 4;
    first.target = QStringLiteral("first");
    // Copying keeps type 4, so the two words differ in keyword and text only.
    CommandWord second = first;
    second.keyword = QStringLiteral("two");
    second.target = QStringLiteral("中文 text");
    mRig.presenter->onGetUserCommandWord({first, second});
    speak(QStringLiteral("one"));
    speak(QStringLiteral("two"));
    QVERIFY(mRig.typedStream().isEmpty());
    // Called directly here in place of the bar's hiding. It types the kept text and uses it up:
    // the journal is emptied and the second call below must type nothing.
    mRig.presenter->outputCommandContent();
    QVERIFY(mRig.waitTyped());
    QCOMPARE(mRig.typedStream(), QStringLiteral("中文 text"));
    mRig.journal.clear();
    mRig.presenter->outputCommandContent();
    QVERIFY(mRig.waitTyped());
    QVERIFY(mRig.typedStream().isEmpty());
}

// ---------------------------------------------------------------------------
// Semantic intents

void TestVoiceCommand::parsingRequest()
{
    mRig.newPresenter();
    // The id is given ahead of the command because the request carries it in its "ip" field.
    mRig.presenter->onLocalIpId(42);
    speak(QStringLiteral("Weather in Paris?"));
    QTRY_COMPARE(mRig.http.requestsTo(kParsingPath).size(), 1);
    const RecordedRequest request = mRig.http.requestsTo(kParsingPath).first();
    QCOMPARE(request.method, QByteArray("POST"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // The whole object is compared, so a field that is added, missing or of another type fails as
    // well. The question mark is gone from the content, and 18 is the category a new presenter
    // sends before an intent has changed it.
    QCOMPARE(body, (QJsonObject{{QStringLiteral("content"), QStringLiteral("Weather in Paris")},
                                {QStringLiteral("serviceCategory"), 18},
                                {QStringLiteral("ip"), 42},
                                {QStringLiteral("version"), QStringLiteral("2.1.3.0")}}));
}

// The rows vary category, model, search flag and saved habit, one difference at a time where
// possible. PROGRAM and OUTSIDE in an address are placeholders that intents() replaces with real
// paths, as the sandbox folder is not known to the table.
void TestVoiceCommand::intents_data()
{
    QTest::addColumn<QJsonObject>("habit");  // a first intent that saves a habit for category 5
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("url");    // empty: nothing opens
    QTest::addColumn<QString>("start");  // the shell's start: "-" none, "program", "installed"
    QTest::addColumn<bool>("xbutton");
    QTest::addColumn<QString>("refused");  // what the bar then says it could not open

    const QString site = QStringLiteral("https://site.test/");
    const QString search = QStringLiteral("https://site.test/find?q=*");
    // An empty object means that the learning step is skipped. Category 5 then has a habit with
    // two empty addresses, which counts as none.
    const QJsonObject noHabit;
    // First intents that save a habit (model 1 opens the site, if any).
    const QJsonObject habit = intent(5, 1, 0, QStringLiteral("https://habit.test/"),
                                     QStringLiteral("https://habit.test/s?k=*"), QString(), 0, 1);
    // This habit has a search address but no site. It counts as saved, so asking for the site
    // finds an empty one and opens nothing, rather than falling back on the service's site.
    const QJsonObject emptyHabit =
        intent(5, 1, 0, QString(), QStringLiteral("https://habit.test/s?k=*"), QString(), 0, 1);
    const QJsonObject otherHabit =
        intent(6, 1, 0, QString(), QStringLiteral("https://six.test/?q=*"), QString(), 0, 1);
    const QString opening = QStringLiteral("Opening the Website...");
    const QString searching = QStringLiteral("Searching:C# & more");
    const QString words = QStringLiteral("C# & more");
    // The words as they must appear inside a query: # becomes %23, the blank %20 and & becomes
    // %26. Left as they are, # would start a fragment and & a new parameter.
    const QString wordsUrl = QStringLiteral("C%23%20%26%20more");

    QTest::newRow("model 1, site, no habit")
        << noHabit << intent(5, 1, 0, site, search) << opening << site << "-" << false << QString();
    QTest::newRow("model 1, site, habit")
        << habit << intent(5, 1, 0, site, search) << opening
        << QStringLiteral("https://habit.test/") << "-" << false << QString();
    // The learning intent asks for saving, yet nothing is kept without a search address. The
    // second intent therefore opens the service's own site.
    QTest::newRow("no habit saved without a search address")
        << intent(5, 1, 0, QStringLiteral("https://habit.test/"), QString(), QString(), 0, 1)
        << intent(5, 1, 0, site, search) << opening << site << "-" << false << QString();
    QTest::newRow("model 1, site, habit without site")
        << emptyHabit << intent(5, 1, 0, site, search) << opening << QString() << "-" << false
        << QString();
    QTest::newRow("model 1, search, no habit")
        << noHabit << intent(5, 1, 1, site, search, words) << searching
        << QStringLiteral("https://site.test/find?q=") + wordsUrl << "-" << false << QString();
    QTest::newRow("model 1, search, habit")
        << habit << intent(5, 1, 1, site, search, words) << searching
        << QStringLiteral("https://habit.test/s?k=") + wordsUrl << "-" << false << QString();
    // enableUrl is 1 here and makes model 2 take the service's site although a habit exists. The
    // next row has 0 and gets the habit's site.
    QTest::newRow("model 2, site, service address")
        << habit << intent(5, 2, 0, site, search, QString(), 1) << opening << site << "-" << false
        << QString();
    QTest::newRow("model 2, site, habit")
        << habit << intent(5, 2, 0, site, search) << opening
        << QStringLiteral("https://habit.test/") << "-" << false << QString();
    QTest::newRow("model 2, search, habit")
        << habit << intent(5, 2, 1, site, search, words) << searching
        << QStringLiteral("https://habit.test/s?k=") + wordsUrl << "-" << false << QString();
    // With no words to put in place of the *, the service's site is opened instead of a search,
    // and the bar shows "Searching:" with nothing after it.
    QTest::newRow("model 3, search without words")
        << habit << intent(5, 3, 1, site, search) << "Searching:" << site << "-" << false
        << QString();
    // The habit was learned for category 6, so category 5 has no search address and the service's
    // one is used. Habits are kept per category.
    QTest::newRow("model 3, search, habit without search address")
        << otherHabit << intent(5, 3, 1, site, search, words) << searching
        << QStringLiteral("https://site.test/find?q=") + wordsUrl << "-" << false << QString();
    QTest::newRow("model 3, search, habit")
        << habit << intent(5, 3, 1, site, search, words) << searching
        << QStringLiteral("https://habit.test/s?k=") + wordsUrl << "-" << false << QString();
    QTest::newRow("other model does nothing")
        << noHabit << intent(5, 7, 0, site, search) << QString() << QString() << "-" << false
        << QString();
    // For category 18 the search goes to the engine chosen in the preferences; the search address
    // sent along is ignored.
    QTest::newRow("search category takes the engine")
        << noHabit << intent(18, 1, 1, site, search, words) << searching
        << QStringLiteral("https://bing.invalid/search?q=") + wordsUrl << "-" << false << QString();
    // The bar announces the web site first, then the address is turned down because of its scheme,
    // and the bar names it. No category is exempt from the scheme check: the rows of category 21
    // show the same.
    QTest::newRow("server address that is no web page")
        << noHabit << intent(5, 1, 0, QStringLiteral("file:///etc/passwd"), search) << opening
        << QString() << "-" << false << QStringLiteral("file:///etc/passwd");
    // A site is sent along, but category 0 leaves it unopened and resets the bar.
    QTest::newRow("category 0 clears the bar")
        << noHabit << intent(0, 1, 0, site) << QString() << QString() << "-" << false << QString();
    QTest::newRow("category 21, web page")
        << noHabit << intent(21, 1, 0, QStringLiteral("http://link.test/a b"))
        << QStringLiteral("Opening...") << QStringLiteral("http://link.test/a%20b") << "-" << true
        << QString();
    // The click on xbutton1 is sent although the address is refused, so it does not depend on the
    // opening's success.
    QTest::newRow("category 21, other scheme refused")
        << noHabit << intent(21, 1, 0, QStringLiteral("ftp://files.test/x"))
        << QStringLiteral("Opening...") << QString() << "-" << true
        << QStringLiteral("ftp://files.test/x");
    // A line break of the server's is no line of the message.
    QTest::newRow("category 21, line break in the address")
        << noHabit << intent(21, 1, 0, QStringLiteral("ftp://files.test/x\n\r\tthen"))
        << QStringLiteral("Opening...") << QString() << "-" << true
        << QStringLiteral("ftp://files.test/x   then");
    QTest::newRow("category 21, local file refused")
        << noHabit << intent(21, 1, 0, QStringLiteral("C:/Windows/system32/cmd.exe"))
        << QStringLiteral("Opening...") << QString() << "-" << true
        << QStringLiteral("C:/Windows/system32/cmd.exe");
    // Category 19 may name a program by its full path, provided that a desktop entry starts this
    // very file. The two rows after it reach the same program by the entry's name, in another
    // case, and by the file's name.
    QTest::newRow("category 19, program")
        << noHabit << intent(19, 1, 0, QStringLiteral("PROGRAM")) << QStringLiteral("Opening...")
        << QString() << "program" << true << QString();
    QTest::newRow("category 19, application by its name")
        << noHabit << intent(19, 1, 0, QStringLiteral("calc")) << QStringLiteral("Opening...")
        << QString() << "program" << true << QString();
    QTest::newRow("category 19, application by its program's name")
        << noHabit << intent(19, 1, 0, QStringLiteral("calc-bin")) << QStringLiteral("Opening...")
        << QString() << "program" << true << QString();
    // The file exists and is executable, but no desktop entry belongs to it. Being able to run is
    // not enough for a start.
    QTest::newRow("category 19, program of no application refused")
        << noHabit << intent(19, 1, 0, QStringLiteral("OUTSIDE")) << QStringLiteral("Opening...")
        << QString() << "-" << true << QStringLiteral("OUTSIDE");
    QTest::newRow("category 19, program on the search path refused")
        << noHabit << intent(19, 1, 0, QStringLiteral("sh")) << QStringLiteral("Opening...")
        << QString() << "-" << true << QStringLiteral("sh");
    // The text is taken as one name and not split into program and arguments, so it matches no
    // entry and nothing is started.
    QTest::newRow("category 19, command line refused")
        << noHabit << intent(19, 1, 0, QStringLiteral("PROGRAM --flag; rm -rf x"))
        << QStringLiteral("Opening...") << QString() << "-" << true
        << QStringLiteral("PROGRAM --flag; rm -rf x");
    QTest::newRow("category 19, missing program refused")
        << noHabit << intent(19, 1, 0, QStringLiteral("/no/such/program"))
        << QStringLiteral("Opening...") << QString() << "-" << true
        << QStringLiteral("/no/such/program");
    // Category 20 sends the program's display name and a path below its install folder, joined by
    // "#,#". The bar shows the name; the folder comes from the uninstall key written in intents().
    QTest::newRow("category 20, installed program")
        << noHabit << intent(20, 1, 0, QStringLiteral("Calc#,#bin/calc-bin"))
        << QStringLiteral("Opening the Calc") << QString() << "installed" << true << QString();
    // The file is executable and lies in the right folder, but the desktop entry starts calc-bin.
    // Instead of a refusal in the bar, the spoken sentence "open calc" is searched for with the
    // engine.
    QTest::newRow("category 20, other program of the folder refused")
        << noHabit << intent(20, 1, 0, QStringLiteral("Calc#,#bin/other"))
        << QStringLiteral("Opening the Calc")
        << QStringLiteral("https://bing.invalid/search?q=open%20calc") << "-" << true << QString();
    // From apps/calc the path "../outside" leads to the executable apps/outside, a file that does
    // exist. The refusal is thus due to its leaving the install folder or having no entry, not to
    // a missing file.
    QTest::newRow("category 20, traversal refused, engine search")
        << noHabit << intent(20, 1, 0, QStringLiteral("Calc#,#../outside"))
        << QStringLiteral("Opening the Calc")
        << QStringLiteral("https://bing.invalid/search?q=open%20calc") << "-" << true << QString();
    QTest::newRow("category 20, file not executable")
        << noHabit << intent(20, 1, 0, QStringLiteral("Calc#,#readme.txt"))
        << QStringLiteral("Opening the Calc")
        << QStringLiteral("https://bing.invalid/search?q=open%20calc") << "-" << true << QString();
    // A search address sent with the intent comes before the engine when the program cannot be
    // started. It is opened as it is, with no * to fill in.
    QTest::newRow("category 20, missing file, service search")
        << noHabit
        << intent(20, 1, 0, QStringLiteral("Calc#,#bin/none"),
                  QStringLiteral("https://apps.test/?q=calc"))
        << QStringLiteral("Opening the Calc") << QStringLiteral("https://apps.test/?q=calc") << "-"
        << true << QString();
    // The replacement address goes through the same scheme check. Once it is refused there is no
    // second fallback to the engine.
    QTest::newRow("category 20, service search that is no web page")
        << noHabit
        << intent(20, 1, 0, QStringLiteral("Calc#,#bin/none"), QStringLiteral("file:///bin/sh"))
        << QStringLiteral("Opening the Calc") << QString() << "-" << true
        << QStringLiteral("file:///bin/sh");
    // Without "#,#" the whole text is the name and there is no file to start. The search address
    // learned for category 6 plays no part; the engine is used.
    QTest::newRow("category 20 without separator, learned search")
        << otherHabit << intent(20, 1, 0, QStringLiteral("Calc"))
        << QStringLiteral("Opening the Calc")
        << QStringLiteral("https://bing.invalid/search?q=open%20calc") << "-" << true << QString();
    // The search word holds departure, destination and date, which fill *from*, *to* and *date* in
    // the address. Two parts are too few: the next row shows the bar text, but opens nothing.
    QTest::newRow("ticket, three parts")
        << noHabit
        << intent(23, 1, 0, QString(),
                  QStringLiteral("https://trains.test/?f=*from*&t=*to*&d=*date*"),
                  QStringLiteral("北京#,#上海#,#2026-12-20"))
        << QStringLiteral("Checking: tickets from 北京 to 上海")
        << encoded(QStringLiteral("https://trains.test/?f=北京&t=上海&d=2026-12-20")) << "-"
        << false << QString();
    QTest::newRow("ticket, two parts")
        << noHabit
        << intent(23, 1, 0, QString(), QStringLiteral("https://trains.test/?f=*from*"),
                  QStringLiteral("北京#,#上海"))
        << QStringLiteral("Checking: tickets from 北京 to 上海") << QString() << "-" << false
        << QString();
}

void TestVoiceCommand::intents()
{
    QFETCH(QJsonObject, habit);
    QFETCH(QJsonObject, result);
    QFETCH(QString, bar);
    QFETCH(QString, url);
    QFETCH(QString, start);
    QFETCH(bool, xbutton);
    QFETCH(QString, refused);

    // An installed program "Calc" with its program, another program and one
    // plain file, listed by the uninstall key and by its desktop entry.
    const QString folder = Sandbox::root() + QStringLiteral("/apps/calc");
    // Creates the missing parents too and succeeds if the folder is already there, as it is from
    // the second row on.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/bin")));
    QFile program(folder + QStringLiteral("/bin/calc-bin"));
    for (const QString &name : {QStringLiteral("calc-bin"), QStringLiteral("other")}) {
        QFile file(folder + QStringLiteral("/bin/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // The execute permission is what sets the two programs apart from readme.txt, which is
        // created without it.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // Removes entries of earlier tests, so that calc.desktop decides alone what may be started.
    // "other" and "outside" get no entry on purpose.
    DesktopTree::reset();
    DesktopTree::application(
        DesktopTree::dataDir(), QStringLiteral("calc.desktop"),
        {QStringLiteral("Type=Application"), QStringLiteral("Name=Calc"),
         QStringLiteral("Exec=") + program.fileName() + QStringLiteral(" %F")});
    QFile readme(folder + QStringLiteral("/readme.txt"));
    QVERIFY(readme.open(QIODevice::WriteOnly));
    readme.close();
    QFile outside(Sandbox::root() + QStringLiteral("/apps/outside"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    outside.setPermissions(outside.permissions() | QFileDevice::ExeOwner);
    // Category 20 looks up the install folder by the display name in this key. It has to be synced
    // before the command runs.
    Registry uninstall(RegeditManager::uninstallKey() + QStringLiteral("\\Calc"));
    uninstall.setValue(QStringLiteral("DisplayName"), QStringLiteral("Calc"));
    uninstall.setValue(QStringLiteral("InstallLocation"), folder);
    QVERIFY(uninstall.sync());
    // The path is filled in for the intent and for the expected refusal alike, so both name the
    // same file.
    QString website = result.value(QStringLiteral("website")).toString();
    website.replace(QStringLiteral("PROGRAM"), program.fileName());
    website.replace(QStringLiteral("OUTSIDE"), outside.fileName());
    refused.replace(QStringLiteral("PROGRAM"), program.fileName());
    refused.replace(QStringLiteral("OUTSIDE"), outside.fileName());
    result.insert(QStringLiteral("website"), website);

    // A habit of category 5 with no addresses, for the rows whose first
    // intent saves another category.
    PreferencesUtils::getInstance()->updateUserHabit(5, QString(), QString());
    mRig.newPresenter();
    // The learning command is a full run of its own. Its bar text is awaited, because the habit
    // must be saved before the second intent asks for it, and its open is then dropped from the
    // recorder.
    if (!habit.isEmpty()) {
        mRig.http.setReply(kParsingPath, FakeReply::json(intentReply(habit)));
        speak(QStringLiteral("learn"));
        QTRY_VERIFY(
            mRig.view->actions().contains(QStringLiteral("setInputText(Opening the Website...)")));
        mShell.clear();
        mShell.clear();
    }
    mRig.http.setReply(kParsingPath, FakeReply::json(intentReply(result)));
    // The learning command has made a request already, so the count may stand at 1 here. Waiting
    // for one more works with and without it.
    const int before = mRig.http.requestsTo(kParsingPath).size();
    speak(QStringLiteral("open calc"));
    QTRY_COMPARE(mRig.http.requestsTo(kParsingPath).size(), before + 1);
    // The intent has run once the bar text (or the cleared bar) is set.
    const int category = result.value(QStringLiteral("serviceCategory")).toInt();
    // Each kind of intent needs its own sign of having run. speak() has cleared the view, so the
    // "Opening the Website..." of a learning command cannot satisfy this wait.
    const int model = result.value(QStringLiteral("serviceModel")).toInt();
    if (category == 0)
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("showFace(0)")));
    else if (model != 7)
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("setInputText(") + bar
                                                  + QStringLiteral(")")));
    else
        // Model 7 does nothing: time for its reply to do something, were it to.
        QTest::qWait(TestTiming::ms(300));
    if (category == 0) {
        QCOMPARE(chainActions(QStringLiteral("open calc"))
                     .filter(QRegularExpression(
                         QStringLiteral("^(setInputText|setInputFrameStyle|showFace)"))),
                 (QStringList{"setInputText()", "setInputFrameStyle(1)", "showFace(0)"}));
    } else {
        // A refusal is said after what the bar showed first.
        QStringList said;
        if (!bar.isEmpty())
            said << QStringLiteral("setInputText(") + bar + ")";
        if (!refused.isEmpty())
            said << QStringLiteral("setInputText(Could not open ") + Shell::readable(refused) + ")";
        // The refusal follows the first text, so the list may be incomplete on a first look.
        // Comparing all of it also catches a text that is shown twice.
        QTRY_COMPARE(
            chainActions(QStringLiteral("open calc")).filter(QStringLiteral("setInputText")), said);
    }
    QCOMPARE(opened(), url.isEmpty() ? QStringList() : QStringList{url});
    if (start == QLatin1String("-")) {
        QVERIFY(mShell.starts().isEmpty());
    } else {
        // The path is compared in full. A start asked for by name or path is expected under its
        // absolute path, a start from an install folder under the path with its links resolved.
        QCOMPARE(mShell.starts().size(), 1);
        const QString file = start == QLatin1String("program")
                                 ? QFileInfo(program).absoluteFilePath()
                                 : QFileInfo(folder + "/bin/calc-bin").canonicalFilePath();
        QCOMPARE(mShell.starts().first().file, file);
        // The entry's Exec line ends in %F, which stands for files to open. With no file it must
        // disappear and not be passed on as an argument.
        QVERIFY(mShell.starts().first().arguments.isEmpty());
    }
    const QStringList clicks =
        xbutton ? QStringList{"xbutton1 down", "xbutton1 up"} : QStringList();
    // Keeps only the lines on this button, so the check covers its press and release and their
    // order.
    QCOMPARE(keys().filter(QStringLiteral("xbutton1")), clicks);
}

// Each row adds lines to an otherwise startable entry. The desktop is set to "ubuntu:GNOME", a
// list of two names: OnlyShowIn=KDE; matches neither, while NotShowIn=XFCE;GNOME; matches the
// second. NoDisplay=false in the last row must not count as hidden.
void TestVoiceCommand::onlyWhatTheMenuOffers_data()
{
    QTest::addColumn<QStringList>("lines");  // the entry's own lines
    QTest::addColumn<QString>("why");        // the refusal; empty: started
    QTest::newRow("offered") << QStringList() << QString();
    QTest::newRow("kept out of menus")
        << QStringList{QStringLiteral("NoDisplay=true")} << QStringLiteral("kept out of menus");
    QTest::newRow("a terminal program")
        << QStringList{QStringLiteral("Terminal=true")} << QStringLiteral("a terminal program");
    QTest::newRow("only on another desktop") << QStringList{QStringLiteral("OnlyShowIn=KDE;")}
                                             << QStringLiteral("not shown on this desktop");
    QTest::newRow("not on this desktop") << QStringList{QStringLiteral("NotShowIn=XFCE;GNOME;")}
                                         << QStringLiteral("not shown on this desktop");
    QTest::newRow("only on this desktop")
        << QStringList{QStringLiteral("OnlyShowIn=GNOME;"), QStringLiteral("NoDisplay=false")}
        << QString();
}

// The semantic service names what to start: by name (category 19) or as an
// installed program's file (category 20), only an entry the desktop's menu
// would offer the user is started, and a refusal says why.
void TestVoiceCommand::onlyWhatTheMenuOffers()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, why);
    // Set before the commands run, since OnlyShowIn and NotShowIn are judged against it. It
    // applies to the whole process and is unset at the end.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    DesktopTree::reset();
    const QString program = DesktopTree::program(QStringLiteral("tool-bin"));
    DesktopTree::application(DesktopTree::dataDir(), QStringLiteral("tool.desktop"),
                             QStringList{QStringLiteral("Type=Application"),
                                         QStringLiteral("Name=Tool"),
                                         QStringLiteral("Exec=") + program}
                                 + lines);
    // Gives category 20 an install folder, so that "Tool#,#tool-bin" points at the same file as
    // the entry's Exec line.
    Registry uninstall(RegeditManager::uninstallKey() + QStringLiteral("\\Tool"));
    uninstall.setValue(QStringLiteral("DisplayName"), QStringLiteral("Tool"));
    uninstall.setValue(QStringLiteral("InstallLocation"), DesktopTree::binDir());
    QVERIFY(uninstall.sync());
    mRig.newPresenter();
    LogCapture log;
    // The same entry is asked for by its name, by its program's name and as a file of an installed
    // program. All three must come to the same verdict, so no way leads round the menu's rules.
    for (const QJsonObject &result :
         {intent(19, 1, 0, QStringLiteral("Tool")), intent(19, 1, 0, QStringLiteral("tool-bin")),
          intent(20, 1, 0, QStringLiteral("Tool#,#tool-bin"))}) {
        mShell.clear();
        mRig.http.setReply(kParsingPath, FakeReply::json(intentReply(result)));
        const int before = mRig.http.requestsTo(kParsingPath).size();
        // The log is captured across the three rounds, so lines of earlier rounds are still in it.
        // Counting first lets each round wait for its own refusal, which is then the last line.
        const int refusals = log.lines().filter(QStringLiteral("refused to start")).size();
        speak(QStringLiteral("open tool"));
        QTRY_COMPARE(mRig.http.requestsTo(kParsingPath).size(), before + 1);
        if (why.isEmpty()) {
            QTRY_COMPARE(mShell.starts().size(), 1);
            // The comparison resolves links on both sides, as the two ways of starting may write
            // the path differently.
            QCOMPARE(QFileInfo(mShell.starts().first().file).canonicalFilePath(),
                     QFileInfo(program).canonicalFilePath());
            continue;
        }
        QTRY_COMPARE(log.lines().filter(QStringLiteral("refused to start")).size(), refusals + 1);
        const QString line = log.lines().filter(QStringLiteral("refused to start")).last();
        QVERIFY2(line.contains(
                     QStringLiteral("refused to start, not offered by the menu (tool.desktop is ")
                     + why + QStringLiteral("): ")),
                 qPrintable(line));
        QVERIFY(mShell.starts().isEmpty());
    }
    qunsetenv("XDG_CURRENT_DESKTOP");
    // Removes the "Tool" entry from the hive, so that it is not found as an installed program by
    // later tests.
    QFile::remove(Registry::hiveFile(QStringLiteral("HKEY_LOCAL_MACHINE")));
}

void TestVoiceCommand::modelTwoSwitchesTopic()
{
    // A model-2 intent makes its category the topic of the next requests;
    // models 1 and 3 keep it.
    mRig.newPresenter();
    mRig.http.setReply(kParsingPath, FakeReply::json(intentReply(
                                         intent(7, 1, 0, QStringLiteral("https://a.test/")))));
    speak(QStringLiteral("first"));
    QTRY_COMPARE(opened().size(), 1);
    // The second request was to go out with the old topic, since this reply only reaches the
    // presenter afterwards. The reply stays set and also answers the third command.
    mRig.http.setReply(kParsingPath, FakeReply::json(intentReply(
                                         intent(9, 2, 0, QStringLiteral("https://b.test/")))));
    speak(QStringLiteral("second"));
    // The recorder is not cleared between the commands, so the count of 2 shows that the second
    // intent has run. Only then may the third command be spoken, as its category depends on it.
    QTRY_COMPARE(opened().size(), 2);
    speak(QStringLiteral("third"));
    QTRY_COMPARE(mRig.http.requestsTo(kParsingPath).size(), 3);
    QList<int> categories;
    for (const RecordedRequest &r : mRig.http.requestsTo(kParsingPath))
        categories << QJsonDocument::fromJson(r.body)
                          .object()
                          .value(QStringLiteral("serviceCategory"))
                          .toInt();
    // Request 1 carries the starting topic 18. Its answer is model 1 with category 7 and changes
    // nothing, so request 2 carries 18 again. The answer to that is model 2 with category 9, which
    // request 3 then sends.
    QCOMPARE(categories, (QList<int>{18, 18, 9}));
}

// Two kinds of failure are told apart. If no usable answer comes, by time-out or server error, the
// sentence is searched for; if the service answers but has no intent, the bar says so and nothing
// opens.
void TestVoiceCommand::parsingFallsBack_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("bar");  // empty: no text of its own
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("log");

    FakeReply slow =
        FakeReply::json(intentReply(intent(5, 1, 0, QStringLiteral("https://late.test/"))));
    // Three times the 500 ms that parsingFallsBack() allows for this row, so the time-out comes
    // first and the answer is still on its way.
    slow.delayMs = 1500;
    const QString search = QStringLiteral("https://bing.invalid/search?q=C%23%20tutorial");
    QTest::newRow("time-out") << slow << QString() << search
                              << QStringLiteral("语义解析请求超时，进入默认搜索");
    QTest::newRow("server error") << FakeReply::json("{}", 500) << QString() << search
                                  << QStringLiteral("语义解析请求错误，进入默认搜索");
    QTest::newRow("not understood")
        << FakeReply::json("{\"code\":0,\"msg\":\"no\"}")
        << QStringLiteral("\"C# tutorial\" :I didn't understand you.") << QString() << QString();
    QTest::newRow("reply without data")
        << FakeReply::json("{\"code\":1}")
        << QStringLiteral("\"C# tutorial\" :I didn't understand you.") << QString() << QString();
}

void TestVoiceCommand::parsingFallsBack()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, bar);
    QFETCH(QString, url);
    QFETCH(QString, log);
    // Only the slow reply meets the short time-out; the others must arrive
    // in time however loaded the machine.
    HttpManager::getInstance()->setTimeout(reply.delayMs > 0 ? 500 : 5000);
    mRig.http.setReply(kParsingPath, reply);
    mRig.newPresenter();
    LogCapture capture;
    // Started before speaking, so that the final wait can be cut to what is left. For the slow
    // reply that is 1500 + 200 = 1700 ms less the time already gone, and no wait at all once that
    // is negative.
    QElapsedTimer sinceSpoken;
    sinceSpoken.start();
    speak(QStringLiteral("C# tutorial."));
    if (!url.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(opened(), QStringList{url}, 3000);
    if (!bar.isEmpty())
        QTRY_COMPARE(
            chainActions(QStringLiteral("C# tutorial.")).filter(QStringLiteral("setInputText")),
            QStringList{QStringLiteral("setInputText(") + bar + ")"});
    if (!log.isEmpty())
        QVERIFY(capture.lines().contains(log));
    // Every end, the not-understood one included, hides the bar.
    QTRY_VERIFY_WITH_TIMEOUT(mRig.view->actions().contains(QStringLiteral("toHide")), 4000);
    // A late reply changes nothing: wait until it would have come (the bar
    // hides 2000 ms after the time-out, mostly later than that already).
    QTest::qWait(qMax<int>(0, reply.delayMs + 200 - int(sinceSpoken.elapsed())));
    QCOMPARE(opened(), url.isEmpty() ? QStringList() : QStringList{url});
}

void TestVoiceCommand::lateAnswerIsDropped()
{
    // The user starts something else before the answer arrives: the answer,
    // its time-out included, must not act on the new recognition.
    FakeReply slow =
        FakeReply::json(intentReply(intent(5, 1, 0, QStringLiteral("https://late.test/"))));
    // With a time-out of 5000 ms the answer itself arrives late, after 400 ms; with 200 ms the
    // time-out strikes first. Both would act after the new recognition has begun, the first by
    // opening a site, the second by starting a search.
    slow.delayMs = 400;
    for (int timeout : {5000, 200}) {
        HttpManager::getInstance()->setTimeout(timeout);
        mRig.http.setReply(kParsingPath, slow);
        mRig.newPresenter();
        speak(QStringLiteral("news please"));
        QSignalSpy begin(mEngine, &ZevazovivWSSpeech::signalBegin);
        mRig.presenter->startDictation();
        QVERIFY(begin.wait(3000));
        // Removes what the old command and the start of the dictation showed, so a text found
        // after the wait can only come from the late answer.
        mRig.view->clear();
        // The parsing is still out: nothing opens or shows meanwhile.
        QTest::qWait(TestTiming::ms(800));
        QVERIFY2(opened().isEmpty(), qPrintable(opened().join(' ')));
        QVERIFY(mRig.view->actions().filter(QStringLiteral("setInputText")).isEmpty());
        QSignalSpy end(mEngine, &ZevazovivWSSpeech::signalEnd);
        // The dictation is ended properly and its end awaited before the presenter is dropped, so
        // the next round starts with an idle engine.
        mRig.presenter->stopLongDictation();
        QVERIFY(end.wait(TestTiming::ms(10000)));
        mRig.dropPresenter();
    }
}

void TestVoiceCommand::languagesWithoutParsing_data()
{
    QTest::addColumn<QString>("shortCode");
    QTest::addColumn<bool>("parsed");
    QTest::newRow("en") << QStringLiteral("en") << true;
    QTest::newRow("zh") << QStringLiteral("zh") << true;
    QTest::newRow("zhT") << QStringLiteral("zhT") << false;
    QTest::newRow("canT") << QStringLiteral("canT") << false;
    QTest::newRow("ja") << QStringLiteral("ja") << false;
}

// The recognition language decides whether the parsing service is asked. Here en and zh are sent
// to it; for zhT, canT and ja the sentence goes straight to the search engine.
void TestVoiceCommand::languagesWithoutParsing()
{
    QFETCH(QString, shortCode);
    QFETCH(bool, parsed);
    const int row = rowOf(shortCode);
    // Checked because rowOf() returns -1 for an unknown code, which would otherwise end up in the
    // preferences.
    QVERIFY(row >= 0);
    mRig.newPresenter([row](UserPreferences &p) { p.recognitionLanguage = row; });
    LogCapture capture;
    speak(QStringLiteral("hello there"));
    if (parsed) {
        QTRY_COMPARE(mRig.http.requestsTo(kParsingPath).size(), 1);
    } else {
        QTRY_COMPARE(opened(),
                     QStringList{QStringLiteral("https://bing.invalid/search?q=hello%20there")});
        // The log line shows that the search was chosen because of the language and not as a
        // fallback after a failed request.
        QVERIFY(capture.lines().contains(QStringLiteral("语言不支持语义解析，进入默认搜索")));
        // No parsing is asked: it would leave with the search.
        QTest::qWait(TestTiming::ms(100));
        QCOMPARE(mRig.http.requestsTo(kParsingPath).size(), 0);
    }
}

// The numbers 0 to 3 select the engine in the preferences. The rows with #, + and & leave
// unencoded empty, because there encoding the address as a whole gives another result than
// encoding the words.
void TestVoiceCommand::defaultSearch_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("unencoded");  // the address the words gave before they were encoded

    QTest::newRow("Bing") << 0 << QStringLiteral("C# tutorial")
                          << QStringLiteral("https://bing.invalid/search?q=C%23%20tutorial")
                          << QString();
    // The engine's address keeps its own # and & while those of the words are encoded: "a+b & c"
    // becomes a%2Bb%20%26%20c. A bare + would commonly be read as a blank.
    QTest::newRow("Google") << 1 << QStringLiteral("a+b & c")
                            << QStringLiteral(
                                   "http://google.invalid/ncr#newwindow=1&q=a%2Bb%20%26%20c")
                            << QString();
    // The full-width comma and full stop are removed before the search, so only the four
    // characters are left to encode.
    QTest::newRow("Baidu, CJK as before")
        << 2 << QStringLiteral("你好，世界。")
        << QStringLiteral("https://baidu.invalid/s?wd=%E4%BD%A0%E5%A5%BD%E4%B8%96%E7%95%8C")
        << QStringLiteral("https://baidu.invalid/s?wd=你好世界");
    QTest::newRow("Yahoo, plain words as before")
        << 3 << QStringLiteral("hello world?")
        << QStringLiteral("https://search.yahoo.invalid/search?p=hello%20world")
        << QStringLiteral("https://search.yahoo.invalid/search?p=hello world");
}

void TestVoiceCommand::defaultSearch()
{
    QFETCH(int, engine);
    QFETCH(QString, spoken);
    QFETCH(QString, url);
    QFETCH(QString, unencoded);
    // Japanese is a language without parsing, so the sentence reaches the engine directly and no
    // reply has to be set up.
    const int row = rowOf(QStringLiteral("ja"));
    mRig.newPresenter([row, engine](UserPreferences &p) {
        p.recognitionLanguage = row;
        p.searchEngines = engine;
    });
    speak(spoken);
    // The bar hides after the command has ended, so by then the search has been opened and can be
    // compared without a further wait.
    QTRY_VERIFY_WITH_TIMEOUT(mRig.view->actions().contains(QStringLiteral("toHide")), 4000);
    QCOMPARE(opened(), url.isEmpty() ? QStringList() : QStringList{url});
    if (!unencoded.isEmpty())
        QCOMPARE(encoded(unencoded), url);
}

// Three ways for a command to end: a built-in phrase, an intent that opens a site, and an answer
// without an intent. The bar must stay readable for a while after each and then hide.
void TestVoiceCommand::barHidesAfterCommand_data()
{
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("built-in phrase") << QStringLiteral("桌面") << QByteArray("{\"code\":0}");
    QTest::newRow("intent") << QStringLiteral("news")
                            << intentReply(intent(5, 1, 0, QStringLiteral("https://news.test/")));
    QTest::newRow("not understood") << QStringLiteral("news") << QByteArray("{\"code\":0}");
}

void TestVoiceCommand::barHidesAfterCommand()
{
    QFETCH(QString, spoken);
    QFETCH(QByteArray, reply);
    mRig.http.setReply(kParsingPath, FakeReply::json(reply));
    mRig.newPresenter();
    speak(spoken);
    // The clock starts when speak() returns. With a parsed command the answer may come later
    // still, which only lengthens the measured time, so the lower limit holds for every row. The
    // factor 0.94 leaves one percent beyond the timers' 5 %.
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(mRig.view->actions().contains(QStringLiteral("toHide")), 4000);
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= Intervals::ms(2000) * 0.94,
             qPrintable(QString::number(clock.elapsed())));
}

void TestVoiceCommand::commandKey_data()
{
    // The log line awaited before the release: the judgement of a long
    // press, or for a click the first check 90 ms after the press.
    QTest::addColumn<QString>("releaseAfter");
    QTest::addColumn<bool>("runs");
    QTest::newRow("held: the release ends it and the command runs")
        << QStringLiteral("a Long click") << true;
    QTest::newRow("clicked: the click cancels it")
        << QStringLiteral("mTimerCheckWrongClick::timeout") << false;
}

// Runs the whole way from the receiver's key to the command, without speak(). The rows differ in
// when the key is released, and the release follows a log line rather than a fixed wait, so a slow
// machine does not turn a click into a long press.
void TestVoiceCommand::commandKey()
{
    // Key 5 from the receiver: the bar's speak prompt, the recognised text,
    // the command, and the bar hiding 2000 ms after the command.
    QFETCH(QString, releaseAfter);
    QFETCH(bool, runs);
    mRig.newPresenter();
    // The sentence comes from the speech server as its final text, so it arrives only when the
    // recognition ends. The full stop must be removed for it to match the desktop phrase.
    mRig.ws->setTranscript({}, QStringLiteral("桌面。"));
    mRig.view->clear();
    const int desktopShown = mRig.desktop.desktopShown;
    QSignalSpy end(mEngine, &ZevazovivWSSpeech::signalEnd);
    {
        // The capture is limited to this block, and opens before the key goes down so that the
        // awaited line cannot be missed.
        LogCapture log;
        mRig.pushKey(5, 1);
        QTRY_VERIFY(log.lines().contains(releaseAfter));
        // The start guard runs a little past the long-press check, and a
        // release inside it ends nothing.
        if (runs)
            QTRY_VERIFY_WITH_TIMEOUT(!mRig.presenter->isStartGuardRunning(), TestTiming::ms(5000));
        mRig.pushKey(5, 0);
    }
    // The recognition ends for a click as well; what differs is whether its text is then carried
    // out as a command.
    QVERIFY(end.wait(TestTiming::ms(10000)));
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(mRig.view->actions().contains(QStringLiteral("toHide")), 4000);
    const QStringList actions = mRig.view->actions();
    QVERIFY(actions.contains(QStringLiteral("showPlsSpeak")));
    // The desktop is reached through the window manager, so neither row may send a key.
    QVERIFY(keys().isEmpty());
    if (runs) {
        QVERIFY2(clock.elapsed() >= Intervals::ms(2000) * 0.94,
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(actions.contains(QStringLiteral("setInputText(正在返回桌面...)")));
        QCOMPARE(mRig.desktop.desktopShown, desktopShown + 1);
    } else {
        // After a click the bar has shown its prompt and hides again, but the recognised phrase
        // must leave no trace, neither in the bar nor on the desktop.
        QVERIFY(!actions.contains(QStringLiteral("setInputText(正在返回桌面...)")));
        QCOMPARE(mRig.desktop.desktopShown, desktopShown);
    }
}

// ---------------------------------------------------------------------------
// The command presenter without the voice input

void TestVoiceCommand::presenterOnItsOwn_data()
{
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");  // the bar's last text
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("searched");
    QTest::newRow("built-in phrase") << QStringLiteral("桌面") << QStringLiteral("zh")
                                     << QStringLiteral("正在返回桌面...") << false << false;
    QTest::newRow("the parsing service refuses")
        << QStringLiteral("Weather in Paris?") << QStringLiteral("en")
        << QStringLiteral("\"Weather in Paris\" :I didn't understand you.") << true << false;
    QTest::newRow("a language without parsing")
        << QStringLiteral("Wetter in Paris") << QStringLiteral("de") << QString() << false << true;
}

// Every command ends its recognition exactly once, whichever way it ends;
// the text of a text command word is taken once.
void TestVoiceCommand::presenterOnItsOwn()
{
    QFETCH(QString, spoken);
    QFETCH(QString, language);
    QFETCH(QString, shown);
    QFETCH(bool, parsed);
    QFETCH(bool, searched);
    // Only a view is made, not the rig's presenter, so the requests and signals counted here come
    // from the local object alone.
    mRig.newView();
    VoiceCommandPresenter commands(mRig.view);
    QSignalSpy done(&commands, &VoiceCommandPresenter::signalCommandDone);
    commands.handleVoiceCommand(spoken, language);
    QTRY_COMPARE(done.size(), 1);
    // The wait above stops at the first signal. Running the pending events once more gives a
    // second one, if queued, the chance to show up before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);
    const QStringList texts = mRig.view->actions().filter(QStringLiteral("setInputText("));
    if (!shown.isEmpty()) {
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.last(), QStringLiteral("setInputText(") + shown + QLatin1Char(')'));
    }
    QCOMPARE(mRig.http.requestsTo(kParsingPath).size(), parsed ? 1 : 0);
    QCOMPARE(opened().size(), searched ? 1 : 0);

    CommandWord word;
    word.keyword = QStringLiteral("sign off");
    word.type = 4;
    word.target = QStringLiteral("Kind regards");
    commands.setCommandWords({word});
    commands.handleVoiceCommand(QStringLiteral("sign off"), language);
    // Checked without waiting: a text command word is finished, its signal included, when
    // handleVoiceCommand() returns. The count includes the one from the first command.
    QCOMPARE(done.size(), 2);
    QCOMPARE(commands.takeCommandContent(), QStringLiteral("Kind regards"));
    // Taking the text empties it, so a later hiding of the bar cannot type it a second time.
    QVERIFY(commands.takeCommandContent().isEmpty());
}

// The moc output is included after this line because the class with Q_OBJECT is declared in a
// source file and not in a header; without it the class's meta-object code would be missing at
// link time.
VOXMIRA_TEST_MAIN(TestVoiceCommand)
#include "tst_voicecommand.moc"
