#pragma once

// The one place the presenters' timers take their intervals from. The
// program runs them as written; a test may run every one of them faster by
// one factor, so it waits on what it expects instead of sitting out real
// seconds. Only intervals pass through here, never a measured bound.
namespace Intervals {

// The interval to use for a nominal one, in milliseconds: the nominal value
// times the scale, and at least 1 ms for a positive one (a 0 stays 0).
int ms(int nominal);

// The current scale: 1 in the program.
double scale();

// For tests: runs every interval asked for from now on at this scale (for
// example 0.1 for ten times faster). Timers already running keep theirs.
void setScaleForTest(double scale);

}  // namespace Intervals
