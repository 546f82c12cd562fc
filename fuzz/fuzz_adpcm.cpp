// The IMA ADPCM decoders: one block (predictor, step index, codes) and the
// stream form with its state carried along.
#include "BLE/AudioDecoders.h"
#include "FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // The block holds 3 header bytes and two codes per byte.
    const std::vector<unsigned char> block(data, data + size);
    const int count = static_cast<int>((size - 3) * 2);
    std::vector<short> samples(static_cast<size_t>(count));
    AdpcmDecoder(block.data(), samples.data(), count);
    int predictor = static_cast<int16_t>(data[0] | (data[1] << 8));
    // The state a caller carries along is always a valid step index.
    int index = data[2] % 89;
    std::vector<short> stream(size * 2);
    AdpcmDecodeStream(block.data(), static_cast<int>(size * 2), stream.data(), &predictor, &index);
    return 0;
}
