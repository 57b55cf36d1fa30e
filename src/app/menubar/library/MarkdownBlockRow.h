#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

#include "app/menubar/MarkdownBlock.h"

class QLabel;
class QPushButton;

namespace platform::appkit {
class Workspace;
}

namespace mirelo {

// The row of one note block: headings as literal bold text, bullets and paragraphs with
// their inline emphasis, and turns led by a time button ("Play from here") that hands the
// turn's start to `onSeek`; without one (a note without audio) the button is disabled.
// Links in the text open through `workspace`: http, https and mailto at once, any other
// address only after the user agrees. Main thread only; the workspace must outlive the row.
class MarkdownBlockRow : public QWidget {
    Q_OBJECT

public:
    using SeekAction = std::function<void(double seconds)>;

    MarkdownBlockRow(const MarkdownBlock& block, SeekAction onSeek, const platform::appkit::Workspace& workspace,
                     QWidget* parent = nullptr);

    const MarkdownBlock& block() const { return block_; }
    QPushButton* timeButton() const { return timeButton_; }
    QLabel* textLabel() const { return text_; }

    // The block text as rich text with only its inline markup taking effect (emphasis, strong,
    // code, links): markers that would open a block (heading, quote, list, rule, fence) are
    // escaped and runs of spaces kept. Text that does not read shows literally.
    // `font` and `lineSpacing` (points between lines) are written into it.
    static QString inlineHtml(const std::string& text, const QFont& font = QFont(), double lineSpacing = 0);
    // A selectable, wrapping label showing inlineHtml(text) in `font`, its links opened as above.
    static QLabel* inlineLabel(const std::string& text, const QFont& font, double lineSpacing,
                               const platform::appkit::Workspace& workspace, QWidget* parent);
    // Opens a clicked link: http, https and mailto at once; other schemes after asking.
    static void openLink(const QString& address, const platform::appkit::Workspace& workspace, QWidget* parent);

private:
    MarkdownBlock block_;
    QPushButton* timeButton_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace mirelo
