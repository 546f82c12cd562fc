#pragma once

#include "Utils/Intervals.h"

// Runs the program's timer intervals at a scale for as long as it lives
// (set it before the object under test starts its timers).
class FastIntervals
{
public:
    explicit FastIntervals(double scale) { Intervals::setScaleForTest(scale); }
    ~FastIntervals() { Intervals::setScaleForTest(1.0); }
    FastIntervals(const FastIntervals &) = delete;
    FastIntervals &operator=(const FastIntervals &) = delete;
};
