#pragma once

#include <QtGlobal>

// Sanitizer and other instrumented builds run several times slower, so a
// wait for something to happen is allowed longer there. Only how long a
// test waits scales, never a bound on what it measures.
namespace TestTiming {

inline int factor()
{
    static const int f = qMax(1, qEnvironmentVariableIntValue("VOXMIRA_TEST_TIME_FACTOR"));
    return f;
}

// A timeout in milliseconds, scaled for the build under test.
inline int ms(int base)
{
    return base * factor();
}

}  // namespace TestTiming
