#pragma once

#include <QWidget>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/menubar/MarkdownBlock.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Url.h"

class QAction;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace mirelo {

class NoteAudioScrubber;

// The reading pane of one note file: a header card from its front matter, a player for its
// audio, and its body as blocks whose timed turns play the recording from their start. With
// `autoRefresh` it reads the file again every few seconds while shown (the live note of a
// recording in progress). It only reads the note. The file is read when the pane comes on
// screen and when its url changes; a failed read keeps what was shown and adds the error
// line. Its window title is the note's title. Main thread only.
class MarkdownViewerView : public QWidget {
    Q_OBJECT

public:
    using FrontMatter = std::map<std::string, std::string>;
    struct Split {
        FrontMatter fm;
        std::string body;
    };

    static constexpr std::chrono::milliseconds defaultReloadInterval{3000};

    MarkdownViewerView(const platform::foundation::Url& url, bool autoRefresh, QWidget* parent = nullptr,
                       std::chrono::milliseconds reloadInterval = defaultReloadInterval);

    const platform::foundation::Url& url() const { return url_; }
    bool autoRefresh() const { return autoRefresh_; }
    void setUrl(const platform::foundation::Url& url);
    // Restarts the reading loop: the running one reads once more as it ends, a new one starts
    // when `autoRefresh` is true and the pane is on screen.
    void setAutoRefresh(bool autoRefresh);
    // Where links open and the note is shown in its folder.
    void setWorkspace(platform::appkit::Workspace workspace);

    const FrontMatter& frontmatter() const { return frontmatter_; }
    const std::vector<MarkdownBlock>& blocks() const { return blocks_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::optional<double>& seekTo() const { return seekTo_; }
    // The front matter's title when it has one (even empty), else the file name without its
    // extension.
    QString title() const;
    // The note's audio, looked up afresh: `audio_file` beside the note, `audio_path`, then the
    // note's name with "m4a", then with "caf"; none when no such file exists.
    std::optional<platform::foundation::Url> audioURL() const;

    // Reads the file now (what the pane does on screen and on every reload).
    void load();

    QScrollArea* scrollArea() const { return scroll_; }
    QAction* revealAction() const { return reveal_; }
    NoteAudioScrubber* scrubber() const { return scrubber_; }

    // The front matter and the body after it, as FrontMatterReader splits them; without a
    // block the whole text is body. Keys lose white space at their ends, values are read back
    // from their quoting as FrontMatterReader reads them. Later keys win.
    static Split split(std::string_view text);
    // An internet date-time in the user's medium date and short time; other text unchanged.
    static QString prettyDate(const QString& text);
    // "45s" below a minute, else "62m 5s" (no hours).
    static QString prettyDuration(long long seconds);
    static std::optional<platform::foundation::Url> audioURL(const platform::foundation::Url& note,
                                                             const FrontMatter& frontmatter);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    QWidget* headerCard();
    void startReloading();
    void stopReloading();
    void playFrom(double seconds);

    platform::foundation::Url url_;
    bool autoRefresh_ = false;
    std::chrono::milliseconds reloadInterval_;
    platform::appkit::Workspace workspace_;
    FrontMatter frontmatter_;
    std::vector<MarkdownBlock> blocks_;
    std::optional<QString> loadError_;
    std::optional<double> seekTo_;

    QAction* reveal_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    NoteAudioScrubber* scrubber_ = nullptr;  // kept across reloads while the audio stays the same
    QTimer* reload_ = nullptr;
};

}  // namespace mirelo
