#pragma once

#include "Sandbox.h"
#include "ThreadedLog.h"

#include <QStandardPaths>
#include <QtTest>

// A test that links Qt Widgets gets a QApplication, every other one a
// QGuiApplication.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using VoxmiraTestApplication = QApplication;
#else
#include <QGuiApplication>
using VoxmiraTestApplication = QGuiApplication;
#endif

// Like QTEST_MAIN, on a freshly laid out sandbox and with QStandardPaths'
// test mode on, so nothing reaches the real user folders even if a test
// forgets its sandbox; other threads log through ThreadedLog.
#define VOXMIRA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        Sandbox::prepare();                                                                        \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        VoxmiraTestApplication app(argc, argv);                                                    \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        QTest::qInit(&tc, argc, argv);                                                             \
        ThreadedLog::arm();                                                                        \
        const int failed = QTest::qRun();                                                          \
        ThreadedLog::disarm();                                                                     \
        QTest::qCleanup();                                                                         \
        return failed;                                                                             \
    }
