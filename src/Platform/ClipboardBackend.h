#pragma once

#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The system clipboard as an object that must be opened before use and
// closed afterwards, since another program may hold it. Formats are named
// by MIME type.
class ClipboardBackend : public SingleInstance<ClipboardBackend>
{
public:
    struct Entry
    {
        QString format;
        QByteArray data;
        quint32 size = 0;
    };

    virtual ~ClipboardBackend() = default;

    // False while another program holds the clipboard.
    virtual bool open() = 0;
    virtual void close() = 0;

    // The calls below need the clipboard open.
    virtual QList<Entry> readAll() = 0;
    virtual void empty() = 0;
    // Replaces the content by these formats, in order.
    virtual void writeAll(const QList<Entry> &entries) = 0;
    virtual bool hasText() = 0;
    virtual QString text() = 0;

    // Qt's clipboard unless a test put another in place (ownership stays
    // with the caller, nullptr restores the default).
    static ClipboardBackend *instance();
};

// Qt's clipboard. Qt allows it on the GUI thread only, so calls from other
// threads are carried over there and wait for the answer.
class QtClipboardBackend : public ClipboardBackend
{
public:
    bool open() override;
    void close() override {}
    QList<Entry> readAll() override;
    void empty() override;
    void writeAll(const QList<Entry> &entries) override;
    bool hasText() override;
    QString text() override;
};

// Another backend that refuses to open for the first busyAttempts tries,
// like a clipboard held by a slow program.
class BusyClipboardBackend : public ClipboardBackend
{
public:
    BusyClipboardBackend(ClipboardBackend *inner, int busyAttempts)
        : mInner(inner), mBusyLeft(busyAttempts) {}

    void setBusyAttempts(int attempts) { mBusyLeft = attempts; mOpenAttempts = 0; }
    int openAttempts() const { return mOpenAttempts; }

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
    void empty() override { mInner->empty(); }
    void writeAll(const QList<Entry> &entries) override { mInner->writeAll(entries); }
    bool hasText() override { return mInner->hasText(); }
    QString text() override { return mInner->text(); }

private:
    ClipboardBackend *mInner;
    int mBusyLeft;
    int mOpenAttempts = 0;
};
