/*
 * Walks a HID report descriptor once to learn how reports of the vendor collections (usage page
 * 0xFF00) are laid out. Global items update a running state, and main items use that state to
 * follow collection nesting and add up bits per report id. The largest sum becomes the report
 * length. With no vendor collection the length is left as constructed, though numbered may still
 * be set.
 */
#include "Platform/HidReportDescriptor.h"

#include <QHash>
#include <QVector>

#include <cstdint>

int hidVendorReportLength(const QByteArray &descriptor)
{
    return hidReportLayout(descriptor).vendorReportLength;
}

HidReportLayout hidReportLayout(const QByteArray &descriptor)
{
    HidReportLayout layout;
    // Walk the short items, tracking the global state the report sizes need.
    struct Globals
    {
        uint32_t usagePage = 0, reportSize = 0, reportCount = 0, reportId = 0;
    };
    Globals g;
    QVector<Globals> stack;
    int depth = 0;
    bool inVendor = false;
    int vendorDepth = 0;
    bool found = false;
    // Kept apart because an input and an output report may share an id, and their sizes must not
    // be added together.
    QHash<uint32_t, uint32_t> inputBits, outputBits;
    const auto *p = reinterpret_cast<const uint8_t *>(descriptor.constData());
    const int n = descriptor.size();
    for (int i = 0; i < n;) {
        const uint8_t prefix = p[i];
        if (prefix == 0xFE) {  // long item: size in the next byte
            if (i + 1 >= n)
                break;
            // Skips prefix, size byte, tag byte and data: a size byte of 5 moves on by 8.
            i += 3 + p[i + 1];
            continue;
        }
        int size = prefix & 3;
        if (size == 3)
            size = 4;
        // A truncated item ends the walk; what was gathered before it still counts.
        if (i + 1 + size > n)
            break;
        // Data is little-endian: the bytes 06 00 FF are a global item with tag 0 and value 0xFF00.
        uint32_t value = 0;
        for (int b = 0; b < size; ++b)
            value |= static_cast<uint32_t>(p[i + 1 + b]) << (8 * b);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        i += 1 + size;
        if (type == 1) {  // global
            switch (tag) {
            case 0: g.usagePage = value; break;
            case 7: g.reportSize = value; break;
            case 8:
                g.reportId = value;
                // Set outside vendor collections too, since report ids apply to the whole device.
                layout.numbered = true;
                break;
            case 9: g.reportCount = value; break;
            case 10: stack.append(g); break;
            case 11:
                if (!stack.isEmpty())
                    g = stack.takeLast();
                break;
            default: break;
            }
        } else if (type == 0) {  // main
            switch (tag) {
            case 10:  // collection
                if (!inVendor && g.usagePage == 0xFF00) {
                    inVendor = true;
                    found = true;
                    vendorDepth = depth;
                }
                ++depth;
                break;
            case 12:  // end collection
                --depth;
                // Opened at depth 0, a vendor collection survives a nested one closing (2 to 1)
                // and ends when depth returns to 0.
                if (inVendor && depth == vendorDepth)
                    inVendor = false;
                break;
            case 8:
                if (inVendor) {
                    // One report may be built from several items, hence the sum.
                    inputBits[g.reportId] += g.reportSize * g.reportCount;
                    if (!layout.vendorInputIds.contains(int(g.reportId)))
                        layout.vendorInputIds.append(int(g.reportId));
                }
                break;
            case 9:
                if (inVendor)
                    outputBits[g.reportId] += g.reportSize * g.reportCount;
                break;
            default: break;
            }
        }
    }
    if (!found)
        return layout;
    uint32_t longest = 0;
    for (uint32_t bits : inputBits)
        longest = qMax(longest, bits);
    for (uint32_t bits : outputBits)
        longest = qMax(longest, bits);
    // Rounds up to whole bytes and adds one for the id, numbered or not: 256 bits give 33, 12 bits
    // give 3.
    layout.vendorReportLength = static_cast<int>((longest + 7) / 8) + 1;
    return layout;
}
