#pragma once

class AudioSource;

class RecorderFixture
{
public:
    // Gives the shared recorder a source of the test's own: its capture on
    // the old source is let go (on the recording thread, waited for), and the
    // chunks that capture already sent are delivered before this returns, so
    // none of them reaches the next recognition. nullptr: the platform's source.
    static void useSource(AudioSource *source);
};
