#include "Utils/Intervals.h"

#include <QtGlobal>

#include <atomic>
#include <cmath>

namespace {
// Read from the clipboard and device threads as well as the GUI thread.
std::atomic<double> gScale{1.0};
}  // namespace

namespace Intervals {

int ms(int nominal)
{
    const double scale = gScale.load(std::memory_order_relaxed);
    if (nominal <= 0 || scale == 1.0)
        return nominal;
    return qMax(1, int(std::lround(nominal * scale)));
}

double scale()
{
    return gScale.load(std::memory_order_relaxed);
}

void setScaleForTest(double scale)
{
    gScale.store(scale > 0 ? scale : 1.0, std::memory_order_relaxed);
}

}  // namespace Intervals
