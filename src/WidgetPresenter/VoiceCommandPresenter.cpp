// Voice commands: the built-in phrases, the user's command words, semantic
// intents and the default web search. Their texts are the voice input's
// (translated in its context, "InputPresenter"), as the bar has always shown them.

#include "WidgetPresenter/VoiceCommandPresenter.h"

#include "Http/HttpManager.h"
#include "Platform/DesktopEntries.h"
#include "Platform/InputSynth.h"
#include "Platform/Shell.h"
#include "Utils/LanguageTables.h"
#include "Utils/OfficeUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <functional>
#include <iterator>

namespace {

// Key of the web search among the service categories. It names the habit written at construction,
// lets handleIntent put the user's own engine in place of the service's address, and is the
// fallback of category 20 when no program could be started.
constexpr int kSearchCategory = 18;

// The search engines by their number in the settings: the words follow
// the search path.
struct SearchEngine
{
    // Ends in "://", so that the host can follow without anything between.
    const char *scheme;
    ServiceKey host;
    // Begins with "/" and ends exactly where the words go, because searchEngineAddress appends the
    // placeholder with nothing between.
    const char *searchPath;
};

// The position in this table is the number stored in the settings: 0 is Bing, 1 Google, 2 Baidu, 3
// Yahoo. Moving a row would change the engine of users who have already chosen one, so new rows
// belong at the end.
const SearchEngine kSearchEngines[] = {
    {"https://", ServiceKey::SearchBingHost, "/search?q="},
    {"http://", ServiceKey::SearchGoogleHost, "/ncr#newwindow=1&q="},
    {"https://", ServiceKey::SearchBaiduHost, "/s?wd="},
    {"https://", ServiceKey::SearchYahooHost, "/search?p="},
};

const SearchEngine *searchEngine(int engine)
{
    // Null stands for a number outside the table, such as -1 or 4 with the four rows above, so
    // callers have to test the result. The cast keeps the comparison signed.
    if (engine < 0 || engine >= int(std::size(kSearchEngines)))
        return nullptr;
    return &kSearchEngines[engine];
}

QString engineHome(const SearchEngine &engine)
{
    // No slash at the end: searchPath brings its own, and writeSearchHabit appends one for the
    // home page.
    return QLatin1String(engine.scheme) + ServiceSettings::getInstance()->value(engine.host);
}

// Why the server's program was not started: the entry the desktop's menu
// does not offer (only what the user could start from it is started), or
// else the reason given.
void logRefusedStart(const QString &notOffered, const char *otherwise, const QString &what)
{
    // notOffered goes before the reason in otherwise, which is logged just when no menu entry was
    // found to blame.
    if (!notOffered.isEmpty())
        qDebug().noquote().nospace() << "refused to start, not offered by the menu (" << notOffered
                                     << "): " << Shell::readable(what);
    else
        qDebug().noquote().nospace()
            << "refused to start, " << otherwise << ": " << Shell::readable(what);
}
const char *const kParsingVersion = "2.1.3.0";

// What a built-in phrase does. OpenDrive reads the row's drive, MainView and SystemOperation read
// its argument, and the others use neither. A new value also needs its case in the switch of
// handleCommand, which has no default.
enum class Action {
    None,
    WinD,
    CtrlA,
    Backspace,
    Delete,
    OpenDrive,
    MainView,
    ExplainView,
    SystemOperation
};

// One row of the phrase table: several spoken forms that share one bar text and one action.
struct BuiltInPhrase
{
    // Compared whole and with case, after withoutCommandSigns has run, so a phrase written here
    // with a full stop, comma or question mark would never match.
    QStringList phrases;
    QString barText;  // empty: the bar keeps the recognised text
    Action action;
    QString drive;  // OpenDrive: its letter
    int argument;   // MainView page, SystemOperation kind
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The rows are tried from the top and the first match wins. Drive rows list both letter
// cases, as in "c盘" and "C盘", because the comparison respects case. The SystemOperation numbers
// are 0 shut down, 1 restart, 2 sleep, 3 log off and 4 lock, and must agree with what
// showSystemOperation expects.
const QList<BuiltInPhrase> &builtInPhrases()
{
    static const QList<BuiltInPhrase> rows = {
        {{QStringLiteral("桌面"), QStringLiteral("回到桌面"), QStringLiteral("返回桌面"),
          QStringLiteral("桌面返回")},
         QStringLiteral("正在返回桌面..."),
         Action::WinD,
         QString(),
         0},
        {{QStringLiteral("全选"), QStringLiteral("全选文字"), QStringLiteral("选择所有文字")},
         QStringLiteral("正在全选..."),
         Action::CtrlA,
         QString(),
         0},
        {{QStringLiteral("删除"), QStringLiteral("删除文字"), QStringLiteral("删除所选文字"),
          QStringLiteral("删除所有文字"), QStringLiteral("删除选择文字")},
         QStringLiteral("正在删除..."),
         Action::Backspace,
         QString(),
         0},
        {{QStringLiteral("删除文件")},
         QStringLiteral("正在删除文件..."),
         Action::Delete,
         QString(),
         0},
        {{QStringLiteral("C盘"), QStringLiteral("c盘"), QStringLiteral("打开C盘"),
          QStringLiteral("打开c盘")},
         QStringLiteral("正在打开c盘..."),
         Action::OpenDrive,
         QStringLiteral("C"),
         0},
        {{QStringLiteral("d盘"), QStringLiteral("D盘"), QStringLiteral("打开d盘"),
          QStringLiteral("打开D盘")},
         QStringLiteral("正在打开D盘..."),
         Action::OpenDrive,
         QStringLiteral("D"),
         0},
        {{QStringLiteral("e盘"), QStringLiteral("E盘"), QStringLiteral("打开e盘"),
          QStringLiteral("打开E盘")},
         QStringLiteral("正在打开E盘..."),
         Action::OpenDrive,
         QStringLiteral("E"),
         0},
        {{QStringLiteral("f盘"), QStringLiteral("F盘"), QStringLiteral("打开f盘"),
          QStringLiteral("打开F盘")},
         QStringLiteral("正在打开F盘..."),
         Action::OpenDrive,
         QStringLiteral("F"),
         0},
        {{QStringLiteral("G盘"), QStringLiteral("g盘"), QStringLiteral("打开G盘"),
          QStringLiteral("打开g盘")},
         QStringLiteral("正在打开G盘..."),
         Action::OpenDrive,
         QStringLiteral("G"),
         0},
        {{QStringLiteral("H盘"), QStringLiteral("h盘"), QStringLiteral("打开H盘"),
          QStringLiteral("打开h盘")},
         QStringLiteral("正在打开H盘..."),
         Action::OpenDrive,
         QStringLiteral("H"),
         0},
        {{QStringLiteral("i盘"), QStringLiteral("I盘"), QStringLiteral("打开i盘"),
          QStringLiteral("打开I盘")},
         QStringLiteral("正在打开I盘..."),
         Action::OpenDrive,
         QStringLiteral("I"),
         0},
        {{QStringLiteral("k盘"), QStringLiteral("K盘"), QStringLiteral("打开k盘"),
          QStringLiteral("打开K盘")},
         QStringLiteral("正在打开K盘..."),
         Action::OpenDrive,
         QStringLiteral("K"),
         0},
        {{QStringLiteral("z盘"), QStringLiteral("Z盘"), QStringLiteral("打开z盘"),
          QStringLiteral("打开Z盘")},
         QStringLiteral("正在打开Z盘..."),
         Action::OpenDrive,
         QStringLiteral("Z"),
         0},
        {{QStringLiteral("鼠标分辨率"), QStringLiteral("设置鼠标分辨率")},
         QString(),
         Action::MainView,
         QString(),
         3},
        {{QStringLiteral("鼠标说明书"), QStringLiteral("设备说明书")},
         QString(),
         Action::ExplainView,
         QString(),
         0},
        {{QStringLiteral("关机"), QStringLiteral("关闭电脑"), QStringLiteral("关掉电脑"),
          QStringLiteral("关掉计算机"), QStringLiteral("关闭计算机")},
         QString(),
         Action::SystemOperation,
         QString(),
         0},
        {{QStringLiteral("重启"), QStringLiteral("重启电脑"), QStringLiteral("重新启动电脑"),
          QStringLiteral("重启计算机"), QStringLiteral("重新启动计算机")},
         QString(),
         Action::SystemOperation,
         QString(),
         1},
        {{QStringLiteral("休眠"), QStringLiteral("休眠电脑"), QStringLiteral("电脑休眠"),
          QStringLiteral("休眠计算机"), QStringLiteral("计算机休眠"), QStringLiteral("睡眠"),
          QStringLiteral("睡眠电脑"), QStringLiteral("电脑睡眠"), QStringLiteral("睡眠计算机"),
          QStringLiteral("计算机睡眠")},
         QString(),
         Action::SystemOperation,
         QString(),
         2},
        {{QStringLiteral("注销"), QStringLiteral("注销电脑"), QStringLiteral("电脑注销"),
          QStringLiteral("注销计算机"), QStringLiteral("计算机注销")},
         QString(),
         Action::SystemOperation,
         QString(),
         3},
        {{QStringLiteral("锁定"), QStringLiteral("锁定电脑"), QStringLiteral("电脑锁定"),
          QStringLiteral("锁定计算机"), QStringLiteral("计算机锁定")},
         QString(),
         Action::SystemOperation,
         QString(),
         4},
    };
    return rows;
}

QString withoutCommandSigns(QString text)
{
    // Recognised speech comes with punctuation, which would defeat the exact phrase comparison:
    // "打开C盘。" becomes "打开C盘". The signs go wherever they stand, not just at the end, so "3.5"
    // becomes "35".
    for (const QString &sign : {QStringLiteral("。"), QStringLiteral("."), QStringLiteral("？"),
                                QStringLiteral("?"), QStringLiteral(","), QStringLiteral("，")})
        text.remove(sign);
    return text;
}

// Words going into a search address: "#", "&", "+" and blanks must reach
// the engine as words, not as parts of the address.
QString encodedWords(const QString &words)
{
    // The encoded form is pure ASCII, so Latin-1 loses nothing: "a+b c" becomes "a%2Bb%20c". A "*"
    // is encoded too, which keeps spoken words from looking like a placeholder.
    return QString::fromLatin1(QUrl::toPercentEncoding(words));
}

// Fills an address of the "*" form. Each "*" is replaced, so ".../s?wd=*" with "C++" gives
// ".../s?wd=C%2B%2B". An address without "*" comes back unchanged and an empty one stays empty.
QString searchForm(QString address, const QString &words)
{
    return address.replace(QLatin1Char('*'), encodedWords(words));
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A ".." anywhere, or any absolute or drive-rooted form, could leave the
// program's folder.
bool isPlainRelativePath(const QString &file)
{
    // Covers a leading backslash separately, since QDir does not take it for an absolute path on
    // every system.
    if (file.isEmpty() || QDir::isAbsolutePath(file) || file.startsWith(QLatin1Char('\\')))
        return false;
    // Catches drive forms such as "C:app.exe", which are relative to that drive's current folder
    // and not to the program's.
    if (file.size() >= 2 && file.at(1) == QLatin1Char(':'))
        return false;
    // Backslashes are turned first so that "a\..\b" is split like "a/../b". Whole parts are
    // compared, so a file name like "a..b" is still accepted.
    const QStringList parts =
        QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and what the voice input hands over

VoiceCommandPresenter::VoiceCommandPresenter(InputView *view, QObject *parent)
    : QObject(parent), mInputView(view)
{
    // Read once here; startInstalledProgram searches this copy and does not ask the registry
    // again.
    mRegeditApps = RegeditManager::getInstance()->getRegeditApps();
    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &VoiceCommandPresenter::onPreferencesChange);
    // Must come before writeSearchHabit, which takes the engine number from this copy.
    mUserPreferences = preferences->getUserPreferences();
    writeSearchHabit();
}

void VoiceCommandPresenter::onPreferencesChange(UserPreferences preferences)
{
    // searchEngineAddress is called anew for each search with the number in this copy, so a newly
    // chosen engine counts from the next search on.
    mUserPreferences = preferences;
}

void VoiceCommandPresenter::setCommandWords(const QList<CommandWord> &words)
{
    // Replaces the whole list. Its order matters, because checkLocalCommand acts on the first
    // keyword that matches.
    mCommandWords = words;
}

void VoiceCommandPresenter::setLocalIpId(int id)
{
    // Goes out with the next parsing request; one already sent keeps the old number.
    mLocalIpId = id;
}

QString VoiceCommandPresenter::takeCommandContent()
{
    QString content;
    // Handing over empties the member, so the text of a command word is delivered once and a
    // second call returns an empty string. The text is in place before signalCommandDone is
    // emitted, so a receiver of that signal can fetch it.
    content.swap(mCommandContent);
    return content;
}

// The search engine's home and search addresses are the habit of the search
// category until the parsing service teaches another.
void VoiceCommandPresenter::writeSearchHabit()
{
    // With an engine number outside the table both addresses are empty, and the habit is still
    // written with them. For engine 2 they are the Baidu host followed by "/" and by "/s?wd=*".
    const SearchEngine *engine = searchEngine(mUserPreferences.searchEngines);
    const QString home = engine ? engineHome(*engine) + QLatin1Char('/') : QString();
    PreferencesUtils::getInstance()->updateUserHabit(
        kSearchCategory, home, searchEngineAddress(mUserPreferences.searchEngines, true));
}

// ---------------------------------------------------------------------------
// The command chain

void VoiceCommandPresenter::handleVoiceCommand(const QString &spoken, const QString &language)
{
    // Kept with its punctuation, since defaultSearch does its own cleaning and may run much later,
    // when the parsing service has failed or timed out.
    mSpoken = spoken;
    const QString content = withoutCommandSigns(spoken);
    qDebug().noquote().nospace() << "content: " << content << ", len: " << content.length();
    // Local commands go first, so they need no network. Whatever they decline goes to the parsing
    // service. Each way through ends in one call of finish: here, in the answer's callback, or in
    // defaultSearch.
    if (handleCommand(content)) {
        qDebug().noquote().nospace() << "handleCommand(content) == true";
        finish();
        return;
    }
    requestSemanticParsing(content, language);
}

void VoiceCommandPresenter::finish()
{
    // Cleared before the signal: a slot that starts the next command at once would otherwise have
    // its new request marked as no longer pending.
    mSemanticPending = false;
    emit signalCommandDone();
}

void VoiceCommandPresenter::dropPendingAnswer()
{
    // The request itself is not aborted. Its callbacks find the flag cleared and return, and no
    // signalCommandDone is emitted for it.
    mSemanticPending = false;
}

// Tries the built-in phrases, then the Office phrases, then the user's own words. True means the
// command has been answered, even if what it asked for failed; false sends the text on to the
// parsing service.
bool VoiceCommandPresenter::handleCommand(const QString &content)
{
    // A single character, or nothing once the punctuation is gone, is too little to act on.
    // Returning true keeps it from reaching the parsing service and the web search.
    if (content.length() < 2) {
        mInputView->setInputText(QString());
        mInputView->setInputFrameStyle(1);
        mInputView->showFace(1);
        qDebug().noquote().nospace() << "show face ???: word length < 2";
        return true;
    }

    for (const BuiltInPhrase &row : builtInPhrases()) {
        if (!row.phrases.contains(content))
            continue;
        // Written before the action, so that an action which reports a failure in the bar, as
        // openDrive does, has the last word.
        if (!row.barText.isEmpty())
            mInputView->setInputText(row.barText);
        WinUtils *win = WinUtils::getInstance();
        switch (row.action) {
        case Action::WinD: win->pressWinD(); break;
        case Action::CtrlA: win->pressCtrlA(); break;
        case Action::Backspace: win->pressBackspace(); break;
        case Action::Delete: win->pressDelete(); break;
        case Action::OpenDrive: openDrive(row.drive); break;
        case Action::MainView: mInputView->showMainView(row.argument); break;
        case Action::ExplainView: mInputView->showExplainView(); break;
        case Action::SystemOperation: mInputView->showSystemOperation(row.argument); break;
        case Action::None: break;
        }
        // A drive that does not exist also ends here: openDrive has told the user, and no web
        // search follows.
        return true;
    }

    OfficeUtils *office = OfficeUtils::getInstance();
    if (matchPhraseList(content, OfficeCommandWords.word)) {
        // Without Office the phrase is not used up. It falls through to the user's own command
        // words, and from there to the parsing service.
        if (office->hasOffice()) {
            office->openWord();
            return true;
        }
    } else if (matchPhraseList(content, OfficeCommandWords.excel)) {
        if (office->hasOffice()) {
            office->openExcel();
            return true;
        }
    } else if (matchPhraseList(content, OfficeCommandWords.ppt)) {
        if (office->hasOffice()) {
            office->openPPT();
            return true;
        }
    }
    return checkLocalCommand(content);
}

bool VoiceCommandPresenter::matchPhraseList(const QString &content, const QString &list)
{
    // The list is one string with "#" between its phrases, and a phrase must match as a whole. An
    // empty list yields one empty part, which cannot match because handleCommand has already
    // turned away texts shorter than two characters.
    return list.split(QLatin1Char('#'), Qt::KeepEmptyParts).contains(content);
}

bool VoiceCommandPresenter::checkLocalCommand(const QString &content)
{
    qDebug().noquote().nospace() << "VoiceCommandPresenter::checkLocalCommand: " << content;
    for (int i = 0; i < mCommandWords.size(); ++i) {
        // Unlike the built-in phrases, the user's keywords match in either case. The first match
        // decides: if its type is unknown the result is false, and a later word with the same
        // keyword is not tried.
        if (mCommandWords.at(i).keyword.compare(content, Qt::CaseInsensitive) == 0) {
            qDebug().noquote().nospace() << "checkCommandType: true";
            return checkCommandType(i);
        }
    }
    return false;
}

bool VoiceCommandPresenter::checkCommandType(int index)
{
    if (index < 0 || index >= mCommandWords.size())
        return false;
    // A copy, so the word stays valid even if a call below leads to setCommandWords replacing the
    // list.
    const CommandWord word = mCommandWords.at(index);
    switch (word.type) {
    case CommandWord::WebSite:
        // Shown before the opening starts, because tellOpenResult may replace it with a failure.
        // The file and folder cases keep the same order.
        mInputView->setInputText(QStringLiteral("正在打开网站"));
        openAddress(word.target);
        return true;
    case CommandWord::File:
        mInputView->setInputText(QStringLiteral("正在打开文件..."));
        openLocalPath(word.target);
        return true;
    case CommandWord::Folder:
        mInputView->setInputText(QStringLiteral("正在打开文件夹..."));
        openLocalPath(word.target);
        return true;
    case CommandWord::Shortcut: pressKeyCombination(word.pro); return true;
    case CommandWord::Text:
        mInputView->setInputText(word.target);
        // Besides being shown, the text waits here until takeCommandContent fetches it.
        mCommandContent = word.target;
        return true;
    // A word of an unknown type counts as not handled, so its text goes to the parsing service.
    default: return false;
    }
}

void VoiceCommandPresenter::pressKeyCombination(const QString &pro)
{
    QList<int> codes;
    // Keeps the low eight bits of each number, so 273 becomes 17. A part that is not a number
    // becomes 0.
    for (const QString &part : pro.split(QLatin1String(ShortcutKeySeparator), Qt::KeepEmptyParts))
        codes.append(part.toInt() & 0xFF);
    InputSynth *input = InputSynth::instance();
    for (int code : qAsConst(codes))
        input->keyEvent(code, false);
    // Released in reverse, as a hand does it: codes 17 and 67 go down as 17, 67 and up as 67, 17.
    // The modifier is thus held until the key it modifies is up.
    for (int i = codes.size() - 1; i >= 0; --i)
        input->keyEvent(codes.at(i), true);
}

void VoiceCommandPresenter::openAddress(const QString &address)
{
    // The callback holds its own copy of the address, since the reference may be gone by the time
    // the result arrives.
    Shell::instance()->openAddress(address, this, [this, address](const Shell::Result &result) {
        tellOpenResult(address, result);
    });
}

void VoiceCommandPresenter::openLocalPath(const QString &path)
{
    Shell::instance()->openPath(
        path, this, [this, path](const Shell::Result &result) { tellOpenResult(path, result); });
}

// A drive is a folder of this system by the settings.
void VoiceCommandPresenter::openDrive(const QString &letter)
{
    // Reads the first character without a test, so the letter must not be empty; each OpenDrive
    // row of the phrase table has one.
    const QString folder = PreferencesUtils::driveFolder(letter.at(0));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qDebug().noquote().nospace()
            << "drive " << letter
            << " is no folder here: " << (folder.isEmpty() ? QStringLiteral("not set") : folder);
        mInputView->setInputText(
            QCoreApplication::translate("InputPresenter", "Drive %1 does not exist").arg(letter));
        return;
    }
    openLocalPath(folder);
}

// What could not be opened is told where the command was answered: in the
// bar while it shows, else in a message.
void VoiceCommandPresenter::tellOpenResult(const QString &target, const Shell::Result &result)
{
    // Success is silent: the bar keeps the progress text its caller has set. The reason for a
    // failure goes to the log, while the user sees just the target.
    if (result.opened)
        return;
    // A web-site word may be long beyond reading.
    const QString shown = Shell::readable(target);
    qDebug().noquote().nospace() << "could not open " << shown << ": " << result.reason;
    const QString text =
        QCoreApplication::translate("InputPresenter", "Could not open %1").arg(shown);
    if (mInputView->isViewHidden())
        mInputView->showMessage(text);
    else
        mInputView->setInputText(text);
}

// Addresses from the parsing service or from habits it taught are opened
// only as web pages.
bool VoiceCommandPresenter::openWebAddress(const QString &address)
{
    // An empty address is dropped without a message, whereas a refused one is reported. True means
    // the address was handed to the shell, not that the page opened; a later failure arrives
    // through tellOpenResult.
    if (address.isEmpty())
        return false;
    const QUrl url(address, QUrl::TolerantMode);
    if (!isWebScheme(url)) {
        qDebug().noquote().nospace()
            << "refused to open an address that is not http or https: " << Shell::readable(address);
        tellOpenResult(address, {false, QStringLiteral("not a web address")});
        return false;
    }
    openAddress(address);
    return true;
}

// ---------------------------------------------------------------------------
// Semantic parsing

void VoiceCommandPresenter::requestSemanticParsing(const QString &content, const QString &language)
{
    // Other languages go straight to the web search, and defaultSearch then ends the command.
    if (language != QLatin1String("en") && language != QLatin1String("zh")) {
        qDebug().noquote().nospace() << "语言不支持语义解析，进入默认搜索";
        defaultSearch(mSpoken);
        return;
    }
    // Needed after the answer: for the message that nothing was understood, and as the search
    // words when category 20 finds no program to start.
    mCommandText = content;
    mSemanticPending = true;
    // Each request gets a number of its own, which its three callbacks carry along to recognise
    // whether they are still wanted.
    const int serial = ++mSemanticSerial;
    // mServiceCategory is the topic left by the last answer that switched it, so a follow-up
    // command is parsed in that context. The callbacks are for an answer, a timeout and a network
    // error, in this order.
    HttpManager::getInstance()->analyzeWord(
        content, mServiceCategory, mLocalIpId, QString::fromLatin1(kParsingVersion), this,
        [this, serial](bool ok, SemanticParsingResult result) {
            if (!isCurrentSemanticRequest(serial))
                return;
            if (ok)
                handleIntent(result);
            else
                mInputView->setInputText(QCoreApplication::translate(
                                             "InputPresenter", "\"%1\" :I didn't understand you.")
                                             .arg(mCommandText));
            // Both ends end the recognition, or the bar would never hide.
            finish();
        },
        [this, serial](const QString &) {
            if (!isCurrentSemanticRequest(serial))
                return;
            qDebug().noquote().nospace() << "语义解析请求超时，进入默认搜索";
            // No finish here or in the error callback below: defaultSearch calls it, and a second
            // call would emit signalCommandDone twice.
            defaultSearch(mSpoken);
        },
        [this, serial](const QString &, QNetworkReply::NetworkError) {
            if (!isCurrentSemanticRequest(serial))
                return;
            qDebug().noquote().nospace() << "语义解析请求错误，进入默认搜索";
            defaultSearch(mSpoken);
        });
}

// A late answer must not act on a recognition that started after it was
// asked for (a new command, or a dictation).
bool VoiceCommandPresenter::isCurrentSemanticRequest(int serial) const
{
    // Both tests are needed. If request 4 is dropped for a dictation, the number still matches but
    // the flag is cleared. If request 5 follows, the flag is set again and the number tells them
    // apart. Since finish clears the flag, a second callback of an already answered request is
    // ignored too.
    return serial == mSemanticSerial && mSemanticPending;
}

// Turns the service's answer into one action. A taught habit is stored first, then the user's
// engine is put in, then the categories with an action of their own return early, and the rest
// choose an address by serviceModel. The answer is taken by value because its search address may
// be replaced on the way.
void VoiceCommandPresenter::handleIntent(SemanticParsingResult result)
{
    qDebug().noquote().nospace() << "================================================";
    qDebug().noquote().nospace() << "structure:" << result.structure;
    qDebug().noquote().nospace() << "serviceCategory:" << result.serviceCategory;
    qDebug().noquote().nospace() << "serviceModel:" << result.serviceModel;
    qDebug().noquote().nospace() << "saveService:" << result.saveService;
    qDebug().noquote().nospace() << "isSearch:" << result.isSearch;
    qDebug().noquote().nospace() << "enableUrl:" << result.enableUrl;
    qDebug().noquote().nospace() << "website:" << result.website;
    qDebug().noquote().nospace() << "searchUrl:" << result.searchUrl;
    qDebug().noquote().nospace() << "searchWord:" << result.searchWord;

    // Comes before the engine is replaced below, so the habit keeps the address the service
    // taught. The returned map already holds it, so the look-up further down sees it in this same
    // answer.
    if (result.saveService != 0 && !result.searchUrl.isEmpty())
        mUserHabits = PreferencesUtils::getInstance()->updateUserHabit(
            result.serviceCategory, result.website, result.searchUrl);

    if (result.serviceCategory == kSearchCategory && result.isSearch != 0) {
        // The user's engine replaces the service's one for web searches. A number outside the
        // table gives an empty address, and then the service's stays.
        const QString engine = searchEngineAddress(mUserPreferences.searchEngines, true);
        if (!engine.isEmpty())
            result.searchUrl = engine;
        qDebug().noquote().nospace() << "&&: " << result.searchUrl;
    }

    switch (result.serviceCategory) {
    case 19:
        clickExtraButton();
        // Before the start: a refusal replaces it with its reason.
        mInputView->setInputText(QCoreApplication::translate("InputPresenter", "Opening..."));
        startNamedProgram(result.website);
        return;
    case 20: {
        clickExtraButton();
        // Program name and file, joined by the separator. Keeping empty parts guarantees at least
        // one part even for an empty text, which parts.first() below relies on.
        const QStringList parts =
            result.website.split(QLatin1String(ShortcutKeySeparator), Qt::KeepEmptyParts);
        mInputView->setInputText(
            QCoreApplication::translate("InputPresenter", "Opening the %1").arg(parts.first()));
        // True also covers a program that was found but failed to start, which has then been
        // reported. False leads to the service's search page or, without one, to a search for the
        // spoken command.
        if (parts.size() == 2 && startInstalledProgram(parts.at(0), parts.at(1)))
            return;
        if (!result.searchUrl.isEmpty()) {
            openWebAddress(result.searchUrl);
            return;
        }
        const QString address = mUserHabits.contains(kSearchCategory)
                                    ? mUserHabits.value(kSearchCategory).searchUrl
                                    : searchEngineAddress(mUserPreferences.searchEngines, true);
        openWebAddress(searchForm(address, mCommandText));
        return;
    }
    case 21:
        clickExtraButton();
        mInputView->setInputText(QCoreApplication::translate("InputPresenter", "Opening..."));
        openWebAddress(result.website);
        return;
    case 23: {
        const QStringList parts =
            result.searchWord.split(QLatin1String(ShortcutKeySeparator), Qt::KeepEmptyParts);
        // Start, destination and date, in this order; with another number of parts no page is
        // opened. searchForm would not do here, because it replaces each single "*" and would
        // break up the named markers. The encoded words contain no "*", so one of them cannot be
        // taken for the next marker.
        if (parts.size() == 3) {
            QString address = result.searchUrl;
            address.replace(QStringLiteral("*from*"), encodedWords(parts.at(0)))
                .replace(QStringLiteral("*to*"), encodedWords(parts.at(1)))
                .replace(QStringLiteral("*date*"), encodedWords(parts.at(2)));
            openWebAddress(address);
        }
        // value() gives an empty string for a missing part, so a short answer does not read past
        // the list.
        mInputView->setInputText(
            QCoreApplication::translate("InputPresenter", "Checking: tickets from %1 to %2")
                .arg(parts.value(0), parts.value(1)));
        return;
    }
    case 0:
        mInputView->setInputText(QString());
        mInputView->setInputFrameStyle(1);
        mInputView->showFace(0);
        return;
    default: break;
    }

    // The iterator points into mUserHabits, so the map must not change from here until the address
    // has been copied out of it.
    const auto habit = mUserHabits.constFind(result.serviceCategory);
    const bool hasHabit = habit != mUserHabits.constEnd();
    const bool isSearch = result.isSearch != 0;
    QString address;
    QString logPrefix;
    // By their log texts, 1 is a general search, 2 switches to the answer's topic and 3 keeps the
    // current one. They differ in whether the habit or the service's own address goes first.
    switch (result.serviceModel) {
    case 1:
    case 3:
        logPrefix = result.serviceModel == 1 ? QStringLiteral("通用搜索主题url:")
                                             : QStringLiteral("保留当前主题url:");
        // For a plain visit the home page of the habit goes before the one the service sent.
        if (!isSearch) {
            if (!hasHabit)
                address = result.website;
            else if (!habit->website.isEmpty())
                address = habit->website;
        } else if (result.serviceModel == 3 && result.searchWord.isEmpty()) {
            // With no words there is nothing to put into a search address, so the site itself is
            // opened.
            address = result.website;
            qDebug().noquote().nospace() << "url: " << address;
        } else if (result.serviceModel == 3) {
            if (hasHabit)
                qDebug().noquote().nospace() << "habit.searchUrl: " << habit->searchUrl;
            // A habit may hold an empty search address, as one written for an engine outside the
            // table does; the service's address is used then.
            const bool useHabit = hasHabit && !habit->searchUrl.isEmpty();
            address = searchForm(useHabit ? habit->searchUrl : result.searchUrl, result.searchWord);
            qDebug().noquote().nospace() << "url: " << address;
        } else {
            address = searchForm(hasHabit ? habit->searchUrl : result.searchUrl, result.searchWord);
        }
        break;
    case 2: {
        // Remembered beyond this command: the next parsing request sends it along. Models 1 and 3
        // leave it as it was.
        mServiceCategory = result.serviceCategory;
        logPrefix = QStringLiteral("切换对应主题url:");
        // The service can insist on its own addresses through enableUrl. Without a habit they are
        // used in any case, which also keeps the lines below from reading through an end iterator.
        const bool useService = result.enableUrl != 0 || !hasHabit;
        if (!isSearch)
            address = useService ? result.website : habit->website;
        else
            address =
                searchForm(useService ? result.searchUrl : habit->searchUrl, result.searchWord);
        break;
    }
    // An unknown model opens nothing and leaves the bar as it is; the caller still ends the
    // command.
    default: return;
    }
    // Set before openWebAddress, which may replace it with a refusal.
    if (isSearch)
        mInputView->setInputText(
            QCoreApplication::translate("InputPresenter", "Searching:%1").arg(result.searchWord));
    else
        mInputView->setInputText(
            QCoreApplication::translate("InputPresenter", "Opening the Website..."));
    qDebug().noquote().nospace() << logPrefix << address;
    openWebAddress(address);
}

void VoiceCommandPresenter::clickExtraButton()
{
    // The same convention as keyEvent: false presses and true releases. The pair must stay
    // complete, or the button would remain held.
    InputSynth *input = InputSynth::instance();
    input->xButton1Event(false);
    input->xButton1Event(true);
}

// Only a program's name or path, never a command line: no shell and no
// arguments, and only a file that exists and may be run.
// The server names what to start; only an application the user has
// installed is started, the way its own entry starts it.
void VoiceCommandPresenter::startNamedProgram(const QString &program)
{
    DesktopEntries::Entry entry;
    QString notOffered;
    // On failure notOffered may name a menu entry that exists but is not offered; the log then
    // gives that instead of the general reason.
    if (!DesktopEntries::findApplication(program, &entry, &notOffered)) {
        logRefusedStart(notOffered, "not an installed application", program);
        tellOpenResult(program, {false, QStringLiteral("not an installed application")});
        return;
    }
    // The first element of the command is left out because the program is passed separately; what
    // follows are the arguments of the entry itself, not of the server.
    if (!Shell::instance()->open(entry.program, entry.command.mid(1)))
        tellOpenResult(entry.program, {false, QStringLiteral("the program cannot be started")});
}

// Starts a file from the folder of the installed application called name. True means the request
// is dealt with, even if the start failed and was reported; false lets the caller fall back to the
// web. The first application with that name decides, and no later one is tried.
bool VoiceCommandPresenter::startInstalledProgram(const QString &name, const QString &file)
{
    for (const RegeditApp &app : qAsConst(mRegeditApps)) {
        if (app.name != name)
            continue;
        const QString path = app.folder + QStringLiteral("/") + file;
        qDebug().noquote().nospace() << "path:" << path;
        const QFileInfo info(path);
        // Tested first, as a file that does not exist has no canonical path to compare.
        if (!info.exists())
            return false;
        // Both paths are compared with their links resolved, so a link inside the folder that
        // leads elsewhere is refused.
        const QString folder = QFileInfo(app.folder).canonicalFilePath();
        const QString canonical = info.canonicalFilePath();
        // The added "/" keeps a neighbour out: "/opt/app2/run" begins with "/opt/app" but not with
        // "/opt/app/". An empty folder means the application's folder no longer exists; without
        // that test the prefix would be just "/", which fits any absolute path on Unix.
        if (!isPlainRelativePath(file) || folder.isEmpty()
            || !canonical.startsWith(folder + QLatin1Char('/')) || !QFileInfo(canonical).isFile()
            || !QFileInfo(canonical).isExecutable()) {
            qDebug().noquote().nospace()
                << "refused to start, not a program inside its folder: " << path;
            return false;
        }
        // Another file of the folder is no application, even an executable one.
        QString notOffered;
        if (!DesktopEntries::isApplicationProgram(name, canonical, &notOffered)) {
            logRefusedStart(notOffered, "not the program of an installed application", path);
            return false;
        }
        qDebug().noquote().nospace() << "path:" << path;
        // Starts the resolved path that was checked, not the one put together from the answer, and
        // passes no arguments.
        if (!Shell::instance()->open(canonical, QStringList()))
            tellOpenResult(canonical, {false, QStringLiteral("the program cannot be started")});
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The default search

QString VoiceCommandPresenter::searchEngineAddress(int engine, bool intentForm)
{
    const SearchEngine *row = searchEngine(engine);
    if (!row)
        return QString();
    return engineHome(*row) + QLatin1String(row->searchPath)
           + (intentForm ? QStringLiteral("*") : QStringLiteral("%1"));
}

void VoiceCommandPresenter::defaultSearch(const QString &spoken)
{
    const QString text = withoutCommandSigns(spoken);
    const QString page = searchEngineAddress(mUserPreferences.searchEngines, false);
    // openAddress suffices without the scheme test, since the table supplies http or https. A
    // single arg call fills the address, so percent signs in the encoded words are not read as
    // further placeholders.
    if (!page.isEmpty())
        openAddress(page.arg(encodedWords(text)));
    // Runs even when no engine is set and no page opens, because the recognition has to end either
    // way. Callers therefore must not call finish themselves.
    finish();
}
