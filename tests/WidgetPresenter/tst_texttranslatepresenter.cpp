/*
 * Drives a TextTranslatePresenter against a loopback HTTP server and a recording view, and checks
 * which service is asked, when the request leaves and what the view is told. The one-time setup
 * points the services at the server; each test, and each data row, then gets a stored row, a view
 * and a presenter of its own. Tests call the presenter or store another row in the shared
 * preferences, then spin the event loop until the server's request log or the view's call list
 * shows the outcome.
 */
#include "FakeHttpServer.h"
#include "FastIntervals.h"
#include "Http/HttpManager.h"
#include "LogCapture.h"
#include "RecordingTextTranslateView.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/TextTranslatePresenter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <optional>

namespace {
// The services share one host and port, so the path alone tells which of them a request was meant
// for.
const QString kGoogle = QStringLiteral("/translate_a/single");
const QString kBaidu = QStringLiteral("/api/trans/vip/translate");
const QString kZevazoviv = QStringLiteral("/api/translat");
// Rows of the language table: 12 is sent to the service as "en" and 24 as "ja".
constexpr int kEnglish = 12;
constexpr int kJapanese = 24;
// The presenter's waits run four times faster; the request time-out does not.
constexpr double kFast = 0.25;
}  // namespace

// The bubble's presenter against the three translation services on one
// loopback server and a recording bubble.
class TestTextTranslatePresenter : public QObject
{
    Q_OBJECT
    FakeHttpServer mServer;
    // Created in init() and deleted in cleanup(), so calls recorded for one data row never reach
    // the next.
    RecordingTextTranslateView *mView = nullptr;
    TextTranslatePresenter *mPresenter = nullptr;
    // Optional so that the shortened waits can start in init() and end in cleanup(), for each test
    // anew.
    std::optional<FastIntervals> mFast;

    // Reads all preferences, changes one field and writes them back, so the others keep their
    // values. Once a presenter exists, the save also reaches it as a broadcast and moves the
    // view's list before this returns.
    void setRow(int row)
    {
        UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
        prefs.textTranslateLanguage = row;
        PreferencesUtils::getInstance()->setUserPreferences(prefs);
    }
    int storedRow()
    {
        return PreferencesUtils::getInstance()->getUserPreferences().textTranslateLanguage;
    }
    // Requests to the translation services (the uploads of records aside).
    QList<RecordedRequest> translations() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : mServer.requests()) {
            // Other paths, such as record uploads, are left out so that tests can expect exact
            // counts like 0 or 1.
            if (r.path == kGoogle || r.path == kBaidu || r.path == kZevazoviv)
                out << r;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        // The server must listen before the service entries are built, because they carry its
        // port.
        QVERIFY(mServer.listen());
        QList<QPair<QString, QString>> services;
        // Each prefix yields two entries, for example googleTranslateHost and googleTranslatePort,
        // all leading to the same server.
        for (const char *prefix :
             {"googleTranslate", "baiduTranslate", "zevazovivTranslate", "appServer"}) {
            services.append({QLatin1String(prefix) + QStringLiteral("Host"), mServer.host()});
            services.append(
                {QLatin1String(prefix) + QStringLiteral("Port"), QString::number(mServer.port())});
        }
        services.append(
            {QStringLiteral("baiduTranslateAppId"), QStringLiteral("20240101000000001")});
        services.append(
            {QStringLiteral("baiduTranslateKey"), QStringLiteral("BaiduKey0123456789ab")});
        services.append({QStringLiteral("zevazovivAppKey"), QStringLiteral("ZvKey012345678")});
        services.append({QStringLiteral("zevazovivAppSecret"), QStringLiteral("0123456789abcdef")});
        Sandbox::writeServices(services);
        // Answers the paths for which a test sets no reply of its own.
        mServer.setDefaultReply(FakeReply::json(R"({"code":1})"));
        // In real milliseconds, not scaled: the 2000 ms reply in answers() runs past it, while the
        // 300 ms one in the hint test stays within it.
        HttpManager::getInstance()->setTimeout(600);
    }
    void init()
    {
        QFile::remove(PreferencesUtils::preferencesFilePath());
        // The row has to be stored before the presenter is built, since construction passes the
        // stored row to the view.
        setRow(kEnglish);
        mServer.clearRequests();
        // A test may have replaced this reply, so it is put back every time.
        mServer.setReply(kGoogle, FakeReply::json(R"([[["Hallo","hello"]]])"));
        // In force before the presenter exists, so that its waits are scaled from the start.
        mFast.emplace(kFast);
        mView = new RecordingTextTranslateView;
        mPresenter = new TextTranslatePresenter(mView);
    }
    void cleanup()
    {
        // The presenter goes first because it was given a pointer to the view.
        delete mPresenter;
        delete mView;
        mFast.reset();
    }

    void constructionSelectsStoredRow()
    {
        // Compares the whole list, so a second call during construction would fail as well.
        QCOMPARE(mView->calls, QStringList{QStringLiteral("setTextTranslateLanguage(12)")});
    }

    // The target row decides the service; the source is "auto" for all.
    void engineOfTarget_data()
    {
        // The path column also selects which checks engineOfTarget() makes. The two Cantonese rows
        // go to different services, so neighbouring rows cannot be assumed to share one.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        QTest::newRow("Cantonese(Simplified)") << 4 << kBaidu << "yue";
        QTest::newRow("Cantonese(Traditional)") << 5 << kZevazoviv << "zh-HK";
        QTest::newRow("English") << kEnglish << kGoogle << "en";
        QTest::newRow("Chinese(Traditional)") << 7 << kGoogle << "zh-TW";
        // A row with no entry falls back to Google with English as the target.
        QTest::newRow("row outside the table") << 99 << kGoogle << "en";
    }
    void engineOfTarget()
    {
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(QString, target);
        // The presenter already exists here, so the new row reaches it through the preferences.
        setRow(row);
        mPresenter->translate(QStringLiteral("hello"));
        QTRY_COMPARE_WITH_TIMEOUT(translations().size(), 1, 3000);
        const RecordedRequest r = translations().first();
        QCOMPARE(r.path, path);
        if (path == kGoogle) {
            QCOMPARE(r.queryValue(QStringLiteral("sl")), QStringLiteral("auto"));
            QCOMPARE(r.queryValue(QStringLiteral("tl")), target);
        } else if (path == kBaidu) {
            QCOMPARE(r.queryValue(QStringLiteral("from")), QStringLiteral("auto"));
            QCOMPARE(r.queryValue(QStringLiteral("to")), target);
        } else {
            // This service gets its languages in the request body, where the test only looks for
            // the two codes as substrings.
            QVERIFY(r.body.contains("auto"));
            QVERIFY(r.body.contains(target.toUtf8()));
        }
    }

    // What each kind of answer leaves in the bubble and in the finished flag.
    void answers_data()
    {
        // An empty "shown" means that the error hint is expected. A 200 reply without a usable
        // translation still counts as finished, whereas a failed or timed-out request does not.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("finished");
        // The first string of each segment is joined without a separator; the space in "Hallo
        // Welt" comes from "Hallo " itself.
        QTest::newRow("google text") << kEnglish << kGoogle << 200
                                     << QByteArray(R"([[["Hallo ","Hello "],["Welt","world"]]])")
                                     << 0 << "Hallo Welt" << true;
        QTest::newRow("google not json")
            << kEnglish << kGoogle << 200 << QByteArray("<html>") << 0 << "" << true;
        // Here the segments are joined with a line break, giving "A\nB".
        QTest::newRow("baidu two segments")
            << 4 << kBaidu << 200
            << QByteArray(
                   R"({"from":"en","to":"yue","trans_result":[{"src":"a","dst":"A"},{"src":"b","dst":"B"}]})")
            << 0 << "A\nB" << true;
        QTest::newRow("baidu error reply")
            << 4 << kBaidu << 200
            << QByteArray(R"({"error_code":"54001","error_msg":"Invalid Sign"})") << 0 << ""
            << true;
        QTest::newRow("zevazoviv text")
            << 5 << kZevazoviv << 200
            << QByteArray(R"({"code":8000,"msg":"ok","body":{"translatedText":"你好"}})") << 0
            << "你好" << true;
        QTest::newRow("zevazoviv service error")
            << 5 << kZevazoviv << 200 << QByteArray(R"({"code":8001,"msg":"bad"})") << 0 << ""
            << true;
        QTest::newRow("server error")
            << kEnglish << kGoogle << 500 << QByteArray("{}") << 0 << "" << false;
        // The body is valid, but it is held for 2000 ms and the request gives up after 600 ms, so
        // "late" must not appear.
        QTest::newRow("time-out") << kEnglish << kGoogle << 200 << QByteArray(R"([[["late","x"]]])")
                                  << 2000 << "" << false;
    }
    void answers()
    {
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(QString, shown);
        QFETCH(bool, finished);
        setRow(row);
        FakeReply reply = FakeReply::json(body, status);
        reply.delayMs = delayMs;
        mServer.setReply(path, reply);
        // Drops the calls made at construction and by setRow().
        mView->calls.clear();
        mPresenter->translate(QStringLiteral("hello"));
        // The target text is empty from the start, so waiting for an empty text would pass at
        // once; the hint is what proves that the answer was handled.
        if (shown.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(mView->hints().contains(TextTranslatePresenter::HintError),
                                     4000);
            QVERIFY(mView->targetText.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(mView->targetText, shown, 4000);
            QVERIFY(!mView->hints().contains(TextTranslatePresenter::HintError));
        }
        QCOMPARE(mPresenter->isTranslateFinish(), finished);
    }

    void emptyTextIsIgnored()
    {
        LogCapture log;
        mPresenter->translate(QString());
        // Past the wait a text would have had.
        QTest::qWait(Intervals::ms(1200));
        // The scaled 1200 ms are 300 real ms, longer than the 250 ms a text waits before its
        // request.
        QVERIFY(translations().isEmpty());
        QVERIFY(log.lines().filter(QStringLiteral("======text: ")).isEmpty());
        // Ignoring a text is not the same as finishing one, so the flag stays false.
        QVERIFY(!mPresenter->isTranslateFinish());
    }

    // Texts in quick succession make one request, after the last one.
    void lastOfQuickTextsIsSent()
    {
        QElapsedTimer clock;
        mPresenter->translate(QStringLiteral("one"));
        // Each 400 ms gap is shorter than the 1000 ms wait, so every new text starts the wait
        // again.
        QTest::qWait(Intervals::ms(400));
        mPresenter->translate(QStringLiteral("two"));
        QTest::qWait(Intervals::ms(400));
        // Timed from the last text: the request is due 250 real ms later, and 232.5 ms is the
        // least accepted. A wait still counting from an earlier text would end sooner and fail.
        clock.start();
        mPresenter->translate(QStringLiteral("three"));
        QTRY_COMPARE_WITH_TIMEOUT(translations().size(), 1, 3000);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= Intervals::ms(1000) * 0.93,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(translations().first().queryValue(QStringLiteral("q")), QStringLiteral("three"));
        // Leaves time for a surplus second request to show up.
        QTest::qWait(Intervals::ms(300));
        QCOMPARE(translations().size(), 1);
    }

    // An edit waits 1500 ms, then the request 1000 ms more.
    void editTranslatesLater()
    {
        // delayTranslate() takes no text; what is sent is the view's source text.
        mView->sourceText = QStringLiteral("edited");
        QElapsedTimer clock;
        mPresenter->delayTranslate();
        QTest::qWait(Intervals::ms(700));
        // Timed from the second edit, which must restart the wait. The request is then due after
        // 2500 ms, 625 real ms; counted from the first edit it would come after about 1800 ms, 450
        // real ms, and miss the 587.5 ms minimum.
        clock.start();
        mPresenter->delayTranslate();
        QTRY_COMPARE_WITH_TIMEOUT(translations().size(), 1, 4000);
        QVERIFY2(clock.elapsed() >= Intervals::ms(2500) * 0.94,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(translations().first().queryValue(QStringLiteral("q")), QStringLiteral("edited"));
    }

    void translatingHintOnlyWhileUnfinished()
    {
        FakeReply slow = FakeReply::json(R"([[["Hallo","hello"]]])");
        // Keeps the translation unfinished long enough for the hint's own wait to run out first.
        slow.delayMs = 300;
        mServer.setReply(kGoogle, slow);
        mPresenter->translate(QStringLiteral("hello"));
        mPresenter->startTranslatingHint();
        QTRY_COMPARE_WITH_TIMEOUT(mView->hints(),
                                  QList<int>{TextTranslatePresenter::HintTranslating}, 1500);
        QTRY_COMPARE_WITH_TIMEOUT(mView->targetText, QStringLiteral("Hallo"), 2000);
        // With the list cleared, a hint found below can only come from the second start, made
        // after the translation finished.
        mView->calls.clear();
        mPresenter->startTranslatingHint();
        // Past the hint's wait.
        QTest::qWait(Intervals::ms(1200));
        QVERIFY(mView->hints().isEmpty());
    }

    // A slow reply for the previous text arrives after the newer one's: the
    // bubble keeps the newer translation.
    void olderReplyIsDropped()
    {
        // The slow reply has to arrive late rather than time out, so the limit is raised well
        // above its delay.
        HttpManager::getInstance()->setTimeout(5000);
        struct RestoreTimeout
        {
            // A failing check returns from the test early; the destructor restores the shared
            // time-out even then.
            ~RestoreTimeout() { HttpManager::getInstance()->setTimeout(600); }
        } restore;
        FakeReply slow = FakeReply::json(R"([[["Eins","one"]]])");
        // 450 real ms, while the second text's request leaves after about 250 ms, so the newer
        // reply overtakes this one.
        slow.delayMs = Intervals::ms(1800);
        mServer.setReply(kGoogle, slow);
        mPresenter->translate(QStringLiteral("one"));
        // The first request must be at the server before the reply is swapped, or "one" could be
        // answered with "Zwei".
        QTRY_COMPARE_WITH_TIMEOUT(translations().size(), 1, 3000);
        mServer.setReply(kGoogle, FakeReply::json(R"([[["Zwei","two"]]])"));
        LogCapture log;
        mPresenter->translate(QStringLiteral("two"));
        QTRY_COMPARE_WITH_TIMEOUT(mView->targetText, QStringLiteral("Zwei"), 3000);
        // Ends when the text changes or when the log reports the dropped reply. Without this wait
        // the checks below could pass before the older reply had arrived.
        QTRY_VERIFY_WITH_TIMEOUT(
            mView->targetText != QLatin1String("Zwei")
                || !log.lines().filter(QStringLiteral("reply for an older request")).isEmpty(),
            4000);
        QCOMPARE(mView->targetText, QStringLiteral("Zwei"));
        QVERIFY(mPresenter->isTranslateFinish());
    }

    void languageChange_data()
    {
        // "index" is the row handed to the presenter, "stored" the row expected in the preferences
        // afterwards, and "calls" the exact view calls in order.
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QStringList>("calls");
        // With -1 nothing is stored, and the view is set back to the stored row 12.
        QTest::newRow("no current row") << -1 << false << "hi" << kEnglish << false
                                        << QStringList{"setTextTranslateLanguage(12)"};
        QTest::newRow("the stored row")
            << kEnglish << false << "hi" << kEnglish << false << QStringList{};
        // A hidden view still gets the new row stored and its list moved, but no hint and no
        // request.
        QTest::newRow("while hidden") << kJapanese << true << "hi" << kJapanese << false
                                      << QStringList{"setTextTranslateLanguage(24)"};
        QTest::newRow("empty source") << kJapanese << false << "" << kJapanese << false
                                      << QStringList{"setTextTranslateLanguage(24)", "showHint(1)"};
        QTest::newRow("shown with text")
            << kJapanese << false << "hi" << kJapanese << true
            << QStringList{"setTextTranslateLanguage(24)", "showHint(1)"};
    }
    void languageChange()
    {
        QFETCH(int, index);
        QFETCH(bool, hidden);
        QFETCH(QString, source);
        QFETCH(int, stored);
        QFETCH(bool, requested);
        QFETCH(QStringList, calls);
        mView->hidden = hidden;
        mView->sourceText = source;
        // Removes the call made at construction, which would otherwise head every expected list.
        mView->calls.clear();
        mPresenter->onTextTranslateLanguageChange(index);
        // The save comes back as a broadcast, which moves the list once more.
        QCOMPARE(mView->calls, calls);
        // Checked without waiting: the row is stored by the time the call returns.
        QCOMPARE(storedRow(), stored);
        // Past the wait before a request.
        QTest::qWait(Intervals::ms(1300));
        QCOMPARE(translations().size(), requested ? 1 : 0);
        if (requested)
            QCOMPARE(translations().first().queryValue(QStringLiteral("tl")), QStringLiteral("ja"));
    }

    void broadcastMovesListWithoutRequest()
    {
        mView->calls.clear();
        // Stores the row from outside the presenter, as another part of the program would; the
        // list and the target code follow at once, but no translation starts.
        setRow(kJapanese);
        QCOMPARE(mView->calls, QStringList{QStringLiteral("setTextTranslateLanguage(24)")});
        QCOMPARE(mPresenter->getTargetLanguageCode(), QStringLiteral("ja"));
        QTest::qWait(Intervals::ms(1200));
        QVERIFY(translations().isEmpty());
    }

    void speakableRows_data()
    {
        // Being a translation target does not make a row speakable: row 4 is translated as "yue"
        // in engineOfTarget(), yet is expected to be false here.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("speakable");
        QTest::newRow("Japanese") << kJapanese << true;
        QTest::newRow("Swahili") << 40 << false;
        QTest::newRow("Cantonese(Simplified)") << 4 << false;
    }
    void speakableRows()
    {
        QFETCH(int, row);
        QFETCH(bool, speakable);
        setRow(row);
        QCOMPARE(mPresenter->isTargetLanguageSpeakable(), speakable);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not a header.
VOXMIRA_TEST_MAIN(TestTextTranslatePresenter)
#include "tst_texttranslatepresenter.moc"
