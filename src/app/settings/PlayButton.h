#pragma once

#include <QToolButton>

#include <optional>
#include <string>

namespace mirelo {

class VoiceSnippetPlayer;

// The clip button of a voice: play, or stop while its own clip plays; disabled without a clip.
// It follows the player's `playingPath`, so starting a clip elsewhere turns it back to play.
class PlayButton : public QToolButton {
    Q_OBJECT

public:
    PlayButton(std::optional<std::string> path, VoiceSnippetPlayer& player, QWidget* parent = nullptr);
    ~PlayButton() override;

    const std::optional<std::string>& path() const { return path_; }
    void setPath(std::optional<std::string> path);
    // The button's clip is the one playing.
    bool isPlayingClip() const;

private:
    void press();
    void refresh();

    std::optional<std::string> path_;
    VoiceSnippetPlayer& player_;
    int observer_ = 0;
};

}  // namespace mirelo
