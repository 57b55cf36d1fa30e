/*
 * Shows one note file as a scrolling column that is rebuilt from stored state. load() reads the
 * file, split() separates front matter from body, MarkdownBlock parses the body, and rebuild()
 * replaces the column's widgets from the result or from the last good content plus an error line.
 * Showing the pane queues a read and, with autoRefresh_, starts a timer that calls load() again;
 * hiding stops it. A click on a turn's time goes through playFrom to the scrubber, the one content
 * widget that survives a rebuild while its audio stays the same.
 */
#include "app/menubar/library/MarkdownViewerView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cerrno>
#include <charconv>
#include <filesystem>

#include "app/menubar/library/MarkdownBlockRow.h"
#include "app/menubar/library/NoteAudioScrubber.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"
#include "core/stages/FrontMatterReader.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;

namespace {

constexpr std::string_view blanks = " \t";
constexpr int columnWidth = 720;

// Returns a view into `text`, so it lives no longer than the characters it was given. Text made up
// wholly of the given characters yields an empty view.
std::string_view trimmed(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// An optional sign and decimal digits, as a whole number; none for anything else.
std::optional<long long> wholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Rejects a bare sign, inner or outer spaces and fractions: "+", " 45" and "45.5" all give
    // none.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The limit is the largest long long, checked before the cast so that neither the cast nor the
    // negation can overflow. The check ignores the sign, so the smallest long long is refused as
    // well.
    if (error != std::errc() || end != text.data() + text.size() || value > 9223372036854775807ull) return std::nullopt;
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

// The reason a note could not be read, as the file system names it.
std::string readFailure(const std::string& name, int errorNumber) {
    const std::string file = "The file \u201c" + name + "\u201d couldn\u2019t be opened";
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return file + " because there is no such file.";
        case EACCES:
        case EPERM: return file + " because you don\u2019t have permission to view it.";
        case EISDIR: return file + " because it is a folder.";
        default: return file + ".";
    }
}

// A caption label with a symbol before its text.
QWidget* symbolLabel(const QString& symbol, const QString& text, QWidget* parent) {
    // The icon and text labels are children of the returned widget. With a null parent the widget
    // belongs to the caller until a layout adopts it.
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QFont font = ViewStyle::font(TextStyle::caption);
    auto* icon = new QLabel(item);
    icon->setPixmap(QPixmap::fromImage(SymbolImage::image(symbol, font.pointSizeF(), QFont::Normal,
                                                          ViewStyle::color(ColorRole::secondary, item->palette()),
                                                          item->devicePixelRatioF())));
    auto* label = new QLabel(text, item);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::apply(*label, TextStyle::caption, ColorRole::secondary);
    row->addWidget(icon);
    row->addWidget(label);
    return item;
}

}  // namespace

// Builds the parts that stay for the pane's lifetime: toolbar, scroll area, the column that
// rebuild() refills, and the stopped reload timer.
MarkdownViewerView::MarkdownViewerView(const Url& url, bool autoRefresh, QWidget* parent,
                                       std::chrono::milliseconds reloadInterval)
    : QWidget(parent), url_(url), autoRefresh_(autoRefresh), reloadInterval_(reloadInterval) {
    setMinimumSize(520, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    // The expanding spacer pushes the action to the far end of the toolbar.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    const QFont body = ViewStyle::font(TextStyle::body);
    reveal_ = toolbar->addAction(
        QIcon(QPixmap::fromImage(SymbolImage::image(QStringLiteral("folder"), body.pointSizeF(), QFont::Normal,
                                                    ViewStyle::color(ColorRole::primary, palette()), 2.0))),
        QStringLiteral("Show in Folder"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Reads url_ and workspace_ at the click, so later setUrl and setWorkspace calls take effect
    // without reconnecting.
    connect(reveal_, &QAction::triggered, this, [this] { workspace_.activateFileViewerSelecting({url_.path()}); });
    layout->addWidget(toolbar);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* canvas = new QWidget(scroll_);
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(canvas);
    column->setMaximumWidth(columnWidth);
    column_ = new QVBoxLayout(column);
    column_->setContentsMargins(28, 24, 28, 24);
    column_->setSpacing(14);
    // Stretches of 1, 100 and 1 give the column nearly the whole width until it reaches
    // columnWidth; what is left is then shared by the sides. In a canvas 1000 wide the column
    // takes 720 and each side about 140.
    centring->addStretch(1);
    centring->addWidget(column, 100);
    centring->addStretch(1);
    scroll_->setWidget(canvas);
    layout->addWidget(scroll_, 1);

    reload_ = new QTimer(this);
    reload_->setInterval(reloadInterval_);
    connect(reload_, &QTimer::timeout, this, &MarkdownViewerView::load);

    // No file has been read yet, so this draws the header with the file name as title; the first
    // read waits for showEvent.
    rebuild();
}

// An unchanged url returns early and causes no read. A hidden pane does not read either: the next
// showEvent queues the load for the new url.
void MarkdownViewerView::setUrl(const Url& url) {
    if (url == url_) return;
    url_ = url;
    if (isVisible()) load();
    else rebuild();
}

void MarkdownViewerView::setAutoRefresh(bool autoRefresh) {
    if (autoRefresh == autoRefresh_) return;
    // Turning refresh off stops the running timer and reads once more; turning it on finds no
    // active timer and does nothing here. The flag has to be stored before startReloading, which
    // tests it.
    stopReloading();
    autoRefresh_ = autoRefresh;
    if (isVisible()) startReloading();
}

// Existing rows hold a reference to the workspace_ member itself, so assigning to it redirects
// their links without a rebuild.
void MarkdownViewerView::setWorkspace(platform::appkit::Workspace workspace) { workspace_ = std::move(workspace); }

void MarkdownViewerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first read comes right after the pane is on screen; until then it shows the header.
    QMetaObject::invokeMethod(this, &MarkdownViewerView::load, Qt::QueuedConnection);
    // The timer's first tick comes a full interval later, so the first content comes from the
    // queued read.
    startReloading();
}

void MarkdownViewerView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A refreshing pane thus reads the file one last time as it is hidden.
    stopReloading();
}

void MarkdownViewerView::startReloading() {
    // Starting a QTimer that already runs restarts its interval, so repeated calls never stack
    // timers.
    if (autoRefresh_) reload_->start();
}

// A reading loop that is stopped while it waits still reads the file once more.
void MarkdownViewerView::stopReloading() {
    // Keeps a pane without a running timer from reading the file each time it is hidden.
    if (!reload_->isActive()) return;
    reload_->stop();
    load();
}

// Only FileError is handled here; any other exception leaves the function before rebuild().
void MarkdownViewerView::load() {
    const std::string name = url_.lastPathComponent();
    try {
        const std::string text = platform::foundation::FileIO::read(url_.path());
        // Checked before parsing, so undecodable bytes never replace the content shown. The throw
        // lands in the handler below, like a failed read.
        if (!platform::foundation::Text::isValidUtf8(text))
            throw platform::foundation::FileError("The file \u201c" + name +
                                                  "\u201d couldn\u2019t be opened because the text encoding of its "
                                                  "contents can\u2019t be determined.");
        Split parts = split(text);
        frontmatter_ = std::move(parts.fm);
        blocks_ = MarkdownBlock::parse(parts.body);
        loadError_.reset();
    } catch (const platform::foundation::FileError& error) {
        // A system error number is put into words by readFailure; with 0 the exception's own text
        // is used. A missing "a.md" reads "Could not open a.md: The file “a.md” couldn’t be opened
        // because there is no such file."
        const std::string reason = error.errorNumber() != 0 ? readFailure(name, error.errorNumber()) : error.what();
        // frontmatter_ and blocks_ are left alone, so the last good content stays under the error
        // line. The next successful read clears loadError_.
        loadError_ = QString::fromStdString("Could not open " + name + ": " + reason);
    }
    rebuild();
}

QString MarkdownViewerView::title() const {
    if (const auto found = frontmatter_.find("title"); found != frontmatter_.end())
        return QString::fromStdString(found->second);
    // stem() drops just the last extension: "standup.notes.md" gives "standup.notes".
    return QString::fromStdString(url_.path().stem().string());
}

std::optional<Url> MarkdownViewerView::audioURL() const { return audioURL(url_, frontmatter_); }

// Tries the sources in order, and a named file that does not exist falls through to the next one.
// The error_code overloads of exists() turn a failed lookup into "not there" instead of an
// exception.
std::optional<Url> MarkdownViewerView::audioURL(const Url& note, const FrontMatter& frontmatter) {
    std::error_code error;
    const auto value = [&](const char* key) {
        const auto found = frontmatter.find(key);
        return found == frontmatter.end() ? std::string() : found->second;
    };
    if (const std::string file = value("audio_file"); !file.empty()) {
        const fs::path beside = note.path().parent_path() / file;
        if (fs::exists(beside, error)) return Url::fileURL(beside);
    }
    // A relative audio_path is looked up from the process's working directory, unlike audio_file,
    // which is taken from the note's folder.
    if (const std::string path = value("audio_path"); !path.empty() && fs::exists(path, error))
        return Url::fileURL(fs::absolute(path, error));
    for (const char* extension : {".m4a", ".caf"}) {
        fs::path sibling = note.path();
        // Swaps the extension of the note's own path: "call.md" is tried as "call.m4a", then as
        // "call.caf".
        sibling.replace_extension(extension);
        if (fs::exists(sibling, error)) return Url::fileURL(sibling);
    }
    return std::nullopt;
}

// Copies everything into the result's own strings, so `text` may go away after the return.
MarkdownViewerView::Split MarkdownViewerView::split(std::string_view text) {
    Split result;
    const auto parts = FrontMatterReader::split(text);
    if (!parts) {
        result.body = std::string(text);
        return result;
    }
    result.body = std::string(parts->body);
    const std::string_view block = parts->block;
    std::size_t from = 0;
    // With <= the last line is read even without a newline. For "a: 1" the search finds none, end
    // becomes 4 and from 5, which ends the loop. An empty block makes one pass over an empty line,
    // which is skipped for having no colon.
    while (from <= block.size()) {
        const std::size_t end = std::min(block.find('\n', from), block.size());
        const std::string_view line = block.substr(from, end - from);
        from = end + 1;
        // The first colon divides the line, so "title: Call: plan" has the key "title" and keeps
        // the second colon in its value. Lines without a colon or with a blank key are dropped.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, colon), blanks);
        if (key.empty()) continue;
        result.fm[std::string(key)] = FrontMatterReader::unquoted(line.substr(colon + 1));
    }
    return result;
}

QString MarkdownViewerView::prettyDate(const QString& text) {
    const auto date = platform::foundation::Iso8601::parseWholeSeconds(text.toStdString());
    if (!date) return text;
    using Style = platform::foundation::DateFormatter::Style;
    return QString::fromStdString(
        platform::foundation::DateFormatter::format(*date, Style::mediumStyle, Style::shortStyle));
}

QString MarkdownViewerView::prettyDuration(long long seconds) {
    // 59 gives "59s" and 60 gives "1m 0s". Negative values also take this branch.
    if (seconds < 60) return QStringLiteral("%1s").arg(seconds);
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
}

// Made without a parent; rebuild() hands it to the column's layout, which adopts it.
QWidget* MarkdownViewerView::headerCard() {
    auto* card = new QWidget;
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto* heading = new QLabel(title(), card);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont large = ViewStyle::font(TextStyle::largeTitle);
    large.setBold(true);
    heading->setFont(large);
    lines->addWidget(heading);

    // Tells a missing key from an empty value. The description also has to be non-empty, while the
    // app and date labels need just the key.
    const auto value = [&](const char* key) -> std::optional<std::string> {
        const auto found = frontmatter_.find(key);
        if (found == frontmatter_.end()) return std::nullopt;
        return found->second;
    };
    if (const auto description = value("description"); description && !description->empty()) {
        auto* subtitle = new QLabel(QString::fromStdString(*description), card);
        subtitle->setObjectName(QStringLiteral("description"));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setWordWrap(true);
        subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ViewStyle::apply(*subtitle, TextStyle::title3, ColorRole::secondary);
        lines->addWidget(subtitle);
    }
    auto* labels = new QHBoxLayout;
    labels->setSpacing(12);
    if (const auto app = value("active_app")) {
        QWidget* item = symbolLabel(QStringLiteral("app.badge"), QString::fromStdString(*app), card);
        item->setObjectName(QStringLiteral("app"));
        labels->addWidget(item);
    }
    if (const auto recorded = value("recorded_at")) {
        QWidget* item = symbolLabel(QStringLiteral("calendar"), prettyDate(QString::fromStdString(*recorded)), card);
        item->setObjectName(QStringLiteral("recorded"));
        labels->addWidget(item);
    }
    if (const auto length = value("duration_seconds")) {
        // A duration that is not a whole number, such as "45.5", gets no label rather than a wrong
        // one.
        if (const auto seconds = wholeNumber(*length)) {
            QWidget* item = symbolLabel(QStringLiteral("clock"), prettyDuration(*seconds), card);
            item->setObjectName(QStringLiteral("duration"));
            labels->addWidget(item);
        }
    }
    labels->addStretch(1);
    lines->addLayout(labels);
    return card;
}

void MarkdownViewerView::rebuild() {
    setWindowTitle(title());
    const std::optional<Url> audio = audioURL();
    // The player keeps playing across reloads of the same note; it goes with its audio.
    if (scrubber_ && (!audio || scrubber_->url() != *audio)) {
        // Clearing the pointer as well lets the code below create a new player when the note has
        // different audio.
        delete scrubber_;
        scrubber_ = nullptr;
    }
    // Deleting a layout item does not delete its widget, so both are deleted here. The scrubber
    // loses just its layout item and is added again below; deleting it would cut off playback at
    // each reload. The trailing stretch has no widget and goes with its item.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != scrubber_) delete widget;
        delete item;
    }
    column_->addWidget(headerCard());
    if (audio) {
        if (!scrubber_) {
            scrubber_ = new NoteAudioScrubber(*audio);
            // Connected once, when the player is made; doing it on every rebuild would pile up
            // duplicate connections.
            connect(scrubber_, &NoteAudioScrubber::seekHandled, this, [this] { seekTo_.reset(); });
        }
        column_->addWidget(scrubber_);
    }
    if (loadError_) {
        auto* error = symbolLabel(QStringLiteral("exclamationmark.triangle"), *loadError_, nullptr);
        error->setObjectName(QStringLiteral("loadError"));
        const QColor orange = ViewStyle::color(ColorRole::orange, palette());
        // symbolLabel made both labels in the secondary colour, so they are restyled here. The one
        // with a pixmap is the icon, which has to be drawn again in orange; the other is the
        // message, which may be long and wraps. The font is set first because the icon takes its
        // size from it.
        for (QLabel* label : error->findChildren<QLabel*>()) {
            label->setFont(ViewStyle::font(TextStyle::body));
            ViewStyle::setTextColor(*label, orange);
            if (label->pixmap().isNull()) label->setWordWrap(true);
            else
                label->setPixmap(QPixmap::fromImage(SymbolImage::image(QStringLiteral("exclamationmark.triangle"),
                                                                       label->font().pointSizeF(), QFont::Normal, orange,
                                                                       devicePixelRatioF())));
        }
        column_->addWidget(error);
    }
    MarkdownBlockRow::SeekAction onSeek;
    // Without audio the callback stays empty, which is how the rows know to disable their time
    // buttons.
    if (audio) onSeek = [this](double seconds) { playFrom(seconds); };
    for (const MarkdownBlock& block : blocks_) column_->addWidget(new MarkdownBlockRow(block, onSeek, workspace_));
    // Takes up the spare height, so the blocks of a short note stay together at the top.
    column_->addStretch(1);
}

void MarkdownViewerView::playFrom(double seconds) {
    // Stored before the call: if seekHandled arrives while seekTo is still running, it clears the
    // value, and storing it afterwards would leave a finished seek pending.
    seekTo_ = seconds;
    if (scrubber_) scrubber_->seekTo(*seekTo_);
}

}  // namespace mirelo
