// A sequence of BLE packets as the mouse sends them (audio forms and device
// messages): each packet is a length byte and that many bytes.
#include "BLE/BLEManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    BLEManager manager;
    size_t at = 0;
    while (at < size) {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        // A copy of exactly the packet, so a read past it is seen.
        QByteArray packet(reinterpret_cast<const char *>(data + at), static_cast<int>(take));
        manager.handleMessage(packet.isEmpty() ? nullptr : packet.constData(), packet.size());
        at += take;
    }
    return 0;
}
