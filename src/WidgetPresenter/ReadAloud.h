#pragma once

#include <QObject>
#include <QString>

class ZevazoVivTTS;

// Who is reading aloud: the one record of the readings the windows started,
// kept beside the speech player they share (one record a player, so a new
// player starts with nobody reading). The windows' presenters ask it and
// tell it; every window hears the end of any reading, and its presenter
// decides what that end means for it. GUI thread only.
class ReadAloud : public QObject
{
    Q_OBJECT
public:
    enum Reader { Toolbar, Bubble, CaretBox, FixedBox };
    enum Change { Unchanged, Started, Stopped };

    // The record of the speech player in use, made on first use.
    static ReadAloud *current();

    // The player plays, whoever asked for it.
    bool isPlaying() const;
    // The reader's reading runs: it started one, or took one over that
    // played, and has not taken its end yet.
    bool reads(Reader reader) const { return (mReading & bit(reader)) != 0; }
    void setReads(Reader reader, bool on);

    // A read-aloud button: pressed while its reader reads, the reading stops
    // (with audio still on its way); otherwise whatever plays stops and the
    // text, when there is one, is read in the language.
    Change toggle(Reader reader, const QString &text, const QString &language);
    // Reads the text in the language for whoever asked; marks nobody.
    void play(const QString &text, const QString &language);
    // Nothing will play: whoever waits for a reading hears it failed.
    void fail();
    // Stops what plays.
    void stopPlaying();
    // Stops, and drops audio still on its way.
    void stop();

signals:
    // The player played out or was stopped, whoever's reading it was.
    void over();
    // A request brought nothing to play.
    void failed();

private:
    explicit ReadAloud(ZevazoVivTTS *player);
    static int bit(Reader reader) { return 1 << reader; }

    ZevazoVivTTS *const mPlayer;
    int mReading = 0;
};
