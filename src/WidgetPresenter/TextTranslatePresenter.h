#pragma once

#include "Utils/LanguageTables.h"
#include "Utils/UserPreferences.h"

#include <QObject>
#include <QString>

class QTimer;
class TextTranslateView;

// The translation bubble's logic: translates the bubble's text from "auto"
// into the row textTranslateLanguage 1000 ms after it arrives (1500 ms more
// after an edit), shows the result or the error hint, keeps the chosen
// row in the settings, and reads the translation aloud.
class TextTranslatePresenter : public QObject
{
    Q_OBJECT
public:
    enum Hint { HintNone = 0, HintTranslating = 1, HintError = 2, HintCopied = 3 };

    explicit TextTranslatePresenter(TextTranslateView *view);

    void translate(const QString &text);
    void delayTranslate();
    void startTranslatingHint();
    bool isTargetLanguageSpeakable() const;
    QString getTargetLanguageCode() const;
    void selectAll();
    void copy();
    void setLocalIpId(int id);
    bool isTranslateFinish() const { return mIsTranslateFinish; }

    // The stored row (a row outside the table counts as the default row).
    int textTranslateLanguage() const;

    // The read-aloud button: a second press, a new language or the end of
    // any reading ends the bubble's.
    void onFollowSpeak(const QString &translation);
    bool isFollowSpeak() const;
    // The user chose a language in the shown bubble.
    void onLanguageChosen(int index);
    // The bubble closes: what plays stops, unless it is the toolbar's reading.
    void onClose();

public slots:
    void onTextTranslateLanguageChange(int index);
    void onPreferencesChange(UserPreferences preferences);

private:
    void initData();
    const TranslateLanguage &targetRow() const;
    void onRequest();
    void onDelayTranslate();
    void onTranslatingHint();
    bool takeAnswer(quint64 id);
    void onResult(quint64 id, bool ok, const QString &text);
    void onReadingOver();

    TextTranslateView *mView;
    UserPreferences mPreferences;
    QTimer *mTimerTranslate = nullptr;
    bool mIsTranslateFinish = false;
    QString mTranslateText;
    QTimer *mTimerDelayTranslate = nullptr;
    QTimer *mTimerTranslatingHint = nullptr;
    int mLocalIpId = 0;
    // The identity of the newest request, and of the last one answered.
    quint64 mRequestId = 0;
    quint64 mAnsweredId = 0;
};
