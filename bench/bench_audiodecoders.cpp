// SBC frames per second through our decoder and through libsbc on the same frames,
// at each bitpool the mouse uses, and IMA ADPCM blocks per second (the mouse's 58-byte
// blocks). Ratios are against libsbc measured in the same run.
#include "BLE/AudioDecoders.h"
#include "MouseSbcEncoder.h"

#include <QElapsedTimer>
#include <QVector>

#include <sbc/sbc.h>

#include <cmath>
#include <cstdio>

namespace {

QVector<QByteArray> encodeFrames(int bitpool, int count)
{
    QVector<qint16> pcm(count * 128);
    // The first sine runs on across frames while the second restarts with each one; their peaks
    // add up to 11000, within qint16.
    for (int f = 0; f < count; ++f)
        for (int i = 0; i < 128; ++i)
            pcm[f * 128 + i] =
                qint16(9000 * std::sin(0.05 * (f * 128 + i)) + 2000 * std::sin(0.9 * i));
    return encodeMouseSbc(bitpool, pcm);
}

}  // namespace

int main()
{
    const int frames = 20000;
    for (int bitpool : {6, 11, 15, 22}) {
        const QVector<QByteArray> input = encodeFrames(bitpool, frames);
        unsigned char out[256];
        QElapsedTimer clock;

        // Our decoder takes no handle, so what it carries between frames is cleared here before
        // the next bitpool, outside the timed span.
        SbcDecoderReset();
        clock.start();
        for (const QByteArray &f : input) {
            // Passed by address, so it is set back to the full buffer size for every frame.
            int size = sizeof(out);
            SbcDecoder(reinterpret_cast<const unsigned char *>(f.constData()), f.size(), out,
                       &size);
        }
        const double ours = frames / (clock.nsecsElapsed() / 1e9);

        sbc_t dec;
        sbc_init(&dec, 0);
        clock.restart();
        for (const QByteArray &f : input) {
            size_t written = 0;
            sbc_decode(&dec, f.constData(), size_t(f.size()), out, sizeof(out), &written);
        }
        // Read before sbc_finish, so freeing the decoder is not counted.
        const double reference = frames / (clock.nsecsElapsed() / 1e9);
        sbc_finish(&dec);
        std::printf("SBC bitpool %2d: ours %.0f frames/s, libsbc %.0f frames/s, ratio %.2f\n",
                    bitpool, ours, reference, ours / reference);
    }

    QByteArray block(58, '\0');
    // Bytes from 3 on give 55 bytes of 4-bit codes, two samples each: the 110 samples asked for
    // below.
    for (int i = 3; i < block.size(); ++i)
        block[i] = char(i * 37);
    short samples[110];
    const int blocks = 500000;
    QElapsedTimer clock;
    clock.start();
    for (int b = 0; b < blocks; ++b) {
        // Only the low eight bits of b are kept, so the blocks repeat after 256.
        block[0] = char(b);
        AdpcmDecoder(reinterpret_cast<const unsigned char *>(block.constData()), samples, 110);
    }
    const double perSecond = blocks / (clock.nsecsElapsed() / 1e9);
    // At 16000 samples/s a block lasts 6.875 ms, so 1000 blocks/s would be 6.875 times real time.
    std::printf("ADPCM: %.0f blocks/s of 110 samples (%.0f times real time)\n", perSecond,
                perSecond * 110 / 16000);
    return samples[0] == 12345 ? 1 : 0;
}
