// The SBC decoder over a stream of frames.
#include "BLE/AudioDecoders.h"
#include "FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The synthesis history outlives a run; without the reset a result would depend on earlier
    // inputs.
    SbcDecoderReset();
    std::vector<unsigned char> out(2 * 16 * 8 * 2);
    size_t at = 0;
    while (at < size) {
        int outputSize = static_cast<int>(out.size());
        // The copy ends at the last input byte, so a sanitizer sees a read past it.
        std::vector<unsigned char> frame(data + at, data + size);
        const int used =
            SbcDecoder(frame.data(), static_cast<int>(frame.size()), out.data(), &outputSize);
        if (used > static_cast<int>(frame.size()))
            abort();
        at += used > 0 ? static_cast<size_t>(used) : 1;
    }
    return 0;
}
