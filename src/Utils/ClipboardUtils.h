#pragma once

#include "Platform/ClipboardBackend.h"
#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

// Saves and restores the clipboard on a thread of its own, so the retries
// against a clipboard held by another program never block the GUI thread.
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(QObject *parent = nullptr) : QObject(parent) {}

    bool isCached() const { return mCached; }
    QList<ClipboardBackend::Entry> cachedEntries() const { return mEntries; }

signals:
    void signalCacheClipboardResult(bool saved);
    void signalClipboardTextResult(int request, bool answered, const QString &text);
    void signalSelectionTextResult(int request, bool offered, const QString &text, bool fresh);

public slots:
    void cacheClipboard();
    void revertClipboard();
    void setClipboardText(const QString &text);
    void readClipboardText(int request, QDeadlineTimer deadline);
    void readSelectionText(int request, QDeadlineTimer deadline, quint32 since);
    void startSelectionWatch();

private:
    QList<ClipboardBackend::Entry> mEntries;
    bool mCached = false;
};

class ClipboardUtils : public QObject, public SingleInstance<ClipboardUtils>
{
    Q_OBJECT
public:
    static ClipboardUtils *getInstance();

    // True when the clipboard holds no text beyond white space.
    bool isNULL();
    bool hasTextFormat();
    // Reads the clipboard's plain text on the worker within boundMs, so the
    // caller never waits on the program that holds it; the answer comes as
    // signalClipboardTextResult with the number returned here (answered
    // false: the owner did not hand the text over in time).
    int requestClipboardText(int boundMs);
    // Reads the user's last selection where the system offers it without a
    // copy (ClipboardBackend::selectionWithin) on the worker within boundMs;
    // the answer comes as signalSelectionTextResult with the number returned.
    // fresh: the selection was made at or after the server time since.
    int requestSelectionText(int boundMs, quint32 since);
    // Selections are told new from old from now on.
    void watchSelection();

    // Tries and pauses against a busy clipboard.
    static constexpr int kCacheOpenTries = 35;
    static constexpr int kRevertOpenTries = 100;
    static constexpr int kTextTestOpenTries = 100;
    static constexpr int kRetryPauseMs = 5;
    // How long a save waits for another program to hand its content over:
    // for each answer (each piece of a format sent in parts too), and for
    // the whole content.
    static constexpr int kCacheAnswerBoundMs = 1500;
    static constexpr int kCacheReadBoundMs = 6000;

signals:
    void cacheClipboard();
    void signalCacheClipboardResult(bool saved);
    void revertClipboard();
    void setClipboardText(const QString &text);
    void readClipboardText(int request, QDeadlineTimer deadline);
    void signalClipboardTextResult(int request, bool answered, const QString &text);
    void readSelectionText(int request, QDeadlineTimer deadline, quint32 since);
    void signalSelectionTextResult(int request, bool offered, const QString &text, bool fresh);
    void startSelectionWatch();

private:
    friend class TestClipboardUtils;
    friend class TestClipboardX11;

    ClipboardUtils();
    // For tests: the worker lives on the worker thread.
    Worker *worker() const { return mWorker; }
    void onWorkerCacheResult(bool saved);

    QThread mThread;
    Worker *mWorker;
    int mLastTextRequest = 0;
};

QByteArray stringToUtf8(const QString &text);
QString utf8ToString(const QByteArray &bytes);
