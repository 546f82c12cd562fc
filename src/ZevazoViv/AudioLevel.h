#pragma once

#include <QByteArray>

// The level of a chunk of signed 16-bit little-endian samples: the mean
// magnitude, halved (integer divisions; an odd last byte is no sample).
// The engines report level / 120 as their volume.
int pcmLevel(const QByteArray &data);
