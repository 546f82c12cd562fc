/*
 * Turns one chunk of PCM audio into a single loudness number, keeping no state between chunks.
 */
#include "ZevazoViv/AudioLevel.h"

#include <QtGlobal>

#include <cstdlib>

int pcmLevel(const QByteArray &data)
{
    const int n = data.size() / 2;
    if (n == 0)
        return 0;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    qint64 sum = 0;
    for (int i = 0; i < n; ++i) {
        // Bytes 0x18, 0xFC join to 0xFC18, read as -1000.
        const auto sample = static_cast<qint16>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        sum += std::abs(static_cast<int>(sample));
    }
    return static_cast<int>(sum / n / 2);
}
