#pragma once

// libsbc's encoder set up as the mouse encodes its voice: 16 kHz mono, 16 blocks,
// 8 subbands, loudness allocation. Header-only so the benchmark can use it without
// the test-support library; whoever includes it links libsbc.
#include <QByteArray>
#include <QVector>

#include <sbc/sbc.h>

// One frame per 128 samples, through one encoder so consecutive frames carry its state.
inline QVector<QByteArray> encodeMouseSbc(int bitpool, const QVector<qint16> &pcm)
{
    sbc_t enc;
    sbc_init(&enc, 0);
    enc.frequency = SBC_FREQ_16000;
    enc.blocks = SBC_BLK_16;
    enc.mode = SBC_MODE_MONO;
    enc.allocation = SBC_AM_LOUDNESS;
    enc.subbands = SBC_SB_8;
    enc.bitpool = uint8_t(bitpool);
    enc.endian = SBC_LE;
    QVector<QByteArray> frames;
    for (int off = 0; off + 128 <= pcm.size(); off += 128) {
        QByteArray frame(128, '\0');
        ssize_t written = 0;
        sbc_encode(&enc, pcm.constData() + off, 256, frame.data(), frame.size(), &written);
        frames.append(frame.left(int(written)));
    }
    sbc_finish(&enc);
    return frames;
}
