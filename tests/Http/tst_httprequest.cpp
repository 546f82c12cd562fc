#include "FakeHttpServer.h"
#include "Http/HttpRequest.h"
#include "LogCapture.h"
#include "Sandbox.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxyFactory>

namespace {
// What the callbacks of one request saw, in order.
struct Calls
{
    QStringList events;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QPair<int, int>> progress;

    HttpRequest::ResultFunc result()
    {
        return [this](const QByteArray &b) {
            body = b;
            events << QStringLiteral("result");
        };
    }
    HttpRequest::TimeoutFunc timeout()
    {
        return [this](const QString &) { events << QStringLiteral("timeout"); };
    }
    HttpRequest::ErrorFunc errorFunc()
    {
        return [this](const QString &, QNetworkReply::NetworkError e) {
            error = e;
            events << QStringLiteral("error");
        };
    }
    HttpRequest::DownloadProgressFunc progressFunc()
    {
        return [this](int total, int received) { progress.append({total, received}); };
    }
    HttpRequest::DownloadResultFunc downloaded()
    {
        return [this](bool ok, const QString &) {
            events << (ok ? QStringLiteral("done") : QStringLiteral("done-false"));
        };
    }
};
}  // namespace

class TestHttpRequest : public QObject
{
    Q_OBJECT
private:
    FakeHttpServer *mServer = nullptr;
    HttpRequest *http() { return HttpRequest::getInstance(); }
    QString url(const QString &path) { return mServer->baseUrl() + path; }

private slots:
    void init()
    {
        Sandbox::reset();
        mServer = new FakeHttpServer(this);
        QVERIFY(mServer->listen());
        http()->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));
    }
    void cleanup()
    {
        delete mServer;
        mServer = nullptr;
    }

    void timeoutReportsTimeoutThenCancelled()
    {
        FakeReply slow = FakeReply::json("{}");
        slow.delayMs = 1500;
        mServer->setReply(QStringLiteral("/slow"), slow);
        Calls calls;
        http()->get(url(QStringLiteral("/slow")), this, calls.result(), 100, calls.timeout(),
                    calls.errorFunc());
        QTRY_COMPARE(calls.events.size(), 2);
        QCOMPARE(calls.events, (QStringList{QStringLiteral("timeout"), QStringLiteral("error")}));
        QCOMPARE(calls.error, QNetworkReply::OperationCanceledError);
        QTest::qWait(1600);  // the late reply reaches nobody
        QCOMPARE(calls.events.size(), 2);
    }

    void replyBeforeTimeoutCallsOnce()
    {
        mServer->setReply(QStringLiteral("/ok"), FakeReply::json("{\"a\":1}"));
        Calls calls;
        http()->post(url(QStringLiteral("/ok")), "{\"x\":1}", this, calls.result(), 300,
                     calls.timeout(), calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("result")});
        QCOMPARE(calls.body, QByteArray("{\"a\":1}"));
        QTest::qWait(400);
        QCOMPARE(calls.events, QStringList{QStringLiteral("result")});
        const RecordedRequest request = mServer->lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, QByteArray("{\"x\":1}"));
        QCOMPARE(request.headers.value("content-type"),
                 QByteArray("application/json;charset=utf-8"));
    }

    void getCarriesJsonContentTypeAndEmptyBodyIsResult()
    {
        mServer->setReply(QStringLiteral("/empty"), FakeReply::json(QByteArray()));
        Calls calls;
        calls.body = "untouched";
        http()->get(QStringLiteral("  ") + url(QStringLiteral("/empty")) + QStringLiteral("  "),
                    this, calls.result(), 2000, calls.timeout(), calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("result")});
        QCOMPARE(calls.body, QByteArray());
        QCOMPARE(mServer->lastRequest().method, QByteArray("GET"));
        QCOMPARE(mServer->lastRequest().headers.value("content-type"),
                 QByteArray("application/json;charset=utf-8"));
    }

    void httpErrorStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::newRow("404") << 404 << int(QNetworkReply::ContentNotFoundError);
        QTest::newRow("500") << 500 << int(QNetworkReply::InternalServerError);
        QTest::newRow("redirect not followed") << 302 << int(QNetworkReply::NoError);
    }
    void httpErrorStatus()
    {
        QFETCH(int, status);
        QFETCH(int, error);
        FakeReply reply = FakeReply::json("{\"code\":1}", status);
        reply.headers.append({"Location", (url(QStringLiteral("/elsewhere"))).toUtf8()});
        mServer->setReply(QStringLiteral("/status"), reply);
        Calls calls;
        http()->get(url(QStringLiteral("/status")), this, calls.result(), 2000, calls.timeout(),
                    calls.errorFunc());
        QTRY_COMPARE(calls.events.size(), 1);
        QCOMPARE(calls.events.first(), error == QNetworkReply::NoError ? QStringLiteral("result")
                                                                       : QStringLiteral("error"));
        QCOMPARE(int(calls.error), error);
        QCOMPARE(mServer->requests().size(), 1);
    }

    void syncRequests()
    {
        mServer->setReply(QStringLiteral("/sync"), FakeReply::json("pong"));
        QByteArray data = "old";
        QVERIFY(http()->syncGet(url(QStringLiteral("/sync")), &data));
        QCOMPARE(data, QByteArray("pong"));
        QVERIFY(!mServer->lastRequest().headers.contains("content-type"));
        QVERIFY(http()->syncPost(url(QStringLiteral("/sync")), "{}", &data));
        QCOMPARE(mServer->lastRequest().headers.value("content-type"),
                 QByteArray("application/json;charset=utf-8"));
        QCOMPARE(mServer->lastRequest().body, QByteArray("{}"));
        data = "old";
        QVERIFY(!http()->syncGet(url(QStringLiteral("/missing")), &data));
        QCOMPARE(data, QByteArray("old"));
    }

    void syncGetGivesUpAfterFiveSeconds()
    {
        FakeReply slow = FakeReply::json("late");
        slow.delayMs = 6000;
        mServer->setReply(QStringLiteral("/slow"), slow);
        QByteArray data = "old";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!http()->syncGet(url(QStringLiteral("/slow")), &data));
        QVERIFY2(clock.elapsed() >= 4900 && clock.elapsed() < 5900,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(data, QByteArray("old"));
    }

    void download_data()
    {
        QTest::addColumn<bool>("noLength");
        QTest::newRow("content length") << false;
        QTest::newRow("no content length") << true;
    }
    void download()
    {
        QFETCH(bool, noLength);
        FakeReply file;
        file.body = QByteArray(20000, 'x');
        file.noContentLength = noLength;
        file.chunkSize = 5000;
        file.chunkIntervalMs = 20;
        mServer->setReply(QStringLiteral("/file"), file);
        const QString target = Sandbox::root() + QStringLiteral("/file.bin");
        QFile::remove(target);
        Calls calls;
        http()->downloadFile(url(QStringLiteral("/file")), target, this, calls.progressFunc(),
                             calls.downloaded(), calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("done")});
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), file.body);
        QVERIFY(!calls.progress.isEmpty());
        QCOMPARE(calls.progress.last().second, 20000);
        for (int i = 0; i + 1 < calls.progress.size(); ++i)
            QCOMPARE(calls.progress.at(i).first, noLength ? -1 : 20000);
    }

    void cancelAbortsEveryDownload()
    {
        http()->cancelDownload();  // nothing running: nothing happens
        FakeReply file;
        file.body = QByteArray(100000, 'y');
        file.chunkSize = 1000;
        file.chunkIntervalMs = 30;
        mServer->setReply(QStringLiteral("/big"), file);
        Calls first, second;
        const QString a = Sandbox::root() + QStringLiteral("/a.bin");
        const QString b = Sandbox::root() + QStringLiteral("/b.bin");
        http()->downloadFile(url(QStringLiteral("/big")), a, this, first.progressFunc(),
                             first.downloaded(), first.errorFunc());
        http()->downloadFile(url(QStringLiteral("/big")), b, this, second.progressFunc(),
                             second.downloaded(), second.errorFunc());
        QTRY_VERIFY(!first.progress.isEmpty() && !second.progress.isEmpty()
                    && first.progress.last().second > 0 && second.progress.last().second > 0);
        http()->cancelDownload();
        QTRY_COMPARE(first.events, QStringList{QStringLiteral("error")});
        QTRY_COMPARE(second.events, QStringList{QStringLiteral("error")});
        QCOMPARE(first.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(second.error, QNetworkReply::OperationCanceledError);
        QVERIFY(QFile::exists(a));
        QVERIFY(QFileInfo(a).size() < 100000);
    }

    void unwritableTargetFails()
    {
        mServer->setReply(QStringLiteral("/file"), FakeReply::json("data"));
        // Running as root makes permissions moot; a parent that is a regular
        // file cannot hold the target for anyone.
        const QString blocker = Sandbox::root() + QStringLiteral("/plainfile");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Calls calls;
        http()->downloadFile(url(QStringLiteral("/file")), blocker + QStringLiteral("/x.bin"), this,
                             calls.progressFunc(), calls.downloaded(), calls.errorFunc());
        QVERIFY(calls.events.isEmpty());  // reported later, like every outcome
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("error")});
        QCOMPARE(calls.error, QNetworkReply::UnknownContentError);
    }

    void goneReceiverHearsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("heardByLiving");
        QTest::newRow("get") << "get" << QStringList{QStringLiteral("result")};
        QTest::newRow("post") << "post" << QStringList{QStringLiteral("result")};
        QTest::newRow("time-out") << "timeout"
                                  << QStringList{QStringLiteral("timeout"),
                                                 QStringLiteral("error")};
        QTest::newRow("download") << "download" << QStringList{QStringLiteral("done")};
        QTest::newRow("unwritable download")
            << "unwritable" << QStringList{QStringLiteral("error")};
    }
    void goneReceiverHearsNothing()
    {
        // The same request twice: one bound to a receiver that lives, one to a
        // receiver deleted at once. When the first has heard its outcome the
        // second would have heard its own.
        QFETCH(QString, kind);
        QFETCH(QStringList, heardByLiving);
        FakeReply reply = FakeReply::json("{\"a\":1}");
        reply.delayMs = kind == QLatin1String("timeout") ? 800 : 150;
        reply.chunkSize = 100;
        reply.chunkIntervalMs = 5;
        mServer->setDefaultReply(reply);
        const QString blocker = Sandbox::root() + QStringLiteral("/plainfile");
        QFile plain(blocker);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        auto start = [&](QObject *context, Calls &calls, const QString &name) {
            const QString target = kind == QLatin1String("unwritable")
                                       ? blocker + QStringLiteral("/") + name
                                       : Sandbox::root() + QStringLiteral("/") + name;
            if (kind == QLatin1String("get"))
                http()->get(url(QStringLiteral("/a")), context, calls.result(), 2000,
                            calls.timeout(), calls.errorFunc());
            else if (kind == QLatin1String("post"))
                http()->post(url(QStringLiteral("/a")), "{}", context, calls.result(), 2000,
                             calls.timeout(), calls.errorFunc());
            else if (kind == QLatin1String("timeout"))
                http()->get(url(QStringLiteral("/a")), context, calls.result(), 100,
                            calls.timeout(), calls.errorFunc());
            else
                http()->downloadFile(url(QStringLiteral("/a")), target, context,
                                     calls.progressFunc(), calls.downloaded(), calls.errorFunc());
        };
        Calls gone, living;
        auto *receiver = new QObject;
        start(receiver, gone, QStringLiteral("gone.bin"));
        start(this, living, QStringLiteral("living.bin"));
        delete receiver;
        QTRY_COMPARE(living.events, heardByLiving);
        QTest::qWait(50);
        QCOMPARE(gone.events, QStringList());
        QVERIFY(gone.progress.isEmpty());
    }

    void proxyOffBypassesEveryProxy()
    {
        // A dead proxy for the whole application and the environment.
        qputenv("http_proxy", "http://127.0.0.1:9");
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
        mServer->setReply(QStringLiteral("/p"), FakeReply::json("direct"));
        Calls calls;
        http()->get(url(QStringLiteral("/p")), this, calls.result(), 3000, calls.timeout(),
                    calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("result")});
        QByteArray data;
        QVERIFY(http()->syncGet(url(QStringLiteral("/p")), &data));
        QCOMPARE(data, QByteArray("direct"));
        QCOMPARE(mServer->lastRequest().target, QStringLiteral("/p"));
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        qunsetenv("http_proxy");
    }

    void proxyOnGoesThroughProxy()
    {
        // The fake server acting as the proxy sees the absolute address.
        mServer->setDefaultReply(FakeReply::json("via proxy"));
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), mServer->port(),
                            QStringLiteral("proxyuser"), QStringLiteral("proxysecret"));
        http()->setProxy(true, proxy);
        LogCapture log;
        QByteArray data;
        QVERIFY(http()->syncGet(QStringLiteral("http://service.invalid/x"), &data));
        QCOMPARE(data, QByteArray("via proxy"));
        QCOMPARE(mServer->lastRequest().target, QStringLiteral("http://service.invalid/x"));
        QVERIFY(http()->syncPost(QStringLiteral("http://service.invalid/y"), "{}", &data));
        Calls calls;
        http()->downloadFile(QStringLiteral("http://service.invalid/z"),
                             Sandbox::root() + QStringLiteral("/z.bin"), this, calls.progressFunc(),
                             calls.downloaded(), calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("done")});
        http()->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));

        // Each line shows the proxy as Qt writes it, which names no user or password.
        QString qtForm;
        QDebug(&qtForm).noquote().nospace() << proxy;
        QVERIFY(qtForm.contains(QString::number(mServer->port())));
        const QStringList lines = log.lines();
        for (const char *name : {"syncGet", "syncPost", "downloadFile"}) {
            const QString line = QStringLiteral("manager ") + QLatin1String(name)
                                 + QStringLiteral(" proxy: ") + qtForm;
            QVERIFY2(lines.contains(line),
                     qPrintable(line + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
        }
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(QStringLiteral("proxyuser")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("proxysecret")), qPrintable(line));
        }
    }
};

VOXMIRA_TEST_MAIN(TestHttpRequest)
#include "tst_httprequest.moc"
