// Selecting text in another program: the triggers, the copy with the user's
// clipboard saved around it, the toolbar's buttons.
#include "CopyWatch.h"
#include "FakeClipboardDesk.h"
#include "FastIntervals.h"
#include "Hook/HookManager.h"
#include "LogCapture.h"
#include "Platform/AppPaths.h"
#include "PresenterRig.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/ClipboardUtils.h"
#include "WidgetPresenter/SelectionPresenter.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopedPointer>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace InputHook;

namespace {
constexpr int kEnglish = 12;
constexpr int kSwahili = 40;
}  // namespace

class TestSelectionTranslation : public QObject
{
    Q_OBJECT
    // The presenter's and the clipboard worker's intervals run five times
    // faster; the desk's delays that race them are scaled alike.
    FastIntervals mFast{0.2};
    PresenterRig mRig;
    FakeClipboardDesk *mDesk = nullptr;
    QScopedPointer<CopyWatch> mCopy;
    QScopedPointer<SelectionPresenter> mSelection;
    // The hook keeps a press and release of each button open as the first
    // half of a double click until it reports the click; every press and
    // release of the button closes an open one or opens one.
    bool mClickOpen[2] = {false, false};
    // The display server's clock: each press comes 100 ms after the last.
    quint32 mServerTime = 1000;

    void pressAndRelease(int button, quintptr down, quintptr up, int releaseX)
    {
        mServerTime += 100;
        mRig.hook.mouse(down, 300, 300, mServerTime);
        mRig.hook.mouse(up, releaseX, 300, mServerTime + 20);
        mClickOpen[button] = !mClickOpen[button];
    }
    // The program offers text selected this long after the next press (a
    // negative time: before it).
    void selectAfterNextPress(const QString &text, int ms)
    {
        mDesk->systemSelection = true;
        mDesk->selectionOffered = true;
        mDesk->select(text, quint32(qint64(mServerTime) + 100 + ms));
    }
    // Waits for a line of the log; the log never holds the selected text.
    void expectLine(const LogCapture &log, const QString &line, const QString &secret)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(!log.lines().filter(line).isEmpty(),
                                  qPrintable(log.lines().join(QLatin1Char('\n'))),
                                  TestTiming::ms(5000));
        if (!secret.trimmed().isEmpty())
            QVERIFY2(log.lines().filter(secret).isEmpty(), qPrintable(secret));
    }
    void drag(int dx) { pressAndRelease(0, WM_LBUTTONDOWN, WM_LBUTTONUP, 300 + dx); }
    void doubleClick(bool left = true)
    {
        for (int i = 0; i < 2; ++i) {
            if (left)
                pressAndRelease(0, WM_LBUTTONDOWN, WM_LBUTTONUP, 300);
            else
                pressAndRelease(1, WM_RBUTTONDOWN, WM_RBUTTONUP, 300);
        }
    }
    // A gesture made while a click is open would be its second half.
    void waitClicksClosed()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!mClickOpen[0] && !mClickOpen[1], TestTiming::ms(5000));
    }
    void settle() { QVERIFY(mCopy->waitEnded(TestTiming::ms(5000))); }
    int mCopiesBefore = 0;
    FakeHttpServer mBaidu;
    // Copy keys since the test began.
    int copyKeys() const { return mDesk->copies() - mCopiesBefore; }

private slots:
    void initTestCase()
    {
        ::umask(022);
        QVERIFY(mBaidu.listen());
        QVERIFY(mRig.setUp(
            {}, {{QStringLiteral("baiduTranslateHost"), mBaidu.host()},
                 {QStringLiteral("baiduTranslatePort"), QString::number(mBaidu.port())},
                 {QStringLiteral("baiduTranslateAppId"), QStringLiteral("20240101000000001")},
                 {QStringLiteral("baiduTranslateKey"), QStringLiteral("BaiduKey0123456789ab")}}));

        // The voice input starts the hook in the program; here no voice input runs.
        HookManager::getInstance()->startHook();
        mDesk = new FakeClipboardDesk(&mRig.journal);
        ClipboardBackend::setInstanceForTest(mDesk);
        InputSynth::setInstanceForTest(mDesk);
        connect(HookManager::getInstance(), &HookManager::signalClickListener, this,
                [this](int key) {
                    if (key == 1 || key == 2)
                        mClickOpen[key - 1] = false;
                });
    }
    void cleanupTestCase()
    {
        ClipboardBackend::setInstanceForTest(nullptr);
        InputSynth::setInstanceForTest(&mRig.journal);
        delete mDesk;
    }
    void init()
    {
        mDesk->setContent(FakeClipboardDesk::userContent());
        mDesk->selection = QStringLiteral("hello world");
        mDesk->copyDelayMs = 0;
        mDesk->systemSelection = false;
        mDesk->selectionOffered = false;
        mDesk->selectionTime = 0;
        mRig.desktop.foreground.className = QStringLiteral("Editor");
        mRig.desktop.passwordFocus = false;
        mCopiesBefore = mDesk->copies();
        mRig.newView([](UserPreferences &p) {
            p.textTranslateMode = 1;
            p.textTranslateLanguage = kEnglish;
        });
        mSelection.reset(new SelectionPresenter(mRig.view));
        mCopy.reset(new CopyWatch);
    }
    void cleanup()
    {
        settle();
        mSelection.reset();
        mRig.dropPresenter();
    }

    // The copy step in every case leaves the user's clipboard whole.
    void copyStep_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("copyDelayMs");
        QTest::addColumn<int>("busyOpens");
        QTest::addColumn<int>("slowSaveMs");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("normal") << "hello world" << 0 << 0 << 0 << 1 << true
                                << "onClipboardDataChange4: 11 characters";
        // Answers after the first reads, well before the checks give up.
        QTest::newRow("slow application") << "hello world" << 170 << 0 << 0 << 1 << true
                                          << "mTimerCheckClipboard  Text: 11 characters";
        QTest::newRow("save fails")
            << "hello world" << 0 << 35 << 0 << 0 << false << "超时, 复位剪切板...";
        // Well past the time-out, so a loaded machine keeps the order.
        QTest::newRow("save reports after the time-out")
            << "hello world" << 0 << 0 << 1500 << 0 << false << "reported after the time-out";
        QTest::newRow("nothing selected")
            << "" << 0 << 0 << 0 << 1 << false << "mTimerCheckClipboard stop()";
        QTest::newRow("white space only")
            << " \t\n " << 0 << 0 << 0 << 1 << false << "mTimerCheckClipboard stop()";
    }
    void copyStep()
    {
        QFETCH(QString, selection);
        QFETCH(int, copyDelayMs);
        QFETCH(int, busyOpens);
        QFETCH(int, slowSaveMs);
        QFETCH(int, copies);
        QFETCH(bool, toolbar);
        QFETCH(QString, logLine);
        mDesk->selection = selection;
        mDesk->copyDelayMs = Intervals::ms(copyDelayMs);
        mDesk->setBusyOpens(busyOpens);
        mDesk->setSlowSaveMs(Intervals::ms(slowSaveMs));
        LogCapture log;
        drag(40);
        settle();
        QCOMPARE(copyKeys(), copies);
        QCOMPARE(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")), toolbar);
        QVERIFY2(!log.lines().filter(logLine).isEmpty(),
                 qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(mDesk->holdsUserContent());
    }

    // Where the system offers no selection, a password field gets no copy
    // key either: the clipboard stays the user's.
    void passwordFieldGetsNoCopyKey()
    {
        mRig.desktop.passwordFocus = true;
        mDesk->selection = QStringLiteral("hunter2-S3cret!");
        LogCapture log;
        drag(40);
        expectLine(log, QStringLiteral("a password field's selection was not offered"),
                   mDesk->selection);
        QCOMPARE(copyKeys(), 0);
        QVERIFY(!mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        QVERIFY(mDesk->holdsUserContent());
    }

    // What must not touch the clipboard at all.
    void gates_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("translateMode");
        QTest::addColumn<bool>("gate");
        QTest::addColumn<bool>("copied");
        QTest::newRow("drag of 10 px") << "drag10" << true << true << true;
        QTest::newRow("drag of 9 px") << "drag9" << true << true << false;
        QTest::newRow("left double click") << "double" << true << true << true;
        QTest::newRow("right double click") << "rightdouble" << true << true << false;
        QTest::newRow("text translation off") << "drag10" << false << true << false;
        QTest::newRow("gate refuses") << "drag10" << true << false << false;
    }
    void gates()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, translateMode);
        QFETCH(bool, gate);
        QFETCH(bool, copied);
        if (!translateMode)
            mRig.setPreferences([](UserPreferences &p) { p.textTranslateMode = 0; });
        mRig.view->setAnswer(QStringLiteral("canShowPaddleWordsView"), gate);
        const int saves = mDesk->saves();
        // A drag is one whatever came before; a click is not.
        if (gesture != QLatin1String("drag10"))
            waitClicksClosed();
        if (gesture == QLatin1String("drag10"))
            drag(10);
        else if (gesture == QLatin1String("drag9"))
            drag(9);
        else
            doubleClick(gesture == QLatin1String("double"));
        settle();
        QCOMPARE(mDesk->saves() - saves, copied ? 1 : 0);
        QCOMPARE(copyKeys() > 0, copied);
        QCOMPARE(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")), copied);
        QVERIFY(mDesk->holdsUserContent());
    }

    // Where the system offers the selection itself it is all there is: no
    // key, no save, whatever the program; only a selection made since the
    // press is offered, and the log holds its length, never its text.
    void offeredSelection_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("madeAfterPressMs");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("password");
        const QString hello = QStringLiteral("hello world");
        const QString editor = QStringLiteral("Editor");
        const QString shown = QStringLiteral("selection offered, shown: 11 characters");
        QTest::newRow("offered now") << true << 20 << hello << editor << true << shown << false;
        QTest::newRow("made on the press")
            << true << 0 << hello << editor << true << shown << false;
        QTest::newRow("offered in a terminal")
            << true << 20 << hello << "XTerm" << true << shown << false;
        // A browser offers a password field's text: it is neither shown nor
        // counted.
        QTest::newRow("a password field")
            << true << 20 << QStringLiteral("hunter2-S3cret!") << editor << false
            << "a password field's selection was not offered" << true;
        QTest::newRow("blanks offered") << true << 20 << QStringLiteral(" \t ") << editor << false
                                        << "selection offered: 3 characters" << false;
        QTest::newRow("left over from before the press")
            << true << -50 << QStringLiteral("stale secret") << editor << false
            << "no selection offered since the press" << false;
        QTest::newRow("none offered")
            << false << 0 << hello << editor << false << "no selection offered" << false;
        // A terminal of no known name, its program taking the mouse: no
        // selection, and no key that would interrupt the program.
        QTest::newRow("none offered, unknown terminal")
            << false << 0 << hello << "MyTerm" << false << "no selection offered" << false;
    }
    void offeredSelection()
    {
        QFETCH(bool, offered);
        QFETCH(int, madeAfterPressMs);
        QFETCH(QString, selection);
        QFETCH(QString, foreground);
        QFETCH(bool, toolbar);
        QFETCH(QString, logLine);
        QFETCH(bool, password);
        selectAfterNextPress(selection, madeAfterPressMs);
        mDesk->selectionOffered = offered;
        mRig.desktop.foreground.className = foreground;
        mRig.desktop.passwordFocus = password;
        const int saves = mDesk->saves();
        LogCapture log;
        drag(40);
        expectLine(log, logLine, selection);
        settle();
        QCOMPARE(copyKeys(), 0);
        QCOMPARE(mDesk->saves() - saves, 0);
        QVERIFY(mDesk->selectionReads() > 0);
        QCOMPARE(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")), toolbar);
        QVERIFY(mDesk->holdsUserContent());
        if (toolbar) {
            mSelection->onToShowTextTranslate();
            QTRY_VERIFY(mRig.view->actions().contains(
                QStringLiteral("setTextTranslateSourceText(%1)").arg(selection)));
        }
        QVERIFY(log.lines().filter(selection).isEmpty());
        if (password)
            QVERIFY2(log.lines().filter(QStringLiteral("characters")).isEmpty(),
                     qPrintable(log.lines().join(QLatin1Char('\n'))));
    }

    // The last read of a stale selection begins only after the bound, the
    // worker busy meanwhile (a slow save of the clipboard): what the reads
    // found is still a selection from before the press.
    void staleSelectionReadLate()
    {
        const QString stale = QStringLiteral("stale secret");
        selectAfterNextPress(stale, -50);
        const int reads = mDesk->selectionReads();
        LogCapture log;
        drag(40);
        QTRY_VERIFY_WITH_TIMEOUT(mDesk->selectionReads() > reads, TestTiming::ms(5000));
        mDesk->setSlowSaveMs(1500);
        ClipboardUtils::getInstance()->cacheClipboard();
        ClipboardUtils::getInstance()->revertClipboard();
        expectLine(log, QStringLiteral("no selection offered since the press"), stale);
        QCOMPARE(copyKeys(), 0);
        settle();
        QVERIFY(mDesk->holdsUserContent());
    }

    // A double click offers the word; a third click soon after, the line
    // the program selected on its press, and not the word left from before.
    void tripleClickOffersTheLine()
    {
        waitClicksClosed();
        selectAfterNextPress(QStringLiteral("word"), 120);  // on the second press
        LogCapture log;
        doubleClick();
        expectLine(log, QStringLiteral("selection offered, shown: 4 characters"), QString());
        mDesk->select(QStringLiteral("the whole line"), mServerTime + 100 + 5);
        pressAndRelease(0, WM_LBUTTONDOWN, WM_LBUTTONUP, 300);
        expectLine(log, QStringLiteral("selection offered, shown: 14 characters"), QString());
        mSelection->onToShowTextTranslate();
        QTRY_VERIFY(mRig.view->actions().contains(
            QStringLiteral("setTextTranslateSourceText(the whole line)")));
        waitClicksClosed();
    }

    // A selection of a megabyte: the toolbar offers its first part and
    // says so; the bubble gets no more than that part, and a character is
    // not split at the bound.
    void bigSelectionIsBounded_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("offered");
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('x')) << 2000;
        QTest::newRow("a character across the bound")
            << QString(1999, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80")
                   + QStringLiteral("tail")
            << 1999;
    }
    void bigSelectionIsBounded()
    {
        QFETCH(QString, selection);
        QFETCH(int, offered);
        selectAfterNextPress(selection, 20);
        LogCapture log;
        drag(40);
        expectLine(log,
                   QStringLiteral("selection offered, shown: %1 characters, the first %2 offered")
                       .arg(selection.size())
                       .arg(offered),
                   QString());
        const QStringList messages = mRig.view->actions().filter(QStringLiteral("showMessage("));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("2000")), qPrintable(messages.first()));
        mRig.view->clear();
        mSelection->onToShowTextTranslate();
        QTRY_VERIFY(mRig.view->actions().contains(
            QStringLiteral("setTextTranslateSourceText(%1)").arg(selection.left(offered))));
    }

    void secondTriggerOnlyExtendsTheWait()
    {
        const int saves = mDesk->saves();
        mDesk->setSlowSaveMs(Intervals::ms(200));
        drag(40);
        // The second trigger comes while the first save is under way.
        QVERIFY(QTest::qWaitFor([&] { return mDesk->saves() - saves == 1; }, TestTiming::ms(5000)));
        drag(40);
        settle();
        QCOMPARE(mDesk->saves() - saves, 1);
        QVERIFY(mDesk->holdsUserContent());
    }

    void bubbleOpenTakesTextWithoutToolbar()
    {
        mRig.view->bubbleShown = true;
        drag(40);
        settle();
        QVERIFY(!mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        QVERIFY(mDesk->holdsUserContent());
        mRig.view->clear();
        mSelection->onToShowTextTranslate();
        QTRY_VERIFY(mRig.view->actions().contains(
            QStringLiteral("setTextTranslateSourceText(hello world)")));
    }

    void reading_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("syntheses");
        QTest::addColumn<int>("errors");
        QTest::newRow("English") << kEnglish << 1 << 0;
        QTest::newRow("Swahili is not readable") << kSwahili << 0 << 1;
    }
    void reading()
    {
        QFETCH(int, row);
        QFETCH(int, syntheses);
        QFETCH(int, errors);
        mRig.setPreferences([row](UserPreferences &p) { p.textTranslateLanguage = row; });
        drag(40);
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        ZevazoVivTTS tts;
        ZevazoVivTTS::setInstanceForTest(&tts);
        QSignalSpy synthesis(&tts, &ZevazoVivTTS::speechSynthesis);
        QSignalSpy error(&tts, &ZevazoVivTTS::speechSynthesisError);
        mSelection->onToStartTextReading(0);
        // Counted at once: the worker's own failure later is another report.
        const int heardSyntheses = synthesis.count();
        const int heardErrors = error.count();
        ZevazoVivTTS::setInstanceForTest(nullptr);
        QCOMPARE(heardSyntheses, syntheses);
        QCOMPARE(heardErrors, errors);
        if (syntheses) {
            QCOMPARE(synthesis.first().at(0).toString(), QStringLiteral("hello world"));
            QCOMPARE(synthesis.first().at(1).toString(), QStringLiteral("en"));
            QFile file(AppPaths::programDir() + QStringLiteral("/text.txt"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("hello world\n"));
            // The selected text is the user's alone, whatever the umask lets
            // a new file be.
            QCOMPARE(int(file.permissions() & 0x00ff), 0);
            QCOMPARE(int(file.permissions() & 0xf000),
                     int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
    }

    // The bubble's Baidu path: the request, what the bubble shows and the
    // record uploaded afterwards.
    void baiduTranslation_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shown");  // empty: nothing shown, nothing uploaded
        QTest::addColumn<QByteArray>("uploadReply");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("two segments")
            << 6
            << QByteArray(
                   R"({"from":"en","to":"jp","trans_result":[{"src":"a","dst":"A"},{"src":"b","dst":"B"}]})")
            << "jp"
            << "A\nB\n"
            << QByteArray(R"({"code":1})") << "上传成功";
        QTest::newRow("upload refused")
            << 1 << QByteArray(R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":"甲"}]})")
            << "zh"
            << "甲\n"
            << QByteArray(R"({"code":0})") << "上传失败";
        QTest::newRow("row beyond the Baidu table")
            << 40 << QByteArray(R"({"from":"en","to":"en","trans_result":[{"src":"a","dst":"b"}]})")
            << "en"
            << "b\n"
            << QByteArray(R"({"code":1})") << "上传成功";
        QTest::newRow("service unavailable") << 6 << QByteArray() << "jp"
                                             << "" << QByteArray(R"({"code":1})") << "翻译错误:";
        QTest::newRow("error reply")
            << 6 << QByteArray(R"({"error_code":"54001","error_msg":"Invalid Sign"})") << "jp"
            << "" << QByteArray(R"({"code":1})")
            << "翻译错误:error_code:54001, error_msg:Invalid Sign";
    }
    void baiduTranslation()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, reply);
        QFETCH(QString, to);
        QFETCH(QString, shown);
        QFETCH(QByteArray, uploadReply);
        QFETCH(QString, logLine);
        const QString baidu = QStringLiteral("/api/trans/vip/translate");
        const QString upload = QStringLiteral("/DravelVoxmiraV2EN/textrecord/upload");
        mBaidu.setReply(baidu, FakeReply::json(reply, reply.isEmpty() ? 503 : 200));
        mRig.http.setReply(upload, FakeReply::json(uploadReply));
        mRig.http.clearRequests();
        mBaidu.clearRequests();
        mRig.setPreferences([row](UserPreferences &p) { p.textTranslateLanguage = row; });
        mSelection->setLocalIpId(77);
        drag(40);
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        mRig.view->clear();
        LogCapture log;
        mSelection->onToTextTranslate(QStringLiteral("hello world"));
        QTRY_COMPARE(mBaidu.requestsTo(baidu).size(), 1);
        const RecordedRequest request = mBaidu.requestsTo(baidu).first();
        QCOMPARE(request.queryValue(QStringLiteral("from")), QStringLiteral("auto"));
        QCOMPARE(request.queryValue(QStringLiteral("to")), to);
        QCOMPARE(request.queryValue(QStringLiteral("q")), QStringLiteral("hello world"));
        QTRY_VERIFY2(!log.lines().filter(logLine).isEmpty(),
                     qPrintable(log.lines().join(QLatin1Char('\n'))));
        if (shown.isEmpty()) {
            // An upload would have left with the answer: time for it to
            // cross the loopback.
            QTest::qWait(TestTiming::ms(200));
            QVERIFY(mRig.http.requestsTo(upload).isEmpty());
            QVERIFY(mRig.view->actions()
                        .filter(QStringLiteral("setTextTranslateTargetText"))
                        .isEmpty());
            return;
        }
        QVERIFY(mRig.view->actions().contains(
            QStringLiteral("setTextTranslateSourceText(hello world)")));
        QVERIFY(mRig.view->actions().contains(
            QStringLiteral("setTextTranslateTargetText(%1)").arg(shown)));
        QCOMPARE(mRig.http.requestsTo(upload).size(), 1);
        const RecordedRequest post = mRig.http.requestsTo(upload).first();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(post.body).object();
        QCOMPARE(body.value(QStringLiteral("ip")).toInt(), 77);
        QCOMPARE(body.value(QStringLiteral("from")).toString(), QStringLiteral("auto"));
        QCOMPARE(body.value(QStringLiteral("to")).toString(), to);
        QCOMPARE(body.value(QStringLiteral("src")).toString(), QStringLiteral("hello world"));
        QCOMPARE(body.value(QStringLiteral("dst")).toString(), shown);
        QCOMPARE(body.value(QStringLiteral("type")).toInt(), 2);
    }

    // The language change translates the copied selection again.
    void baiduLanguageChangeUsesTheSelection()
    {
        const QString baidu = QStringLiteral("/api/trans/vip/translate");
        mBaidu.setReply(baidu, FakeReply::json(R"({"trans_result":[{"src":"a","dst":"Hallo"}]})"));
        mRig.http.clearRequests();
        mBaidu.clearRequests();
        mRig.setPreferences([](UserPreferences &p) { p.textTranslateLanguage = 14; });
        drag(40);
        QTRY_VERIFY(mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        mSelection->onTextTranslateViewChangeLanguage();
        QTRY_COMPARE(mBaidu.requestsTo(baidu).size(), 1);
        QCOMPARE(mBaidu.requestsTo(baidu).first().queryValue(QStringLiteral("q")),
                 QStringLiteral("hello world"));
        QCOMPARE(mBaidu.requestsTo(baidu).first().queryValue(QStringLiteral("to")),
                 QStringLiteral("de"));
        QTRY_VERIFY(
            mRig.view->actions().contains(QStringLiteral("setTextTranslateTargetText(Hallo\n)")));
    }
};

VOXMIRA_TEST_MAIN(TestSelectionTranslation)
#include "tst_selectiontranslation.moc"
