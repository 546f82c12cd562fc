// Who reads aloud: the selection toolbar's, the bubble's and the floating
// boxes' presenters over one speech player, whose media player is a fake
// and whose requests go nowhere, so only what a test adds plays.

#include "QuietSpeechPlayer.h"
#include "RecordingBoxView.h"
#include "RecordingTextTranslateView.h"
#include "RecordingToolbarView.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/FocusFollowPresenter.h"
#include "WidgetPresenter/NoFocusFollowPresenter.h"
#include "WidgetPresenter/ReadAloud.h"
#include "WidgetPresenter/TextTranslatePresenter.h"
#include "WidgetPresenter/ToolbarReadingPresenter.h"

#include <QFile>
#include <QSignalSpy>

#include <memory>

namespace {
constexpr int kJapanese = 24;
}  // namespace

class TestReadAloud : public QObject
{
    Q_OBJECT
    std::unique_ptr<QuietSpeechPlayer> mSpeech;
    RecordingToolbarView mToolbarView;
    RecordingTextTranslateView mBubbleView;
    RecordingBoxView mCaretView;
    RecordingBoxView mFixedView;
    std::unique_ptr<ToolbarReadingPresenter> mToolbar;
    std::unique_ptr<TextTranslatePresenter> mBubble;
    std::unique_ptr<FocusFollowPresenter> mCaretBox;
    std::unique_ptr<NoFocusFollowPresenter> mFixedBox;

    ReadAloud *reading() const { return ReadAloud::current(); }
    void startPlaying() { QVERIFY(mSpeech->play()); }
    void clearCalls()
    {
        mToolbarView.calls.clear();
        mBubbleView.calls.clear();
        mCaretView.calls.clear();
        mFixedView.calls.clear();
    }

private slots:
    void initTestCase()
    {
        MediaPlayer::setFactoryForTest([] { return new FakeMediaPlayer; });
    }
    void init()
    {
        // The bubble reads in the default text-translation language, English.
        QFile::remove(PreferencesUtils::preferencesFilePath());
        PreferencesUtils::getInstance()->setUserPreferences(UserPreferences());
        mSpeech = std::make_unique<QuietSpeechPlayer>();
        mToolbarView = RecordingToolbarView();
        mBubbleView = RecordingTextTranslateView();
        mCaretView = RecordingBoxView();
        mFixedView = RecordingBoxView();
        mToolbar = std::make_unique<ToolbarReadingPresenter>(&mToolbarView);
        mBubble = std::make_unique<TextTranslatePresenter>(&mBubbleView);
        mCaretBox = std::make_unique<FocusFollowPresenter>(&mCaretView);
        mFixedBox = std::make_unique<NoFocusFollowPresenter>(&mFixedView);
        clearCalls();
    }
    void cleanup()
    {
        // The presenters go before the player their record lives beside.
        mFixedBox.reset();
        mCaretBox.reset();
        mBubble.reset();
        mToolbar.reset();
        mSpeech.reset();
    }

    // The toolbar's reading button, by whether its reading was asked and
    // whether audio plays.
    void toolbarButton_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("readsAfter");
        QTest::addColumn<bool>("playingAfter");
        QTest::newRow("idle: asks") << false << false << true << true << false;
        QTest::newRow("its reading plays: stops") << true << true << false << false << false;
        QTest::newRow("asked, no audio yet: waits") << true << false << false << true << false;
        QTest::newRow("another's plays: leaves it") << false << true << false << false << true;
    }
    void toolbarButton()
    {
        QFETCH(bool, asked);
        QFETCH(bool, playing);
        QFETCH(bool, asks);
        QFETCH(bool, readsAfter);
        QFETCH(bool, playingAfter);
        if (asked)
            mToolbar->onReadingButton(0);
        if (playing)
            startPlaying();
        clearCalls();
        QSignalSpy requests(mToolbar.get(), &ToolbarReadingPresenter::readingAsked);
        mToolbar->onReadingButton(4);
        QCOMPARE(requests.count(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(requests.first().first().toInt(), 4);
        QCOMPARE(mToolbar->isReading(), readsAfter);
        QCOMPARE(mSpeech->isPlaying(), playingAfter);
        if (asks)
            QCOMPARE(mToolbarView.calls, (QStringList{"setReadingLook(1)", "pausePointerWatch"}));
        else if (asked && playing)
            QCOMPARE(mToolbarView.calls.last(), QStringLiteral("setReadingLook(0)"));
        else
            QCOMPARE(mToolbarView.calls, QStringList());
    }

    // A reader chosen while audio plays reads again in the new voice;
    // otherwise the pointer watch goes on.
    void toolbarReaderChosen_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("nothing plays") << false;
        QTest::newRow("a reading plays") << true;
    }
    void toolbarReaderChosen()
    {
        QFETCH(bool, playing);
        if (playing)
            startPlaying();
        QSignalSpy asked(mToolbar.get(), &ToolbarReadingPresenter::readingAsked);
        mToolbar->onReaderChosen(3);
        QVERIFY(!mSpeech->isPlaying());
        QCOMPARE(asked.count(), playing ? 1 : 0);
        QCOMPARE(mToolbar->isReading(), playing);
        QCOMPARE(mToolbarView.calls.last(),
                 QString(playing ? "pausePointerWatch" : "resumePointerWatch"));
    }

    // Shown while audio plays, the toolbar takes the reading for its own:
    // a close of the bubble then leaves it playing. Otherwise the close stops
    // what plays, the bubble's own reading too.
    void bubbleCloseSparesToolbarReading_data()
    {
        QTest::addColumn<bool>("toolbarShown");
        QTest::newRow("toolbar shown while it plays") << true;
        QTest::newRow("toolbar not shown") << false;
    }
    void bubbleCloseSparesToolbarReading()
    {
        QFETCH(bool, toolbarShown);
        mBubble->onFollowSpeak(QStringLiteral("Hallo"));
        startPlaying();
        if (toolbarShown)
            mToolbar->onShown();
        QCOMPARE(mToolbar->isReading(), toolbarShown);
        mBubble->onClose();
        QCOMPARE(mSpeech->isPlaying(), toolbarShown);
    }

    // The bubble's and the boxes' buttons: a press reads the translation in
    // the target language and stops whatever else played; a second press
    // stops it; an empty translation reads nothing.
    void buttonsShareOnePlayer()
    {
        QSignalSpy synthesis(mSpeech->tts(), &ZevazoVivTTS::speechSynthesis);
        mBubble->onFollowSpeak(QString());
        QCOMPARE(synthesis.count(), 0);
        QCOMPARE(mBubbleView.calls, QStringList());

        mBubble->onFollowSpeak(QStringLiteral("Hallo"));
        QCOMPARE(synthesis.count(), 1);
        QCOMPARE(synthesis.last(), (QVariantList{QStringLiteral("Hallo"), QStringLiteral("en")}));
        QVERIFY(mBubble->isFollowSpeak());
        QCOMPARE(mBubbleView.calls, QStringList{"setReadingLook(1)"});
        startPlaying();

        // The caret box's press ends the bubble's reading through its end.
        mCaretBox->onFollowSpeak(QStringLiteral("bonjour"));
        QCOMPARE(synthesis.count(), 2);
        QCOMPARE(synthesis.last().first().toString(), QStringLiteral("bonjour"));
        QVERIFY(!mBubble->isFollowSpeak());
        QCOMPARE(mBubbleView.calls.last(), QStringLiteral("setReadingLook(0)"));
        QVERIFY(mCaretBox->isFollowSpeak());
        QVERIFY(!mFixedBox->isFollowSpeak());
        QCOMPARE(mCaretView.calls.last(), QStringLiteral("setFollowSpeakLook(1)"));

        startPlaying();
        mCaretBox->onFollowSpeak(QStringLiteral("bonjour"));
        QCOMPARE(synthesis.count(), 2);
        QVERIFY(!mCaretBox->isFollowSpeak());
        QVERIFY(!mSpeech->isPlaying());
        QCOMPARE(mCaretView.calls.last(), QStringLiteral("setFollowSpeakLook(0)"));
    }

    // The end of any reading, by whether the window shows: a shown toolbar
    // watches the pointer again, a shown box goes after its waiting step;
    // hidden, each keeps its state.
    void readingOver_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << false;
        QTest::newRow("hidden") << true;
    }
    void readingOver()
    {
        QFETCH(bool, hidden);
        mToolbar->onReadingButton(0);
        mBubble->onFollowSpeak(QStringLiteral("Hallo"));
        mFixedBox->onFollowSpeak(QStringLiteral("bonjour"));
        mToolbarView.hidden = mBubbleView.hidden = mFixedView.hidden = hidden;
        startPlaying();
        clearCalls();
        mSpeech->finish();
        QCOMPARE(mToolbar->isReading(), hidden);
        QVERIFY(!mBubble->isFollowSpeak() || hidden);
        QCOMPARE(mFixedBox->isFollowSpeak(), hidden);
        QCOMPARE(mToolbarView.calls,
                 hidden ? QStringList()
                        : (QStringList{"restartPointerWatch", "setReadingLook(0)"}));
        QCOMPARE(mBubbleView.calls, hidden ? QStringList() : QStringList{"setReadingLook(0)"});
        const QStringList sentAway{"toWaitingHide", "setFollowSpeakLook(0)"};
        QCOMPARE(mFixedView.calls, hidden ? QStringList() : sentAway);
        // A box that was not reading is sent away all the same while it shows.
        QCOMPARE(mCaretView.calls, sentAway);
    }

    // A reading that brings nothing: the toolbar ends its reading and goes,
    // a box ends its own also while hidden and goes only if shown, the
    // bubble takes it as an end.
    void readingFailed_data() { readingOver_data(); }
    void readingFailed()
    {
        QFETCH(bool, hidden);
        mToolbar->onReadingButton(0);
        mCaretBox->onFollowSpeak(QStringLiteral("bonjour"));
        mToolbarView.hidden = mCaretView.hidden = hidden;
        clearCalls();
        reading()->fail();
        QVERIFY(!mToolbar->isReading());
        QCOMPARE(mToolbarView.calls, (QStringList{"setReadingLook(0)", "toHide"}));
        QVERIFY(!mCaretBox->isFollowSpeak());
        QStringList ended{"setFollowSpeakLook(0)"};
        if (!hidden)
            ended << QStringLiteral("toWaitingHide");
        QCOMPARE(mCaretView.calls, ended);
        // The fixed box read nothing: it stays as it was.
        QCOMPARE(mFixedView.calls, QStringList());
    }

    // The toolbar sent away stops its reading, or one that plays.
    void toolbarSentAway_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("playing");
        QTest::newRow("nothing") << false << false;
        QTest::newRow("asked") << true << false;
        QTest::newRow("another's plays") << false << true;
    }
    void toolbarSentAway()
    {
        QFETCH(bool, asked);
        QFETCH(bool, playing);
        if (asked)
            mToolbar->onReadingButton(0);
        if (playing)
            startPlaying();
        clearCalls();
        mToolbar->onSentAway();
        QVERIFY(!mToolbar->isReading());
        QVERIFY(!mSpeech->isPlaying());
        QCOMPARE(mToolbarView.calls.isEmpty(), !asked && !playing);
    }

    // A language chosen in the bubble ends its reading; a send from a box
    // stops what plays, whoever read it.
    void languageAndSendStopReading()
    {
        mBubbleView.hidden = false;
        mBubble->onFollowSpeak(QStringLiteral("Hallo"));
        startPlaying();
        mBubble->onLanguageChosen(kJapanese);
        QVERIFY(!mBubble->isFollowSpeak());
        QVERIFY(!mSpeech->isPlaying());
        QCOMPARE(mBubbleView.calls.last(), QStringLiteral("setReadingLook(0)"));

        mBubble->onFollowSpeak(QStringLiteral("Hallo"));
        startPlaying();
        mFixedBox->stopPlaying();
        QVERIFY(!mSpeech->isPlaying());
        QVERIFY(!mBubble->isFollowSpeak());
    }
};

VOXMIRA_TEST_MAIN(TestReadAloud)
#include "tst_readaloud.moc"
