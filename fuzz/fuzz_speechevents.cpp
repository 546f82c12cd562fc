// The speech server's event lines, their results and its server list.
#include "BaiduSpeech/BaiduSpeech.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QByteArray input = FuzzSupport::bytes(data, size);
    for (const QByteArray &line : input.split('\n')) {
        const SocketMessage message = BaiduSpeech::parseMessage(line);
        BaiduSpeech::parseResult(message.data);
    }
    BaiduSpeech::parseResult(QString::fromUtf8(input));
    BaiduSpeech::getPort(BaiduSpeech::parseSDKServerList(input));
    return 0;
}
