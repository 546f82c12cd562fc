/*
 * Drives the toolbar's look and pointer watch from two facts held by the shared ReadAloud object:
 * whether the toolbar's flag is set and whether audio plays. Neither is copied here, so the
 * handlers ask for them afresh. A showing, a press or a new reader can lead into enterReading; a
 * second press, a dismissal, the end or a failure can undo it. Audio is requested through
 * readingAsked.
 */
#include "WidgetPresenter/ToolbarReadingPresenter.h"

#include "WidgetPresenter/ReadAloud.h"
#include "WidgetPresenter/ToolbarReadingView.h"

#include <QDebug>

ToolbarReadingPresenter::ToolbarReadingPresenter(ToolbarReadingView *view, QObject *parent)
    : QObject(parent), mView(view)
{
    ReadAloud *reading = ReadAloud::current();
    reading->setReads(ReadAloud::Toolbar, false);
    connect(reading, &ReadAloud::over, this, &ToolbarReadingPresenter::onOver);
    connect(reading, &ReadAloud::failed, this, &ToolbarReadingPresenter::onFailed);
}

bool ToolbarReadingPresenter::isReading() const
{
    return ReadAloud::current()->reads(ReadAloud::Toolbar);
}

void ToolbarReadingPresenter::enterReading()
{
    mView->setReadingLook(true);
    mView->pausePointerWatch();
    // Set without waiting for audio: flag on with nothing playing is how onReadingButton
    // recognises a reading still awaited.
    ReadAloud::current()->setReads(ReadAloud::Toolbar, true);
}

void ToolbarReadingPresenter::onShown()
{
    if (ReadAloud::current()->isPlaying())
        enterReading();
}

void ToolbarReadingPresenter::onReadingButton(int pronPerson)
{
    ReadAloud *reading = ReadAloud::current();
    const bool reads = reading->reads(ReadAloud::Toolbar);
    const bool playing = reading->isPlaying();
    if (!reads && !playing) {
        emit readingAsked(pronPerson);
        enterReading();
    } else if (reads && playing) {
        reading->setReads(ReadAloud::Toolbar, false);
        mView->restartPointerWatch();
        reading->stop();
        mView->setReadingLook(false);
    }
    // Otherwise its reading was asked and plays no audio yet, or another's
    // plays: the press does nothing.
}

void ToolbarReadingPresenter::onReaderChosen(int pronPerson)
{
    ReadAloud *reading = ReadAloud::current();
    if (reading->isPlaying()) {
        // The old audio stops before the new request goes out; enterReading then sets the flag,
        // even if the stopped reading was not the toolbar's.
        reading->stop();
        emit readingAsked(pronPerson);
        qDebug().noquote().nospace() << "===mPronPerson: " << pronPerson;
        enterReading();
    } else {
        mView->resumePointerWatch();
    }
}

void ToolbarReadingPresenter::onSentAway()
{
    ReadAloud *reading = ReadAloud::current();
    // Either fact is enough to go on, so a reading asked for but still silent is ended too.
    if (!reading->reads(ReadAloud::Toolbar) && !reading->isPlaying())
        return;
    reading->setReads(ReadAloud::Toolbar, false);
    reading->stop();
    mView->setReadingLook(false);
}

void ToolbarReadingPresenter::stopPlaying()
{
    ReadAloud::current()->stopPlaying();
}

void ToolbarReadingPresenter::onOver()
{
    if (mView->isViewHidden())
        return;
    ReadAloud::current()->setReads(ReadAloud::Toolbar, false);
    mView->restartPointerWatch();
    mView->setReadingLook(false);
}

void ToolbarReadingPresenter::onFailed()
{
    // Unlike onOver, this also runs for a hidden toolbar, and it leaves the pointer watch alone.
    ReadAloud::current()->setReads(ReadAloud::Toolbar, false);
    mView->setReadingLook(false);
    mView->toHide();
}
