#include "Widget/FloatingBoxForm.h"

#include <utility>

namespace {

void nameIfUnnamed(QDialog *dialog, const char *name)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(name));
}

QLabel *caretArrow(QWidget *page, const char *name, const QRect &geometry, const char *picture)
{
    auto *arrow = new QLabel(page);
    arrow->setObjectName(QLatin1String(name));
    arrow->setGeometry(geometry);
    arrow->setStyleSheet(QStringLiteral("QLabel#%1{background:url(%2);}")
                             .arg(arrow->objectName(), QLatin1String(picture)));
    return arrow;
}

}  // namespace

namespace Ui {

void FocusFollowDialog1600::setupUi(QDialog *dialog)
{
    nameIfUnnamed(dialog, "FocusFollowDialog1600");
    FloatingBoxDialog::setupUi(dialog);
    // The box moves them along its top edge to stand under the caret.
    mDictationImageTop =
        caretArrow(DictationLayout, "mDictationImageTop", {37, 0, 17, 8},
                   ":/zh_res/res1600_900/FocusFollow/Dictation/dictation_angle.png");
    const char *const translateArrow =
        ":/zh_res/res1600_900/FocusFollow/Translate/voice_translation_to_word_angle.png";
    mTranslateImageTop =
        caretArrow(TranslateLayout, "mTranslateImageTop", {135, 0, 30, 15}, translateArrow);
    mTranslateImageInitTop =
        caretArrow(TranslateInitView, "mTranslateImageInitTop", {135, 0, 30, 15}, translateArrow);
}

void NoFocusFollowDialog1600::setupUi(QDialog *dialog)
{
    nameIfUnnamed(dialog, "NoFocusFollowDialog1600");
    FloatingBoxDialog::setupUi(dialog);
    mLine2->setObjectName(QStringLiteral("mLine"));
    mLine3->setObjectName(QStringLiteral("mLine1"));
    DictationShadow->setStyleSheet(DictationShadow->styleSheet().replace(
        QLatin1String("_shadow.png"), QLatin1String("_shadow_track.png")));
    mDictationImageSpeak->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Its prompt lies over the level microphone, under the idle one.
    mDictationImageMic->stackUnder(mDictationImageSpeak);
    // The microphones of the translation pages stand lower; the other rows
    // stand here only until the box lays out the page.
    const std::pair<QWidget *, int> rows[] = {
        {mTranslateImageMic, 25},
        {mTranslateImageMic_0, 25},
        {mLine2, 98},
        {mTextTranslateTargetOut, 104},
        {mTranslateTextTargetLanguage, 108},
        {mTranslateImageMic_1, 25},
        {mTranslateImageSpeak, 84},
        {mTranslateImageChange, 119},
        {mTranslateChangeSourceLanguage, 117},
        {mTranslateChangeTargetLanguage, 117},
    };
    for (const auto &[widget, y] : rows)
        widget->move(widget->x(), y);
    // A right click on a frame goes up to the stack's menu, which the window
    // sets; one on the send-mode button opens nothing.
    for (QWidget *w : QList<QWidget *>{dialog, mStackedWidget, DictationLayout, TranslateLayout,
                                       TranslateInitView})
        w->setContextMenuPolicy(Qt::NoContextMenu);
    mButtonSetSendMode->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab goes from the panes to the send-mode button.
    QWidget::setTabOrder(mTextTranslateSourceOut, mButtonSetSendMode);
    mStackedWidget->setCurrentIndex(2);
}

}  // namespace Ui
