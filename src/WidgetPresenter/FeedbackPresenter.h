#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QString>

class FeedbackView;
class HttpManager;
class MessageView;
class QTimer;

// Checks and uploads the user's feedback. Only an upload the server
// confirmed is thanked with the three-second countdown that then empties
// and hides the form; a failed one is said so and the text stays.
class FeedbackPresenter : public QObject
{
    Q_OBJECT
public:
    // message is the thank-you window, not owned; both its buttons are hidden.
    FeedbackPresenter(FeedbackView *view, MessageView *message);

    static constexpr int kUploadTimeoutMs = 999999;
    static QString emptyFieldText();
    static QString thankYouText(int seconds);
    static QString failureText();

    int countdown() const { return mCountdown; }
    bool isCounting() const;

public slots:
    void onSubmit();
    void onFeekbackResult();

private:
    void initDatas();
    void onUploaded(bool success);
    void onUploadFailed(const QString &why);

    FeedbackView *mFeedbackView;
    QTimer *mTimerCountdown = nullptr;
    QTimer *mTimerFailure = nullptr;
    MessageView *mMessageDialog;
    int mCountdown = 0;
    HttpManager *mHttpManager = nullptr;
};
