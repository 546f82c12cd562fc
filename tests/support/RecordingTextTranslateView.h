#pragma once

#include "WidgetPresenter/TextTranslateView.h"

#include <QStringList>

// TextTranslateView for tests: every call is logged with its argument
// ("showHint(2)", "setTargetText(Hallo)"); the source text, the list's
// row and the hidden state are plain fields the test sets.
class RecordingTextTranslateView final : public TextTranslateView
{
public:
    QString sourceText;
    QString targetText;
    int languageRow = -1;
    bool hidden = false;
    QStringList calls;

    // The codes of every showHint so far, in order.
    QList<int> hints() const;

    QString getSourceText() override;
    void setSourceReadOnly(bool on) override;
    void setSourceText(const QString &text) override;
    void setTargetText(const QString &text) override;
    void setTextTranslateLanguage(int row) override;
    int getTextTranslateLanguage() override;
    void setHintText(const QString &text) override;
    void showHint(int code) override;
    bool isViewHidden() override;
    void toShow() override;
    void setLocalIpId(int id) override;
    void setReadingLook(bool reading) override;
};
