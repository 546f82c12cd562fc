#pragma once

#include <QByteArray>

// Bytes of the longest input or output report of the 0xFF00 collection of a
// report descriptor, plus the report-id byte; 0 without such a collection.
int hidVendorReportLength(const QByteArray &descriptor);
