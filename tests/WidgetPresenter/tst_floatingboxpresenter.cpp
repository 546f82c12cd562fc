// The floating boxes' presenters against a recording box view: the
// translation service and language codes by row, the 1000 ms debounce,
// replies that belong to an older text, failures while the box waits to
// hide, and what outputResult types.
#include "FakeHttpServer.h"
#include "FastIntervals.h"
#include "Http/HttpManager.h"
#include "Platform/InputSynthJournal.h"
#include "RecordingBoxView.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/FocusFollowPresenter.h"
#include "WidgetPresenter/NoFocusFollowPresenter.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// QTest columns hold their values as QVariant, so FakeReply must be a known metatype before
// failureWhileWaitingHide_data can add a column of it.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// The three translation services share one fake server, so the path alone tells which of them was
// asked.
const QString kGooglePath = QStringLiteral("/translate_a/single");
const QString kBaiduPath = QStringLiteral("/api/trans/vip/translate");
const QString kZevazovivPath = QStringLiteral("/api/translat");

// The text is put into the JSON as it is, without escaping, so it must not hold a quotation mark
// or a backslash. The translation is the first string of the first segment; "x" takes the place of
// the source text.
QByteArray googleReply(const QString &text)
{
    return QStringLiteral("[[[\"%1\",\"x\",null,null,1]],null,\"en\"]").arg(text).toUtf8();
}

// The debounce runs four times faster: a test's own pauses between texts
// stay well inside it on a loaded machine.
constexpr double kFast = 0.25;

}  // namespace

// The fake server and the journal of typed keys last for the whole run; the view, the presenter
// and the shortened intervals last for one row. A test calls make() once to build the last view
// and presenter, drives the presenter, then reads the view's calls, the requests and the journal.
class TestFloatingBoxPresenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void route_data();
    void route();
    void debounce();
    void replyForOlderText();
    void replyAfterClear();
    void replyShown_data();
    void replyShown();
    void failureWhileWaitingHide_data();
    void failureWhileWaitingHide();
    void outputResult();
    void labels_data();
    void labels();
    void removeLastCharacter_data();
    void removeLastCharacter();
    void togglePunctuation_data();
    void togglePunctuation();

private:
    template <typename Presenter>
    Presenter *make(const std::function<void(UserPreferences &)> &settings = {});
    RecordedRequest waitRequest();

    FakeHttpServer mHttp;
    // Installed as the InputSynth instance, so typed text is recorded here; init empties it before
    // each row.
    JournalInputSynth mJournal;
    RecordingBoxView *mView = nullptr;
    // Held by the common base class, so the tests drive the caret box and the fixed box through
    // the same calls.
    FloatingBoxPresenter *mPresenter = nullptr;
    // Filled in init and reset in cleanup, so the shortened intervals last no longer than a row.
    std::optional<FastIntervals> mFast;
};

void TestFloatingBoxPresenter::initTestCase()
{
    Sandbox::reset();
    QVERIFY(mHttp.listen());
    const QString port = QString::number(mHttp.port());
    // Every service, the application server included, gets the same host and port. The port is
    // known only after listen() above.
    Sandbox::writeServices({{"googleTranslateHost", mHttp.host()},
                            {"googleTranslatePort", port},
                            {"baiduTranslateHost", mHttp.host()},
                            {"baiduTranslatePort", port},
                            {"zevazovivTranslateHost", mHttp.host()},
                            {"zevazovivTranslatePort", port},
                            {"appServerHost", mHttp.host()},
                            {"appServerPort", port},
                            {"baiduTranslateAppId", "app"},
                            {"baiduTranslateKey", "key"}});
    InputSynth::setInstanceForTest(&mJournal);
    WinUtils::setTypingPauseForTest(0);
    // Answers a path that has no reply of its own.
    mHttp.setDefaultReply(FakeReply::json("{\"code\":1,\"msg\":\"ok\"}"));
}

void TestFloatingBoxPresenter::init()
{
    mFast.emplace(kFast);
    mHttp.clearRequests();
    mJournal.clear();
    // The server outlives the tests, so a reply set by one of them would still be there for the
    // next. Only Google's is put back: replyShown, which also uses the other services, sets the
    // reply for its own path in each row.
    mHttp.setReply(kGooglePath, FakeReply::json(googleReply(QStringLiteral("bonjour"))));
    // HttpManager is one shared instance, so this also undoes the 500 ms that
    // failureWhileWaitingHide sets.
    HttpManager::getInstance()->setTimeout(5000);
}

void TestFloatingBoxPresenter::cleanup()
{
    // The presenter goes before the view it was given. Both pointers are set to null so that a
    // test which fails before make() leaves nothing to delete twice.
    delete mPresenter;
    mPresenter = nullptr;
    delete mView;
    mView = nullptr;
    mFast.reset();
}

// Builds the view and presenter for a test. The saved preferences file is removed first,
// translation into French is switched on, and the caller's settings come last, so they win: route,
// for example, replaces target 15 with its own.
template <typename Presenter>
Presenter *TestFloatingBoxPresenter::make(const std::function<void(UserPreferences &)> &settings)
{
    QFile::remove(PreferencesUtils::preferencesFilePath());
    UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
    prefs.voiceTranslateMode = 1;
    prefs.voiceTranslateTargetLanguage = 15;  // French
    if (settings)
        settings(prefs);
    // Saved before the presenter exists, because it already shows its labels from the preferences
    // while it is constructed, as labels checks.
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    mView = new RecordingBoxView;
    auto *presenter = new Presenter(mView);
    mPresenter = presenter;
    return presenter;
}

// Waits up to 3000 ms for a translation request and leaves out requests to other paths, since the
// application server shares the fake. On a time-out the result is an empty request, which callers
// notice by its path. It returns the first request since clearRequests, so a second call in the
// same test gives the old one again.
RecordedRequest TestFloatingBoxPresenter::waitRequest()
{
    const auto translations = [this] {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : mHttp.requests())
            if (r.path == kGooglePath || r.path == kBaiduPath || r.path == kZevazovivPath)
                out << r;
        return out;
    };
    if (!QTest::qWaitFor([&] { return !translations().isEmpty(); }, 3000))
        return {};
    return translations().first();
}

void TestFloatingBoxPresenter::route_data()
{
    // Target and source are row numbers from the preferences. The same source row gives a
    // different code for each service: row 17 is "auto" for Baidu but "zh-CN" for Google and
    // ZevazoViv, and row 31 is "auto" for Google but "en" for ZevazoViv.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // Google and Baidu carry the codes in the query, ZevazoViv in the body.
    QTest::newRow("Cantonese(Simplified) from English: Baidu, auto")
        << 4 << 31 << kBaiduPath << "auto"
        << "yue";
    QTest::newRow("Cantonese(Simplified) from Chinese 1: Baidu, auto")
        << 4 << 17 << kBaiduPath << "auto"
        << "yue";
    QTest::newRow("Cantonese(Traditional) from Chinese 1") << 5 << 17 << kZevazovivPath << "zh-CN"
                                                           << "zh-HK";
    QTest::newRow("Cantonese(Traditional) from Cantonese(Simplified)")
        << 5 << 14 << kZevazovivPath << "zh-CN"
        << "zh-HK";
    QTest::newRow("Cantonese(Traditional) from Taiwan") << 5 << 18 << kZevazovivPath << "zhT"
                                                        << "zh-HK";
    QTest::newRow("Cantonese(Traditional) from English") << 5 << 31 << kZevazovivPath << "en"
                                                         << "zh-HK";
    QTest::newRow("Japanese from Chinese 1") << 24 << 17 << kGooglePath << "zh-CN"
                                             << "ja";
    QTest::newRow("Japanese from Chinese(Simplified)") << 24 << 16 << kGooglePath << "auto"
                                                       << "ja";
    QTest::newRow("Chinese(Traditional) from English") << 7 << 31 << kGooglePath << "auto"
                                                       << "zh-TW";
    // Rows outside their tables fall back to the default rows (French is not
    // the default target: row 0, Arabic; English is the default source).
    QTest::newRow("target row past the table") << 99 << 17 << kGooglePath << "zh-CN"
                                               << "ar";
    // Source row -3 becomes English, and English goes to Google as "auto", the same as in the
    // Chinese(Traditional) row above.
    QTest::newRow("negative rows") << -1 << -3 << kGooglePath << "auto"
                                   << "ar";
}

void TestFloatingBoxPresenter::route()
{
    QFETCH(int, target);
    QFETCH(int, source);
    QFETCH(QString, path);
    QFETCH(QString, from);
    QFETCH(QString, to);

    make<NoFocusFollowPresenter>([&](UserPreferences &p) {
        p.voiceTranslateTargetLanguage = target;
        p.recognitionLanguage = source;
    });
    mPresenter->setLocalIpId(7);
    mPresenter->translate(QStringLiteral("hello"));
    const RecordedRequest request = waitRequest();
    // The path is compared before it chooses the branch, so a request that never came fails here
    // and not on a missing field further down.
    QCOMPARE(request.path, path);
    if (path == kGooglePath) {
        QCOMPARE(request.queryValue("sl"), from);
        QCOMPARE(request.queryValue("tl"), to);
        QCOMPARE(request.queryValue("q"), QStringLiteral("hello"));
    } else if (path == kBaiduPath) {
        QCOMPARE(request.queryValue("from"), from);
        QCOMPARE(request.queryValue("to"), to);
        QCOMPARE(request.queryValue("q"), QStringLiteral("hello"));
    } else {
        // The service's own member names, inside the signed envelope.
        const QJsonObject body =
            QJsonDocument::fromJson(request.body).object().value("body").toObject();
        QCOMPARE(body.value("sourceLang").toString(), from);
        // The key is spelled as it is sent. Looking up any other spelling would give an empty
        // string and fail the comparison.
        QCOMPARE(body.value("tragetLang").toString(), to);
        QCOMPARE(body.value("content").toString(), QStringLiteral("hello"));
    }
}

// In unscaled time the texts come at 0, 400 and 800 ms and the first check at 1200 ms. A timer
// that did not restart would have sent "one" at 1000 ms; with restarts the only request leaves at
// about 1800 ms.
void TestFloatingBoxPresenter::debounce()
{
    make<NoFocusFollowPresenter>();
    QElapsedTimer clock;
    for (const char *text : {"one", "one two", "one two three"}) {
        mPresenter->translate(QString::fromLatin1(text));
        // Restarted for each text, so the time checked below runs from the last one.
        clock.start();
        QTest::qWait(Intervals::ms(400));
    }
    QCOMPARE(mHttp.requestsTo(kGooglePath).size(), 0);
    const RecordedRequest request = waitRequest();
    // Qt's coarse timers may fire up to five per cent early, hence the factor: 237.5 ms is enough
    // for a debounce of 250 ms.
    QVERIFY(clock.elapsed() >= Intervals::ms(1000) * 0.95);
    QCOMPARE(request.queryValue("q"), QStringLiteral("one two three"));
    QTRY_VERIFY(mPresenter->isTranslateFinish());
    // Past the debounce once more: no second request.
    QTest::qWait(Intervals::ms(1200));
    QCOMPARE(mHttp.requestsTo(kGooglePath).size(), 1);

    // An empty text starts nothing.
    mView->calls.clear();
    mPresenter->translate(QString());
    QVERIFY(mView->calls.isEmpty());
    QVERIFY(mPresenter->isTranslateFinish());
}

void TestFloatingBoxPresenter::replyForOlderText()
{
    make<NoFocusFollowPresenter>();
    FakeReply slow = FakeReply::json(googleReply(QStringLiteral("ancien")));
    // Counted without scaling, the newer text is sent about 1000 ms after it is set, while the old
    // reply takes 1800 ms. The new reply therefore comes first, and the 1500 ms wait further down
    // reaches past the old one.
    slow.delayMs = Intervals::ms(1800);
    mHttp.setReply(kGooglePath, slow);
    mPresenter->translate(QStringLiteral("old"));
    // The old text must really have been sent before the new one is set; within the debounce it
    // would simply be replaced and no late reply would exist.
    QVERIFY(!waitRequest().path.isEmpty());
    mHttp.setReply(kGooglePath, FakeReply::json(googleReply(QStringLiteral("nouveau"))));
    mPresenter->translate(QStringLiteral("new"));
    QTRY_COMPARE_WITH_TIMEOUT(mPresenter->translateResult(), QStringLiteral("nouveau"), 3000);
    // The slow reply for the old text arrives afterwards and changes nothing.
    QTest::qWait(Intervals::ms(1500));
    QCOMPARE(mPresenter->translateResult(), QStringLiteral("nouveau"));
    QVERIFY(!mView->calls.contains("setVoiceTranslateTargetText(ancien)"));
    QVERIFY(mPresenter->isTranslateFinish());
}

void TestFloatingBoxPresenter::replyAfterClear()
{
    make<NoFocusFollowPresenter>();
    FakeReply slow = FakeReply::json(googleReply(QStringLiteral("tard")));
    slow.delayMs = Intervals::ms(600);
    mHttp.setReply(kGooglePath, slow);
    mPresenter->translate(QStringLiteral("late"));
    QVERIFY(!waitRequest().path.isEmpty());
    // With the box waiting to hide, a late reply that was still taken up could also send it away.
    // The empty list of calls below rules that out along with any text or hint.
    mPresenter->setWaitingHide(true);
    mPresenter->clearTranslate();
    mView->calls.clear();
    // Past the slow reply.
    QTest::qWait(Intervals::ms(1200));
    QVERIFY(mView->calls.isEmpty());
    QVERIFY(mPresenter->isTranslateFinish());
    // The late translation must not have been kept either: output finds nothing to type. The
    // journal is read only once the typing queue is idle.
    mPresenter->outputResult();
    QTRY_VERIFY(mPresenter->typingQueue()->isIdle());
    QVERIFY(mJournal.events().isEmpty());

    // Cleared during the wait: no request at all.
    mHttp.clearRequests();
    mPresenter->translate(QStringLiteral("never"));
    // 300 of the 1000 ms have passed, so the clear falls inside the debounce, before any request.
    QTest::qWait(Intervals::ms(300));
    mPresenter->clearTranslate();
    // Past the debounce the text would have waited out.
    QTest::qWait(Intervals::ms(1200));
    QVERIFY(mHttp.requestsTo(kGooglePath).isEmpty());
}

void TestFloatingBoxPresenter::replyShown_data()
{
    QTest::addColumn<bool>("caret");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("delAllSign");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("result");

    // Baidu answers with one entry for each line of the source; the two translations are expected
    // joined by a line break, as "A\nB".
    const QByteArray baiduTwo =
        "{\"from\":\"en\",\"to\":\"yue\",\"trans_result\":[{\"src\":\"a\",\"dst\":\"A\"},"
        "{\"src\":\"b\",\"dst\":\"B\"}]}";
    const QByteArray zevazoviv =
        "{\"code\":8000,\"msg\":\"ok\",\"body\":{\"translatedText\":\"<b>x</b>\"}}";
    // The caret box and the fixed box make the same two calls in opposite order, so the expected
    // list depends on the class that replyShown creates.
    QTest::newRow("Google, caret box: text then hint")
        << true << 15 << kGooglePath << googleReply("bonjour") << false << false
        << QStringList{"setVoiceTranslateTargetText(bonjour)", "showHint(0)"} << "bonjour";
    QTest::newRow("Google, fixed box: hint then text")
        << false << 15 << kGooglePath << googleReply("bonjour") << false << false
        << QStringList{"showHint(0)", "setVoiceTranslateTargetText(bonjour)"} << "bonjour";
    QTest::newRow("Baidu, two segments on two lines")
        << false << 4 << kBaiduPath << baiduTwo << false << false
        << QStringList{"showHint(0)", "setVoiceTranslateTargetText(A\nB)"} << "A\nB";
    QTest::newRow("ZevazoViv, markup kept as written")
        << true << 5 << kZevazovivPath << zevazoviv << false << false
        << QStringList{"setVoiceTranslateTargetText(<b>x</b>)", "showHint(0)"} << "<b>x</b>";
    // The comma and the full stop go, the space between the words stays.
    QTest::newRow("signs removed from the reply")
        << false << 15 << kGooglePath << googleReply("deux, mots.") << true << false
        << QStringList{"showHint(0)", "setVoiceTranslateTargetText(deux mots)"} << "deux mots";
    // An empty translation counts as a failure: only the error hint is shown, and no empty text is
    // set.
    QTest::newRow("empty translation: error hint")
        << false << 15 << kGooglePath << QByteArray("[[[\"\",\"x\"]]]") << false << false
        << QStringList{"showHint(4)"} << "";
    // The request layer reports a Baidu error reply as a failure.
    QTest::newRow("Baidu error reply: error hint, nothing to type")
        << false << 4 << kBaiduPath
        << QByteArray("{\"error_code\":\"58001\",\"error_msg\":\"INVALID\"}") << false << false
        << QStringList{"showHint(4)"} << "";
    // A hidden box gets no calls at all, yet the result is stored in the presenter.
    QTest::newRow("hidden box: kept, not shown")
        << false << 15 << kGooglePath << googleReply("bonjour") << false << true << QStringList{}
        << "bonjour";
}

void TestFloatingBoxPresenter::replyShown()
{
    QFETCH(bool, caret);
    QFETCH(int, target);
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    QFETCH(bool, delAllSign);
    QFETCH(bool, hidden);
    QFETCH(QStringList, calls);
    QFETCH(QString, result);

    mHttp.setReply(path, FakeReply::json(reply));
    const auto settings = [&](UserPreferences &p) {
        p.voiceTranslateTargetLanguage = target;
        p.isDelAllSign = delAllSign ? 1 : 0;
    };
    if (caret)
        make<FocusFollowPresenter>(settings);
    else
        make<NoFocusFollowPresenter>(settings);
    // Set after make(), which creates the view, and before translate(), so the box is already
    // hidden when the reply comes.
    mView->hidden = hidden;
    mPresenter->translate(QStringLiteral("source"));
    // The text is shown by the time the translation counts as finished, so the calls can be
    // compared without another wait.
    QTRY_VERIFY_WITH_TIMEOUT(mPresenter->isTranslateFinish(), 3000);
    QCOMPARE(mView->afterRequest(), calls);
    QCOMPARE(mPresenter->translateResult(), result);
}

void TestFloatingBoxPresenter::failureWhileWaitingHide_data()
{
    QTest::addColumn<FakeReply>("reply");
    FakeReply late = FakeReply::json(googleReply("trop tard"));
    // Longer than the 500 ms time-out the test sets, so the request is given up before this reply
    // arrives.
    late.delayMs = 2000;
    QTest::newRow("time-out") << late;
    QTest::newRow("server error") << FakeReply::json("oops", 500);
    QTest::newRow("reply that is not JSON") << FakeReply::json("<html>");
}

void TestFloatingBoxPresenter::failureWhileWaitingHide()
{
    QFETCH(FakeReply, reply);
    make<FocusFollowPresenter>();
    HttpManager::getInstance()->setTimeout(500);
    // An earlier translation was shown; the newer one fails.
    mPresenter->translate(QStringLiteral("first"));
    // The first translation has to be in place: otherwise the check that nothing is typed would
    // pass even if the failure had left an older result behind.
    QTRY_COMPARE_WITH_TIMEOUT(mPresenter->translateResult(), QStringLiteral("bonjour"), 3000);
    mHttp.setReply(kGooglePath, reply);
    mPresenter->translate(QStringLiteral("second"));
    // Set while the second text is still in its debounce, so the box is already waiting when the
    // failure comes.
    mPresenter->setWaitingHide(true);
    QTRY_VERIFY_WITH_TIMEOUT(mView->calls.endsWith("toWaitingHide"), 4000);
    QVERIFY(mView->afterRequest().contains("showHint(4)"));
    QVERIFY(mPresenter->isTranslateFinish());
    // Nothing of the failed text is typed, nor the older translation.
    mPresenter->outputResult();
    QTRY_VERIFY(mPresenter->typingQueue()->isIdle());
    QVERIFY(mJournal.events().isEmpty());
    // The failure has already sent the box on; the output after it must not do so a second time.
    QCOMPARE(mView->calls.count("toWaitingHide"), 1);
}

void TestFloatingBoxPresenter::outputResult()
{
    // Of the signs in this reply the Chinese full stop and question mark are dropped on output,
    // while the ASCII exclamation mark is still typed at the end.
    mHttp.setReply(kGooglePath, FakeReply::json(googleReply(QString::fromUtf8("你好。好吗？好!"))));
    // Off while the reply is taken in, so that its signs reach the stored result and only the
    // output can remove them.
    make<NoFocusFollowPresenter>([](UserPreferences &p) { p.isDelAllSign = 0; });
    mPresenter->translate(QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(mPresenter->isTranslateFinish(), 3000);
    // Switched on after the reply: output drops its own five signs only.
    mPresenter->setDelAllSign(true);
    mView->calls.clear();
    mPresenter->outputResult();
    // The box is emptied at once; the text types on the clock after it.
    QCOMPARE(mPresenter->translateResult(), QString());
    QCOMPARE(mView->calls, QStringList{"clearVoiceTranslateText"});
    QTRY_VERIFY(mPresenter->typingQueue()->isIdle());
    QString typed;
    for (const JournalInputSynth::Event &e : mJournal.events())
        if (!e.up && e.kind == JournalInputSynth::Event::Unicode)
            typed.append(QChar(ushort(e.code)));
    QCOMPARE(typed, QString::fromUtf8("你好好吗好!"));
}

void TestFloatingBoxPresenter::labels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("recognition");
    QTest::addColumn<int>("spoken");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("translation off: dictation label")
        << 0 << 31 << 17 << 15 << QStringList{"setDictationLanguage(en)"};
    // Differs from the next row only in the target: with 12 the box keeps the dictation label,
    // with 15 it shows the four translation labels, though the mode is 1 in both.
    QTest::newRow("same short code: dictation label")
        << 1 << 31 << 17 << 12 << QStringList{"setDictationLanguage(en)"};
    // The spoken row 17 gives "zh"; the recognition row 31 would have given "en".
    QTest::newRow("translation: spoken row's code, not the recognition row's")
        << 1 << 31 << 17 << 15
        << QStringList{"setTranslateSourceLanguage(zh)", "setChangeSourceLanguage(zh)",
                       "setTranslateTargetLanguage(fr)", "setChangeTargetLanguage(fr)"};
}

void TestFloatingBoxPresenter::labels()
{
    QFETCH(int, mode);
    QFETCH(int, recognition);
    QFETCH(int, spoken);
    QFETCH(int, target);
    QFETCH(QStringList, labels);
    make<NoFocusFollowPresenter>([&](UserPreferences &p) {
        p.voiceTranslateMode = mode;
        p.recognitionLanguage = recognition;
        p.voiceTranslateSourceLanguage = spoken;
        p.voiceTranslateTargetLanguage = target;
        p.isEnterSend = 1;
        p.isSpaceSend = 0;
        p.isAutoSendMode = 1;
    });
    const QStringList checks{"setEnterSendChecked(1)", "setSpaceSendChecked(0)",
                             "setAutoSendChecked(1)"};
    // The full list is compared straight after make(), so the constructor sets the language labels
    // first, then the three check marks, and calls nothing else on the view.
    QCOMPARE(mView->calls, labels + checks);
    // A setter saves the record; the broadcast comes back to the box.
    mView->calls.clear();
    mPresenter->setSpaceSend(true);
    // Checked without waiting, so the save and the broadcast back to the box must both happen
    // inside the setter.
    QVERIFY(mView->calls.contains("setSpaceSendChecked(1)"));
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().isSpaceSend, 1);
}

void TestFloatingBoxPresenter::removeLastCharacter_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("left");
    QTest::newRow("plain") << "bonjour"
                           << "bonjou";
    // The last character is four bytes in UTF-8 and a surrogate pair in QString. One removal has
    // to take both halves: the size goes from 4 to 2, not to 3.
    QTest::newRow("character outside the BMP") << QString::fromUtf8("ok\xF0\x9F\x98\x80") << "ok";
    QTest::newRow("one character") << "a"
                                   << "";
}

void TestFloatingBoxPresenter::removeLastCharacter()
{
    QFETCH(QString, translation);
    QFETCH(QString, left);
    mHttp.setReply(kGooglePath, FakeReply::json(googleReply(translation)));
    make<NoFocusFollowPresenter>();
    mPresenter->translate(QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(mPresenter->isTranslateFinish(), 3000);
    QCOMPARE(mPresenter->translateResult(), translation);
    mPresenter->removeLastCharacter();
    QCOMPARE(mPresenter->translateResult(), left);
    mPresenter->removeLastCharacter();
    mPresenter->removeLastCharacter();
    // Two more removals take "bonjou" from 6 characters to 4 and "ok" from 2 to 0. For the row
    // that is already empty they must change nothing, hence the lower bound of 0.
    QCOMPARE(mPresenter->translateResult().size(), qMax(0, left.size() - 2));
}

void TestFloatingBoxPresenter::togglePunctuation_data()
{
    QTest::addColumn<bool>("wasOn");
    QTest::addColumn<bool>("translationPage");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("shown");  // empty: the texts stay
    // Holds Chinese and ASCII signs together. Stripping the shown text removes the ASCII "!" too,
    // which outputResult leaves in place.
    const QString text = QString::fromUtf8("你好，世界。Hi, there!?");
    // On the dictation page the box is told to hide and the texts are left alone, whichever way
    // the setting turns.
    QTest::newRow("on, dictation page") << false << false << text << true << "";
    QTest::newRow("off, dictation page") << true << false << text << true << "";
    QTest::newRow("on, translation page")
        << false << true << text << false << QString::fromUtf8("你好世界Hi there");
    // The setting still changes, but a text of one character is too short to be rewritten.
    QTest::newRow("on, one character") << false << true << "a" << false << "";
    // Turning the setting off has nothing to strip, so the texts stay as they are.
    QTest::newRow("off, translation page") << true << true << text << false << "";
}

// The entry turns the setting over and strips both texts only where they
// are shown and long enough.
void TestFloatingBoxPresenter::togglePunctuation()
{
    QFETCH(bool, wasOn);
    QFETCH(bool, translationPage);
    QFETCH(QString, source);
    QFETCH(bool, hide);
    QFETCH(QString, shown);
    make<NoFocusFollowPresenter>([&](UserPreferences &p) { p.isDelAllSign = wasOn ? 1 : 0; });
    // The same text is passed as source and target, so one expected string serves for both.
    const auto change = mPresenter->togglePunctuation(translationPage, source, source);
    QCOMPARE(change.on, !wasOn);
    QCOMPARE(mPresenter->isDelAllSign(), !wasOn);
    // The new value must be in the returned change, in the presenter and in the saved preferences
    // by the time the call returns.
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().isDelAllSign, wasOn ? 0 : 1);
    QCOMPARE(change.hide, hide);
    // An empty expected text means no rewrite, so a row cannot ask for a rewrite that leaves
    // nothing.
    QCOMPARE(change.rewrite, !shown.isEmpty());
    if (change.rewrite) {
        QCOMPARE(change.source, shown);
        QCOMPARE(change.target, shown);
    }
}

VOXMIRA_TEST_MAIN(TestFloatingBoxPresenter)
#include "tst_floatingboxpresenter.moc"
