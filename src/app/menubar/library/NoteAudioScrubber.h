#pragma once

#include <QWidget>

#include <chrono>
#include <optional>

#include "app/menubar/library/TranscriptAudio.h"
#include "platform/foundation/Url.h"

class QLabel;
class QSlider;
class QToolButton;

namespace mirelo {

// The player under a note: a play/pause button (also Space), a position slider and the
// elapsed and remaining clocks, with the failure text under them when the file could not be
// opened. The file is loaded whenever the scrubber comes on screen (and when its url changes)
// and stopped when it goes away. The embedding view asks it to play from a second through
// seekTo(); the scrubber seeks there, plays and reports seekHandled(), the cue to clear the
// request. Main thread only.
class NoteAudioScrubber : public QWidget {
    Q_OBJECT

public:
    explicit NoteAudioScrubber(const platform::foundation::Url& url, QWidget* parent = nullptr,
                               std::chrono::milliseconds tickInterval = std::chrono::milliseconds(50));

    const platform::foundation::Url& url() const { return url_; }
    void setUrl(const platform::foundation::Url& url);
    TranscriptAudio& audio() { return audio_; }

    // A request to play from `seconds`: seek (limited to the audio), play, then seekHandled().
    // Without a player nothing seeks or plays, and seekHandled() still follows.
    void seekTo(double seconds);

    // Seconds as the scrubber's clocks show them (m:ss, h:mm:ss).
    static QString clock(double seconds);

    QToolButton* playButton() const { return playButton_; }
    QSlider* slider() const { return slider_; }
    QLabel* elapsedLabel() const { return elapsed_; }
    QLabel* remainingLabel() const { return remaining_; }
    QLabel* failureLabel() const { return failure_; }

signals:
    void seekHandled();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void refresh();
    void sliderMovedTo(int milliseconds);

    platform::foundation::Url url_;
    TranscriptAudio audio_;
    QToolButton* playButton_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* remaining_ = nullptr;
    QLabel* failure_ = nullptr;
    bool updatingSlider_ = false;
};

}  // namespace mirelo
