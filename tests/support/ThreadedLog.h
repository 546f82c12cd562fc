#pragma once

// QtTest's logger names the running test function and data row in every
// message it prints, reading state the test thread changes without a lock:
// a message logged from another thread (the device tick, a recorder) as a
// row ends can read freed memory and crash the test. Once armed, messages
// from any thread but the application's reach that logger on the
// application's thread, queued; the ones of the application's thread (and
// fatal ones) go straight on.
namespace ThreadedLog {

// Between QTest::qInit (which puts QtTest's handler in place; it replaces,
// never chains, an earlier one) and QTest::qRun.
void arm();
// After qRun: delivers what is still queued and puts QtTest's handler back.
void disarm();
// Delivers what other threads logged so far; for a test that ignores such a
// message (QTest::ignoreMessage), at the end of the test function (QtTest
// counts the ignored messages before cleanup() runs).
void flush();

}  // namespace ThreadedLog
