#pragma once

#include <memory>

#include "platform/avfoundation/AVAudioPlayerDelegate.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

// Plays one audio file on the sound server's default output: any file AVAudioFile reads,
// decoded as it plays (a short buffer ahead of the listener, so an hour-long recording costs no
// more memory than a clip), played through a PulseAudio playback stream (also on PipeWire).
// Duration and positions are exact, in seconds; pausing corks the stream; reaching the end
// stops, rewinds to 0 and tells the delegate. Without a sound server the file still opens
// (duration, seeking) but play() fails. Main thread only, apart from the delegate's callback.
class AVAudioPlayer {
public:
    // Throws AVFoundationError (fileNotFound, fileFormatNotRecognized) for a file that does not
    // decode.
    explicit AVAudioPlayer(const foundation::Url& contentsOf);
    // Ends playback; no delegate call runs during or after destruction.
    ~AVAudioPlayer();
    AVAudioPlayer(const AVAudioPlayer&) = delete;
    AVAudioPlayer& operator=(const AVAudioPlayer&) = delete;

    // Not owned; must outlive the player or be cleared first. The delegate is called on the
    // player's output thread and must not call back into the player from there (hop first).
    void setDelegate(AVAudioPlayerDelegate* delegate);
    AVAudioPlayerDelegate* delegate() const;

    // Connects to the sound server ahead of play(); false when it cannot.
    bool prepareToPlay();
    // Starts or resumes from currentTime(); false when no sound server takes the stream.
    // Played from the very end, the file finishes at once (rewound, the delegate told).
    bool play();
    void pause();
    // Stops playback; the position stays where it was (set currentTime to rewind).
    void stop();
    bool isPlaying() const;

    double duration() const;
    // While playing: the position being heard, never past the duration.
    double currentTime() const;
    // Clamped to 0 ... duration; while playing, playback goes on from there.
    void setCurrentTime(double seconds);

    const foundation::Url& url() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::avfoundation
