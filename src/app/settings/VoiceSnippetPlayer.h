#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Executor.h"

namespace platform::avfoundation {
class AVAudioPlayer;
}

namespace mirelo {

// The app's one player of voice clips (the few seconds kept of each remembered or suggested
// voice): at most one clip plays at a time, and starting one anywhere silences the one that
// was playing. `playingPath` names the clip that plays; every change of it, also from none to
// none, is announced to the observers, which the play buttons use to show play or stop.
//
// Main thread only. The end of a clip is reported on the audio output's thread; it only posts
// a task to the main thread, which clears `playingPath` when the clip that ended is still the
// current one (a clip stopped for another may report its end late).
class VoiceSnippetPlayer {
public:
    using Observer = std::function<void()>;
    using LogSink = std::function<void(const std::string&)>;

    // The app's player, made on first use (on the main thread) and kept for the process.
    static VoiceSnippetPlayer& shared();

    // `mainThread` runs the end-of-clip work on the main thread; `log` gets the line of a clip
    // that does not open.
    VoiceSnippetPlayer(platform::foundation::Executor mainThread, LogSink log);
    ~VoiceSnippetPlayer();
    VoiceSnippetPlayer(const VoiceSnippetPlayer&) = delete;
    VoiceSnippetPlayer& operator=(const VoiceSnippetPlayer&) = delete;

    const std::optional<std::string>& playingPath() const { return playingPath_; }

    // Stops what plays (the same clip too: it starts again from its beginning), then plays the
    // file once. A missing file plays nothing, silently; a file that does not open as audio
    // plays nothing and logs "voices: clip playback failed (<file name>): <error>".
    void play(const std::string& path);
    // Stops and lets go of the current clip; `playingPath` becomes none.
    void stop();

    // Observers are called after every change of `playingPath`, on the main thread.
    int addObserver(Observer observer);
    void removeObserver(int token);

private:
    struct Finish;

    void setPlayingPath(std::optional<std::string> path);
    void finished(std::uint64_t generation);

    platform::foundation::Executor mainThread_;
    LogSink log_;
    std::optional<std::string> playingPath_;
    // Declared before the player: the player (whose output thread reports to it) goes first.
    std::unique_ptr<Finish> finish_;
    std::unique_ptr<platform::avfoundation::AVAudioPlayer> player_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<VoiceSnippetPlayer*> alive_;
    std::map<int, Observer> observers_;
    int nextToken_ = 0;
};

}  // namespace mirelo
