/*
 * Lets a caller's retry logic be exercised without a second program. Only open() is altered: it
 * counts every attempt and uses up the refusals, while the other overrides go straight to the
 * inner backend.
 */
#pragma once

#include "Platform/ClipboardBackend.h"

// Wraps another backend and refuses to open for the first busyAttempts tries,
// like a clipboard held by a slow program.
class BusyClipboardBackend : public ClipboardBackend
{
public:
    BusyClipboardBackend(ClipboardBackend *inner, int busyAttempts)
        : mInner(inner), mBusyLeft(busyAttempts)
    {
    }

    // Starts a new run: the attempt count returns to zero too.
    void setBusyAttempts(int attempts)
    {
        mBusyLeft = attempts;
        mOpenAttempts = 0;
    }
    int openAttempts() const { return mOpenAttempts; }

    // With two busy attempts, the first two calls fail without reaching the inner backend; the
    // third returns whatever its open() says.
    bool open() override
    {
        ++mOpenAttempts;
        if (mBusyLeft > 0) {
            --mBusyLeft;
            return false;
        }
        return mInner->open();
    }
    void close() override { mInner->close(); }
    QList<Entry> readAll() override { return mInner->readAll(); }
    // Forwarded so that the inner backend's own time limits apply; the base version ignores them.
    bool readAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries) override
    {
        return mInner->readAllWithin(answerBoundMs, boundMs, entries);
    }
    bool takeAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries) override
    {
        return mInner->takeAllWithin(answerBoundMs, boundMs, entries);
    }
    void empty() override { mInner->empty(); }
    void writeAll(const QList<Entry> &entries) override { mInner->writeAll(entries); }
    bool hasText() override { return mInner->hasText(); }
    QString text() override { return mInner->text(); }
    bool textWithin(int boundMs, QString *text) override
    {
        return mInner->textWithin(boundMs, text);
    }

private:
    // Not deleted here, so it must outlive the wrapper.
    ClipboardBackend *mInner;
    int mBusyLeft;
    int mOpenAttempts = 0;
};
