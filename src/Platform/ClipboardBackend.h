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
    // readAll without holding the GUI thread on an owner that is slow to
    // answer: answerBoundMs for each answer, boundMs for all of them. False
    // when not every format came whole in time.
    virtual bool readAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries)
    {
        Q_UNUSED(answerBoundMs)
        Q_UNUSED(boundMs)
        *entries = readAll();
        return true;
    }
    // readAllWithin, then the clipboard emptied, at one go: false when not
    // every format came whole in time or another copy was made meanwhile,
    // and the clipboard (the new copy too) is then left as it is.
    virtual bool takeAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries)
    {
        if (!readAllWithin(answerBoundMs, boundMs, entries))
            return false;
        empty();
        return true;
    }
    virtual void empty() = 0;
    // Replaces the content by these formats, in order.
    virtual void writeAll(const QList<Entry> &entries) = 0;
    virtual bool hasText() = 0;
    virtual QString text() = 0;
    // The plain text (empty when there is none) the same way, within
    // boundMs; false when the owner did not hand it over in time.
    virtual bool textWithin(int boundMs, QString *text)
    {
        Q_UNUSED(boundMs)
        *text = hasText() ? this->text() : QString();
        return true;
    }

    // Whether the system offers what the user selected last without a copy
    // (X11's PRIMARY selection).
    virtual bool offersSelection() { return false; }
    // That selection; needs no open. *fresh: it was made at or after the
    // display server's time since (0: at any time since the watch began);
    // a stale one's text may be left unread. False when no selection is
    // offered in boundMs, and always where there is no such selection.
    virtual bool selectionWithin(int boundMs, quint32 since, QString *text, bool *fresh)
    {
        Q_UNUSED(boundMs)
        Q_UNUSED(since)
        text->clear();
        *fresh = false;
        return false;
    }
    // From now on selections are told new from old.
    virtual void watchSelection() {}

    // Qt's clipboard unless a test put another in place (ownership stays
    // with the caller, nullptr restores the default).
    static ClipboardBackend *instance();
};
