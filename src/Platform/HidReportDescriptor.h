#pragma once

#include <QByteArray>
#include <QVector>

// Bytes of the longest input or output report of the 0xFF00 collection of a
// report descriptor, plus the report-id byte; 0 without such a collection.
int hidVendorReportLength(const QByteArray &descriptor);

// What a report descriptor says about the reports a device sends.
struct HidReportLayout
{
    int vendorReportLength = 0;   // as hidVendorReportLength
    bool numbered = false;        // every report starts with its report id
    QVector<int> vendorInputIds;  // report ids of the 0xFF00 collection's inputs
};
HidReportLayout hidReportLayout(const QByteArray &descriptor);
