#include "LogCapture.h"
#include "MainWindow1600Probe.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/UpdateDialog1600.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSettings>

namespace {

// Where a text shows: a window (found by its accessor) and an object name.
enum Window { Main, AutoRun, Feedback, Keyboard, Update };

struct Place
{
    Window window;
    const char *object;
    int item;  // -1: the widget's own text; else the combo item
};

const Place kPlaces[] = {
    {Main, "mLabelVoxmira", -1},
    {Main, "mLabelCustomSetting", -1},
    {Main, "mLabelAppSetting", -1},
    {Main, "mLabelMouseSetting", -1},
    {Main, "label_10", -1},
    {Main, "label_22", -1},
    {Main, "mComboDictationLanguage", 31},
    {Main, "mComboVoiceTranslateTarLanguage", 6},
    {Main, "mComboBoxProxyType", 0},
    {AutoRun, "label", -1},
    {Feedback, "mFeedbackButtonSubmit", -1},
    {Feedback, "label", -1},
    {Keyboard, "label", -1},
    {Update, "mButtonOk", -1},
};

// The texts of kPlaces, one row per view language in the order of the menu.
const char *const kTexts[][std::size(kPlaces)] = {
    {"Voxmira", "Custom Setting", "App Setting", "Dev Manage", "Search engine", "Enter key to send",
     "English(United States)", "Chinese(Simplified)", "Do not use a proxy", "Auto Start", "Submit",
     "Title:", "Quick editing keyboard", "OK"},
    {"Voxmira", "个性设置", "应用设置", "设备管理", "搜索引擎", "Enter键发送", "英语（美国）",
     "简体中文", "不使用代理", "开机自启动", "提交", "标题：", "快捷编辑键盘", "确定"},
    {"Voxmira", "個性設定", "應用設定", "裝置管理", "搜尋引擎", "Enter鍵傳送", "英語（美國）",
     "簡體中文", "不使用代理", "開機自啟動", "提交", "標題：", "快捷編輯鍵盤", "確定"},
    {"Voxmira", "カスタム設定", "APP設定", "設備管理", "検索エンジン",
     "送信するキーを入力してください", "英語（アメリカ）", "中国語（簡体字）",
     "プロキシを使用しない", "起動する自己開始", "提出する", "役職：", "クイック編集キーボード",
     "確定"},
};

const char *const kMenuTexts[][4] = {
    {"Check Version", "Proxy Settings", "About Us", "View Language"},
    {"检查版本", "代理设置", "关于我们", "界面语言"},
    {"檢查版本", "代理設定", "關於我們", "介面語言"},
    {"バージョンを確認", "プロキシ設定", "私達に関して", "表示言語"},
};

QWidget *window(Window w)
{
    switch (w) {
    case Main: return MainWindow1600::getInstance();
    case AutoRun: return AppAutoRunDialog1600::getInstance();
    case Feedback: return FeedbackDialog1600::getInstance();
    case Keyboard: return SoftKeyboardDialog1600::getInstance();
    case Update: return UpdateDialog1600::getInstance();
    }
    return nullptr;
}

QString textAt(const Place &place)
{
    QObject *object = window(place.window)->findChild<QObject *>(QString::fromLatin1(place.object));
    if (!object)
        return QStringLiteral("<no ") + QString::fromLatin1(place.object) + QStringLiteral(">");
    if (place.item >= 0)
        return qobject_cast<QComboBox *>(object)->itemText(place.item);
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    return qobject_cast<QAbstractButton *>(object)->text();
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
    void rowOutsideTheTable_data();
    void rowOutsideTheTable();

private:
    QList<QAction *> actions() { return MainWindow1600Probe(mWindow).languageMenu()->actions(); }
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
    bool mSavedAtStart = true;
};

void TestViewLanguage::initTestCase()
{
    QSettings ini(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("config/viewLanguage"), 2);
    ini.sync();
    QSignalSpy saved(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange);
    mWindow = MainWindow1600::getInstance();
    QVERIFY(mWindow);
    mSavedAtStart = !saved.isEmpty();
}

void TestViewLanguage::verifyTexts(int language)
{
    for (std::size_t i = 0; i < std::size(kPlaces); ++i)
        QCOMPARE(textAt(kPlaces[i]), QString::fromUtf8(kTexts[language][i]));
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
    QVERIFY(FeedbackDialog1600::getInstance()->isHidden());
    QVERIFY(SoftKeyboardDialog1600::getInstance()->isHidden());
    verifyTexts(2);
}

void TestViewLanguage::choosingALanguage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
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
    QCOMPARE(log.lines().count(QStringLiteral("language name: ") + actions().at(to)->text()), 1);
    // A new language is stored once; the one already current is not stored.
    QCOMPARE(saved.count(), from == to ? 0 : 1);
    QCOMPARE(storedLanguage(), to);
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

void TestViewLanguage::rowOutsideTheTable_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
    QTest::newRow("9") << 9;
}

void TestViewLanguage::rowOutsideTheTable()
{
    QFETCH(int, row);
    actions().at(3)->trigger();
    QSignalSpy saved(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange);
    mWindow->changeViewLanguage(row);
    QVERIFY(saved.isEmpty());
    QCOMPARE(storedLanguage(), 3);
    QCOMPARE(ticked(), QList<int>{3});
    verifyTexts(3);
}

VOXMIRA_TEST_MAIN(TestViewLanguage)
#include "tst_viewlanguage.moc"
