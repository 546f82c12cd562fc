#pragma once

#include "SpeechRec/SpeechEngine.h"

#include <QNetworkProxy>
#include <QString>
#include <QStringList>

// A recognition engine for presenter tests that do not test an engine's
// protocol: it records the starts and stops, and the test plays the
// service's part with the helpers below, which emit at once.
// SpeechEngines::setForTest puts it in place before the presenters are built.
class FakeSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    using SpeechEngine::SpeechEngine;

    void start(const QString &language) override
    {
        calls << QStringLiteral("start ") + language;
        running = true;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        running = false;
    }
    void setProxy(bool enabled, const QNetworkProxy &chosen) override
    {
        proxyEnabled = enabled;
        proxy = chosen;
    }

    // One sentence: its running texts, then its final text.
    void say(const QStringList &running, const QString &final)
    {
        for (const QString &text : running)
            emit signalFlushResult(text);
        emit signalResult(final);
    }
    // The service's answer to stop(): the last final text, then the end.
    void finish(const QString &final)
    {
        emit signalResult(final);
        emit signalEnd();
    }

    QStringList calls;
    bool running = false;
    bool proxyEnabled = false;
    QNetworkProxy proxy;
};
