// The speech server's byte stream: frames of type, length and payload.
#include "BaiduSpeech/SpeechFrame.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QByteArray buffer = FuzzSupport::bytes(data, size);
    SpeechFrames::parseFrames(buffer);
    // Walk the frames one by one as the client does; each step must move on.
    int offset = 0;
    while (offset >= 0 && offset < buffer.size()) {
        const SpeechFrames::SpeechFrame frame = SpeechFrames::parseFrame(buffer, offset);
        if (frame.nextOffset >= 0 && frame.nextOffset <= offset)
            abort();
        offset = frame.nextOffset;
    }
    if (buffer.size() >= 4)
        SpeechFrames::bytesToInt(buffer.left(4));
    return 0;
}
