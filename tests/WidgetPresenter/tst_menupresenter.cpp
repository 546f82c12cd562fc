// The tray panel's presenter through a recording panel; the stored file is the sandbox's.
#include "FakeMenuView.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/MenuPresenter.h"

#include <QDesktopServices>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>

#include <functional>

using MenuAction = std::function<void(MenuPresenter *)>;
using Stored = QList<QPair<QString, int>>;
// Drives the tray panel's presenter through its slots and through the shared preferences object,
// then checks what a recording view was told and what reached the settings file. Tests that depend
// on stored values set the preferences before building the presenter, because it sends those
// values to the view while it is being constructed. The preferences object is a singleton shared
// by all tests, and cleanup deletes only its file, so a test that relies on particular values
// stores a complete set first.
Q_DECLARE_METATYPE(MenuAction)
Q_DECLARE_METATYPE(Stored)

namespace {

// Reads the file through its own QSettings instead of asking the singleton, so a value that was
// changed but not written fails. A missing key gives -12345, which cannot pass for a stored 0.
int storedInt(const QString &key)
{
    QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("config/") + key, -12345).toInt();
}

// Compared as a whole list, so a missing, extra or reordered call fails.
const QStringList kShowOrder = {
    QStringLiteral("setDictationLanguage"),     QStringLiteral("setTranslateSrcLanguage"),
    QStringLiteral("setTranslateTarLanguage"),  QStringLiteral("setCheckVoiceTranslateMode"),
    QStringLiteral("setTextTranslateLanguage"), QStringLiteral("setCheckTextTranslateMode")};

}  // namespace

class TestMenuPresenter : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name, so it must stay a slot taking a QUrl. It is public
    // because Qt Test runs private slots as tests.
    void openUrl(const QUrl &url) { mOpened << url; }

private slots:
    void initTestCase();
    void cleanup();

    void showsStoredSettingsFromTheStart();
    void slotsStoreTheirField_data();
    void slotsStoreTheirField();
    void textLanguageWithoutRowPutsStoredBack();
    void broadcastOfAnotherFieldResendsUnchanged();
    void deviceName_data();
    void deviceName();
    void websiteIsASetting();

private:
    QList<QUrl> mOpened;
};

void TestMenuPresenter::initTestCase()
{
    Sandbox::reset();
    // With both schemes routed here, opening a web address is recorded and starts no browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
}

void TestMenuPresenter::cleanup()
{
    QFile::remove(PreferencesUtils::preferencesFilePath());
}

void TestMenuPresenter::showsStoredSettingsFromTheStart()
{
    // The four languages all differ, so two swapped fields would show. The modes are stored as 1
    // and 0 but must reach the view as true and false.
    UserPreferences p;
    p.recognitionLanguage = 3;
    p.voiceTranslateSourceLanguage = 4;
    p.voiceTranslateTargetLanguage = 5;
    p.voiceTranslateMode = 1;
    p.textTranslateLanguage = 6;
    p.textTranslateMode = 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    FakeMenuView view;
    MenuPresenter presenter(&view);
    // A mismatch returns from the test here, which keeps the indexed reads below within the list.
    QCOMPARE(view.names(), kShowOrder);
    const QVariantList expected = {3, 4, 5, true, 6, false};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(view.calls().at(i).args.value(0), expected.at(i));
}

void TestMenuPresenter::slotsStoreTheirField_data()
{
    // Qt Test can hold these column types only because both are declared as metatypes above.
    QTest::addColumn<MenuAction>("act");
    QTest::addColumn<Stored>("stored");
    auto key = [](const char *k, int v) { return qMakePair(QString::fromLatin1(k), v); };
    QTest::newRow("dictation moves the translation source too")
        << MenuAction([](MenuPresenter *m) { m->onDictationLanguageChange(8); })
        << Stored{key("recognitionLanguage", 8), key("voiceTranslateSourceLanguage", 8)};
    QTest::newRow("source moves the dictation too")
        << MenuAction([](MenuPresenter *m) { m->onTranslateSrcLanguageChange(9); })
        << Stored{key("recognitionLanguage", 9), key("voiceTranslateSourceLanguage", 9)};
    QTest::newRow("text translation language")
        << MenuAction([](MenuPresenter *m) { m->onTextTranslateLanguageChange(2); })
        << Stored{key("textTranslateLanguage", 2)};
    // The argument 2 must be stored as 1, not passed through as it came.
    QTest::newRow("voice translation on")
        << MenuAction([](MenuPresenter *m) { m->onVoiceTranslateModeHintOnOff(2); })
        << Stored{key("voiceTranslateMode", 1)};
    QTest::newRow("text translation on")
        << MenuAction([](MenuPresenter *m) { m->onTextTranslateModeHintOnOff(1); })
        << Stored{key("textTranslateMode", 1)};
    QTest::newRow("text reading on")
        << MenuAction([](MenuPresenter *m) { m->onTextReadingModeHintOnOff(1); })
        << Stored{key("textReadingMode", 1)};
    // Switching on first means the final 0 has to replace a stored 1, so a slot that ignores 0
    // fails.
    QTest::newRow("voice translation off") << MenuAction([](MenuPresenter *m) {
        m->onVoiceTranslateModeHintOnOff(1);
        m->onVoiceTranslateModeHintOnOff(0);
    }) << Stored{key("voiceTranslateMode", 0)};
}

void TestMenuPresenter::slotsStoreTheirField()
{
    QFETCH(MenuAction, act);
    QFETCH(Stored, stored);
    // Gives every row the same starting values, whatever the row before it stored.
    PreferencesUtils::getInstance()->setUserPreferences(UserPreferences());
    FakeMenuView view;
    MenuPresenter presenter(&view);
    act(&presenter);
    for (const auto &kv : stored)
        QCOMPARE(storedInt(kv.first), kv.second);
}

void TestMenuPresenter::textLanguageWithoutRowPutsStoredBack()
{
    UserPreferences p;
    p.textTranslateLanguage = 7;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    FakeMenuView view;
    MenuPresenter presenter(&view);
    // Drops the calls made during construction, so the names compared below are only the answer to
    // the slot.
    view.clear();
    // Created after the preferences are set, so that change is not counted.
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    // With 7 stored, -1 must cause no broadcast, send 7 back to the view and leave 7 in the file.
    presenter.onTextTranslateLanguageChange(-1);
    QCOMPARE(broadcasts.count(), 0);
    QCOMPARE(view.names(), QStringList{QStringLiteral("setTextTranslateLanguage")});
    QCOMPARE(view.lastArgs(QStringLiteral("setTextTranslateLanguage")), QVariantList{7});
    QCOMPARE(storedInt(QStringLiteral("textTranslateLanguage")), 7);
}

// Another window changes only the update hint: the panel shows the same
// values again and stores nothing of its own.
void TestMenuPresenter::broadcastOfAnotherFieldResendsUnchanged()
{
    PreferencesUtils::getInstance()->setUserPreferences(UserPreferences());
    FakeMenuView view;
    MenuPresenter presenter(&view);
    // Copied before the clear, to compare with what the broadcast sends.
    const QList<FakeMenuView::Call> first = view.calls();
    view.clear();
    QSignalSpy broadcasts(PreferencesUtils::getInstance(),
                          &PreferencesUtils::signalPreferencesChange);
    // Starts from the current values so that checkUpdate is the only field set differently.
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    p.checkUpdate = 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    QCOMPARE(broadcasts.count(), 1);
    QCOMPARE(view.names(), kShowOrder);
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(view.calls().at(i).args, first.at(i).args);
    // Makes the presenter store a field of its own. If it still held the preferences from before
    // the broadcast, this write could bring back the old checkUpdate.
    presenter.onTextReadingModeHintOnOff(1);
    QCOMPARE(storedInt(QStringLiteral("checkUpdate")), 0);  // the panel's copy followed
}

void TestMenuPresenter::deviceName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("named") << QStringLiteral("Voxmira M1");
    QTest::newRow("empty name shows empty") << QString();
    // A name used as a format string for QString::arg would lose these markers.
    QTest::newRow("percent signs stay") << QStringLiteral("%1 %2");
}

void TestMenuPresenter::deviceName()
{
    QFETCH(QString, name);
    FakeMenuView view;
    MenuPresenter presenter(&view);
    view.clear();
    DeviceInfo info;
    info.id = 3;
    info.customerName = name;
    presenter.onGetDeviceInfo(info);
    // Compares the full list of calls, so a second setDeviceName would fail too.
    QCOMPARE(view.argsOf(QStringLiteral("setDeviceName")), QList<QVariantList>{{name}});
    // Clearing must replace the device's name with the product name, not leave an empty label.
    presenter.clearDeviceInfo();
    QCOMPARE(view.lastArgs(QStringLiteral("setDeviceName")),
             QVariantList{QStringLiteral("Voxmira")});
}

void TestMenuPresenter::websiteIsASetting()
{
    Sandbox::writeServices(
        {{QStringLiteral("makerWebsite"), QStringLiteral("http://127.0.0.1:9/home page")}});
    FakeMenuView view;
    MenuPresenter presenter(&view);
    // The list belongs to the test object and outlives single tests, so it is emptied before
    // counting.
    mOpened.clear();
    presenter.openWebsite();
    QCOMPARE(mOpened.size(), 1);
    QCOMPARE(mOpened.first().host(), QStringLiteral("127.0.0.1"));
    // QUrl::path() decodes by default, so the space compares equal even if the address was
    // percent-encoded on the way.
    QCOMPARE(mOpened.first().path(), QStringLiteral("/home page"));
}

VOXMIRA_TEST_MAIN(TestMenuPresenter)
#include "tst_menupresenter.moc"
