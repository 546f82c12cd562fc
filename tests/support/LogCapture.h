#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the messages logged while it lives (any thread), for tests that
// check log lines. Restores the previous handler when destroyed.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    void clear();

private:
    QtMessageHandler mPrevious;
};
