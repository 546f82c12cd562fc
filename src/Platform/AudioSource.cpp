/*
 * Chooses the audio backend from VOXMIRA_AUDIO: a "file:" prefix selects the WAV source, anything
 * else Qt Multimedia.
 */
#include "Platform/AudioSource.h"

#include "Platform/AudioSourceFile.h"

AudioSource *AudioSource::instance()
{
    return sharedInstance([]() -> AudioSource * {
        const QString choice = qEnvironmentVariable("VOXMIRA_AUDIO");
        if (choice.startsWith(QLatin1String("file:"))) {
            // Unset or non-numeric text reads as 0, giving 40 ms.
            const int chunkMs = qEnvironmentVariableIntValue("VOXMIRA_AUDIO_CHUNK_MS");
            return new FileAudioSource(choice.mid(5), chunkMs > 0 ? chunkMs : 40);
        }
        return createQtAudioSource();
    });
}
