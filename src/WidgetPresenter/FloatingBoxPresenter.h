#pragma once

#include "Utils/LanguageTables.h"
#include "Utils/UserPreferences.h"
#include "WidgetPresenter/ReadAloud.h"

#include <QObject>
#include <QString>

class FloatingBoxView;
class QTimer;
class TypingQueue;

// Which service translates into a target row, and the codes it is sent.
struct TranslationRoute
{
    enum Engine { Google, Baidu, ZevazoViv };
    Engine engine = Google;
    QString source;
    QString target;
};

// By the target row's short code: "can" Baidu, "canT" ZevazoViv, any other Google.
TranslationRoute translationRoute(const TranslateLanguage &target, const SpeechLanguage &source);

// The logic both floating boxes share: the settings copy with the send
// modes, the microphone, the level meter, typing the translation, and the
// translation of the voice-translation source text 1000 ms after its last
// change, and reading the translation aloud. Each translation request carries the identity of the text it
// translates, so a reply for an older text, or one arriving after
// clearTranslate, is dropped.
class FloatingBoxPresenter : public QObject
{
    Q_OBJECT
public:
    ~FloatingBoxPresenter() override;

    bool isAutoSendMode() const { return mPreferences.isAutoSendMode != 0; }
    bool isEnterSend() const { return mPreferences.isEnterSend != 0; }
    bool isSpaceSend() const { return mPreferences.isSpaceSend != 0; }
    bool isDelAllSign() const { return mPreferences.isDelAllSign != 0; }
    bool isClickMode() const { return mPreferences.isClickMode != 0; }
    int getKeyType() const { return mPreferences.keyType; }
    void setAutoSendMode(bool on);
    void setEnterSend(bool on);
    void setSpaceSend(bool on);
    void setDelAllSign(bool on);
    void setClickMode(bool on);

    // What the remove-punctuation entry does: it turns the setting over; on
    // any page but the voice translation the box hides, and on that page
    // turning it on strips both texts when each has two characters or more.
    struct PunctuationToggle
    {
        bool on = false;    // the setting now
        bool hide = false;  // the box hides
        bool rewrite = false;
        QString source;  // the texts to show when rewrite
        QString target;
    };
    PunctuationToggle togglePunctuation(bool translationPage, const QString &source,
                                        const QString &target);

    void outputResult();
    void setAudioEnable(bool enable);
    void selectAllAndCopy();
    void copy();
    void setLocalIpId(int id) { mLocalIpId = id; }
    int getVolume() const { return mVolume; }

    void translate(const QString &text);
    void clearTranslate();
    bool isTranslateFinish() const { return mIsTranslateFinish; }
    void setTranslateFinish(bool finish) { mIsTranslateFinish = finish; }
    void setWaitingHide(bool on) { mIsWaitingHide = on; }
    QString getTargetLanguageCode() const;
    bool isTargetLanguageSpeakable() const;

    // The text outputResult would type now.
    QString translateResult() const { return mTranslateResult; }
    // A text outputResult could not finish typing, to be sent again.
    void keepTranslateResult(const QString &text) { mTranslateResult = text; }
    // Where outputResult's text waits for its turn to be typed.
    TypingQueue *typingQueue() const { return mTyping; }
    // A character outside the BMP goes as a whole.
    void removeLastCharacter();
    void resetVolume() { mVolume = 0; }

    // The read-aloud button: a second press or the end of any reading while
    // the box shows ends the box's; its end sends the box away. A reading
    // that brings nothing ends it also while the box is hidden.
    void onFollowSpeak(const QString &translation);
    bool isFollowSpeak() const;
    // Sent by a key or the send button: what plays stops.
    void stopPlaying();

public slots:
    void onChangePreferences(UserPreferences preferences);
    void onRecVolume(int volume);
    void onUpdateVolume();

protected:
    FloatingBoxPresenter(const QString &name, FloatingBoxView *view, bool googleHintFirst,
                         ReadAloud::Reader reader);
    // Runs the steps that reach the view; the subclass calls it once its own
    // members are made.
    void start();
    // Reads the stored settings again without telling the view.
    void rePreferences();

private:
    const TranslateLanguage &targetRow() const;
    const SpeechLanguage &sourceRow() const;
    bool isNeedTranslate() const;
    void savePreferences();
    void requestTranslation();
    void onTranslated(quint64 id, bool ok, const QString &text, bool hintFirst);
    void onTranslateFailed(quint64 id, const QString &line);
    void endRequest();
    void onReadingOver();
    void onReadingFailed();

    const QString mName;
    FloatingBoxView *const mView;
    const bool mGoogleHintFirst;
    const ReadAloud::Reader mReader;
    UserPreferences mPreferences;
    bool mIsTranslateFinish = true;
    bool mIsWaitingHide = false;
    QString mTranslateText;
    QString mTranslateResult;
    int mLocalIpId = 0;
    int mVolume = 0;
    QTimer *mTimerTranslate = nullptr;
    TypingQueue *mTyping = nullptr;
    // The identity of the text to translate, and of the last one answered.
    quint64 mRequestId = 0;
    quint64 mAnsweredId = 0;
};
