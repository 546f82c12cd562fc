// The streaming engine's replies and its server list.
#include "FuzzSupport.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

// The engine's friend, to reach the private parsers.
class TestZevazovivWSSpeech
{
public:
    static void run(const QByteArray &input)
    {
        static ZevazovivWSSpeech *engine = new ZevazovivWSSpeech;
        engine->parseJsonResult(input);
        QStringList servers;
        ZevazovivWSSpeech::serverUrl(input, &servers);
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    TestZevazovivWSSpeech::run(FuzzSupport::bytes(data, size));
    return 0;
}
