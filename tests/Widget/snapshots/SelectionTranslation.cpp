// Pictures of the selection toolbar and the translation bubble.

#include "Platform/MediaPlayerFake.h"
#include "Snapshot.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/TextTranslateDialog1600Form.h"
#include "WidgetPresenter/TextTranslatePresenter.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The shared player plays nothing here.
void quietPlayer()
{
    // A static local runs its initialiser once, so the factory is installed a single time however
    // many pictures call this. Both helpers below call it before they fetch their window, so a
    // player made from then on is the fake one.
    static const bool once = [] {
        MediaPlayer::setFactoryForTest([] { return new FakeMediaPlayer; });
        return true;
    }();
    Q_UNUSED(once)
}

PaddleWordsDialog1600 *toolbar(bool reading)
{
    quietPlayer();
    PaddleWordsDialog1600 *bar = PaddleWordsDialog1600::getInstance();
    bar->toShow();
    // Stopped after toShow(), so that a timer started by showing the bar does not tick before the
    // picture.
    bar->cursorTimer()->stop();
    if (reading)
        bar->readingButton()->click();
    return bar;
}

TextTranslateDialog1600 *bubble(const QString &source, const QString &target, int hint)
{
    quietPlayer();
    TextTranslateDialog1600 *b = TextTranslateDialog1600::getInstance();
    // The bubble is one shared instance and may still be open from an earlier picture; hiding it
    // first makes each picture start from a fresh opening.
    b->toHide();
    b->toShow();
    b->form()->mTextEditSource->setPlainText(source);
    b->form()->mTextEditTarget->setPlainText(target);
    // Set after both texts, so that the hint asked for is the one that stays.
    b->showHint(hint);
    // Lets work queued by the new texts run first: waitForAnimations() returns at once if no
    // animation has been started yet.
    QCoreApplication::processEvents();
    // Let the pane heights follow the texts.
    Snapshots::waitForAnimations(b);
    return b;
}

}  // namespace

VOXMIRA_SNAPSHOT(PaddleWordsDialog1600_idle)
{
    return toolbar(false);
}
VOXMIRA_SNAPSHOT(PaddleWordsDialog1600_reading)
{
    return toolbar(true);
}

VOXMIRA_SNAPSHOT(TextTranslateDialog1600_translated)
{
    return bubble(QStringLiteral("The quick brown fox jumps over the lazy dog."),
                  QString::fromUtf8("敏捷的棕色狐狸跳过了懒狗。"),
                  TextTranslatePresenter::HintNone);
}

VOXMIRA_SNAPSHOT(TextTranslateDialog1600_translating)
{
    // The target is empty, as no translation has arrived yet.
    return bubble(QStringLiteral("Good morning, how are you today?"), QString(),
                  TextTranslatePresenter::HintTranslating);
}

VOXMIRA_SNAPSHOT(TextTranslateDialog1600_error)
{
    return bubble(QStringLiteral("Good morning, how are you today?"), QString(),
                  TextTranslatePresenter::HintError);
}

VOXMIRA_SNAPSHOT(TextTranslateDialog1600_longCopied)
{
    const QString source = QStringLiteral(
        "Selecting text with the mouse in any application brings up a small toolbar next to the "
        "pointer. Its translate button shows the selection in this bubble, translated into the "
        "language chosen in the header, and its reading button reads it aloud.");
    const QString target = QString::fromUtf8(
        "在任何应用程序中用鼠标选择文本，指针旁边就会出现一个小工具栏。它的翻译按钮会在这个气泡中显示所选内容，"
        "并翻译成标题中选择的语言；它的朗读按钮会把它读出来。");
    return bubble(source, target, TextTranslatePresenter::HintCopied);
}
