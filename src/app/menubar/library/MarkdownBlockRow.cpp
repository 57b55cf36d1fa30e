/*
 * Builds one widget row for a parsed note block: the constructor switches on the block's kind,
 * lays the row out and leaves the main text label in text_. Headings go into a plain text label,
 * while the other kinds pass through inlineLabel, which has inlineHtml turn the text into rich
 * text after inlineOnly has disarmed markup that would open a block. A clicked link returns
 * through openLink, which asks first for unusual schemes. A turn with a start time also gets a
 * button that hands that time to the seek callback.
 */
#include "app/menubar/library/MarkdownBlockRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "app/support/ViewStyle.h"
#include "platform/appkit/Workspace.h"

namespace mirelo {

namespace {

// Pixels. One fixed width makes the text of all timed turns start at the same x whatever their
// clock shows; a turn without a start has no button, so its text begins at the left edge.
constexpr int timeButtonWidth = 52;

// Block markup stays as typed: a marker that would open a block at the start of the text is
// escaped, and every space after the first of a run (leading ones too) becomes a no-break
// space, so spaces are kept and an indent never makes a code block.
QString inlineOnly(const std::string& text) {
    const QString source = QString::fromStdString(text);
    QString kept;
    kept.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        // "a  b" becomes a, space, no-break space, b: the first space still lets the line wrap,
        // the second survives Markdown's collapsing. At i == 0 the space is replaced too, so "  #
        // x" starts with a no-break space and is no heading.
        const bool runOn = source[i] == u' ' && (i == 0 || source[i - 1] == u' ' || source[i - 1] == QChar(0x00A0));
        kept += runOn ? QChar(0x00A0) : source[i];
    }
    if (kept.isEmpty()) return kept;
    const QChar first = kept[0];
    // The end of the text counts as a space, because a lone "-" is already an empty list item.
    const auto spaceAt = [&](qsizetype i) { return i >= kept.size() || kept[i] == u' ' || kept[i] == QChar(0x00A0); };
    // True when nothing but the first character and spaces occurs, which is how "***" and "- - -"
    // are recognised as rules. "**Ana:**" fails here and has no space after its first asterisk, so
    // it keeps its emphasis.
    const bool onlyMarker = std::all_of(kept.begin(), kept.end(), [&](QChar c) { return c == first || c == u' ' || c == QChar(0x00A0); });
    // Headings, quotes and tables; list items; rules; code fences. Emphasis and inline code
    // at the start ("**Ana:**", "`x`") are inline and stay.
    if (first == u'#' || first == u'>' || first == u'|' ||
        ((first == u'-' || first == u'+' || first == u'*') && spaceAt(1)) ||
        ((first == u'-' || first == u'*' || first == u'_') && onlyMarker) ||
        ((first == u'`' || first == u'~') && kept.startsWith(QString(3, first))))
        return u'\\' + kept;
    // An ordered list marker is digits and then a dot or bracket, so the backslash goes between
    // them: "12. Mai" becomes "12\. Mai". "3.5 km" is escaped as well, which does no harm because
    // the parser drops the backslash again.
    qsizetype digits = 0;
    while (digits < kept.size() && kept[digits].isDigit()) ++digits;
    if (digits > 0 && digits < kept.size() && (kept[digits] == u'.' || kept[digits] == u')')) kept.insert(digits, u'\\');
    return kept;
}

// Plain text format matters here: under QLabel's automatic detection, text that looks like HTML
// would be rendered instead of shown as typed.
QLabel* literalLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// Parses the text in a temporary document and exports that as HTML, so the font and line spacing
// travel inside the returned string.
QString MarkdownBlockRow::inlineHtml(const std::string& text, const QFont& font, double lineSpacing) {
    QTextDocument document;
    document.setDefaultFont(font);
    // MarkdownNoHTML keeps raw tags in a note from taking effect as HTML.
    document.setMarkdown(inlineOnly(text), QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                           QTextDocument::MarkdownNoHTML));
    // Some input parses to nothing visible, such as a link reference definition like "[a]: b". The
    // escaped source is shown then, so no words of the note vanish; this path returns before any
    // spacing is applied, and the font comes from the label that shows it.
    if (document.toPlainText().trimmed().isEmpty() && !QString::fromStdString(text).trimmed().isEmpty())
        return QString::fromStdString(text).toHtmlEscaped();
    if (lineSpacing > 0) {
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spaced;
        // LineDistanceHeight adds the value to the natural line height, so 3 means three more than
        // the font needs, not a line height of 3. Merging the format leaves the blocks' other
        // properties alone.
        spaced.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(spaced);
    }
    return document.toHtml();
}

QLabel* MarkdownBlockRow::inlineLabel(const std::string& text, const QFont& font, double lineSpacing,
                                      const platform::appkit::Workspace& workspace, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::RichText);
    label->setText(inlineHtml(text, font, lineSpacing));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // With this off, QLabel emits linkActivated instead of opening the address itself, which is
    // what routes clicks through openLink.
    label->setOpenExternalLinks(false);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The label is the context object, so the connection ends with it. The workspace is captured
    // by reference, so it must live as long as the label can be clicked.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [&workspace, label](const QString& address) { openLink(address, workspace, label); });
    return label;
}

void MarkdownBlockRow::openLink(const QString& address, const platform::appkit::Workspace& workspace,
                                QWidget* parent) {
    // Lower case makes "HTTPS" match. An address without a scheme, such as "notes.md", gives an
    // empty string and therefore takes the asking path.
    const QString scheme = QUrl(address).scheme().toLower();
    const bool plain = scheme == u"http" || scheme == u"https" || scheme == u"mailto";
    if (!plain) {
        // Any other address could start a program of its own; the user sees it first.
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Open Link?"),
                        QStringLiteral("This link does not lead to a web page. Open it anyway?"), QMessageBox::NoButton,
                        parent);
        ask.setInformativeText(address);
        QPushButton* open = ask.addButton(QStringLiteral("Open"), QMessageBox::AcceptRole);
        ask.addButton(QMessageBox::Cancel);
        // Enter cancels, so opening takes a deliberate choice. Closing the box does not count as
        // clicking Open either, and the function returns without opening.
        ask.setDefaultButton(QMessageBox::Cancel);
        ask.exec();
        if (ask.clickedButton() != open) return;
    }
    workspace.open(address.toStdString());
}

MarkdownBlockRow::MarkdownBlockRow(const MarkdownBlock& block, SeekAction onSeek,
                                   const platform::appkit::Workspace& workspace, QWidget* parent)
    : QWidget(parent), block_(block) {
    using Kind = MarkdownBlock::Kind;
    const QString text = QString::fromStdString(block.text);
    // Sets the row's layout and text_ for a heading; `above` is the extra space over it, larger
    // for higher levels. The text is literal, so asterisks in a heading stay visible.
    auto heading = [&](TextStyle style, int above) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, above, 0, 0);
        QFont font = ViewStyle::font(style);
        font.setBold(true);
        text_ = literalLabel(text, font, this);
        column->addWidget(text_);
    };
    switch (block.kind) {
        case Kind::h1: heading(TextStyle::title, 8); break;
        case Kind::h2: heading(TextStyle::title2, 6); break;
        case Kind::h3: heading(TextStyle::title3, 2); break;
        case Kind::bullet: {
            auto* row = new QHBoxLayout(this);
            row->setContentsMargins(4, 0, 0, 0);
            row->setSpacing(8);
            auto* dot = new QLabel(QStringLiteral("\u2022"), this);
            ViewStyle::apply(*dot, TextStyle::body, ColorRole::secondary);
            row->addWidget(dot, 0, Qt::AlignTop);
            text_ = inlineLabel(block.text, ViewStyle::font(TextStyle::body), 3, workspace, this);
            row->addWidget(text_, 1, Qt::AlignTop);
            break;
        }
        case Kind::paragraph: {
            auto* column = new QVBoxLayout(this);
            column->setContentsMargins(0, 0, 0, 2);
            text_ = inlineLabel(block.text, ViewStyle::font(TextStyle::body), 5, workspace, this);
            column->addWidget(text_);
            break;
        }
        case Kind::turn: {
            auto* row = new QHBoxLayout(this);
            row->setContentsMargins(0, 0, 0, 2);
            row->setSpacing(10);
            // The speaker is put in front as bold Markdown: "Ana" and "Hi" give "**Ana:** Hi". A
            // marker at the start of the turn's text is then no longer at the start of the line,
            // so it needs no escape.
            const std::string shown = block.speaker ? "**" + *block.speaker + ":** " + block.text : block.text;
            text_ = inlineLabel(shown, ViewStyle::font(TextStyle::body), 5, workspace, this);
            if (block.start) {
                timeButton_ = new QPushButton(QString::fromStdString(MarkdownBlock::clock(*block.start)), this);
                timeButton_->setFlat(true);
                timeButton_->setFixedWidth(timeButtonWidth);
                timeButton_->setFont(ViewStyle::monospacedDigitFont(TextStyle::caption));
                timeButton_->setToolTip(QStringLiteral("Play from here"));
                timeButton_->setCursor(onSeek ? Qt::PointingHandCursor : Qt::ArrowCursor);
                const QColor ink = ViewStyle::color(onSeek ? ColorRole::accent : ColorRole::tertiary, palette());
                // HexArgb writes the alpha too, so a translucent role colour keeps its look in the
                // style sheet.
                timeButton_->setStyleSheet(QStringLiteral("QPushButton { text-align: right; border: none; padding: 0; "
                                                          "color: %1; }")
                                               .arg(ink.name(QColor::HexArgb)));
                timeButton_->setEnabled(static_cast<bool>(onSeek));
                // Copied because `block` is the caller's reference and may be gone by the time of
                // a click. An empty onSeek is not connected, since calling an empty std::function
                // throws.
                const double start = *block.start;
                if (onSeek) connect(timeButton_, &QPushButton::clicked, this, [onSeek, start] { onSeek(start); });
                row->addWidget(timeButton_, 0, Qt::AlignTop);
            }
            row->addWidget(text_, 1, Qt::AlignTop);
            break;
        }
    }
}

}  // namespace mirelo
