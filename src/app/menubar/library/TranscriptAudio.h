#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// The note viewer's player model: one audio player for one file, with what its scrubber shows
// (playing, duration, position, a failure text). States: nothing loaded (duration 0, no
// player); load failed (failure set, no player); loaded and paused; playing (a ticker copies
// the player's position into `time` every tick). Reaching the end returns to loaded and
// paused at 0. Emits changed() whenever a shown value changes. Main thread only; the player's
// finish comes from its own thread and is carried over to the main thread.
class TranscriptAudio : public QObject, public platform::avfoundation::AVAudioPlayerDelegate {
    Q_OBJECT

public:
    static constexpr const char* failureText = "This recording could not be opened.";

    explicit TranscriptAudio(QObject* parent = nullptr,
                             std::chrono::milliseconds tickInterval = std::chrono::milliseconds(50));
    ~TranscriptAudio() override;

    bool playing() const { return playing_; }
    double duration() const { return duration_; }
    double time() const { return time_; }
    const std::optional<QString>& failure() const { return failure_; }
    platform::avfoundation::AVAudioPlayer* player() const { return player_.get(); }
    bool ticking() const { return ticker_ != nullptr; }

    // Stops what plays, then opens the file: a failure shows failureText and leaves no player.
    void load(const platform::foundation::Url& url);
    // Nothing without a player. When the sound server does not take the stream the model stays
    // paused rather than claiming to play.
    void play();
    void pause();
    // Ends playback and drops the player: playing false, time and duration 0.
    void stop();
    // Without a player nothing; else the position limited to 0 ... duration, in the player and
    // in `time`.
    void seek(double seconds);

    void audioPlayerDidFinishPlaying(platform::avfoundation::AVAudioPlayer& player, bool successfully) override;

signals:
    void changed();

private:
    void dropTicker();
    void tick();

    bool playing_ = false;
    double duration_ = 0;
    double time_ = 0;
    std::optional<QString> failure_;
    std::unique_ptr<platform::avfoundation::AVAudioPlayer> player_;
    std::unique_ptr<QTimer> ticker_;
    std::chrono::milliseconds tickInterval_;
    // Counts the players made; a finish is acted on only for the one still loaded.
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace mirelo
