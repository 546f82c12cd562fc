/*
 * Takes the feedback form through checking, upload and outcome. onSubmit refuses empty fields and
 * hands the texts to HttpManager, whose callbacks lead to onUploaded or onUploadFailed. Success
 * starts a repeating timer that drives onFeekbackResult until the form is emptied and hidden;
 * failure shows a notice that a single-shot timer closes. Both outcomes share one message window,
 * so the active timer tells which of them is using it.
 */
#include "WidgetPresenter/FeedbackPresenter.h"

#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "WidgetPresenter/FeedbackView.h"
#include "WidgetPresenter/MessageView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {

constexpr int kCountdownSeconds = 3;
constexpr int kCountdownTickMs = 1000;

}  // namespace

FeedbackPresenter::FeedbackPresenter(FeedbackView *view, MessageView *message)
    : mFeedbackView(view), mMessageDialog(message)
{
    initDatas();
}

QString FeedbackPresenter::emptyFieldText()
{
    return QStringLiteral("The content must not be empty!");
}

QString FeedbackPresenter::thankYouText(int seconds)
{
    return QStringLiteral("Thank you for your suggestion that we will process this interface as "
                          "soon as possible and exit in %1 second")
        .arg(seconds);
}

QString FeedbackPresenter::failureText()
{
    // Asked for when shown, so it follows the view language of that moment.
    return QCoreApplication::translate(
        "FeedbackDialog1600", "Your suggestion could not be sent. Please try again later.");
}

bool FeedbackPresenter::isCounting() const
{
    return mTimerCountdown->isActive();
}

void FeedbackPresenter::initDatas()
{
    mHttpManager = HttpManager::getInstance();
    // Runs from the constructor, so the message window must already exist and not be null.
    mMessageDialog->hideSubmitButton(true);
    mMessageDialog->hideCancelButton(true);
    mTimerCountdown = new QTimer(this);
    mTimerCountdown->setInterval(Intervals::ms(kCountdownTickMs));
    // Connected by name at run time: renaming the slot without this string still compiles, but the
    // countdown would no longer tick.
    connect(mTimerCountdown, SIGNAL(timeout()), this, SLOT(onFeekbackResult()));
    mTimerFailure = new QTimer(this);
    mTimerFailure->setSingleShot(true);
    // 3 * 1000 = 3000 ms, as long as the countdown after a success.
    mTimerFailure->setInterval(Intervals::ms(kCountdownSeconds * kCountdownTickMs));
    connect(mTimerFailure, &QTimer::timeout, this, [this]() { mMessageDialog->toClose(); });
}

void FeedbackPresenter::onSubmit()
{
    const QString title = mFeedbackView->getTitle();
    // The title is checked first, so with both fields empty only the title gets the hint.
    if (isEmptyString(title)) {
        mFeedbackView->setTitlePlaceholder(emptyFieldText());
        return;
    }
    const QString content = mFeedbackView->getContent();
    if (isEmptyString(content)) {
        mFeedbackView->setContentPlaceholder(emptyFieldText());
        return;
    }
    // Takes away hints left by an earlier refused submit.
    mFeedbackView->setTitlePlaceholder(QString());
    mFeedbackView->setContentPlaceholder(QString());
    mHttpManager->feedback(
        title, content, kUploadTimeoutMs, this, [this](bool success) { onUploaded(success); },
        [this](const QString &) { onUploadFailed(QStringLiteral("timeout")); },
        [this](const QString &, QNetworkReply::NetworkError error) {
            onUploadFailed(networkErrorName(error));
        });
}

void FeedbackPresenter::onUploaded(bool success)
{
    if (!success) {
        qDebug().noquote().nospace() << "feedback fail";
        onUploadFailed(QStringLiteral("no success text in the reply"));
        return;
    }
    qDebug().noquote().nospace() << "feedback secc";
    // A failure notice from an earlier submit may still be open; its timer would close the
    // thank-you message early.
    mTimerFailure->stop();
    mCountdown = kCountdownSeconds;
    mMessageDialog->setMessageText(thankYouText(mCountdown));
    mMessageDialog->toShow();
    mTimerCountdown->start();
}

void FeedbackPresenter::onUploadFailed(const QString &why)
{
    // A time-out is followed by the cancelled request's error: one notice.
    if (mTimerFailure->isActive() && why == QLatin1String("OperationCanceledError"))
        return;
    qDebug().noquote().nospace() << "feedback upload failed: " << why;
    if (mTimerCountdown->isActive())
        return;  // an earlier submit was confirmed and is counting down
    mMessageDialog->setMessageText(failureText());
    mMessageDialog->toShow();
    mTimerFailure->start();
}

void FeedbackPresenter::onFeekbackResult()
{
    // The message opens with 3 and the ticks make it 2, 1 and 0. The third tick stops the timer,
    // closes the message and only then empties and hides the form.
    --mCountdown;
    mMessageDialog->setMessageText(thankYouText(mCountdown));
    if (mCountdown <= 0) {
        mTimerCountdown->stop();
        mMessageDialog->toClose();
        mFeedbackView->clearText();
        mFeedbackView->toHide();
    }
}
