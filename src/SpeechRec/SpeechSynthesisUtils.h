#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

class MediaPlayer;
class SpeechPlayQueue;

// Fetches speech from Baidu's text-to-speech service on a thread of its own
// (a fresh OAuth token per request) and hands each MP3 reply back.
class SpeechSynthesisWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int PieceLength = 512;

    // The text as it is sent: blanks for tabs and line breaks, without
    // / \ * < > , and ?.
    static QString cleanText(const QString &text);
    // Consecutive pieces of at most PieceLength characters (one, maybe
    // empty, for a short text).
    static QStringList pieces(const QString &text);

    QString getAccessToken();
    QString parseAccessToken(const QByteArray &body);

public slots:
    void onSpeechSynthesis(const QString &text, int per, int spd, int pit, int vol);

signals:
    void signalResult(const QByteArray &data);
    // No piece of the text brought audio: every request failed or timed out.
    void signalError();
};

// Reads text aloud: emit speechSynthesis; replies play one after another
// through the media player, and speechSynthesisOver follows the last.
class SpeechSynthesisUtils : public QObject
{
    Q_OBJECT
public:
    SpeechSynthesisUtils();
    ~SpeechSynthesisUtils() override;

    // Stops playing, drops the queue and every reply until the next request.
    void stop();
    bool isPlaying() const;

    MediaPlayer *player() const;

signals:
    void speechSynthesis(const QString &text, int per, int spd, int pit, int vol);
    void speechSynthesisResult(const QByteArray &data);
    // The queue has played out, or a text brought nothing to play.
    void speechSynthesisOver();
    // A text brought nothing to play (followed by speechSynthesisOver).
    void speechSynthesisError();

public slots:
    void onSpeechSynthesisResult(const QByteArray &data);

private:
    QThread mThread;
    SpeechPlayQueue *mQueue;
};
