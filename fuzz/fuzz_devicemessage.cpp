// One report from the receiver or the mouse, read on either link.
#include "FuzzSupport.h"
#include "Hid/DeviceMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const ST_SMALL_BASE_COM_MSG msg = deviceMessageFromBytes(data, static_cast<int>(size));
    decodeDeviceMessage(msg, DeviceLink::Hid);
    decodeDeviceMessage(msg, DeviceLink::Ble);
    deviceMessageNames(msg);
    deviceHexText(msg.data(), kDeviceMessageSize);
    return 0;
}
