/*
 * Runs HttpManager against a local fake HTTP server and checks both what it sends and what its
 * callbacks hear. Before each test and each data row, init() starts a new server and writes a
 * service list that points the app server, the IP lookup and the three translators to it, so their
 * requests land in one record and are told apart by path. A test sets the reply for a path, calls
 * the manager, lets the event loop run until a callback has reported, and then looks at the
 * recorded requests. The manager is a singleton and keeps its settings between tests, so init()
 * sets its time-out anew.
 */
#include "FakeHttpServer.h"
#include "Http/HttpManager.h"
#include "LogCapture.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/SignUtils.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {
// Stands before the paths of the app server only; the IP lookup and the translators are called
// without it.
const QString kPrefix = QStringLiteral("/DravelVoxmiraV2EN/");

// Fillers for tests that expect neither call. A time-out or an error then shows as a result that
// never comes, and the waiting macro fails.
void noTimeout(const QString &) {}
void noError(const QString &, QNetworkReply::NetworkError) {}

// A body that is not a JSON object gives an empty object here, so the comparison that follows
// fails and shows it.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}
}  // namespace

class TestHttpManager : public QObject
{
    Q_OBJECT
private:
    // Lives for one test or data row: made in init(), deleted in cleanup().
    FakeHttpServer *mServer = nullptr;
    HttpManager *manager() { return HttpManager::getInstance(); }

    // Some tests fetch a column called reply, which hides this method; they call it as
    // this->reply().
    void reply(const QString &path, const QByteArray &body, int status = 200)
    {
        mServer->setReply(path, FakeReply::json(body, status));
    }

private slots:
    void init()
    {
        Sandbox::reset();
        mServer = new FakeHttpServer(this);
        // The server has to listen before the service list is written, because host and port are
        // read from it below.
        QVERIFY(mServer->listen());
        QList<QPair<QString, QString>> services;
        // Each service is configured by two entries, its prefix with "Host" and with "Port":
        // appServerHost, appServerPort and so on.
        for (const char *prefix :
             {"appServer", "ipLookup", "googleTranslate", "baiduTranslate", "zevazovivTranslate"}) {
            services.append(
                {QString::fromLatin1(prefix) + QStringLiteral("Host"), mServer->host()});
            services.append({QString::fromLatin1(prefix) + QStringLiteral("Port"),
                             QString::number(mServer->port())});
        }
        // translations() computes the expected signatures from the same ids and keys, so a change
        // here has to be made there too.
        services.append(
            {QStringLiteral("baiduTranslateAppId"), QStringLiteral("20240101000000001")});
        services.append(
            {QStringLiteral("baiduTranslateKey"), QStringLiteral("BaiduKey0123456789ab")});
        services.append({QStringLiteral("zevazovivAppKey"), QStringLiteral("ZvKey012345678")});
        services.append({QStringLiteral("zevazovivAppSecret"), QStringLiteral("0123456789abcdef")});
        Sandbox::writeServices(services);
        // Puts back what feedbackEncodesTexts() and timeoutSetting() changed in the singleton.
        manager()->setTimeout(5000);
    }
    void cleanup()
    {
        // The server also has the test object as its parent, but that would keep every one of them
        // listening until the end of the run.
        delete mServer;
        mServer = nullptr;
    }

    // Starts the six plain GET operations together, each with its own canned reply, and lets each
    // callback add one line with its verdict and a few parsed fields.
    void getOperations()
    {
        reply(kPrefix + QStringLiteral("version/appVersion"),
              R"({"code":1,"data":{"id":2,"version":"2.1.4.0"}})");
        reply(kPrefix + QStringLiteral("deviceInfo/query"),
              R"({"code":1,"data":[{"id":1,"vid":"1a2b"},{"id":2}]})");
        reply(kPrefix + QStringLiteral("directui/queryAll"),
              R"({"code":1,"data":[{"uiName":"Cls","edit":1}]})");
        reply(kPrefix + QStringLiteral("deviceOpenTime/query"),
              R"({"code":1,"data":{"id":7,"time":3000}})");
        reply(kPrefix + QStringLiteral("calendarPhrases/getCalendarPhrases"),
              R"({"code":1,"data":{"title":"T","level":3}})");
        // The address comes as plain text, not JSON. Only the line feed is cut from its end; the
        // expected line below shows, between brackets, that the carriage return stays.
        reply(kPrefix + QStringLiteral("server/ipAddress"), "203.0.113.5\r\n");
        QStringList seen;
        manager()->getAppVersion(
            this,
            [&](bool ok, VersionInfo v) {
                seen << QStringLiteral("version %1 %2").arg(ok).arg(v.version);
            },
            noTimeout, noError);
        manager()->getDeviceInfoList(
            this,
            [&](bool ok, QList<DeviceInfo> l) {
                // value(0) gives a default entry for an empty list, so a failed parse ends as a
                // differing line and not as an access past the end.
                seen
                    << QStringLiteral("devices %1 %2 %3").arg(ok).arg(l.size()).arg(l.value(0).vid);
            },
            noTimeout, noError);
        manager()->getDirectUIList(
            this,
            [&](bool ok, QList<DirectUI> l) {
                seen << QStringLiteral("directui %1 %2").arg(ok).arg(l.value(0).uiName);
            },
            noTimeout, noError);
        manager()->getDeviceOpenTime(
            this,
            [&](bool ok, DeviceOpenTime t) {
                seen << QStringLiteral("open %1 %2").arg(ok).arg(t.time);
            },
            noTimeout, noError);
        manager()->getCalendarPhrases(
            this,
            [&](bool ok, CalendarPhrases p) {
                seen << QStringLiteral("phrases %1 %2 %3").arg(ok).arg(p.title).arg(p.level);
            },
            noTimeout, noError);
        manager()->getIpAddress(
            this,
            [&](bool ok, QString ip) { seen << QStringLiteral("ip %1 [%2]").arg(ok).arg(ip); },
            noTimeout, noError);
        QTRY_COMPARE(seen.size(), 6);
        // The six replies may arrive in any order, so the lines are sorted before they are
        // compared.
        seen.sort();
        QCOMPARE(seen, (QStringList{
                           QStringLiteral("devices 1 2 1a2b"), QStringLiteral("directui 1 Cls"),
                           QStringLiteral("ip 1 [203.0.113.5\r]"), QStringLiteral("open 1 3000"),
                           QStringLiteral("phrases 1 T 3"), QStringLiteral("version 1 2.1.4.0")}));
        // The JSON content type is sent although these requests have no body.
        for (const RecordedRequest &request : mServer->requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(request.query.isEmpty());
            QCOMPARE(request.headers.value("content-type"),
                     QByteArray("application/json;charset=utf-8"));
        }
    }

    // Sends three POST operations together and checks the parsed replies first, then each request
    // body. The bodies are compared as whole objects, so a field too many fails as well as a
    // missing one.
    void postOperations()
    {
        reply(kPrefix + QStringLiteral("device/register"), R"({"code":1,"data":{"id":44}})");
        reply(kPrefix + QStringLiteral("heartbeat/heartbeat"),
              R"({"code":1,"data":{"id":5,"bootTime":"b"}})");
        reply(kPrefix + QStringLiteral("semanticParsing/semanticParsing"),
              R"({"code":1,"data":{"serviceCategory":18}})");
        QStringList seen;
        Device device;
        device.dongleFlashID = QStringLiteral("D1");
        device.remoteFlashID = QStringLiteral("R1");
        device.createDate = QStringLiteral("2026-01-01");
        device.online = 1;
        manager()->registerDevice(
            device, this,
            [&](bool ok, Device d) { seen << QStringLiteral("register %1 %2").arg(ok).arg(d.id); },
            noTimeout, noError);
        DeviceRecord record;
        // The id and the boot time are filled in but absent from the body expected below: a
        // heartbeat must leave them out. The reply still fills both in the record handed to the
        // callback.
        record.id = 99;
        record.device = 44;
        record.dongleFlashID = QStringLiteral("D1");
        record.remoteFlashID = QStringLiteral("R1");
        record.ip = 12;
        record.appVersion = QStringLiteral("2.1.3.0");
        record.systemVersion = QStringLiteral("Linux");
        record.bootTime = QStringLiteral("never sent");
        manager()->heartbeat(
            record, this,
            [&](bool ok, DeviceRecord r) {
                seen << QStringLiteral("heartbeat %1 %2 %3").arg(ok).arg(r.id).arg(r.bootTime);
            },
            noTimeout, noError);
        // The 18 and the 12 differ so that a mix-up would show: they must arrive as
        // serviceCategory and ip. The text has a space and non-ASCII characters, which must come
        // through unchanged.
        manager()->analyzeWord(
            QStringLiteral("打开 百度"), 18, 12, QStringLiteral("2.1.3.0"), this,
            [&](bool ok, SemanticParsingResult r) {
                seen << QStringLiteral("semantic %1 %2").arg(ok).arg(r.serviceCategory);
            },
            noTimeout, noError);
        QTRY_COMPARE(seen.size(), 3);
        seen.sort();
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("heartbeat 1 5 b"), QStringLiteral("register 1 44"),
                              QStringLiteral("semantic 1 18")}));

        // Looked up by path, since the three requests have no fixed order. If none was recorded,
        // value(0) gives an empty one and the checks fail.
        const RecordedRequest reg =
            mServer->requestsTo(kPrefix + QStringLiteral("device/register")).value(0);
        QCOMPARE(reg.method, QByteArray("POST"));
        QVERIFY(reg.body.contains('\n'));  // indented form
        // Comparing objects ignores the order of the keys; recordBodiesByteForByte() holds the
        // exact bytes.
        QCOMPARE(bodyOf(reg),
                 QJsonObject({{QStringLiteral("dongleFlashID"), QStringLiteral("D1")},
                              {QStringLiteral("remoteFlashID"), QStringLiteral("R1")},
                              {QStringLiteral("createDate"), QStringLiteral("2026-01-01")},
                              {QStringLiteral("online"), 1}}));
        QCOMPARE(
            bodyOf(mServer->requestsTo(kPrefix + QStringLiteral("heartbeat/heartbeat")).value(0)),
            QJsonObject({{QStringLiteral("device"), 44},
                         {QStringLiteral("dongleFlashID"), QStringLiteral("D1")},
                         {QStringLiteral("remoteFlashID"), QStringLiteral("R1")},
                         {QStringLiteral("ip"), 12},
                         {QStringLiteral("appVersion"), QStringLiteral("2.1.3.0")},
                         {QStringLiteral("systemVersion"), QStringLiteral("Linux")}}));
        QCOMPARE(
            bodyOf(mServer->requestsTo(kPrefix + QStringLiteral("semanticParsing/semanticParsing"))
                       .value(0)),
            QJsonObject({{QStringLiteral("content"), QStringLiteral("打开 百度")},
                         {QStringLiteral("serviceCategory"), 18},
                         {QStringLiteral("ip"), 12},
                         {QStringLiteral("version"), QStringLiteral("2.1.3.0")}}));
    }

    void recordBodiesByteForByte_data()
    {
        // Every field filled, the ones a body leaves out included; the bytes
        // are what the server has always been sent.
        QTest::addColumn<QString>("operation");
        // The bodies are in the form of QJsonDocument's indented output: keys in alphabetical
        // order, four spaces of indentation and a line feed at the end.
        QTest::addColumn<QByteArray>("body");
        // The quotation mark in the value has to be escaped and the slash must not be. The test
        // also sets an id of 7, which must not appear.
        QTest::newRow("device") << "device/register"
                                << QByteArray("{\n"
                                              "    \"createDate\": \"2026-01-01 10:00:00\",\n"
                                              "    \"dongleFlashID\": \"D\\\"1\",\n"
                                              "    \"online\": -1,\n"
                                              "    \"remoteFlashID\": \"R/1\"\n"
                                              "}\n");
        // The largest 32-bit integer has to stay a plain whole number without an exponent, and the
        // non-ASCII text goes out as UTF-8 and not as escapes.
        QTest::newRow("device record") << "heartbeat/heartbeat"
                                       << QByteArray("{\n"
                                                     "    \"appVersion\": \"2.1.3.0\",\n"
                                                     "    \"device\": 44,\n"
                                                     "    \"dongleFlashID\": \"D1\",\n"
                                                     "    \"ip\": 2147483647,\n"
                                                     "    \"remoteFlashID\": \"遥控\",\n"
                                                     "    \"systemVersion\": \"Linux 6\"\n"
                                                     "}\n");
        // Each value is "v" with the field's index in the list the test fills, so two swapped
        // fields would show: country is entry 1 there and reads v1, isp_id is entry 12 and reads
        // v12.
        QTest::newRow("ip info") << "ipinfo/upload"
                                 << QByteArray("{\n"
                                               "    \"area\": \"v3\",\n"
                                               "    \"area_id\": \"v4\",\n"
                                               "    \"city\": \"v7\",\n"
                                               "    \"city_id\": \"v8\",\n"
                                               "    \"country\": \"v1\",\n"
                                               "    \"country_id\": \"v2\",\n"
                                               "    \"county\": \"v9\",\n"
                                               "    \"county_id\": \"v10\",\n"
                                               "    \"ip\": \"v0\",\n"
                                               "    \"isp\": \"v11\",\n"
                                               "    \"isp_id\": \"v12\",\n"
                                               "    \"region\": \"v5\",\n"
                                               "    \"region_id\": \"v6\"\n"
                                               "}\n");
    }
    void recordBodiesByteForByte()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        // One reply serves the three operations, since the test looks only at what was sent.
        reply(kPrefix + operation, R"({"code":1,"data":{"id":1}})");
        bool done = false;
        if (operation == QLatin1String("device/register")) {
            Device device;
            // An id the body must leave out.
            device.id = 7;
            device.dongleFlashID = QStringLiteral("D\"1");
            device.remoteFlashID = QStringLiteral("R/1");
            device.createDate = QStringLiteral("2026-01-01 10:00:00");
            device.online = -1;
            manager()->registerDevice(
                device, this, [&](bool, Device) { done = true; }, noTimeout, noError);
        } else if (operation == QLatin1String("heartbeat/heartbeat")) {
            DeviceRecord record;
            record.id = 99;
            record.device = 44;
            record.dongleFlashID = QStringLiteral("D1");
            record.remoteFlashID = QStringLiteral("遥控");
            record.ip = 2147483647;
            record.appVersion = QStringLiteral("2.1.3.0");
            // The boot and shutdown times are set here and missing from the expected bytes, like
            // the id.
            record.bootTime = QStringLiteral("b");
            record.shutdownTime = QStringLiteral("s");
            record.systemVersion = QStringLiteral("Linux 6");
            manager()->heartbeat(
                record, this, [&](bool, DeviceRecord) { done = true; }, noTimeout, noError);
        } else {
            IpInfo info;
            info.id = 77;
            // The position in this list gives the number in the value, so its order has to agree
            // with the "ip info" row. The id set above is not part of it and must not be sent.
            const QList<QString *> texts = {
                &info.ip,        &info.country,   &info.country_id, &info.area,    &info.area_id,
                &info.region,    &info.region_id, &info.city,       &info.city_id, &info.county,
                &info.county_id, &info.isp,       &info.isp_id};
            for (int i = 0; i < texts.size(); ++i)
                *texts[i] = QStringLiteral("v%1").arg(i);
            manager()->uploadIpInfo(
                info, this, [&](bool, IpInfo) { done = true; }, noTimeout, noError);
        }
        QTRY_VERIFY(done);
        // Each row sends a single request, so the last one is the one in question.
        QCOMPARE(mServer->lastRequest().body, body);
    }

    // The HTTP exchange succeeds in every row; the verdict handed to the callback comes from the
    // code in the reply. Code 0 and a reply that is not JSON both give false, even when usable
    // data stands beside the code.
    void codeDecidesUploads_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("record code 1")
            << "record" << QByteArray(R"({"code":1,"msg":"ok"})") << true;
        QTest::newRow("record code 0")
            << "record" << QByteArray(R"({"code":0,"msg":"no"})") << false;
        QTest::newRow("record not json") << "record" << QByteArray("oops") << false;
        QTest::newRow("ipinfo code 1")
            << "ipinfo" << QByteArray(R"({"code":1,"data":{"id":12}})") << true;
        QTest::newRow("ipinfo code 0")
            << "ipinfo" << QByteArray(R"({"code":0,"data":{"id":12}})") << false;
        QTest::newRow("list rejected")
            << "list" << QByteArray(R"({"code":0,"data":[{"id":1}]})") << false;
    }
    void codeDecidesUploads()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        int calls = 0;
        // Starts as the opposite of what is expected, so a callback that did not set it could not
        // pass by luck.
        bool verdict = !ok;
        if (operation == QLatin1String("record")) {
            this->reply(kPrefix + QStringLiteral("textrecord/upload"), reply);
            TextRecord record;
            record.ip = 12;
            record.from = QStringLiteral("en");
            record.to = QStringLiteral("zh");
            record.src = QStringLiteral("hi");
            record.dst = QStringLiteral("你好");
            record.type = 3;
            manager()->uploadRecoed(
                record, this,
                [&](bool r) {
                    verdict = r;
                    ++calls;
                },
                noTimeout, noError);
            QTRY_COMPARE(calls, 1);
            QCOMPARE(bodyOf(mServer->lastRequest()),
                     QJsonObject({{QStringLiteral("ip"), 12},
                                  {QStringLiteral("from"), QStringLiteral("en")},
                                  {QStringLiteral("to"), QStringLiteral("zh")},
                                  {QStringLiteral("src"), QStringLiteral("hi")},
                                  {QStringLiteral("dst"), QStringLiteral("你好")},
                                  {QStringLiteral("type"), 3}}));
        } else if (operation == QLatin1String("ipinfo")) {
            this->reply(kPrefix + QStringLiteral("ipinfo/upload"), reply);
            IpInfo info;
            info.id = 77;
            info.ip = QStringLiteral("203.0.113.5");
            info.city = QStringLiteral("C");
            manager()->uploadIpInfo(
                info, this,
                [&](bool r, IpInfo) {
                    verdict = r;
                    ++calls;
                },
                noTimeout, noError);
            QTRY_COMPARE(calls, 1);
            const QJsonObject body = bodyOf(mServer->lastRequest());
            // The 13 texts are sent even when empty, as most are here, and the id is not. The
            // count carries the check of isp_id below: a missing key would read as an empty string
            // too.
            QCOMPARE(body.size(), 13);
            QVERIFY(!body.contains(QStringLiteral("id")));
            QCOMPARE(body.value(QStringLiteral("ip")).toString(), QStringLiteral("203.0.113.5"));
            QCOMPARE(body.value(QStringLiteral("isp_id")).toString(), QString());
        } else {
            this->reply(kPrefix + QStringLiteral("deviceInfo/query"), reply);
            manager()->getDeviceInfoList(
                this,
                [&](bool r, QList<DeviceInfo> l) {
                    verdict = r;
                    ++calls;
                    // The data held one entry, but a rejected reply must hand over an empty list.
                    // Within the lambda, QVERIFY returns only from the lambda; the failure is
                    // still recorded and the wait below ends.
                    QVERIFY(l.isEmpty());
                },
                noTimeout, noError);
            QTRY_COMPARE(calls, 1);
        }
        QCOMPARE(verdict, ok);
    }

    void feedbackEncodesTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        // Holds characters with a meaning in a URL. "%41" must arrive as these three characters:
        // if its percent sign were sent bare, the server would decode it to "A".
        QTest::newRow("reserved") << QStringLiteral("a&b#c+d%41 e")
                                  << QStringLiteral("反馈成功").toUtf8() << true;
        // A URL built by successive arg() calls would take this title for a place marker and put
        // the content there.
        QTest::newRow("placeholder in title")
            << QStringLiteral("%2") << QByteArray("fail") << false;
        // The success phrase stands behind a NUL byte and must still be found, so the reply may
        // not be read as a C string that ends there.
        QTest::newRow("nul ends the log")
            << QStringLiteral("x")
            << (QByteArray("ok") + '\0' + QStringLiteral("反馈成功").toUtf8()) << true;
    }
    void feedbackEncodesTexts()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        FakeReply r;
        r.body = reply;
        mServer->setReply(kPrefix + QStringLiteral("feedback/upload"), r);
        int calls = 0;
        bool verdict = !ok;
        // If the manager's own setting were used, 1 ms would hardly let an answer arrive, whereas
        // the 5000 handed over below is plenty.
        manager()->setTimeout(1);  // feedback waits the caller's time-out instead
        manager()->feedback(
            title, QStringLiteral("内容 & more"), 5000, this,
            [&](bool v) {
                verdict = v;
                ++calls;
            },
            noTimeout, noError);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(verdict, ok);
        const RecordedRequest request = mServer->lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        // An ampersand left bare in the title or the content would split off a further name here.
        QCOMPARE(request.queryNames(),
                 (QStringList{QStringLiteral("title"), QStringLiteral("content")}));
        QCOMPARE(request.queryValue(QStringLiteral("title")), title);
        QCOMPARE(request.queryValue(QStringLiteral("content")), QStringLiteral("内容 & more"));
        // The query as sent is compared too, because the decoded values above would also fit other
        // ways of encoding, such as a plus sign for a space.
        QCOMPARE(request.query, QStringLiteral("title=") + urlEncode(title)
                                    + QStringLiteral("&content=")
                                    + urlEncode(QStringLiteral("内容 & more")));
    }

    void timeoutSetting_data()
    {
        QTest::addColumn<int>("timeout");
        // The callbacks in the order they come, joined by commas. The server answers after 600 ms,
        // so 1500 gives the result alone, while 200 gives first the time-out call and then the
        // error of the request it ended.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("long enough") << 1500 << "result";
        QTest::newRow("too short") << 200 << "timeout,error";
    }
    void timeoutSetting()
    {
        QFETCH(int, timeout);
        QFETCH(QString, outcome);
        FakeReply slow = FakeReply::json(R"({"code":1,"data":{"id":1}})");
        slow.delayMs = 600;
        mServer->setReply(kPrefix + QStringLiteral("version/appVersion"), slow);
        manager()->setTimeout(timeout);
        QStringList events;
        manager()->getAppVersion(
            this, [&](bool, VersionInfo) { events << QStringLiteral("result"); },
            [&](const QString &url) {
                events << QStringLiteral("timeout");
                // The time-out callback is told the URL, so a caller with several requests can see
                // which one it was.
                QVERIFY(url.endsWith(QStringLiteral("version/appVersion")));
            },
            [&](const QString &, QNetworkReply::NetworkError) {
                events << QStringLiteral("error");
            });
        // The whole list is compared, so a result that came in addition would fail the row.
        QTRY_COMPARE(events.join(QLatin1Char(',')), outcome);
    }

    // The caps of the two downloads: a reply that announces more fails at
    // once and leaves no file.
    void downloadCaps_data()
    {
        // The limit itself still passes: 4 MiB is 4194304 bytes and is saved, while 4194305 is
        // refused. For the installer only the refusal, at 268435457 bytes, is tried, since a full
        // download at the limit would be slow.
        QTest::addColumn<bool>("installer");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("done");
        QTest::newRow("picture of 4 MiB") << false << qint64(4) * 1024 * 1024 << true;
        QTest::newRow("picture past 4 MiB") << false << qint64(4) * 1024 * 1024 + 1 << false;
        QTest::newRow("installer past 256 MiB") << true << qint64(256) * 1024 * 1024 + 1 << false;
    }
    void downloadCaps()
    {
        QFETCH(bool, installer);
        QFETCH(qint64, bytes);
        QFETCH(bool, done);
        FakeReply reply;
        // Only a size is set, so the test itself has no body of up to 256 MiB to hold.
        reply.generatedBytes = bytes;
        mServer->setReply(kPrefix
                              + (installer ? QStringLiteral("version/appDownload")
                                           : QStringLiteral("deviceInfo/download")),
                          reply);
        const QString file = Sandbox::root() + QStringLiteral("/download.bin");
        QString outcome;
        // Both endings write into one string, which must show the error itself and not merely a
        // result of false.
        auto result = [&](bool ok, QString) { outcome = ok ? "done" : "false"; };
        auto error = [&](const QString &, QNetworkReply::NetworkError e) {
            outcome = QStringLiteral("error %1").arg(int(e));
        };
        if (installer)
            manager()->downloadApp(
                QStringLiteral("2.2.0.0"), file, this, [](int, int) {}, result, error);
        else
            manager()->downloadImage(QStringLiteral("home.png"), file, this, result, error);
        // Given its own limit of 20 seconds, as the row that passes moves 4 MiB and writes them to
        // disk.
        QTRY_VERIFY_WITH_TIMEOUT(!outcome.isEmpty(), 20000);
        QCOMPARE(outcome,
                 done ? QStringLiteral("done")
                      : QStringLiteral("error %1").arg(int(QNetworkReply::UnknownContentError)));
        // A refused download must not leave an empty or partial file, which a later step could
        // take for a finished one.
        QCOMPARE(QFile::exists(file), done);
        if (done)
            QCOMPARE(QFileInfo(file).size(), bytes);
        // Shows that the refusal came early: had the reply been read up to the limit of 256 MiB,
        // far more than 64 MiB would have been served.
        QVERIFY(mServer->bytesServed() < 64 * 1024 * 1024);
    }

    // A reply that is not JSON at all says so in the log; one the parser
    // merely refuses does not.
    void malformedReplyLogged_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("logged");
        QTest::newRow("an HTML page") << QByteArray("<html>busy</html>") << true;
        QTest::newRow("cut short") << QByteArray(R"({"code":1,"data":{"id")") << true;
        // Well-formed JSON with a code that refuses: the callback hears false, as in the rows
        // above, but the log stays quiet.
        QTest::newRow("JSON refused") << QByteArray(R"({"code":0})") << false;
    }
    void malformedReplyLogged()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, logged);
        reply(kPrefix + QStringLiteral("deviceInfo/query"), body);
        // Has to exist before the request is sent, so that it catches a line written while the
        // reply is handled.
        LogCapture log;
        int calls = 0;
        manager()->getDeviceInfoList(
            this,
            [&](bool ok, QList<DeviceInfo>) {
                QVERIFY(!ok);
                ++calls;
            },
            noTimeout, noError);
        QTRY_COMPARE(calls, 1);
        const QStringList lines = log.lines().filter(QStringLiteral("malformed JSON reply: "));
        QCOMPARE(lines.size(), logged ? 1 : 0);
        // The line names the URL and the size in bytes: for "<html>busy</html>" it goes on with
        // "size 17: ". The URL is built from serverUrl(), since the port changes with every
        // server.
        if (logged)
            QVERIFY2(lines.first().startsWith(
                         QStringLiteral("malformed JSON reply: ") + HttpManager::serverUrl()
                         + QStringLiteral("deviceInfo/query, size ") + QString::number(body.size())
                         + QStringLiteral(": ")),
                     qPrintable(lines.first()));
    }

    // Saves a picture to its end and then breaks off an installer download in the middle. The two
    // go through different operations, and both must encode the caller's text in the query.
    void downloads()
    {
        FakeReply picture;
        picture.body = "PNGDATA";
        mServer->setReply(kPrefix + QStringLiteral("deviceInfo/download"), picture);
        const QString file = Sandbox::programDir() + QStringLiteral("/home.png");
        QString saved;
        manager()->downloadImage(
            QStringLiteral("a&b c.png"), file, this,
            [&](bool ok, QString name) {
                QVERIFY(ok);
                saved = name;
            },
            noError);
        // The callback hands back the path the file was saved under. saved starts empty, so this
        // waits for the callback itself.
        QTRY_COMPARE(saved, file);
        // The ampersand and the space are encoded, so the name stays one parameter.
        QCOMPARE(mServer->lastRequest().query, QStringLiteral("image=a%26b%20c.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("PNGDATA"));

        FakeReply installer;
        // 200000 bytes in pieces of 2000, one every 20 ms, make 100 pieces and about two seconds,
        // long enough for the cancel to fall into the running download.
        installer.body = QByteArray(200000, 'i');
        installer.chunkSize = 2000;
        installer.chunkIntervalMs = 20;
        mServer->setReply(kPrefix + QStringLiteral("version/appDownload"), installer);
        int received = 0;
        bool done = false;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        manager()->downloadApp(
            QStringLiteral("2.1.4.0&x=1"),
            Sandbox::root() + QStringLiteral("/VoxmiraIntlInstaller.exe"), this,
            [&](int, int r) { received = r; }, [&](bool, QString) { done = true; },
            [&](const QString &, QNetworkReply::NetworkError e) { error = e; });
        // The cancel has to wait for the first progress call; before that it might meet a download
        // that has not begun to receive.
        QTRY_VERIFY(received > 0);
        QCOMPARE(mServer->lastRequest().query, QStringLiteral("version=2.1.4.0%26x%3D1"));
        manager()->cancelDownload();
        // A cancelled download ends in the error callback with this code; the result callback must
        // stay silent, as the next line checks.
        QTRY_COMPARE(error, QNetworkReply::OperationCanceledError);
        QVERIFY(!done);
    }

    void ipLookup()
    {
        // This service reports success with code 0, unlike the app server, where 0 means refused
        // and 1 accepted.
        reply(QStringLiteral("/service/getIpInfo.php"),
              R"({"code":0,"data":{"ip":"203.0.113.5","country":"X"}})");
        IpInfo got;
        bool ok = false;
        manager()->getIpInfo(
            QStringLiteral("203.0.113.5&x"), this,
            [&](bool v, IpInfo i) {
                ok = v;
                got = i;
            },
            noTimeout, noError);
        QTRY_COMPARE(got.country, QStringLiteral("X"));
        QVERIFY(ok);
        QCOMPARE(mServer->lastRequest().query, QStringLiteral("ip=203.0.113.5%26x"));
    }

    // The translation's callback runs first; a record of type 1 follows
    // only for a translation that came back.
    void translations_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("reply");
        // ok is what the callback is told, uploaded is whether a text record follows. They are
        // separate columns because they can differ. from and dst are the fields expected in that
        // record, left empty where none is sent.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("dst");
        // The segments are joined as they are, "Hallo " and "Welt" to "Hallo Welt". The source
        // language is the one asked for.
        QTest::newRow("google") << "google"
                                << QByteArray(R"([[["Hallo ","Hello "],["Welt","world"]]])") << true
                                << true << "en"
                                << "Hallo Welt";
        QTest::newRow("google not json") << "google" << QByteArray("<html>") << false << false << ""
                                         << "";
        // Here the segments are joined by line feeds, with none after the last.
        QTest::newRow("baidu three segments")
            << "baidu"
            << QByteArray(
                   R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":"甲"},{"src":"b","dst":"乙"},{"src":"c","dst":"丙"}]})")
            << true << true << "en"
            << "甲\n乙\n丙";
        // The request asks for "auto" and the reply names the language found, so the record must
        // hold "jp" from the reply.
        QTest::newRow("baidu other source")
            << "baidu"
            << QByteArray(R"({"from":"jp","to":"zh","trans_result":[{"src":"a","dst":"甲"}]})")
            << true << true << "jp"
            << "甲";
        QTest::newRow("baidu error")
            << "baidu" << QByteArray(R"({"error_code":"54001","error_msg":"Invalid Sign"})")
            << false << false << ""
            << "";
        // Well-formed, but without a translation to hand on: that counts as a failure.
        QTest::newRow("baidu no segments")
            << "baidu" << QByteArray(R"({"from":"en","to":"zh"})") << false << false << ""
            << "";
        QTest::newRow("zevazoviv")
            << "zevazoviv"
            << QByteArray(R"({"code":8000,"msg":"ok","body":{"translatedText":"你好"}})") << true
            << true << "auto"
            << "你好";
        // The row where the two columns differ: the reply could be parsed, so the callback hears
        // true, but its code is not 8000 and no record is uploaded.
        QTest::newRow("zevazoviv error code")
            << "zevazoviv"
            << QByteArray(R"({"code":8001,"msg":"bad","body":{"translatedText":"x"}})") << true
            << false << ""
            << "";
        QTest::newRow("zevazoviv not json")
            << "zevazoviv" << QByteArray("nope") << false << false << ""
            << "";
    }
    void translations()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(bool, uploaded);
        QFETCH(QString, from);
        QFETCH(QString, dst);
        // The three translator paths get the same reply, so no branch is needed; a row calls only
        // the path of its own service.
        this->reply(QStringLiteral("/translate_a/single"), reply);
        this->reply(QStringLiteral("/api/trans/vip/translate"), reply);
        this->reply(QStringLiteral("/api/translat"), reply);
        this->reply(kPrefix + QStringLiteral("textrecord/upload"), R"({"code":1})");
        const QString text = QStringLiteral("hello & 世界 #1");
        QStringList events;
        // Notes along with the verdict how many uploads the server has seen at that moment, which
        // is how the order of callback and upload is checked.
        auto record = [&](bool v) {
            events << QStringLiteral("callback %1 uploads-so-far %2")
                          .arg(v)
                          .arg(mServer->requestsTo(kPrefix + QStringLiteral("textrecord/upload"))
                                   .size());
        };
        if (service == QLatin1String("google"))
            manager()->googleTranslate(
                12, QStringLiteral("en"), QStringLiteral("de"), text, this,
                [&](bool v, GoogleTranslateResult) { record(v); }, noTimeout, noError);
        else if (service == QLatin1String("baidu"))
            manager()->baiduTranslate(
                12, QStringLiteral("auto"), QStringLiteral("zh"), text, this,
                [&](bool v, BaiduTranslateMessage) { record(v); }, noTimeout, noError);
        else
            manager()->zevazovivTranslate(
                12, QStringLiteral("auto"), QStringLiteral("zh-HK"), text, this,
                [&](bool v, QString) { record(v); }, noTimeout, noError);
        QTRY_COMPARE(events.size(), 1);
        // Zero uploads at the time of the callback, in every row; those that upload do it
        // afterwards.
        QCOMPARE(events.first(), QStringLiteral("callback %1 uploads-so-far 0").arg(ok));
        // The first request and not the last, because the upload may have arrived by now.
        const RecordedRequest request = mServer->requests().first();

        if (service == QLatin1String("google")) {
            QCOMPARE(request.method, QByteArray("GET"));
            // The exact query: the text is encoded as UTF-8, with %20 for the spaces, and "#" as
            // %23, which would otherwise cut off the rest as a fragment.
            QCOMPARE(request.query,
                     QStringLiteral(
                         "client=gtx&sl=en&tl=de&dt=t&q=hello%20%26%20%E4%B8%96%E7%95%8C%20%231"));
        } else if (service == QLatin1String("baidu")) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.queryNames(),
                     (QStringList{QStringLiteral("q"), QStringLiteral("from"), QStringLiteral("to"),
                                  QStringLiteral("appid"), QStringLiteral("salt"),
                                  QStringLiteral("sign")}));
            QCOMPARE(request.queryValue(QStringLiteral("q")), text);
            // The signature is the MD5 of app id, text, salt and key in this order. The salt is
            // picked by the manager, so it is read back from the request, and the text goes in
            // unencoded.
            QCOMPARE(request.queryValue(QStringLiteral("sign")),
                     md5Hex(QStringLiteral("20240101000000001") + text
                            + request.queryValue(QStringLiteral("salt"))
                            + QStringLiteral("BaiduKey0123456789ab")));
            // The key enters the hash only and must not travel in the URL.
            QVERIFY(!request.target.contains(QStringLiteral("BaiduKey")));
        } else {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QStringLiteral("/api/translat"));
            const QJsonObject body = bodyOf(request).value(QStringLiteral("body")).toObject();
            QCOMPARE(body.value(QStringLiteral("content")).toString(), text);
            // This service signs more: app key, text, salt, source language, target language and
            // secret. The last literal is those three run together, "auto", "zh-HK" and the
            // secret.
            QCOMPARE(body.value(QStringLiteral("sign")).toString(),
                     md5Hex(QStringLiteral("ZvKey012345678") + text
                            + body.value(QStringLiteral("salt")).toString()
                            + QStringLiteral("autozh-HK0123456789abcdef")));
            // As above, the secret itself must not be in the body.
            QVERIFY(!request.body.contains("0123456789abcdef"));
        }

        const QString uploadPath = kPrefix + QStringLiteral("textrecord/upload");
        if (!uploaded) {
            // No upload: it would leave with the answer.
            QTest::qWait(TestTiming::ms(100));
            QCOMPARE(mServer->requestsTo(uploadPath).size(), 0);
            return;
        }
        QTRY_COMPARE(mServer->requestsTo(uploadPath).size(), 1);
        const QJsonObject upload = bodyOf(mServer->requestsTo(uploadPath).first());
        // The 12 handed over as first argument of the translate call comes back as the ip of the
        // record.
        QCOMPARE(upload.value(QStringLiteral("ip")).toInt(), 12);
        QCOMPARE(upload.value(QStringLiteral("type")).toInt(), 1);
        QCOMPARE(upload.value(QStringLiteral("from")).toString(), from);
        // The record holds the text as the caller gave it, not in its encoded form.
        QCOMPARE(upload.value(QStringLiteral("src")).toString(), text);
        QCOMPARE(upload.value(QStringLiteral("dst")).toString(), dst);
    }

    // Two requests are sent, the first for an object that is deleted while its answer is still
    // under way. The second, for the test object, shows when answers have come in.
    void goneReceiverHearsNothing()
    {
        // A translation for a receiver that went: no callback and no upload.
        reply(QStringLiteral("/translate_a/single"),
              R"([[["Hallo","hello",null,null,1]],null,"en"])");
        reply(kPrefix + QStringLiteral("version/appVersion"), R"({"code":1,"data":{"id":2}})");
        QStringList heard;
        // An object of its own, so that it can be deleted while the test goes on. No event loop
        // runs between the call and the delete, so the answer cannot have been handled before.
        auto *receiver = new QObject;
        manager()->googleTranslate(
            12, QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("hello"), receiver,
            [&](bool, GoogleTranslateResult) { heard << QStringLiteral("gone"); }, noTimeout,
            noError);
        delete receiver;
        manager()->getAppVersion(
            this, [&](bool, VersionInfo) { heard << QStringLiteral("living"); }, noTimeout,
            noError);
        QTRY_COMPARE(heard, QStringList{QStringLiteral("living")});
        // The gone receiver's answer would have come with the living one's.
        QTest::qWait(TestTiming::ms(50));
        QCOMPARE(heard, QStringList{QStringLiteral("living")});
        // The reply was a good translation and would have led to an upload if the receiver had
        // lived, so the upload must depend on it as the callback does.
        QVERIFY(mServer->requestsTo(kPrefix + QStringLiteral("textrecord/upload")).isEmpty());
    }

    void networkErrorReachesErrorCallbackOnly()
    {
        // The body is valid JSON on purpose: it is the status 500 that must keep it from being
        // parsed and handed on as a result.
        reply(kPrefix + QStringLiteral("heartbeat/heartbeat"), "{}", 500);
        QStringList events;
        manager()->heartbeat(
            DeviceRecord(), this, [&](bool, DeviceRecord) { events << QStringLiteral("result"); },
            [&](const QString &) { events << QStringLiteral("timeout"); },
            [&](const QString &, QNetworkReply::NetworkError e) {
                events << QStringLiteral("error %1").arg(e);
            });
        // The list must hold the error alone; a result or a time-out call beside it would add a
        // line and fail the comparison.
        QTRY_COMPARE(
            events,
            QStringList{QStringLiteral("error %1").arg(QNetworkReply::InternalServerError)});
    }
};

VOXMIRA_TEST_MAIN(TestHttpManager)
#include "tst_httpmanager.moc"
