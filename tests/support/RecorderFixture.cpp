/*
 * Moves the shared recorder to another audio source in a fixed order: release, wait for the
 * recording thread, deliver what it posted, then install the new source.
 */
#include "RecorderFixture.h"

#include "Platform/AudioSource.h"
#include "Recorder/RecordManager.h"

#include <QCoreApplication>
#include <QMetaObject>

void RecorderFixture::useSource(AudioSource *source)
{
    RecordManager *recorder = RecordManager::getInstance();
    recorder->releaseRecorder();
    // An empty blocking call on an object of the recording thread returns only once that thread
    // has reached it in its event queue, so calling useSource from that thread itself would
    // deadlock.
    QObject *onThread = new QObject;
    onThread->moveToThread(recorder->recordThread());
    QMetaObject::invokeMethod(
        onThread, [] {}, Qt::BlockingQueuedConnection);
    onThread->deleteLater();
    QCoreApplication::sendPostedEvents(recorder, QEvent::MetaCall);
    AudioSource::setInstanceForTest(source);
}
