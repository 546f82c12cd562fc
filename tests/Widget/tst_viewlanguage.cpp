/*
 * Checks that a chosen view language reaches the main window, the dialogs and the presenter texts,
 * and is stored. A table lists where a text shows and how it reads in four languages;
 * verifyTexts() compares the live widgets with one column of it. The window is made once, from a
 * settings file that asks for Traditional Chinese, and is shared by all the tests, so the language
 * one test leaves is the start of the next. The tests therefore depend on running in the order of
 * their declaration.
 */
#include "LogCapture.h"
#include "MainWindow1600Probe.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/UpdateDialog1600.h"
#include "WidgetPresenter/FeedbackPresenter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace {

// Where a text shows: a window (found by its accessor) and an object name.
enum Window { Main, AutoRun, Feedback, Keyboard, Update, Panel, Quit, Delete, About, Explain, Hub };

// A text as each view language shows it, in the order of the menu:
// English, Simplified Chinese, Traditional Chinese, Japanese.
struct Place
{
    Window window;
    const char *object;
    int item;  // -1: the widget's own text; else the combo item
    // The index is the stored view language and also the row in the language menu, so one number
    // serves for all three.
    const char *texts[4];
};

// clang-format off
const Place kPlaces[] = {
    {Main, "mLabelVoxmira", -1, {"Voxmira", "Voxmira", "Voxmira", "Voxmira"}},
    {Main, "mLabelCustomSetting", -1, {"Custom Setting", "个性设置", "個性設定", "カスタム設定"}},
    {Main, "mLabelAppSetting", -1, {"App Setting", "应用设置", "應用設定", "APP設定"}},
    {Main, "mLabelMouseSetting", -1, {"Dev Manage", "设备管理", "裝置管理", "設備管理"}},
    {Main, "label_10", -1, {"Search engine", "搜索引擎", "搜尋引擎", "検索エンジン"}},
    {Main, "label_22", -1, {"Enter key to send", "Enter键发送", "Enter鍵傳送", "送信するキーを入力してください"}},
    {Main, "mComboDictationLanguage", 31, {"English(United States)", "英语（美国）", "英語（美國）", "英語（アメリカ）"}},
    {Main, "mComboVoiceTranslateTarLanguage", 6, {"Chinese(Simplified)", "简体中文", "簡體中文", "中国語（簡体字）"}},
    {Main, "mComboBoxProxyType", 0, {"Do not use a proxy", "不使用代理", "不使用代理", "プロキシを使用しない"}},
    {AutoRun, "label", -1, {"Auto Start", "开机自启动", "開機自啟動", "起動する自己開始"}},
    {Feedback, "mFeedbackButtonSubmit", -1, {"Submit", "提交", "提交", "提出する"}},
    {Feedback, "label", -1, {"Title:", "标题：", "標題：", "役職："}},
    {Keyboard, "label", -1, {"Quick editing keyboard", "快捷编辑键盘", "快捷編輯鍵盤", "クイック編集キーボード"}},
    {Update, "mButtonOk", -1, {"OK", "确定", "確定", "確定"}},
    {Panel, "mButtonQuit", -1, {"Exit", "退出", "退出", "終了"}},
    {Panel, "mButtonFeedback", -1, {"Feed", "反馈", "反饋", "ご意見"}},
    {Panel, "label_2", -1, {"App setting", "应用设置", "應用設定", "アプリ設定"}},
    {Panel, "label_8", -1, {"Device name:", "设备名称：", "裝置名稱：", "デバイス名："}},
    {Panel, "mComboDictationLanguage", 0, {"Arabic(Egypt)", "阿拉伯语（埃及）", "阿拉伯語（埃及）", "アラビア語（エジプト）"}},
    {Quit, "label", -1, {"Confirm whether to exit?", "确定是否退出？", "確定是否退出？", "閉じるかどうか?"}},
    {Delete, "label", -1, {"Delete or not?", "是否删除？", "是否刪除？", "削除しますか？"}},
    {About, "label", -1, {"About us", "关于我们", "關於我們", "私達に関して"}},
    {About, "mTextVersion", -1, {"Version:", "版本号：", "版本號：", "バージョン番号："}},
    {About, "mButtonSubmit", -1, {"OK", "确定", "確定", "確定"}},
    {Explain, "label", -1, {"Manual", "设备说明书", "滑鼠說明書", "マウスの指示"}},
    {Hub, "mVoiceSearchSpeakImage", -1, {"please speak!", "请说话！", "請說話！", "話してください！"}},
};
// clang-format on

// Texts of presenters, which hold no widget.
const char *const kFeedbackFailure[4] = {
    "Your suggestion could not be sent. Please try again later.",
    "您的建议未能发送，请稍后再试。",
    "您的建議未能傳送，請稍後再試。",
    "ご意見を送信できませんでした。しばらくしてからもう一度お試しください。",
};

// The first index is the language and the second the position in the main menu.
const char *const kMenuTexts[][4] = {
    {"Check Version", "Proxy Settings", "About Us", "View Language"},
    {"检查版本", "代理设置", "关于我们", "界面语言"},
    {"檢查版本", "代理設定", "關於我們", "介面語言"},
    {"バージョンを確認", "プロキシ設定", "私達に関して", "表示言語"},
};

// There is no default label, so a compiler with switch warnings on can point out an enumerator
// without a case. The final return only serves values outside the enumeration.
QWidget *window(Window w)
{
    switch (w) {
    case Main: return MainWindow1600::getInstance();
    case AutoRun: return AppAutoRunDialog1600::getInstance();
    case Feedback: return FeedbackDialog1600::getInstance();
    case Keyboard: return SoftKeyboardDialog1600::getInstance();
    case Update: return UpdateDialog1600::getInstance();
    case Panel: return MenuDialog1600::getInstance();
    case Quit: return QuitDialog1600::getInstance();
    case Delete: return DeletePopupDialog1600::getInstance();
    case About: return AboutUsDialog1600::getInstance();
    case Explain: return ExplainDialog1600::getInstance();
    case Hub: return InputDialog1600::getInstance();
    }
    return nullptr;
}

// Reads the text from the live widget. A missing object gives a marker such as "<no label>", which
// fails the comparison by name and does not crash the run.
QString textAt(const Place &place)
{
    QObject *object = window(place.window)->findChild<QObject *>(QString::fromLatin1(place.object));
    if (!object)
        return QStringLiteral("<no ") + QString::fromLatin1(place.object) + QStringLiteral(">");
    // An entry with an item number must name a combo box, since the result of the cast is used
    // unchecked.
    if (place.item >= 0)
        return qobject_cast<QComboBox *>(object)->itemText(place.item);
    // A text too wide for its widget shows elided, the whole of it as the tool tip.
    const auto whole = [object](const QString &shown) {
        // The last character decides: a shown text ending in an ellipsis is replaced by the tool
        // tip, and any other is returned as it is.
        return shown.endsWith(QChar(0x2026)) ? qobject_cast<QWidget *>(object)->toolTip() : shown;
    };
    if (auto *label = qobject_cast<QLabel *>(object))
        return whole(label->text());
    // Whatever is not a label is taken for a button, so a new entry with item -1 has to name one
    // of these two kinds.
    return whole(qobject_cast<QAbstractButton *>(object)->text());
}

// The window's class and the object, for a failure to name the place.
QString whereOf(const Place &place)
{
    QString where = QString::fromLatin1(window(place.window)->metaObject()->className())
                    + QLatin1Char('/') + QString::fromLatin1(place.object);
    if (place.item >= 0)
        where += QStringLiteral(" item ") + QString::number(place.item);
    return where + QStringLiteral(": ");
}

int storedLanguage()
{
    return PreferencesUtils::getInstance()->getUserPreferences().viewLanguage;
}

}  // namespace

class TestViewLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpAppliesTheSavedLanguage();
    void choosingALanguage_data();
    void choosingALanguage();
    void englishAfterEveryOther();
    void addPageKeywordPlaceholder_data();
    void addPageKeywordPlaceholder();
    void rowOutsideTheTable_data();
    void rowOutsideTheTable();

private:
    // Asked for anew on each call, so no list of actions is kept across a change of language.
    QList<QAction *> actions() { return MainWindow1600Probe(mWindow).languageMenu()->actions(); }
    // The tick is the action's icon. All ticked rows are returned, so a test comparing with a
    // single row also fails when none or two are ticked.
    QList<int> ticked()
    {
        QList<int> rows;
        for (int i = 0; i < actions().size(); ++i)
            if (!actions().at(i)->icon().isNull())
                rows << i;
        return rows;
    }
    void verifyTexts(int language);

    MainWindow1600 *mWindow = nullptr;
    // Starts as true, so the start-up test can pass only after initTestCase() has looked and found
    // no save.
    bool mSavedAtStart = true;
};

void TestViewLanguage::initTestCase()
{
    // The file is written and flushed before the first use of the preferences and of the window,
    // so both start from language 2.
    QSettings ini(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("config/viewLanguage"), 2);
    ini.sync();
    // The spy covers just the creation of the window: applying a saved language must not save it
    // again.
    QSignalSpy saved(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange);
    mWindow = MainWindow1600::getInstance();
    QVERIFY(mWindow);
    mSavedAtStart = !saved.isEmpty();
}

// Takes a language from 0 to 3, used unchecked as an index. A failed comparison returns from this
// helper only and not from its caller; each caller has it as its last step.
void TestViewLanguage::verifyTexts(int language)
{
    for (const Place &place : kPlaces)
        QCOMPARE(whereOf(place) + textAt(place),
                 whereOf(place) + QString::fromUtf8(place.texts[language]));
    QCOMPARE(FeedbackPresenter::failureText(), QString::fromUtf8(kFeedbackFailure[language]));
    const QList<QAction *> menu = MainWindow1600Probe(mWindow).menu()->actions();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(menu.at(i)->text(), QString::fromUtf8(kMenuTexts[language][i]));
    // The language names and the title never change.
    QCOMPARE(actions().at(0)->text(), QStringLiteral("Enlish"));
    QCOMPARE(mWindow->windowTitle(), QStringLiteral("Voxmira"));
}

void TestViewLanguage::startUpAppliesTheSavedLanguage()
{
    // The dialogs exist, hidden, and already speak Traditional Chinese.
    QVERIFY(!mSavedAtStart);
    QCOMPARE(storedLanguage(), 2);
    QCOMPARE(ticked(), QList<int>{2});
    // A dialog must take the language without being opened first.
    QVERIFY(FeedbackDialog1600::getInstance()->isHidden());
    QVERIFY(SoftKeyboardDialog1600::getInstance()->isHidden());
    verifyTexts(2);
}

void TestViewLanguage::choosingALanguage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The rows form a chain: each starts where the one before ended, and the first starts from the
    // language set at start-up. A new row has to keep this chain, or the check of the starting
    // language fails.
    QTest::newRow("Traditional -> Japanese") << 2 << 3;
    QTest::newRow("Japanese -> Simplified") << 3 << 1;
    QTest::newRow("Simplified again") << 1 << 1;
    QTest::newRow("Simplified -> English") << 1 << 0;
    QTest::newRow("English again") << 0 << 0;
    QTest::newRow("English -> Traditional") << 0 << 2;
}

void TestViewLanguage::choosingALanguage()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(storedLanguage(), from);
    QSignalSpy saved(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange);
    LogCapture log;
    actions().at(to)->trigger();
    // The menu choice is logged once even when the language is already current, unlike the save
    // below.
    QCOMPARE(log.lines().count(QStringLiteral("language name: ") + actions().at(to)->text()), 1);
    // A new language is stored once; the one already current is not stored.
    QCOMPARE(saved.count(), from == to ? 0 : 1);
    QCOMPARE(storedLanguage(), to);
    // Reads the file itself, so a value held only in memory would not pass. The fallback of 0
    // means that a file without the key counts as English.
    QSettings ini(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("config/viewLanguage"), 0).toInt(), to);
    QCOMPARE(ticked(), QList<int>{to});
    verifyTexts(to);
}

void TestViewLanguage::englishAfterEveryOther()
{
    // However often the catalogue changed, English brings every source back.
    for (int row : {3, 1, 2, 3, 1, 0}) {
        actions().at(row)->trigger();
        QCOMPARE(ticked(), QList<int>{row});
    }
    QCOMPARE(storedLanguage(), 0);
    verifyTexts(0);
}

void TestViewLanguage::addPageKeywordPlaceholder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("text, Simplified") << 4 << 1 << QString::fromUtf8("手机号码");
    QTest::newRow("text, English") << 4 << 0 << QStringLiteral("phone number");
    QTest::newRow("folder, Traditional") << 2 << 2 << QString::fromUtf8("工作目錄");
    QTest::newRow("key combination, Japanese") << 3 << 3 << QString::fromUtf8("すべて選択");
    QTest::newRow("web site, Japanese") << 0 << 3 << QString::fromUtf8("検索したい");
}

void TestViewLanguage::addPageKeywordPlaceholder()
{
    // The placeholder of the chosen type follows the language; the type stays.
    QFETCH(int, type);
    QFETCH(int, language);
    QFETCH(QString, placeholder);
    auto *types = mWindow->findChild<QComboBox *>(QStringLiteral("mACComboCommandType"));
    auto *keyword = mWindow->findChild<QLineEdit *>(QStringLiteral("mACEditCommand"));
    QVERIFY(types && keyword);
    types->setCurrentIndex(type);
    // Moves to another language first, so the next line is a real change: for English the way is 3
    // then 0, for Japanese 0 then 3. Without it, a language that was already current would test
    // nothing.
    actions().at(language == 0 ? 3 : 0)->trigger();
    actions().at(language)->trigger();
    // Translating the list of types must not move the chosen one, because the placeholder depends
    // on it.
    QCOMPARE(types->currentIndex(), type);
    QCOMPARE(keyword->placeholderText(), placeholder);
}

void TestViewLanguage::rowOutsideTheTable_data()
{
    QTest::addColumn<int>("row");
    // -1 and 4 lie just outside the valid rows 0 to 3, and 9 lies well beyond them.
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
    QTest::newRow("9") << 9;
}

void TestViewLanguage::rowOutsideTheTable()
{
    QFETCH(int, row);
    actions().at(3)->trigger();
    // Created after the switch to Japanese, so that change is not counted.
    QSignalSpy saved(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange);
    // Called directly, because the menu has no action for such a row. The call must change
    // nothing: no save, the same tick and the same texts.
    mWindow->changeViewLanguage(row);
    QVERIFY(saved.isEmpty());
    QCOMPARE(storedLanguage(), 3);
    QCOMPARE(ticked(), QList<int>{3});
    verifyTexts(3);
}

VOXMIRA_TEST_MAIN(TestViewLanguage)
#include "tst_viewlanguage.moc"
