/*
 * Decodes SBC audio frames, one per call, into interleaved 16-bit PCM. SbcDecoder reads the
 * header, checks the sizes and the CRC, lets allocateBits work out how many bits the samples of
 * each subband take, then rebuilds the samples block by block and passes them through synthesise.
 * The filter history in gState carries over from one frame to the next, so frames must arrive in
 * order and from one stream at a time; SbcDecoderReset clears it before another stream starts. The
 * arithmetic is fixed-point on 64-bit integers, with tables built on first use.
 */
#include "BLE/AudioDecoders.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Prototype filter of the synthesis bank, first half (the filter is symmetric about its middle).
const double kProto8[41] = {
    0.00000000E+00,  1.56575398E-04,  3.43256425E-04,  5.54620202E-04,  8.23919506E-04,
    1.13992507E-03,  1.47640169E-03,  1.78371725E-03,  2.01182542E-03,  2.10371989E-03,
    1.99454554E-03,  1.61656283E-03,  9.02154502E-04,  -1.78805361E-04, -1.64973098E-03,
    -3.49717454E-03, -5.65949473E-03, -8.02941163E-03, -1.04584443E-02, -1.27472335E-02,
    -1.46525263E-02, -1.59045603E-02, -1.62208471E-02, -1.53184106E-02, -1.29371806E-02,
    -8.85757540E-03, -2.92408442E-03, 4.91578024E-03,  1.46404076E-02,  2.61098752E-02,
    3.90751381E-02,  5.31873032E-02,  6.79989431E-02,  8.29847578E-02,  9.75753918E-02,
    1.11196689E-01,  1.23264548E-01,  1.33264415E-01,  1.40753505E-01,  1.45389847E-01,
    1.46955068E-01};
const double kProto4[21] = {0.00000000E+00,  5.36548976E-04,  1.49188357E-03,  2.73370904E-03,
                            3.83720193E-03,  3.89205149E-03,  1.86581691E-03,  -3.06012286E-03,
                            -1.09137620E-02, -2.04385087E-02, -2.88757392E-02, -3.21939290E-02,
                            -2.58767811E-02, -6.13245186E-03, 2.88217274E-02,  7.76463494E-02,
                            1.35593274E-01,  1.94987841E-01,  2.46636662E-01,  2.81828203E-01,
                            2.94315332E-01};

// Loudness corrections, picked by the header's two-bit frequency code and then by subband.
// allocateBits subtracts them, so a negative entry raises a subband's claim to bits and a positive
// one lowers it.
const int kOffset4[4][4] = {{-1, 0, 0, 0}, {-2, 0, 0, 1}, {-2, 0, 0, 1}, {-2, 0, 0, 1}};
const int kOffset8[4][8] = {{-2, 0, 0, 0, 0, 0, 0, 1},
                            {-3, 0, 0, 0, 0, 0, 1, 2},
                            {-4, 0, 0, 0, 0, 0, 1, 2},
                            {-4, 0, 0, 0, 0, 0, 1, 2}};

constexpr int kCoefShift = 20;  // fixed-point scale of the filter tables

struct Tables
{
    int64_t window4[40];  // D for 4 subbands
    int64_t window8[80];
    int64_t cos4[8][4];  // N[k][i] for 4 subbands
    int64_t cos8[16][8];
    uint8_t crc[256];
    Tables()
    {
        const auto fill = [](const double *half, int taps, int m, int64_t *out) {
            for (int i = 0; i < taps; ++i) {
                // Only half of the filter is stored, so a tap past the middle reads its mirror
                // image: of 80 taps, tap 41 takes entry 39.
                const int j = i <= taps / 2 ? i : taps - i;
                // Every 2M taps the sign turns, and the decoder's gain is minus the band count.
                const double sign = ((i / (2 * m)) & 1) ? 1.0 : -1.0;
                out[i] = llround(half[j] * sign * m * (1 << kCoefShift));
            }
        };
        fill(kProto4, 40, 4, window4);
        fill(kProto8, 80, 8, window8);
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 4; ++i)
                cos4[k][i] = llround(std::cos((i + 0.5) * (k + 2) * M_PI / 4) * (1 << kCoefShift));
        for (int k = 0; k < 16; ++k)
            for (int i = 0; i < 8; ++i)
                cos8[k][i] = llround(std::cos((i + 0.5) * (k + 4) * M_PI / 8) * (1 << kCoefShift));
        // Each entry is the CRC remainder of one byte value, top bit first, so the checksum can
        // advance by a whole byte per lookup.
        for (int i = 0; i < 256; ++i) {
            uint8_t c = static_cast<uint8_t>(i);
            for (int b = 0; b < 8; ++b)
                c = static_cast<uint8_t>((c & 0x80) ? (c << 1) ^ 0x1D : (c << 1));
            crc[i] = c;
        }
    }
};

// The static local is built on the first call, and C++ guarantees that this happens once even if
// threads race for it.
const Tables &tables()
{
    static const Tables t;
    return t;
}

struct State
{
    int frequency = 0;
    int blocks = 0;
    int channelMode = 0;
    int allocation = 0;
    int subbands = 0;
    int bitpool = 0;
    int64_t v[2][160] = {};  // synthesis history, 20 * subbands per channel
};
State gState;

class BitReader
{
public:
    BitReader(const unsigned char *data, int bytes) : mData(data), mBits(bytes * 8) {}
    // Takes the next n bits, most significant first. Past the end of the data the missing bits
    // read as 0 while the position still advances, so memory beyond the frame is not touched.
    unsigned read(int n)
    {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            v <<= 1;
            if (mPos < mBits)
                v |= (mData[mPos >> 3] >> (7 - (mPos & 7))) & 1;
            ++mPos;
        }
        return v;
    }
    int position() const { return mPos; }

private:
    const unsigned char *mData;
    int mBits;
    int mPos = 0;
};

// Shares out the bitpool by lowering a threshold, bitslice, until the subbands above it use up the
// pool. Example for one channel with needs 3, 1, 0, 0 and a bitpool of 4: the loop stops at
// bitslice 0 with 3 bits counted, the first subband gets 3 - 0 = 3 bits, and the bit left over
// raises it to 4. The encoder runs the same steps, so any change here misreads the samples.
void allocateBits(int scale[2][8], int bits[2][8], int channels, int subbands, int bitpool,
                  int allocation, int frequency, bool together)
{
    const int *offset = subbands == 4 ? kOffset4[frequency] : kOffset8[frequency];
    int bitneed[2][8];
    for (int ch = 0; ch < channels; ++ch) {
        for (int sb = 0; sb < subbands; ++sb) {
            if (allocation == 1) {
                bitneed[ch][sb] = scale[ch][sb];
            } else if (scale[ch][sb] == 0) {
                bitneed[ch][sb] = -5;
            } else {
                // A positive value is halved and a negative one kept: scale 9 with offset 2 gives
                // 7 / 2 = 3, scale 1 with offset 2 gives -1.
                const int loudness = scale[ch][sb] - offset[sb];
                bitneed[ch][sb] = loudness > 0 ? loudness / 2 : loudness;
            }
        }
    }
    // Mono and dual channel share out the bitpool per channel; stereo over both together.
    const int groups = together ? 1 : channels;
    const int perGroup = together ? channels : 1;
    for (int g = 0; g < groups; ++g) {
        const int first = g;
        const int last = g + perGroup;
        int maxNeed = 0;
        for (int ch = first; ch < last; ++ch)
            for (int sb = 0; sb < subbands; ++sb)
                if (bitneed[ch][sb] > maxNeed)
                    maxNeed = bitneed[ch][sb];
        int bitcount = 0;
        int slicecount = 0;
        // One above the largest need, because the loop lowers it before its first count.
        int bitslice = maxNeed + 1;
        do {
            --bitslice;
            bitcount += slicecount;
            slicecount = 0;
            for (int ch = first; ch < last; ++ch)
                for (int sb = 0; sb < subbands; ++sb) {
                    // A subband costs 2 bits when the threshold first reaches it, as 1 bit is not
                    // a valid size, and 1 more for each further step until it holds 16.
                    if (bitneed[ch][sb] > bitslice + 1 && bitneed[ch][sb] < bitslice + 16)
                        ++slicecount;
                    else if (bitneed[ch][sb] == bitslice + 1)
                        slicecount += 2;
                }
        } while (bitcount + slicecount < bitpool);
        // An exact fit accepts the last slice too; otherwise that slice would overshoot the pool,
        // and its bits are handed out singly below.
        if (bitcount + slicecount == bitpool) {
            bitcount += slicecount;
            --bitslice;
        }
        for (int ch = first; ch < last; ++ch)
            for (int sb = 0; sb < subbands; ++sb) {
                if (bitneed[ch][sb] < bitslice + 2)
                    bits[ch][sb] = 0;
                else
                    bits[ch][sb] =
                        bitneed[ch][sb] - bitslice < 16 ? bitneed[ch][sb] - bitslice : 16;
            }
        // Left-over bits, in subband order (and channel order inside a subband).
        int ch = first;
        int sb = 0;
        // First pass: subbands that already have bits gain one, and those just under the threshold
        // start with 2 if that many are left.
        while (bitcount < bitpool && sb < subbands) {
            if (bits[ch][sb] >= 2 && bits[ch][sb] < 16) {
                ++bits[ch][sb];
                ++bitcount;
            } else if (bitneed[ch][sb] == bitslice + 1 && bitpool > bitcount + 1) {
                bits[ch][sb] = 2;
                bitcount += 2;
            }
            if (++ch == last) {
                ch = first;
                ++sb;
            }
        }
        ch = first;
        sb = 0;
        // Second pass: what still remains goes out one bit at a time from the lowest subband, up
        // to the limit of 16.
        while (bitcount < bitpool && sb < subbands) {
            if (bits[ch][sb] < 16) {
                ++bits[ch][sb];
                ++bitcount;
            }
            if (++ch == last) {
                ch = first;
                ++sb;
            }
        }
    }
}

int16_t saturate(int64_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// One block of one channel through the synthesis bank; samples in Q15.
void synthesise(int64_t *v, const int64_t *sample, int m, int16_t *out, int stride)
{
    const Tables &t = tables();
    const int64_t *window = m == 4 ? t.window4 : t.window8;
    // Makes room for 2 * m new values at the front and drops the oldest 2 * m of the 20 * m kept.
    // The regions overlap, hence memmove.
    std::memmove(v + 2 * m, v, sizeof(int64_t) * static_cast<size_t>(18 * m));
    for (int k = 0; k < 2 * m; ++k) {
        int64_t acc = 0;
        for (int i = 0; i < m; ++i)
            acc += (m == 4 ? t.cos4[k][i] : t.cos8[k][i]) * sample[i];
        v[k] = acc >> kCoefShift;  // Q15
    }
    // Each output sample sums ten windowed history values, two from each of five stretches of 4 *
    // m. The highest index is 16m + 3m + m - 1 = 20m - 1, the last one in use.
    for (int j = 0; j < m; ++j) {
        int64_t acc = 0;
        for (int i = 0; i < 5; ++i) {
            acc += v[i * 4 * m + j] * window[i * 2 * m + j];
            acc += v[i * 4 * m + 3 * m + j] * window[i * 2 * m + m + j];
        }
        // Q20 window times Q15 history gives Q35; adding half a unit before the shift rounds to
        // nearest.
        const int shift = kCoefShift + 15;
        out[j * stride] = saturate((acc + (int64_t(1) << (shift - 1))) >> shift);
    }
}

}  // namespace

void SbcDecoderReset()
{
    gState = State{};
}

// On entry outputSize holds the room in output in bytes, on success the bytes written, and the
// return value is the number of frame bytes used. Failures are negative: -1 too few bytes, -2 too
// little room (outputSize then tells the need), -3 wrong first byte, -4 CRC mismatch, -5 bitpool
// too large. They all return before the first synthesise call, so a refused frame leaves the
// filter history as it was.
int SbcDecoder(const unsigned char *frame, int length, unsigned char *output, int *outputSize)
{
    static const int kBlocks[4] = {4, 8, 12, 16};
    if (length < 1 || frame[0] != 0x9C) {
        *outputSize = 0;
        return -3;
    }
    if (length < 4)
        return -1;
    // Example: 0x31 means frequency code 0, 16 blocks, mode 0 (mono), allocation 0 (loudness) and
    // 8 subbands.
    const int frequency = (frame[1] >> 6) & 3;
    const int blocks = kBlocks[(frame[1] >> 4) & 3];
    const int mode = (frame[1] >> 2) & 3;
    const int allocation = (frame[1] >> 1) & 1;
    const int subbands = (frame[1] & 1) ? 8 : 4;
    const int bitpool = frame[2];
    const int channels = mode == 0 ? 1 : 2;
    gState.frequency = frequency;
    gState.blocks = blocks;
    gState.channelMode = mode;
    gState.allocation = allocation;
    gState.subbands = subbands;
    gState.bitpool = bitpool;
    // More bits than the subbands can hold would never finish the allocation.
    if (bitpool > (mode == 0 || mode == 1 ? 16 : 32) * subbands)
        return -5;

    // Four header bytes, 4 bits per scale factor, then the samples rounded up to whole bytes. Mode
    // 1 spends the bitpool on each channel, and mode 3 adds one join bit per subband: 8 subbands,
    // 16 blocks and bitpool 53 give 4 + 8 + 863 / 8 = 119 bytes.
    int frameLength = 0;
    switch (mode) {
    case 0: frameLength = 4 + subbands / 2 + (blocks * bitpool + 7) / 8; break;
    case 1: frameLength = 4 + subbands + (blocks * bitpool + 3) / 4; break;
    case 2: frameLength = 4 + subbands + (blocks * bitpool + 7) / 8; break;
    default: frameLength = 4 + subbands + (subbands + blocks * bitpool + 7) / 8; break;
    }
    if (length < frameLength)
        return -1;
    // Two bytes per sample: 16 blocks of 8 subbands in mono need 256 bytes.
    const int needed = 2 * blocks * subbands * channels;
    if (*outputSize < needed) {
        *outputSize = needed;
        return -2;
    }

    const Tables &t = tables();
    BitReader reader(frame + 4, length - 4);
    int join[8] = {0};
    int scale[2][8] = {{0}};
    // The CRC covers header bytes 1 and 2, the join bits and the scale factors, bit by bit.
    uint8_t crc = 0x0F;
    crc = t.crc[crc ^ frame[1]];
    crc = t.crc[crc ^ frame[2]];
    int crcBits = 0;
    unsigned pending = 0;
    const auto feed = [&](unsigned value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            pending = (pending << 1) | ((value >> i) & 1);
            if (++crcBits == 8) {
                crc = t.crc[crc ^ pending];
                pending = 0;
                crcBits = 0;
            }
        }
    };
    if (mode == 3) {
        for (int sb = 0; sb < subbands; ++sb) {
            const unsigned bit = reader.read(1);
            feed(bit, 1);
            // The last subband is never joined, but its bit is still read and fed to the CRC, as
            // it is part of the frame.
            join[sb] = sb < subbands - 1 ? static_cast<int>(bit) : 0;
        }
    }
    for (int ch = 0; ch < channels; ++ch)
        for (int sb = 0; sb < subbands; ++sb) {
            scale[ch][sb] = static_cast<int>(reader.read(4));
            feed(static_cast<unsigned>(scale[ch][sb]), 4);
        }
    // Bits remain here only for mode 3 with 4 subbands, where 4 join bits and 32 scale bits leave
    // 4 over.
    for (int i = 0; i < crcBits; ++i) {
        // The last partial byte goes through the polynomial one bit at a time.
        const bool top = ((crc >> 7) ^ (pending >> (crcBits - 1 - i))) & 1;
        crc = static_cast<uint8_t>(crc << 1);
        if (top)
            crc ^= 0x1D;
    }
    if (crc != frame[3]) {
        *outputSize = 0;
        return -4;
    }

    int bits[2][8] = {{0}};
    allocateBits(scale, bits, channels, subbands, bitpool, allocation, frequency, mode >= 2);

    // Samples are stored in the machine's own byte order, and output must be aligned for int16_t.
    int16_t *pcm = reinterpret_cast<int16_t *>(output);
    int64_t sample[2][8];
    for (int blk = 0; blk < blocks; ++blk) {
        for (int ch = 0; ch < channels; ++ch)
            for (int sb = 0; sb < subbands; ++sb) {
                const int b = bits[ch][sb];
                if (b == 0) {
                    sample[ch][sb] = 0;
                    continue;
                }
                // Maps the code to the middle of its step within plus or minus sf. With scale 3
                // and 2 bits, sf is 16 and codes 0, 1 and 2 become about -10.67, 0 and 10.67.
                const int64_t q = reader.read(b);
                const int64_t levels = (int64_t(1) << b) - 1;
                const int64_t sf = int64_t(1) << (scale[ch][sb] + 1 + 15);  // Q15
                sample[ch][sb] = ((2 * q + 1) * sf) / levels - sf;
            }
        // Joined subbands carry half the sum and half the difference of the channels, so adding
        // and subtracting restores left and right.
        if (mode == 3) {
            for (int sb = 0; sb < subbands; ++sb)
                if (join[sb]) {
                    const int64_t a = sample[0][sb];
                    const int64_t d = sample[1][sb];
                    sample[0][sb] = a + d;
                    sample[1][sb] = a - d;
                }
        }
        for (int ch = 0; ch < channels; ++ch)
            synthesise(gState.v[ch], sample[ch], subbands, pcm + blk * subbands * channels + ch,
                       channels);
    }
    *outputSize = needed;
    return (32 + reader.position() + 7) / 8;
}
