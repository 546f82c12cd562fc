/*
 * Drives the shared HttpRequest client against a fake server running in the test process and
 * checks which callbacks fire, in what order, and what stays on disk and in the log. A test
 * usually registers a reply for a path, starts a request with callbacks made by a Calls recorder,
 * lets the event loop run until the expected events are there, and then compares bodies, errors,
 * files and log lines. The client is one object shared by all tests, so init and cleanup put its
 * proxy and download limits back around each of them. Waiting a little longer after the first
 * outcome is how several tests show that no second one follows.
 */
#include "FakeHttpServer.h"
#include "FastIntervals.h"
#include "FileSystemFaults.h"
#include "Http/HttpRequest.h"
#include "LogCapture.h"
#include "ResidentMemory.h"
#include "ResolverProbe.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QNetworkProxyFactory>
#include <QRegularExpression>

#include <unistd.h>

// Lets a FakeReply travel in a QVariant, which the FakeReply column of downloadRejected_data and
// its QFETCH need. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// 1 073 741 824 bytes, far more than a client that stops at its limit would let the server send:
// downloadRejected, for one, allows 64 MiB to be served, a sixteenth of this.
constexpr qint64 kHuge = qint64(1) << 30;

// The pattern is anchored to the start of the line, so a message that merely mentions a rejected
// reply further on is not counted. Callers rely on the count: one line for a refused reply, none
// otherwise.
QStringList rejectedLines(const LogCapture &log)
{
    return log.lines().filter(QRegularExpression(QStringLiteral("^reply rejected ")));
}

// What the callbacks of one request saw, in order.
struct Calls
{
    // Each callback except progress appends one word, so comparing the whole list checks the
    // order, the number of calls and the absence of any other callback in one step.
    QStringList events;
    // Changes only when the result callback runs; a test can preset it to tell an empty reply from
    // no reply.
    QByteArray body;
    // Stays NoError unless the error callback runs, so it can be compared after a success too.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Pairs of total and received bytes, in the argument order of the callback. Kept apart from
    // events because the number of progress calls depends on how the data happen to arrive.
    QList<QPair<int, int>> progress;

    // The returned callback holds a plain pointer to this object, as do those of the methods
    // below, so a Calls has to stay where it is until its request has reported its outcome.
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
        // The flag is folded into the event word, so a download that ended with false cannot pass
        // for a finished one when the lists are compared.
        return [this](bool ok, const QString &) {
            events << (ok ? QStringLiteral("done") : QStringLiteral("done-false"));
        };
    }
};
}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// fills a table. init and cleanup run around every single row, not just around the whole table.
class TestHttpRequest : public QObject
{
    Q_OBJECT
private:
    // Made anew in init and deleted in cleanup, so replies and recorded requests never carry over
    // from one row to the next.
    FakeHttpServer *mServer = nullptr;
    HttpRequest *http() { return HttpRequest::getInstance(); }
    // The two parts are joined as they are, so the path has to bring its own leading slash.
    QString url(const QString &path) { return mServer->baseUrl() + path; }

private slots:
    void init()
    {
        Sandbox::reset();
        mServer = new FakeHttpServer(this);
        QVERIFY(mServer->listen());
        // The client outlives the test, and unconfiguredServiceNotAsked leaves a proxy set that
        // points at its own server. Without this line the next test would send its requests to a
        // port whose server is already deleted.
        http()->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));
    }
    void cleanup()
    {
        delete mServer;
        mServer = nullptr;
        // downloadRejected shortens both limits. They are restored here and not at the end of that
        // test because a failed check returns from the test at once, while cleanup still runs.
        http()->setDownloadIdleTimeout(HttpRequest::DownloadIdleMs);
        http()->setDownloadDeadline(HttpRequest::DeadlineBaseMs,
                                    HttpRequest::DeadlineBytesPerSecond);
    }

    // The server answers after 400 ms and the request allows 100, so the limit strikes first. Both
    // callbacks are then due: timeout, followed by error with the code of a cancelled operation.
    void timeoutReportsTimeoutThenCancelled()
    {
        FakeReply slow = FakeReply::json("{}");
        slow.delayMs = 400;
        mServer->setReply(QStringLiteral("/slow"), slow);
        Calls calls;
        http()->get(url(QStringLiteral("/slow")), this, calls.result(), 100, calls.timeout(),
                    calls.errorFunc());
        QTRY_COMPARE(calls.events.size(), 2);
        QCOMPARE(calls.events, (QStringList{QStringLiteral("timeout"), QStringLiteral("error")}));
        QCOMPARE(calls.error, QNetworkReply::OperationCanceledError);
        QTest::qWait(slow.delayMs + 100);  // past the late reply: it reaches nobody
        QCOMPARE(calls.events.size(), 2);
    }

    // The request may take 300 ms and is answered at once; the wait after the result is given 400,
    // so a timer left running would go off within the test and add a second event.
    void replyBeforeTimeoutCallsOnce()
    {
        mServer->setReply(QStringLiteral("/ok"), FakeReply::json("{\"a\":1}"));
        Calls calls;
        http()->post(url(QStringLiteral("/ok")), "{\"x\":1}", this, calls.result(), 300,
                     calls.timeout(), calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("result")});
        QCOMPARE(calls.body, QByteArray("{\"a\":1}"));
        // Past the time-out: it calls nobody a second time.
        QTest::qWait(TestTiming::ms(400));
        QCOMPARE(calls.events, QStringList{QStringLiteral("result")});
        const RecordedRequest request = mServer->lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, QByteArray("{\"x\":1}"));
        // Header names are looked up in lower case, since the key of a recorded header is compared
        // byte by byte.
        QCOMPARE(request.headers.value("content-type"),
                 QByteArray("application/json;charset=utf-8"));
    }

    void getCarriesJsonContentTypeAndEmptyBodyIsResult()
    {
        mServer->setReply(QStringLiteral("/empty"), FakeReply::json(QByteArray()));
        Calls calls;
        // With this preset the empty body compared below can only come from the result callback,
        // which must hand over an empty array and not skip the call or turn it into an error.
        calls.body = "untouched";
        // Blanks around the address must not keep the request from arriving.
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
        // Qt reports an unfollowed redirect as finished without error, so for these requests a 302
        // counts as a result. A download treats the same status as a failure, see
        // downloadRejected.
        QTest::newRow("redirect not followed") << 302 << int(QNetworkReply::NoError);
    }
    void httpErrorStatus()
    {
        QFETCH(int, status);
        QFETCH(int, error);
        FakeReply reply = FakeReply::json("{\"code\":1}", status);
        // Sent in every row and pointing back at this same server: a client that followed it would
        // leave a second recorded request, which the count of 1 at the end would catch.
        reply.headers.append({"Location", (url(QStringLiteral("/elsewhere"))).toUtf8()});
        mServer->setReply(QStringLiteral("/status"), reply);
        Calls calls;
        http()->get(url(QStringLiteral("/status")), this, calls.result(), 2000, calls.timeout(),
                    calls.errorFunc());
        QTRY_COMPARE(calls.events.size(), 1);
        // The row needs no column of its own for the expected callback: NoError stands for result,
        // any other code for error.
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
        // The synchronous GET differs here from the asynchronous one, which does send the JSON
        // content type.
        QVERIFY(!mServer->lastRequest().headers.contains("content-type"));
        QVERIFY(http()->syncPost(url(QStringLiteral("/sync")), "{}", &data));
        QCOMPARE(mServer->lastRequest().headers.value("content-type"),
                 QByteArray("application/json;charset=utf-8"));
        QCOMPARE(mServer->lastRequest().body, QByteArray("{}"));
        // Preset again because the calls above have overwritten it: a failed request has to leave
        // the caller's buffer as it was. No reply is registered for the path asked next.
        data = "old";
        QVERIFY(!http()->syncGet(url(QStringLiteral("/missing")), &data));
        QCOMPARE(data, QByteArray("old"));
    }

    void syncGetGivesUpAfterFiveSeconds()
    {
        // The limit on the test's clock; the server stays later than it.
        FastIntervals fast(0.1);
        FakeReply slow = FakeReply::json("late");
        // Later than the limit of five seconds, so a call that waits for the answer would return
        // true with "late" in data and fail the checks.
        slow.delayMs = 6000;
        mServer->setReply(QStringLiteral("/slow"), slow);
        QByteArray data = "old";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!http()->syncGet(url(QStringLiteral("/slow")), &data));
        // The lower bound leaves 100 ms, scaled, for a timer that fires a little early. The 900 ms
        // on top are not scaled and leave room for a slow machine; even unscaled, 5000 + 900 stays
        // below the server's 6000.
        QVERIFY2(clock.elapsed() >= Intervals::ms(4900)
                     && clock.elapsed() < Intervals::ms(5000) + 900,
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
        // Sent as four chunks of 5000 bytes with 20 ms between them, so the file has to be put
        // together from several reads.
        file.body = QByteArray(20000, 'x');
        file.noContentLength = noLength;
        file.chunkSize = 5000;
        file.chunkIntervalMs = 20;
        mServer->setReply(QStringLiteral("/file"), file);
        const QString target = Sandbox::root() + QStringLiteral("/file.bin");
        // A file left from another row has the same 20000 bytes and would hide a download that
        // wrote nothing.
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
        // The last entry is left out because Qt closes its progress signals with the total equal
        // to the bytes received: without a length that would be 20000 instead of -1. With a single
        // entry the loop checks nothing.
        for (int i = 0; i + 1 < calls.progress.size(); ++i)
            QCOMPARE(calls.progress.at(i).first, noLength ? -1 : 20000);
    }

    void cancelAbortsEveryDownload()
    {
        http()->cancelDownload();  // nothing running: nothing happens
        FakeReply file;
        // A hundred chunks at 30 ms take about three seconds, which leaves time to cancel while
        // both transfers are running.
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
        // Cancelling waits until both downloads have received something; otherwise it could strike
        // before any data arrived and the check of the partial file below would prove little.
        QTRY_VERIFY(!first.progress.isEmpty() && !second.progress.isEmpty()
                    && first.progress.last().second > 0 && second.progress.last().second > 0);
        http()->cancelDownload();
        QTRY_COMPARE(first.events, QStringList{QStringLiteral("error")});
        QTRY_COMPARE(second.events, QStringList{QStringLiteral("error")});
        QCOMPARE(first.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(second.error, QNetworkReply::OperationCanceledError);
        // A cancelled download keeps the part it has written, unlike one that breaks off or is
        // rejected. The size check shows that it is only a part.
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
        // The same code that a reply over its limit gets. It does not come from the network here,
        // as the server would have answered normally.
        QCOMPARE(calls.error, QNetworkReply::UnknownContentError);
    }

    // A write that fails half-way (the disk full) leaves nothing of the file,
    // says so, and ends in the result false; the rest is not fetched.
    void writeFailureRemovesThePart_data()
    {
        // The enum travels as an int so that the table needs no metatype for it; the test casts it
        // back.
        QTest::addColumn<int>("kind");
        QTest::newRow("file size limit") << int(ScopedFailingWrites::FileSizeLimit);
        QTest::newRow("full filesystem") << int(ScopedFailingWrites::FullFilesystem);
    }
    void writeFailureRemovesThePart()
    {
        QFETCH(int, kind);
        FakeReply file;
        // 67 108 864 bytes, so much that the server cannot have handed over everything before the
        // client notices the failed write. That gives the comparison of served bytes at the end
        // its meaning.
        file.generatedBytes = 64 * 1024 * 1024;
        mServer->setReply(QStringLiteral("/file"), file);
        const QString folder = Sandbox::root() + QStringLiteral("/small");
        QVERIFY(QDir().mkpath(folder));
        // Has to live until the download has ended, so it is a named local of the test and not a
        // temporary.
        const ScopedFailingWrites failing(ScopedFailingWrites::Kind(kind), folder, 256);
        // Not every machine can bring about such a failure; the row is then skipped with the
        // reason and not counted as passed.
        if (!failing.isActive())
            QSKIP(qPrintable(failing.reason()));
        const QString target = folder + QStringLiteral("/file.bin");
        LogCapture log;
        Calls calls;
        http()->downloadFile(url(QStringLiteral("/file")), target, this, calls.progressFunc(),
                             calls.downloaded(), calls.errorFunc());
        QTRY_COMPARE_WITH_TIMEOUT(calls.events, QStringList{QStringLiteral("done-false")},
                                  TestTiming::ms(10000));
        QVERIFY(!QFile::exists(target));
        const QStringList said = log.lines().filter(QStringLiteral("downloadFile write failed"));
        QCOMPARE(said.size(), 1);
        // Only the part up to the opening bracket is fixed; what follows it is left open.
        QVERIFY2(said.first().startsWith(QStringLiteral("downloadFile write failed, disk full: ")
                                         + target + QStringLiteral(" (")),
                 qPrintable(said.first()));
        QVERIFY(mServer->bytesServed() < file.generatedBytes);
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
        // 800 ms lies well past the limit of 100 that the timeout row sets below. In the other
        // rows 150 ms keeps the answer away until the receiver has been deleted.
        reply.delayMs = kind == QLatin1String("timeout") ? 800 : 150;
        reply.chunkSize = 100;
        reply.chunkIntervalMs = 5;
        mServer->setDefaultReply(reply);
        const QString blocker = Sandbox::root() + QStringLiteral("/plainfile");
        QFile plain(blocker);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        // Both requests go through this one function, so they differ only in receiver, recorder
        // and file name. The names must differ, or two downloads would write to the same file at
        // once.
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
        // Both recorders outlive the receiver, so a callback that wrongly still runs is recorded
        // and fails the comparison instead of writing into freed memory.
        Calls gone, living;
        auto *receiver = new QObject;
        start(receiver, gone, QStringLiteral("gone.bin"));
        start(this, living, QStringLiteral("living.bin"));
        // Deleted after both requests have started but before the test lets the event loop run, so
        // the outcome of the first request is still outstanding.
        delete receiver;
        QTRY_COMPARE(living.events, heardByLiving);
        // The living receiver's answers are in; the gone one's would have come with them.
        QTest::qWait(TestTiming::ms(50));
        QCOMPARE(gone.events, QStringList());
        QVERIFY(gone.progress.isEmpty());
    }

    // A hostile front streams a body without end: the request fails as soon
    // as the body passes the cap, and neither side holds the rest.
    void replyLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("taken");
        for (const char *kind : {"get", "post", "sync"}) {
            const qint64 limit =
                qstrcmp(kind, "sync") == 0 ? HttpRequest::SyncReplyLimit : HttpRequest::ReplyLimit;
            // The limit itself is still allowed: a body of exactly that many bytes has to arrive
            // whole, and only a longer one is refused.
            QTest::addRow("%s: at the cap", kind) << kind << limit << true << true;
            // Here the client can refuse on the strength of the Content-Length header alone. In
            // the row after it no length is sent, so it has to count what it receives.
            QTest::addRow("%s: huge, announced", kind) << kind << kHuge << true << false;
            QTest::addRow("%s: huge, until the connection ends", kind)
                << kind << kHuge << false << false;
        }
    }
    void replyLimit()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, bytes);
        QFETCH(bool, announced);
        QFETCH(bool, taken);
        FakeReply reply;
        reply.generatedBytes = bytes;
        reply.noContentLength = !announced;
        mServer->setReply(QStringLiteral("/textrecord/upload"), reply);
        const QString address = url(QStringLiteral("/textrecord/upload"));
        // Read before the request starts, so that the check at the end measures growth and not
        // what the process already held.
        const qint64 residentBefore = residentBytes();
        LogCapture log;
        Calls calls;
        if (kind == QLatin1String("sync")) {
            QByteArray data = "old";
            const bool ok = http()->syncPost(address, "{}", &data);
            QCOMPARE(ok, taken);
            // The 3 is the length of "old": a refused reply must leave the buffer untouched,
            // without even a partial body in it.
            QCOMPARE(data.size(), taken ? int(bytes) : 3);
        } else {
            if (kind == QLatin1String("get"))
                http()->get(address, this, calls.result(), 20000, calls.timeout(),
                            calls.errorFunc());
            else
                http()->post(address, "{}", this, calls.result(), 20000, calls.timeout(),
                             calls.errorFunc());
            // The request itself is given 20000 ms, more than the 15000 waited here, so its
            // time-out is not meant to be what ends the row.
            QTRY_VERIFY_WITH_TIMEOUT(!calls.events.isEmpty(), TestTiming::ms(15000));
            // One outcome only: a second would follow the first at once.
            QTest::qWait(TestTiming::ms(50));
            // The events are joined into one string so that a second outcome shows up as, say,
            // "error,timeout" in the failure message.
            QCOMPARE(calls.events.join(QLatin1Char(',')), QString(taken ? "result" : "error"));
            QCOMPARE(calls.events.first(),
                     taken ? QStringLiteral("result") : QStringLiteral("error"));
            if (taken)
                QCOMPARE(calls.body.size(), int(bytes));
            else
                QCOMPARE(calls.error, QNetworkReply::UnknownContentError);
        }
        const qint64 limit =
            kind == QLatin1String("sync") ? HttpRequest::SyncReplyLimit : HttpRequest::ReplyLimit;
        const QStringList lines = rejectedLines(log);
        if (taken) {
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            // An announced length must be logged exactly. Without one the log can only give what
            // had been received by then, which differs from run to run, so any number will do.
            const QString size = announced ? QString::number(bytes) : QStringLiteral("\\d+");
            // Address and brackets are escaped because dots and brackets have a meaning of their
            // own in a pattern. The closing $ makes sure that nothing follows the size.
            QVERIFY2(QRegularExpression(QStringLiteral("^reply rejected \\(larger than ")
                                        + QString::number(limit) + QStringLiteral(" bytes\\): ")
                                        + QRegularExpression::escape(address)
                                        + QStringLiteral(", status 200, size ") + size + '$')
                         .match(lines.first())
                         .hasMatch(),
                     qPrintable(lines.first()));
        }
        // Has to succeed before the served bytes are read, as the server may still be sending when
        // the client reports its outcome.
        QVERIFY(mServer->settle(TestTiming::ms(50), TestTiming::ms(10000)));
        // The front stopped when the client did, long before the gigabyte.
        QVERIFY2(mServer->bytesServed() < limit + 64 * 1024 * 1024,
                 qPrintable(QString::number(mServer->bytesServed())));
        // The bound grows with the limit because an accepted body is legitimately in memory, for
        // get and post still in calls.body at this point. A client that gathered the whole
        // gigabyte would have to stay within the same bound.
        QVERIFY2(residentBytes() - residentBefore < 3 * limit + 64 * 1024 * 1024,
                 qPrintable(QString::number(residentBytes() - residentBefore)));
    }

    // A download is done only by the whole of a 2xx reply within its cap;
    // anything else leaves no file, the log says why, and a held one ends.
    void downloadRejected_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("why");  // the log line's reason; empty: done
        // 65536 bytes. The same number is passed to downloadFile in downloadRejected and spelled
        // out in the reasons below, so all three have to change together.
        constexpr int kCap = 64 * 1024;
        FakeReply whole;
        whole.body = QByteArray(kCap, 'w');
        QTest::newRow("exactly the cap") << whole << int(QNetworkReply::NoError) << QString();
        FakeReply redirect;
        // Qt ends this reply without an error, so it is the client that has to look at the status;
        // otherwise "moved" would be saved as the file.
        redirect.status = 302;
        redirect.body = "moved";
        redirect.headers.append(
            {QByteArray("Location"), QByteArray("http://127.0.0.1:9/elsewhere")});
        QTest::newRow("redirect") << redirect << int(QNetworkReply::UnknownContentError)
                                  << QStringLiteral("status not 2xx");
        FakeReply shortBody;
        shortBody.body = QByteArray(1000, 's');
        // Turns off the server's own length so that the false one added next is the only one sent:
        // 5000 bytes announced, 1000 delivered, then the connection ends.
        shortBody.noContentLength = true;
        shortBody.headers.append({QByteArray("Content-Length"), QByteArray("5000")});
        // Qt finds this one itself; the reply is no rejected one then.
        QTest::newRow("shorter than announced")
            << shortBody << int(QNetworkReply::RemoteHostClosedError) << QString();
        FakeReply huge;
        huge.generatedBytes = kHuge;
        QTest::newRow("huge, announced") << huge << int(QNetworkReply::UnknownContentError)
                                         << QStringLiteral("larger than 65536 bytes");
        // The row above holds its own copy, so changing the object here affects only the row that
        // follows. The dripping reply is reused in the same way.
        huge.noContentLength = true;
        QTest::newRow("huge, until the connection ends")
            << huge << int(QNetworkReply::UnknownContentError)
            << QStringLiteral("larger than 65536 bytes");
        FakeReply held;
        held.body = QByteArray(20000, 'h');
        held.chunkSize = 1000;
        // The first 1000 bytes come at once and the next would follow after ten minutes, far
        // beyond the idle limit of about a second set by the test.
        held.chunkIntervalMs = 600000;
        QTest::newRow("held after its first bytes")
            << held << int(QNetworkReply::TimeoutError) << QStringLiteral("nothing received for");
        FakeReply silent = FakeReply::json("{}");
        silent.delayMs = 600000;
        QTest::newRow("held before any byte")
            << silent << int(QNetworkReply::TimeoutError) << QStringLiteral("nothing received for");
        // A byte now and then keeps the idle wait from ever running out.
        FakeReply dripping;
        dripping.body = QByteArray(20000, 'd');
        // One byte every 100 ms would take 2000 seconds for the 20000 bytes, and no gap is long
        // enough for the idle limit. Only the deadline for the whole download can end it.
        dripping.chunkSize = 1;
        dripping.chunkIntervalMs = 100;
        QTest::newRow("dripping") << dripping << int(QNetworkReply::TimeoutError)
                                  << QStringLiteral("not done within ");
        // The deadline has to hold even when there is no announced size to work it out from.
        dripping.noContentLength = true;
        QTest::newRow("dripping, no length announced")
            << dripping << int(QNetworkReply::TimeoutError) << QStringLiteral("not done within ");
    }
    void downloadRejected()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, error);
        QFETCH(QString, why);
        http()->setDownloadIdleTimeout(TestTiming::ms(1000));
        // Past the idle wait, and a cap's worth at a rate no test reply is slower than.
        http()->setDownloadDeadline(TestTiming::ms(2500), 64 * 1024);
        mServer->setReply(QStringLiteral("/file"), reply);
        const QString target = Sandbox::root() + QStringLiteral("/file.bin");
        LogCapture log;
        Calls calls;
        http()->downloadFile(url(QStringLiteral("/file")), target, this, calls.progressFunc(),
                             calls.downloaded(), calls.errorFunc(), 64 * 1024);
        QTRY_COMPARE_WITH_TIMEOUT(calls.events.size(), 1, TestTiming::ms(10000));
        const QStringList lines = rejectedLines(log);
        QCOMPARE(calls.events.first(), error == QNetworkReply::NoError ? QStringLiteral("done")
                                                                       : QStringLiteral("error"));
        QCOMPARE(int(calls.error), error);
        // No reason is expected in two cases: the download succeeded, or Qt itself found the
        // error. In neither may a rejected line be logged. That a cut-off body leaves no file is
        // checked in brokenOffDownloadLeavesNoFile.
        if (why.isEmpty()) {
            if (error == QNetworkReply::NoError)
                QCOMPARE(QFileInfo(target).size(), qint64(reply.body.size()));
            QCOMPARE(lines, QStringList());
            return;
        }
        QVERIFY(!QFile::exists(target));
        QCOMPARE(lines.size(), 1);
        const QString head = QStringLiteral("reply rejected (") + why;
        // Only the start is compared because some reasons go on with a figure, such as the one
        // beginning "not done within ".
        QVERIFY2(lines.first().startsWith(head), qPrintable(lines.first()));
        // Status 0 stands for a reply of which no header had arrived. Only the silent reply has a
        // delay, so delayMs tells it apart from the others, whose status is known by then.
        QVERIFY2(lines.first().contains(QStringLiteral("): ") + url(QStringLiteral("/file"))
                                        + QStringLiteral(", status ")
                                        + QString::number(reply.delayMs ? 0 : reply.status)
                                        + QStringLiteral(", size ")),
                 qPrintable(lines.first()));
        QVERIFY(mServer->bytesServed() < 64 * 1024 * 1024);
    }

    // A download that breaks off, or never starts, leaves nothing behind that
    // would pass for the whole file; a cancelled one keeps its part (above).
    void brokenOffDownloadLeavesNoFile_data()
    {
        QTest::addColumn<int>("cutAt");  // bytes sent of 100 000 announced; -1: nothing listens
        QTest::addColumn<int>("error");
        QTest::newRow("cut at 30 %") << 30000 << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("refused before any byte")
            << -1 << int(QNetworkReply::ConnectionRefusedError);
    }
    void brokenOffDownloadLeavesNoFile()
    {
        QFETCH(int, cutAt);
        QFETCH(int, error);
        QString address = url(QStringLiteral("/file"));
        if (cutAt < 0) {
            // Listening once lets the system choose a free port. After closing it nothing answers
            // there, so connecting is refused at once instead of running into a time-out.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1/file").arg(closed.serverPort());
            closed.close();
        } else {
            FakeReply cut;
            cut.body = QByteArray(cutAt, 'c');
            cut.noContentLength = true;
            // 30000 bytes are sent in three chunks against 100000 announced, so the connection
            // ends with 70000 missing.
            cut.headers.append({QByteArray("Content-Length"), QByteArray("100000")});
            cut.chunkSize = 10000;
            cut.chunkIntervalMs = 10;
            mServer->setReply(QStringLiteral("/file"), cut);
        }
        const QString target = Sandbox::root() + QStringLiteral("/VoxmiraIntlInstaller.exe");
        QFile::remove(target);
        Calls calls;
        http()->downloadFile(address, target, this, calls.progressFunc(), calls.downloaded(),
                             calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("error")});
        QCOMPARE(int(calls.error), error);
        // Shows that the file checked next was really begun and then removed, and not simply never
        // created. In the refused row there is nothing to receive.
        if (cutAt > 0)  // part of it had been written
            QVERIFY(!calls.progress.isEmpty() && calls.progress.last().second > 0);
        QVERIFY(!QFile::exists(target));
    }

    // A host of the "not configured" defaults is never looked up and gets
    // no request, not even through a proxy: the request fails at once as a
    // name not found would, and the service is logged once.
    void unconfiguredServiceNotAsked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("viaProxy");
        for (const char *kind : {"get", "post", "sync", "download"}) {
            QTest::addRow("%s", kind) << kind << false;
            QTest::addRow("%s through a proxy", kind) << kind << true;
        }
    }
    void unconfiguredServiceNotAsked()
    {
        QFETCH(QString, kind);
        QFETCH(bool, viaProxy);
        // The fake server plays the proxy, so a request that went out that way would show up in
        // its recorded requests, which must stay empty.
        if (viaProxy)
            http()->setProxy(
                true, QNetworkProxy(QNetworkProxy::HttpProxy, mServer->host(), mServer->port()));
        const QString address =
            QStringLiteral("http://appserver.invalid/DravelVoxmiraV2EN/version/appVersion");
        ResolverProbe::clear();
        LogCapture log;
        // Asked twice so that the check of the log below means something: both requests fail, yet
        // only one line may name the service.
        for (int i = 0; i < 2; ++i) {
            Calls calls;
            if (kind == QLatin1String("sync")) {
                QByteArray data = "old";
                QVERIFY(!http()->syncGet(address, &data));
                QCOMPARE(data, QByteArray("old"));
                // The synchronous call has reported through its return value already; there are no
                // callbacks to wait for.
                continue;
            }
            if (kind == QLatin1String("get"))
                http()->get(address, this, calls.result(), 5000, calls.timeout(),
                            calls.errorFunc());
            else if (kind == QLatin1String("post"))
                http()->post(address, "{}", this, calls.result(), 5000, calls.timeout(),
                             calls.errorFunc());
            else
                http()->downloadFile(address, Sandbox::root() + QStringLiteral("/f.bin"), this,
                                     calls.progressFunc(), calls.downloaded(), calls.errorFunc());
            QVERIFY(calls.events.isEmpty());  // reported later, like every outcome
            QTRY_COMPARE(calls.events, QStringList{QStringLiteral("error")});
            QCOMPARE(calls.error, QNetworkReply::HostNotFoundError);
        }
        // Nothing is looked up or sent later either.
        QTest::qWait(TestTiming::ms(20));
        // Names ending in .invalid never resolve, so the failed request alone does not show that
        // no look-up was tried; the probe does.
        QCOMPARE(ResolverProbe::invalidNames(), QStringList());
        QCOMPARE(mServer->requests().size(), 0);
        QCOMPARE(log.lines().filter(QStringLiteral("not configured")),
                 QStringList{QStringLiteral("service not configured, nothing is sent to it: "
                                            "appServer (appserver.invalid)")});
        // The probe does hear the look-ups of Qt.
        QHostInfo::fromName(QStringLiteral("probe.invalid"));
        // The counterpart to the empty list above, which would also come from a probe that hears
        // nothing.
        QCOMPARE(ResolverProbe::invalidNames(), QStringList{QStringLiteral("probe.invalid")});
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
        // A direct request names only the path. Through a proxy the target would have been the
        // full address.
        QCOMPARE(mServer->lastRequest().target, QStringLiteral("/p"));
        // These settings belong to the whole process, not to the client, so they are undone here;
        // otherwise later tests would inherit the dead proxy.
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
        // The name need not resolve: an HTTP proxy receives the address as text, and the fake
        // server answers without connecting any further.
        QVERIFY(http()->syncGet(QStringLiteral("http://service.test/x"), &data));
        QCOMPARE(data, QByteArray("via proxy"));
        QCOMPARE(mServer->lastRequest().target, QStringLiteral("http://service.test/x"));
        QVERIFY(http()->syncPost(QStringLiteral("http://service.test/y"), "{}", &data));
        Calls calls;
        http()->downloadFile(QStringLiteral("http://service.test/z"),
                             Sandbox::root() + QStringLiteral("/z.bin"), this, calls.progressFunc(),
                             calls.downloaded(), calls.errorFunc());
        QTRY_COMPARE(calls.events, QStringList{QStringLiteral("done")});
        http()->setProxy(false, QNetworkProxy(QNetworkProxy::NoProxy));

        // Each line shows the proxy as Qt writes it, which names no user or password.
        QString qtForm;
        // The temporary QDebug writes its text into the string at the latest when it is destroyed
        // at the end of this statement, so qtForm is complete on the next line.
        QDebug(&qtForm).noquote().nospace() << proxy;
        // Makes sure that the text really describes this proxy before it serves as the expected
        // end of the log lines.
        QVERIFY(qtForm.contains(QString::number(mServer->port())));
        const QStringList lines = log.lines();
        for (const char *name : {"syncGet", "syncPost", "downloadFile"}) {
            const QString line = QStringLiteral("manager ") + QLatin1String(name)
                                 + QStringLiteral(" proxy: ") + qtForm;
            QVERIFY2(lines.contains(line),
                     qPrintable(line + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
        }
        // Goes through every captured line, not just the three expected ones, so user name and
        // password may not turn up in any other message either.
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(QStringLiteral("proxyuser")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("proxysecret")), qPrintable(line));
        }
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code is included after it, where the class is complete.
VOXMIRA_TEST_MAIN(TestHttpRequest)
#include "tst_httprequest.moc"
