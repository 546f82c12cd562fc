#pragma once

#include "Platform/ClipboardBackend.h"
#include "Platform/InputSynth.h"

#include <QAtomicInt>
#include <QList>
#include <QMutex>
#include <QString>

// A desktop for the selection copy: an in-memory clipboard (safe from the
// clipboard worker's thread) and, behind the typed keys, an application
// whose selection Ctrl+C puts on that clipboard. Keys also reach next.
class FakeClipboardDesk : public ClipboardBackend, public InputSynth
{
public:
    explicit FakeClipboardDesk(InputSynth *next = nullptr) : mNext(next) {}

    // What the user had on the clipboard: plain text and a private format.
    static QList<Entry> userContent();

    void setContent(const QList<Entry> &entries);
    QList<Entry> content() const;
    bool holdsUserContent() const;

    // The application's selection; copyDelayMs > 0: it answers the copy
    // key that much later (from the GUI thread's event loop).
    QString selection;
    int copyDelayMs = 0;
    // Whether the system offers selections without a copy (X11's PRIMARY),
    // whether the application offers its own so, and the display server's
    // time it was made at: a read since a later press finds it stale.
    bool systemSelection = false;
    bool selectionOffered = false;
    quint32 selectionTime = 0;
    // A new selection while the desk is being read.
    void select(const QString &text, quint32 time)
    {
        QMutexLocker locker(&mMutex);
        selection = text;
        selectionTime = time;
    }
    int selectionReads() const { return mSelectionReads.loadAcquire(); }
    int copies() const { return mCopies.loadAcquire(); }

    // The next opens fail (another program holds the clipboard).
    void setBusyOpens(int count) { mBusyOpens.storeRelease(count); }
    // The next save (readAll) takes this long, on the worker's thread.
    void setSlowSaveMs(int ms) { mSlowSaveMs.storeRelease(ms); }
    int saves() const { return mSaves.loadAcquire(); }
    int opens() const { return mOpens.loadAcquire(); }

    // ClipboardBackend
    bool open() override;
    void close() override {}
    QList<Entry> readAll() override;
    void empty() override;
    void writeAll(const QList<Entry> &entries) override;
    bool hasText() override;
    QString text() override;
    bool offersSelection() override { return systemSelection; }
    bool selectionWithin(int boundMs, quint32 since, QString *text, bool *fresh) override;

    // InputSynth
    void keyEvent(int virtualKey, bool up) override;
    int sendUnicode(ushort unit) override;

private:
    void copySelection();

    InputSynth *mNext;
    mutable QMutex mMutex;
    QList<Entry> mEntries;
    QAtomicInt mBusyOpens = 0;
    QAtomicInt mSlowSaveMs = 0;
    QAtomicInt mSaves = 0;
    QAtomicInt mOpens = 0;
    QAtomicInt mCopies = 0;
    QAtomicInt mSelectionReads = 0;
    bool mControlDown = false;
};
