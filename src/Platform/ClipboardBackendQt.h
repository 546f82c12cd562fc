#pragma once

#include "Platform/ClipboardBackend.h"

// Qt's clipboard. Qt allows it on the GUI thread only, so calls from other
// threads are carried over there and wait for the answer.
class QtClipboardBackend : public ClipboardBackend
{
public:
    bool open() override;
    void close() override {}
    QList<Entry> readAll() override;
    bool readAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries) override;
    bool takeAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries) override;
    void empty() override;
    void writeAll(const QList<Entry> &entries) override;
    bool hasText() override;
    QString text() override;
    bool textWithin(int boundMs, QString *text) override;
    bool offersSelection() override;
    bool selectionWithin(int boundMs, quint32 since, QString *text, bool *fresh) override;
    void watchSelection() override;
};
