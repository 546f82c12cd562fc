#pragma once

// Decoders of the sound a BLE mouse sends: IMA ADPCM blocks and SBC frames.

// Decodes count samples of one IMA ADPCM block (predictor, step index, 4-bit codes).
void AdpcmDecoder(const unsigned char *block, short *samples, int count);

// Decodes one SBC frame. *outputSize: capacity in bytes on entry, bytes written on return.
// Returns the frame bytes read, or -1 short input, -2 output too small (*outputSize = needed),
// -3 no syncword, -4 CRC mismatch, -5 a bitpool larger than the subbands carry.
int SbcDecoder(const unsigned char *frame, int length, unsigned char *output, int *outputSize);

// Clears the SBC synthesis history shared by every call.
void SbcDecoderReset();

// Stream forms of IMA ADPCM; the state passes in and out through predictor and index.
void AdpcmEncodeStream(const short *samples, int count, unsigned char *out, int *predictor,
                       int *index);
void AdpcmDecodeStream(const unsigned char *in, int count, short *samples, int *predictor,
                       int *index);
