#pragma once

#include "FakeHttpServer.h"
#include "Sandbox.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The application server of the start-up sequence as a loopback fake plays
// it: the path of each of its nine stages and a good reply to each.
namespace AppServerScript {

inline const QString kPrefix = QStringLiteral("/DravelVoxmiraV2EN/");
inline const QString kIpInfoPath = QStringLiteral("/service/getIpInfo.php");
inline const QString kHeartbeatPath = kPrefix + QStringLiteral("heartbeat/heartbeat");
// The mouse's flash ids as the links report them, and as they are registered.
inline const QString kRemoteId = QStringLiteral("A1A2A3A4A5A6A7A8");
inline const QString kDongleId = QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0");

// The path of each stage, 1 to 9.
inline const QStringList kStagePaths = {
    QString(),
    kPrefix + QStringLiteral("version/appVersion"),
    kPrefix + QStringLiteral("deviceInfo/query"),
    kPrefix + QStringLiteral("deviceOpenTime/query"),
    kPrefix + QStringLiteral("server/ipAddress"),
    kIpInfoPath,
    kPrefix + QStringLiteral("ipinfo/upload"),
    kPrefix + QStringLiteral("device/register"),
    kPrefix + QStringLiteral("calendarPhrases/getCalendarPhrases"),
    kPrefix + QStringLiteral("directui/queryAll"),
};

// The application server and the address lookup both pointed at the fake.
inline void serveAppAndIpLookup(const FakeHttpServer &server)
{
    Sandbox::writeServices({{QStringLiteral("appServerHost"), server.host()},
                            {QStringLiteral("appServerPort"), QString::number(server.port())},
                            {QStringLiteral("ipLookupHost"), server.host()},
                            {QStringLiteral("ipLookupPort"), QString::number(server.port())}});
}

inline QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Every stage and the heartbeat answered well, the stages after delayMs: the
// newest version is the program's own, the opening delay 100 ms, the
// address 203.0.113.9 with id 57, the mouse registered as 91.
inline void setGoodReplies(FakeHttpServer &server, int delayMs = 0)
{
    auto json = [delayMs](const char *body) {
        FakeReply reply = FakeReply::json(QByteArray(body));
        reply.delayMs = delayMs;
        return reply;
    };
    server.setReply(kStagePaths[1],
                    json(R"({"code":1,"data":{"id":1,"version":"2.1.3.0","description":"a#b"}})"));
    server.setReply(kStagePaths[2],
                    json(R"({"code":1,"data":[{"id":4,"vid":"3554","pid":"F50D","enable":1}]})"));
    server.setReply(kStagePaths[3], json(R"({"code":1,"data":{"id":2,"time":100}})"));
    server.setReply(kStagePaths[4], json("203.0.113.9\n"));
    server.setReply(kStagePaths[5],
                    json(R"({"code":0,"data":{"ip":"203.0.113.9","country":"XX","city":"Y"}})"));
    server.setReply(kStagePaths[6], json(R"({"code":1,"data":{"id":57,"ip":"203.0.113.9"}})"));
    server.setReply(kStagePaths[7], json(R"({"code":1,"data":{"id":91}})"));
    server.setReply(kStagePaths[8],
                    json(R"({"code":1,"data":{"id":3,"title":"t","content":"c"}})"));
    server.setReply(
        kStagePaths[9],
        json(R"({"code":1,"data":[{"id":1,"softwareName":"w","uiName":"X","edit":1}]})"));
    server.setReply(kHeartbeatPath, FakeReply::json(R"({"code":1,"data":{}})"));
}

// The stage paths among the requests the server has had, in their order.
inline QStringList stagePathsSeen(const FakeHttpServer &server)
{
    QStringList seen;
    for (const RecordedRequest &r : server.requests())
        if (kStagePaths.contains(r.path))
            seen << r.path;
    return seen;
}

}  // namespace AppServerScript
