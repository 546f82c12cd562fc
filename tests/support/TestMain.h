#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

// Like QTEST_MAIN, with QStandardPaths' test mode on so nothing reaches the
// real user folders even if a test forgets its sandbox.
#define VOXMIRA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
