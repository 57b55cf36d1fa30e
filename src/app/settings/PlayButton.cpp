#include "app/settings/PlayButton.h"

#include "app/settings/VoiceSnippetPlayer.h"
#include "app/settings/detail/PaneText.h"

namespace mirelo {

PlayButton::PlayButton(std::optional<std::string> path, VoiceSnippetPlayer& player, QWidget* parent)
    : QToolButton(parent), path_(std::move(path)), player_(player) {
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &PlayButton::press);
    observer_ = player_.addObserver([this] { refresh(); });
    refresh();
}

PlayButton::~PlayButton() { player_.removeObserver(observer_); }

void PlayButton::setPath(std::optional<std::string> path) {
    path_ = std::move(path);
    refresh();
}

bool PlayButton::isPlayingClip() const { return path_ && player_.playingPath() == path_; }

void PlayButton::press() {
    if (!path_) return;
    if (isPlayingClip())
        player_.stop();
    else
        player_.play(*path_);
}

void PlayButton::refresh() {
    const bool playing = isPlayingClip();
    detail::setSymbol(*this, playing ? QStringLiteral("stop.circle.fill") : QStringLiteral("play.circle.fill"),
                      TextStyle::title2, path_ ? ColorRole::accent : ColorRole::tertiary);
    setEnabled(path_.has_value());
    setToolTip(!path_    ? QStringLiteral("No voice sample for this one")
               : playing ? QStringLiteral("Stop")
                         : QStringLiteral("Play a few seconds"));
}

}  // namespace mirelo
