#pragma once

#include "Records/HttpRecords.h"
#include "Utils/UserPreferences.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class InputView;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Selection translation and reading aloud: a drag or a double click over
// text (the desktop hook's gestures) takes the selection, then the
// selection toolbar offers to translate it in the bubble or to read it
// aloud. Where the system offers the selection itself (X11's PRIMARY) it is
// read as it stands, and only when it was made since the gesture began; no
// key is pressed and the clipboard is not touched there. Elsewhere it is
// copied with the user's clipboard saved around the copy. It shows the
// toolbar and the bubble through InputView, the voice input's view.
// Everything runs on the GUI thread; the clipboard reads on its worker.
class SelectionPresenter : public QObject
{
    Q_OBJECT
public:
    explicit SelectionPresenter(InputView *view, QObject *parent = nullptr);

    void setLocalIpId(int id);
    void baiduTextTranslate(QString url);
    void uploadTextRecord(TextRecord record);

public slots:
    void onClipboardDataChange();
    void onToShowTextTranslate();
    void onToStartTextReading(int pronPerson);
    // The Baidu translation of the selection, reached only from the bubble.
    void onToTextTranslate(QString text);
    void onTextTranslateViewChangeLanguage();
    void onToShowReviseSignView(int x, int y);
    void onTextBaiduTranslateFinish(QNetworkReply *reply);
    void onUploadTextRecordResult(QNetworkReply *reply);

private:
    void onPreferencesChange(UserPreferences preferences);
    void onPaddleWords(int status);
    void onSelectionDoubleClick(int key, int status);
    // since: the display server's time of the press that began the
    // gesture (0: unknown); only a selection made from then on is offered.
    void selectionTriggered(bool swipe, quint32 since);
    void onCacheClipboardResult(bool saved);
    void continueClipboardDataChange();
    void onCheckClipboard();
    void onRevertClipboardTimeout();
    // The selection's clipboard reads, on the clipboard worker.
    void readSelectionClipboard();
    void onClipboardTextResult(int request, bool answered, const QString &text);
    void firstClipboardText(const QString &text);
    void checkedClipboardText(const QString &text);
    void takeSelectionText(const QString &text, const char *logPrefix);
    void stopClipboardCheck();
    // Where the system offers the selection itself, it is read without a
    // key: each read waits a tick for the program to take the selection.
    void readOfferedSelection();
    void onSelectionTextResult(int request, bool offered, const QString &text, bool fresh);
    // The copy key's road, for a program that offers no selection.
    void startCopyRoad();
    QString baiduTargetCode() const;
    QNetworkAccessManager *textNetwork(bool upload);
    // The text record of a translation of the selection, to the target code.
    void newTextRecord(const QString &to, const QString &text);

    InputView *mInputView;
    UserPreferences mUserPreferences;
    int mLocalIpId = 0;
    TextRecord mTextRecord;
    QString mClipboardText;
    QTimer *mTimerRevertClipboard = nullptr;
    QTimer *mTimerCheckClipboard = nullptr;
    int mClipboardCheckCount = 0;
    // The read under way (0: none), whether it is the first of the copy,
    // and when the copy's reading gives up.
    int mClipboardRead = 0;
    bool mClipboardFirstRead = false;
    QDeadlineTimer mClipboardReadDeadline;
    // The offered selection's read under way (0: none), when that road
    // gives up, and the last left press: a selection older than it is one
    // left over, not this gesture's.
    int mSelectionRead = 0;
    QDeadlineTimer mSelectionReadDeadline;
    QElapsedTimer mSinceLeftPress;
    // The presses of the last gesture (the last and the one before), the
    // press the wanted selection is newer than, and the one the read under
    // way asked about.
    quint32 mGesturePress[2] = {0, 0};
    quint32 mSelectionSince = 0;
    quint32 mSelectionReadSince = 0;
    // A read since the trigger found a selection, older than the press: the
    // last read may begin only after the bound and find none.
    bool mSelectionSeenStale = false;
    // Since the last double click, for a third click.
    QElapsedTimer mSinceDoubleClick;
    QNetworkAccessManager *mBaiduNetwork = nullptr;
    QNetworkAccessManager *mUploadNetwork = nullptr;
};
