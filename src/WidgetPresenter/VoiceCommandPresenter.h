#pragma once

#include "Platform/Shell.h"
#include "Records/CommandWord.h"
#include "Records/HttpRecords.h"
#include "Utils/RegeditManager.h"
#include "Utils/UserPreferences.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class InputView;

// What a voice command does once its recognition is over: the built-in
// phrases, the user's command words, semantic intents from the parsing
// service and the default web search. The voice input hands it the final
// text; it answers in the voice bar through InputView and says when it is
// done with the command, so the recognition ends and the bar hides. A text
// command word waits here for the bar to hide, for the voice input to type
// it. Everything runs on the GUI thread.
class VoiceCommandPresenter : public QObject
{
    Q_OBJECT
public:
    explicit VoiceCommandPresenter(InputView *view, QObject *parent = nullptr);

    // A voice command's final text, two characters or more, spoken in the
    // recognition language of this short code (the parsing service takes
    // only English and Chinese).
    void handleVoiceCommand(const QString &spoken, const QString &language);
    // The recognition the command came from is over: a parsing answer still
    // on its way acts on nothing.
    void dropPendingAnswer();
    // The text of a text command word waiting to be typed; taken once.
    QString takeCommandContent();
    void setCommandWords(const QList<CommandWord> &words);
    void setLocalIpId(int id);

    // The command chain.
    bool handleCommand(const QString &content);
    bool checkLocalCommand(const QString &content);
    bool checkCommandType(int index);
    static bool matchPhraseList(const QString &content, const QString &list);
    void handleIntent(SemanticParsingResult result);
    // The search for what was spoken, with the user's search engine.
    void defaultSearch(const QString &spoken);
    // Engine 0 to 3's default search page (%1 for the words) or its intent
    // search address ("*" for the words); empty for any other engine.
    static QString searchEngineAddress(int engine, bool intentForm);

signals:
    // The command is carried out, refused, not understood or searched for:
    // its recognition is over.
    void signalCommandDone();

private:
    void onPreferencesChange(UserPreferences preferences);
    void writeSearchHabit();
    void finish();
    void requestSemanticParsing(const QString &content, const QString &language);
    bool isCurrentSemanticRequest(int serial) const;
    void openAddress(const QString &address);
    void openLocalPath(const QString &path);
    void openDrive(const QString &letter);
    void tellOpenResult(const QString &target, const Shell::Result &result);
    bool openWebAddress(const QString &address);
    void pressKeyCombination(const QString &pro);
    void clickExtraButton();
    void startNamedProgram(const QString &program);
    bool startInstalledProgram(const QString &name, const QString &file);

    InputView *mInputView;
    UserPreferences mUserPreferences;
    QList<CommandWord> mCommandWords;
    QList<RegeditApp> mRegeditApps;
    QMap<int, UserHabit> mUserHabits;
    int mServiceCategory = 18;
    int mLocalIpId = 0;
    // What was spoken, and without its signs, for the parsing answer and
    // the search it falls back to.
    QString mSpoken;
    QString mCommandText;
    QString mCommandContent;
    // The parsing request whose answer is still wanted (0: none).
    int mSemanticSerial = 0;
    bool mSemanticPending = false;
};
