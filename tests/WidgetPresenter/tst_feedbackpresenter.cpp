// The feedback presenter against a fake application server: which fields
// are refused, what is sent, the countdown after a confirmed upload, and a
// failed upload that is said to have failed (no thank-you, text kept).

#include "FakeFeedbackView.h"
#include "FakeHttpServer.h"
#include "FastIntervals.h"
#include "LogCapture.h"
#include "TestMain.h"

#include "WidgetPresenter/FeedbackPresenter.h"

namespace {

// Shared by the replies that are set and the requests that are looked up, so both speak of the
// same address.
const QString kPath = QStringLiteral("/DravelVoxmiraV2EN/feedback/upload");

FakeReply success()
{
    FakeReply reply;
    reply.body = QStringLiteral("{\"code\":1,\"msg\":\"反馈成功\"}").toUtf8();
    return reply;
}

}  // namespace

// Each test builds its own view, message and presenter on the stack. The presenter is declared
// last and so destroyed first, while the two views it points to still exist.
class TestFeedbackPresenter : public QObject
{
    Q_OBJECT

private:
    // The countdown's second is 100 ms here; the failure notice stays 300 ms.
    FastIntervals mFast{0.1};
    // Made in init and deleted in cleanup for every test function and data row, so the request
    // counts start from nothing each time.
    FakeHttpServer *mServer = nullptr;

private slots:
    // The order matters: the sandbox is reset before the services are written, and the server
    // listens before its host and port are read.
    void init()
    {
        Sandbox::reset();
        mServer = new FakeHttpServer(this);
        QVERIFY(mServer->listen());
        Sandbox::writeServices(
            {{QStringLiteral("appServerHost"), mServer->host()},
             {QStringLiteral("appServerPort"), QString::number(mServer->port())}});
        // The usual answer is a success; failedUploadIsNotThanked replaces it for the same path
        // before it submits.
        mServer->setReply(kPath, success());
    }
    void cleanup()
    {
        // The test object is also the parent, so without this delete the servers of earlier tests
        // would live until the end of the run.
        delete mServer;
        mServer = nullptr;
    }

    void messageStartsWithoutButtons()
    {
        FakeFeedbackView view;
        FakeMessageView message;
        FeedbackPresenter presenter(&view, &message);
        QVERIFY(message.submitHidden);
        QVERIFY(message.cancelHidden);
        QVERIFY(!message.shown);
    }

    void emptyFields_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("titlePlaceholder");
        QTest::addColumn<QString>("contentPlaceholder");
        QTest::addColumn<bool>("sent");
        // "untouched" stands for a placeholder the presenter did not set. With both fields empty
        // the check stops at the title; when the text is accepted, both placeholders are expected
        // to be empty.
        const QString refused = FeedbackPresenter::emptyFieldText();
        const QString untouched = QStringLiteral("untouched");
        QTest::newRow("both empty: only the title says so")
            << QString() << QString() << refused << untouched << false;
        QTest::newRow("content empty")
            << QStringLiteral("t") << QString() << untouched << refused << false;
        QTest::newRow("title empty")
            << QString() << QStringLiteral("c") << refused << untouched << false;
        // Two spaces are not trimmed away: the title is accepted and arrives at the server as two
        // spaces.
        QTest::newRow("blank title counts as filled")
            << QStringLiteral("  ") << QStringLiteral("c") << QString() << QString() << true;
        QTest::newRow("both filled")
            << QStringLiteral("t") << QStringLiteral("c") << QString() << QString() << true;
    }
    void emptyFields()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, titlePlaceholder);
        QFETCH(QString, contentPlaceholder);
        QFETCH(bool, sent);
        FakeFeedbackView view;
        FakeMessageView message;
        FeedbackPresenter presenter(&view, &message);
        view.title = title;
        view.content = content;
        presenter.onSubmit();
        // Read straight after onSubmit with no waiting, so the placeholders must be set inside the
        // call and not when a reply comes.
        QCOMPARE(view.titlePlaceholder, titlePlaceholder);
        QCOMPARE(view.contentPlaceholder, contentPlaceholder);
        if (sent) {
            QTRY_COMPARE(mServer->requestsTo(kPath).size(), 1);
            QCOMPARE(mServer->requestsTo(kPath).first().queryValue(QStringLiteral("title")), title);
        } else {
            // Refused before anything is sent; a request would be here by now.
            QTest::qWait(100);
            QVERIFY(mServer->requestsTo(kPath).isEmpty());
        }
    }

    void sendsTheExactQuery()
    {
        FakeFeedbackView view;
        FakeMessageView message;
        FeedbackPresenter presenter(&view, &message);
        // The title and content hold characters that have a meaning in a query. Unescaped, "a
        // b&c=d" would end the title at "a b" and add a field named c, which the check of the
        // names would catch.
        view.title = QStringLiteral("a b&c=d");
        view.content = QStringLiteral("内容 #1\n+2%");
        presenter.onSubmit();
        QTRY_COMPARE(mServer->requestsTo(kPath).size(), 1);
        const RecordedRequest request = mServer->requestsTo(kPath).first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.queryNames(),
                 (QStringList{QStringLiteral("title"), QStringLiteral("content")}));
        QCOMPARE(request.queryValue(QStringLiteral("title")), view.title);
        QCOMPARE(request.queryValue(QStringLiteral("content")), view.content);
    }

    void confirmedUploadCountsDownThenEmptiesAndHides()
    {
        FakeFeedbackView view;
        FakeMessageView message;
        FeedbackPresenter presenter(&view, &message);
        view.title = QStringLiteral("t");
        view.content = QStringLiteral("c");
        LogCapture log;
        presenter.onSubmit();
        QVERIFY(!message.shown);  // nothing is promised before the server answered
        QTRY_VERIFY(message.shown);
        QVERIFY(log.lines().contains(QStringLiteral("feedback secc")));
        // Only the first text is expected yet, so this has to run before the first 100 ms step of
        // the countdown adds the second.
        QCOMPARE(message.texts, QStringList{FeedbackPresenter::thankYouText(3)});
        QTRY_VERIFY_WITH_TIMEOUT(!message.shown, 5000);
        // The countdown shows four texts, 3, 2, 1 and 0, before the message hides.
        QCOMPARE(
            message.texts,
            (QStringList{FeedbackPresenter::thankYouText(3), FeedbackPresenter::thankYouText(2),
                         FeedbackPresenter::thankYouText(1), FeedbackPresenter::thankYouText(0)}));
        // Only the last two calls are compared, since the view also records what came before them.
        // The fields are emptied first, then the form is hidden.
        QCOMPARE(view.calls.mid(view.calls.size() - 2),
                 (QStringList{QStringLiteral("clearText"), QStringLiteral("toHide")}));
        QVERIFY(view.title.isEmpty() && view.content.isEmpty());
        QVERIFY(!presenter.isCounting());
    }

    void failedUploadIsNotThanked_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logLine");
        // The request itself succeeds with status 200 here, so the presenter has to judge the
        // body; the next row fails by its status and leaves another log line.
        QTest::newRow("reply without the success text")
            << 200 << QByteArray("{\"code\":0}") << QStringLiteral("feedback fail");
        QTest::newRow("server error")
            << 500 << QByteArray("oops")
            << QStringLiteral("feedback upload failed: InternalServerError");
    }
    void failedUploadIsNotThanked()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, logLine);
        FakeReply reply;
        reply.status = status;
        reply.body = body;
        mServer->setReply(kPath, reply);
        FakeFeedbackView view;
        FakeMessageView message;
        FeedbackPresenter presenter(&view, &message);
        view.title = QStringLiteral("t");
        view.content = QStringLiteral("c");
        // Capturing starts before the submit so that the line logged on the failure is among those
        // kept.
        LogCapture log;
        presenter.onSubmit();
        QTRY_VERIFY(message.shown);
        // One text and no countdown: the failure notice is shown once and then goes away by
        // itself, as the wait for the hidden message below shows.
        QCOMPARE(message.texts, QStringList{FeedbackPresenter::failureText()});
        QVERIFY2(log.lines().contains(logLine), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(!presenter.isCounting());
        QTRY_VERIFY_WITH_TIMEOUT(!message.shown, 5000);
        // The text stays for another try, and the form stays open.
        QCOMPARE(view.title, QStringLiteral("t"));
        QCOMPARE(view.content, QStringLiteral("c"));
        QVERIFY(!view.calls.contains(QStringLiteral("clearText")));
        QVERIFY(!view.calls.contains(QStringLiteral("toHide")));
    }

    void submitDuringCountdownSendsAgainAndRestarts()
    {
        FakeFeedbackView view;
        FakeMessageView message;
        FeedbackPresenter presenter(&view, &message);
        view.title = QStringLiteral("t");
        view.content = QStringLiteral("c");
        presenter.onSubmit();
        // Reaching 2 proves that the first upload was confirmed and that one step has passed, so
        // the second submit falls inside a running countdown.
        QTRY_COMPARE_WITH_TIMEOUT(presenter.countdown(), 2, 3000);
        presenter.onSubmit();
        QTRY_COMPARE(mServer->requestsTo(kPath).size(), 2);
        // Steps only lower the number, so a return from 2 to 3 can come only from a restart.
        QTRY_COMPARE(presenter.countdown(), 3);
        QVERIFY(presenter.isCounting());
    }
};

VOXMIRA_TEST_MAIN(TestFeedbackPresenter)
#include "tst_feedbackpresenter.moc"
