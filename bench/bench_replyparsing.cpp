// Device-list replies per second through JsonUtils, against the bare JSON
// parse of the same body (the reference, measured in the same run), so the
// ratio shows what the typing rules and record filling cost on top.
#include "Utils/JsonUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
QByteArray deviceList(int elements)
{
    QByteArray body = "{\"code\":1,\"msg\":\"ok\",\"data\":[";
    for (int i = 0; i < elements; ++i) {
        if (i)
            body += ',';
        body +=
            "{\"id\":" + QByteArray::number(i)
            + ",\"vid\":\"1a2b\",\"pid\":\"3c4d\",\"customerName\":\"Voxmira\",\"homeImage\":\"h.png\","
              "\"explainImage\":\"e.png\",\"url\":\"http://example.invalid\",\"enable\":1}";
    }
    return body + "]}";
}

template <typename F>
double perSecond(int rounds, F f)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i)
        f();
    return rounds * 1000.0 / qMax<qint64>(1, clock.elapsed());
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    const QByteArray body = deviceList(50);
    int sink = 0;
    const double reference =
        perSecond(rounds, [&] { sink += QJsonDocument::fromJson(body).object().size(); });
    const double parsed = perSecond(rounds, [&] {
        QList<DeviceInfo> list;
        JsonUtils::getDeviceInfoList(body, &list);
        sink += list.size();
    });
    std::printf("device list of 50: JsonUtils %.0f/s, bare parse %.0f/s, ratio %.2f (sink %d)\n",
                parsed, reference, parsed / reference, sink);
    return 0;
}
