#pragma once

#include <QObject>

class ToolbarReadingView;

// The selection toolbar's reading button: whether a press asks for the
// selection to be read or stops the reading, what a change of reader does
// to a reading that plays, and what the end of a reading does to the
// toolbar. Shown while any reading plays, the toolbar takes that reading
// for its own. The reading itself is asked of the voice-input presenter
// (readingAsked).
class ToolbarReadingPresenter : public QObject
{
    Q_OBJECT
public:
    explicit ToolbarReadingPresenter(ToolbarReadingView *view, QObject *parent = nullptr);

    bool isReading() const;
    void onShown();
    void onReadingButton(int pronPerson);
    // The reader was chosen: a reading that plays starts again in its voice.
    void onReaderChosen(int pronPerson);
    // The toolbar is sent away: its reading, or one that plays, stops.
    void onSentAway();
    // The toolbar was hidden or closed, or text translation switched off:
    // what plays stops.
    void stopPlaying();

signals:
    void readingAsked(int pronPerson);

private:
    void enterReading();
    void onOver();
    void onFailed();

    ToolbarReadingView *mView;
};
