// A selection in another program translated and read aloud in process:
// the fake hook's drag, the clipboard stand-in, the real toolbar and
// bubble behind a stand-in of the input hub, the translation and speech
// services on the rig's loopback server.
#include "FakeClipboardDesk.h"
#include "Platform/MediaPlayerFake.h"
#include "Sandbox.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/TextTranslateDialog1600Form.h"
#include "WidgetPresenter/CopyWatch.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/PresenterRig.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScopedPointer>

using namespace InputHook;

namespace {

// The hub's part of the selection: the toolbar and the bubble operations,
// and the gate on the foreground class and the toolbar's state.
class SelectionHubView : public RecordingInputView
{
public:
    PaddleWordsDialog1600 *bar() const { return PaddleWordsDialog1600::getInstance(); }
    TextTranslateDialog1600 *bubble() const { return TextTranslateDialog1600::getInstance(); }

    // Refuses while the toolbar is already up as well as for a refused class, so a toolbar left
    // visible by one test would block the next; cleanup() hides it for that reason.
    bool canShowPaddleWordsView() override
    {
        // Called for its record alone, its answer dropped: terminalRefusesTheToolbar() waits for
        // this entry, which has to appear even when the gate says no.
        RecordingInputView::canShowPaddleWordsView();
        const QString cls = WinUtils::getInstance()->getForegroundClassName();
        return !PaddleWordsDialog1600::refusesForegroundClass(cls) && bar()->isHidden();
    }
    void showPaddleWordsView() override
    {
        RecordingInputView::showPaddleWordsView();
        bar()->toShow();
    }
    bool isPaddleWordsViewHidden() override { return bar()->isHidden(); }
    void hidePaddleWordsView() override
    {
        RecordingInputView::hidePaddleWordsView();
        bar()->toHide();
    }
    bool isTextTranslateViewHidden() override { return bubble()->isViewHidden(); }
    void setTextTranslateSourceText(const QString &text) override
    {
        RecordingInputView::setTextTranslateSourceText(text);
        bubble()->setSourceText(text);
    }
};

// The sound travels as base64 text inside the JSON body. The bytes are just the word "speech",
// which no real player could play, so the test depends on the FakeMediaPlayer factory set in
// initTestCase().
FakeReply audioReply()
{
    const QJsonObject body{{"bt", QString::fromLatin1(QByteArray("speech").toBase64())}};
    return FakeReply::json(QJsonDocument(QJsonObject{{"body", body}, {"code", 8000}, {"msg", "ok"}})
                               .toJson(QJsonDocument::Compact));
}

}  // namespace

// The server, the desk and the dialog singletons last for the whole run, while the presenter, its
// hub view and the copy watch are made anew for each test. What a test changes in the lasting ones
// has to be put back in init() or cleanup().
class TestSelectionRoad : public QObject
{
    Q_OBJECT
    PresenterRig mRig;
    FakeHttpServer mServices;
    FakeClipboardDesk *mDesk = nullptr;
    SelectionHubView *mHub = nullptr;
    QScopedPointer<CopyWatch> mCopy;
    // The toolbar is handed the address of this point in place of the real cursor, so its position
    // does not depend on the machine, nor on the coordinates drag() sends.
    QPoint mPointer{500, 400};

    void drag()
    {
        mRig.hook.mouse(WM_LBUTTONDOWN, 600, 400);
        mRig.hook.mouse(WM_LBUTTONUP, 700, 400);
    }

private slots:
    void initTestCase()
    {
        MediaPlayer::setFactoryForTest([] { return new FakeMediaPlayer; });
        PaddleWordsDialog1600::setCursorPosForTest(&mPointer);
        // Listening comes first: the port is known only then, and the settings given to setUp()
        // carry it.
        QVERIFY(mServices.listen());
        const QString port = QString::number(mServices.port());
        QVERIFY(mRig.setUp({}, {{QStringLiteral("googleTranslateHost"), mServices.host()},
                                {QStringLiteral("googleTranslatePort"), port},
                                {QStringLiteral("zevazovivTtsHost"), mServices.host()},
                                {QStringLiteral("zevazovivTtsPort"), port}}));
        mServices.setDefaultReply(FakeReply::json(R"({"code":1})"));
        mServices.setReply(QStringLiteral("/translate_a/single"),
                           FakeReply::json(R"([[["Hallo Welt","hello world"]]])"));
        mServices.setReply(QStringLiteral("/api/tts"), audioReply());
        // One object stands in for both the clipboard and the keys, so a copy key pressed by the
        // presenter reaches the same desk that holds the selection and the user's content.
        mDesk = new FakeClipboardDesk(&mRig.journal);
        ClipboardBackend::setInstanceForTest(mDesk);
        InputSynth::setInstanceForTest(mDesk);
    }
    void init()
    {
        mDesk->setContent(FakeClipboardDesk::userContent());
        mDesk->selection = QStringLiteral("hello world");
        // Set for each test, since terminalRefusesTheToolbar() leaves "XTerm" behind.
        mRig.desktop.foreground.className = QStringLiteral("Editor");
        mHub = new SelectionHubView;
        mRig.newPresenter(
            [](UserPreferences &p) {
                p.textTranslateMode = 1;
                p.textTranslateLanguage = 12;
            },
            mHub);
        mCopy.reset(new CopyWatch);
        // The hub makes these connections.
        PaddleWordsDialog1600 *bar = PaddleWordsDialog1600::getInstance();
        // Made after newPresenter() because they need the new presenter as receiver; Qt drops a
        // connection once its receiver is destroyed, so each test needs its own.
        connect(bar, &PaddleWordsDialog1600::signalTranslateButtonPress, mRig.presenter,
                &InputPresenter::onToShowTextTranslate);
        connect(bar, &PaddleWordsDialog1600::signalReadingButtonPress, mRig.presenter,
                &InputPresenter::onToStartTextReading);
    }
    void cleanup()
    {
        PaddleWordsDialog1600::getInstance()->toHide();
        TextTranslateDialog1600::getInstance()->toHide();
        // A copy still under way must end before the presenter goes, or it would run on into the
        // next test's clipboard.
        QVERIFY(mCopy->waitEnded(TestTiming::ms(5000)));
        mRig.dropPresenter();
    }
    void cleanupTestCase()
    {
        // Both instances are pointed elsewhere before the desk they refer to is deleted.
        ClipboardBackend::setInstanceForTest(nullptr);
        InputSynth::setInstanceForTest(&mRig.journal);
        delete mDesk;
    }

    void translatedInTheBubble()
    {
        drag();
        PaddleWordsDialog1600 *bar = PaddleWordsDialog1600::getInstance();
        QTRY_VERIFY(bar->isVisible());
        // With the pointer at (500, 400) the toolbar keeps x and sits 55 pixels higher: 400 - 55 =
        // 345.
        QCOMPARE(bar->pos(), QPoint(500, 345));
        // The copy borrows the clipboard; the click waits until the user's content is back, so the
        // last check below speaks of the translation alone.
        QTRY_VERIFY(mDesk->holdsUserContent());
        bar->translateButton()->click();
        TextTranslateDialog1600 *bubble = TextTranslateDialog1600::getInstance();
        QTRY_VERIFY(bubble->isVisible());
        QCOMPARE(bubble->getSourceText(), QStringLiteral("hello world"));
        QTRY_COMPARE_WITH_TIMEOUT(bubble->form()->mTextEditTarget->toPlainText(),
                                  QStringLiteral("Hallo Welt"), 4000);
        const RecordedRequest request =
            mServices.requestsTo(QStringLiteral("/translate_a/single")).last();
        // The server gives the same answer to whatever text is sent, so only the recorded query
        // shows that the selection and the languages went out as expected.
        QCOMPARE(request.queryValue(QStringLiteral("q")), QStringLiteral("hello world"));
        QCOMPARE(request.queryValue(QStringLiteral("sl")), QStringLiteral("auto"));
        QCOMPARE(request.queryValue(QStringLiteral("tl")), QStringLiteral("en"));
        QVERIFY(mDesk->holdsUserContent());
    }

    void readAloudFromTheToolbar()
    {
        drag();
        PaddleWordsDialog1600 *bar = PaddleWordsDialog1600::getInstance();
        QTRY_VERIFY(bar->isVisible());
        bar->readingButton()->click();
        // Checked without waiting: the reading state has to be set by the click itself, before any
        // sound has arrived.
        QVERIFY(bar->isReading());
        ZevazoVivTTS *tts = ZevazoVivTTS::getInstance();
        QTRY_VERIFY_WITH_TIMEOUT(tts->isPlaying(), 4000);
        const RecordedRequest request = mServices.requestsTo(QStringLiteral("/api/tts")).last();
        QVERIFY(request.body.contains("hello world"));
        // Ends the playback by hand. The cast holds because the factory makes nothing but
        // FakeMediaPlayer, and the toolbar must leave its reading state within this call.
        static_cast<FakeMediaPlayer *>(tts->queue()->player())->finish();
        QVERIFY(!bar->isReading());
        QVERIFY(bar->isVisible());
    }

    void terminalRefusesTheToolbar()
    {
        mRig.desktop.foreground.className = QStringLiteral("XTerm");
        // The desk outlives the tests and may have counted copies already, so the count is
        // compared with this one and not with zero.
        const int copies = mDesk->copies();
        drag();
        // Past the gate the copy would begin: the watch waits for its end.
        QTRY_VERIFY_WITH_TIMEOUT(
            mRig.view->calls().contains(QStringLiteral("canShowPaddleWordsView")),
            TestTiming::ms(5000));
        QVERIFY(mCopy->waitEnded(TestTiming::ms(5000)));
        QVERIFY(PaddleWordsDialog1600::getInstance()->isHidden());
        QCOMPARE(mDesk->copies(), copies);
        QVERIFY(mDesk->holdsUserContent());
    }
};

VOXMIRA_TEST_MAIN(TestSelectionRoad)
#include "tst_selectionroad.moc"
