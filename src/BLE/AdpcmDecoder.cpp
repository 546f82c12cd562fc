/*
 * Converts between 16-bit samples and 4-bit IMA ADPCM codes, two to a byte with the low nibble
 * first. The decoders and the encoder pass each code through step(), which moves a predictor and a
 * step-table index, so encoder and decoder states stay alike. The block form reads its starting
 * state from a header; the stream forms update the caller's state, so their calls must follow
 * stream order.
 */
#include "BLE/AudioDecoders.h"

namespace {

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Codes of magnitude 0 to 3 lower the step index by one and larger ones raise it by up to 8; the
// sign bit has no effect, so both halves match.
const int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// One code applied to the state; the low limit differs between the block and stream forms.
int step(int code, int *predictor, int *index, int low)
{
    // The index is used before it is clamped, so it must come in as 0 to 88.
    const int s = kStepTable[*index];
    // At index 0 the step is 7, so code 7 gives 0 + 7 + 3 + 1 = 11.
    int diff = s >> 3;
    if (code & 4)
        diff += s;
    if (code & 2)
        diff += s >> 1;
    if (code & 1)
        diff += s >> 2;
    *predictor = clamp((code & 8) ? *predictor - diff : *predictor + diff, low, 32767);
    *index = clamp(*index + kIndexTable[code & 15], 0, 88);
    return *predictor;
}

}  // namespace

void AdpcmDecoder(const unsigned char *block, short *samples, int count)
{
    int predictor = static_cast<short>(block[0] | (block[1] << 8));
    // The header byte can hold up to 255, beyond the table.
    int index = clamp(block[2], 0, 88);
    const unsigned char *codes = block + 3;
    for (int i = 0; i < count; ++i) {
        const int code = (i & 1) ? (codes[i >> 1] >> 4) : (codes[i >> 1] & 0x0F);
        samples[i] = static_cast<short>(step(code, &predictor, &index, -32767));
    }
}

void AdpcmDecodeStream(const unsigned char *in, int count, short *samples, int *predictor,
                       int *index)
{
    for (int i = 0; i < count; ++i) {
        const int code = (i & 1) ? (in[i >> 1] >> 4) : (in[i >> 1] & 0x0F);
        samples[i] = static_cast<short>(step(code, predictor, index, -32768));
    }
}

void AdpcmEncodeStream(const short *samples, int count, unsigned char *out, int *predictor,
                       int *index)
{
    for (int i = 0; i < count; ++i) {
        const int s = kStepTable[*index];
        int diff = samples[i] - *predictor;
        int code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        // With step 7 and a difference of 10, bit 4 leaves 3 and bit 2 leaves 0, giving code 6.
        if (diff >= s) {
            code |= 4;
            diff -= s;
        }
        if (diff >= (s >> 1)) {
            code |= 2;
            diff -= s >> 1;
        }
        if (diff >= (s >> 2))
            code |= 1;
        // Stepping by the code, not the true sample, keeps the predictor equal to the decoder's.
        step(code, predictor, index, -32768);
        if (i & 1)
            out[i >> 1] = static_cast<unsigned char>(out[i >> 1] | (code << 4));
        else
            out[i >> 1] = static_cast<unsigned char>(code);
    }
}
