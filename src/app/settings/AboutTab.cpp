/*
 * Builds the About pane once, in the constructor, as a scrolled column of a header, the
 * pre-release choice and framed groups of fixed text. The free functions at the top make the
 * parts: styled labels, symbol pictures, bullet rows and titled boxes. After construction the
 * checkbox is the one control that gets updated: a click writes the controller's config, and the
 * controller's change signal requests a redraw that reads the config back into the box. Both
 * update buttons start the same interactive check on the controller.
 */
#include "app/settings/AboutTab.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controller/AppController.h"
#include "app/settings/SettingsPaneParts.h"
#include "app/support/SymbolImage.h"
#include "app/support/VerticalScrollArea.h"
#include "app/support/ViewStyle.h"
#include "app/update/Updater.h"

namespace mirelo {

namespace {

// The format decides more than the look: plain text can be selected with the mouse, while another
// format also gets clickable links that open outside the application. Word wrap is on for each
// label, so long notes follow the width of the pane.
QLabel* text(const QString& content, TextStyle style, ColorRole role, Qt::TextFormat format = Qt::PlainText) {
    auto* label = new QLabel;
    // An explicit format keeps QLabel from guessing: plain content that happens to hold tags is
    // shown as typed.
    label->setTextFormat(format);
    label->setText(content);
    label->setWordWrap(true);
    label->setTextInteractionFlags(format == Qt::PlainText ? Qt::TextSelectableByMouse : Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(format != Qt::PlainText);
    ViewStyle::apply(*label, style, role);
    return label;
}

// Draws the symbol at the point size of the given text style, so that it matches a heading beside
// it. The colour comes from the palette passed in and is fixed in the pixmap at this moment. The
// name is kept as a property because a pixmap label has no text to tell which symbol it shows.
QLabel* symbolLabel(const char* name, TextStyle style, ColorRole role, const QPalette& palette) {
    auto* label = new QLabel;
    label->setProperty("symbol", QString::fromUtf8(name));
    label->setPixmap(QPixmap::fromImage(SymbolImage::image(QString::fromUtf8(name), ViewStyle::font(style).pointSizeF(),
                                                           QFont::Normal, ViewStyle::color(role, palette), 2)));
    return label;
}

QWidget* bullet(const QString& content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Top alignment keeps the dot beside the first line when the content wraps over several lines.
    layout->addWidget(text(QStringLiteral("\u2022"), TextStyle::callout, ColorRole::secondary), 0, Qt::AlignTop);
    // The stretch of 1 hands the text all the width the dot leaves over.
    layout->addWidget(text(content, TextStyle::callout, ColorRole::secondary), 1);
    return row;
}

// Stacks a heading and the given rows in a framed box. The rows arrive without a parent; adding
// them to the layout makes them children of the box, which then deletes them, so a row must not be
// put in two groups.
QFrame* group(const QString& title, const char* symbol, const QPalette& palette, std::initializer_list<QWidget*> rows) {
    auto* box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(10);
    column->setContentsMargins(8, 4, 8, 4);
    auto* heading = new QWidget;
    auto* headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->addWidget(symbolLabel(symbol, TextStyle::headline, ColorRole::primary, palette));
    headingLayout->addWidget(text(title, TextStyle::headline, ColorRole::primary), 1);
    column->addWidget(heading);
    for (QWidget* row : rows) column->addWidget(row);
    return box;
}

}  // namespace

// Turns the updater's markers for an unset value, "0" for the version and "?" for the build
// number, into empty optionals, so that the rest of the pane tests for one kind of absence.
AboutTab::Version AboutTab::buildVersion() {
    Version version;
    if (const auto current = Updater::currentVersion(); current != "0") version.shortVersion = current;
    if (const auto build = Updater::buildNumber(); build != "?") version.build = build;
    return version;
}

// With 0.9.2 and no build number the result is "0.9.2 (?)"; with neither it is "? (?)".
std::string AboutTab::versionText(const Version& version) {
    return version.shortVersion.value_or("?") + " (" + version.build.value_or("?") + ")";
}

AboutTab::AboutTab(AppController& controller, QWidget* parent) : AboutTab(controller, buildVersion(), parent) {}

// Takes the version as a value, so the pane can show another one than the build's own. The redraw
// step uses prereleases_, which stays null until the checkbox is made further down, so no redraw
// may run before that point.
AboutTab::AboutTab(AppController& controller, Version version, QWidget* parent)
    : QWidget(parent), controller_(controller), versionLine_(nullptr), prereleases_(nullptr),
      redraw_(
          [this] {
              // Without the blocker, setChecked would fire toggled, and the handler below would
              // write the config in answer to a mere redraw.
              const QSignalBlocker quiet(prereleases_);
              prereleases_->setChecked(controller_.config().includePrereleases);
          },
          this) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new VerticalScrollArea;
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(18);
    column->setContentsMargins(4, 4, 4, 4);
    scroll->setWidget(content);

    // Shared by the header button and the one in the Updates group, so both behave alike. The
    // caller sets the object name, which tells the two apart.
    auto checkButton = [this](const QString& title) {
        auto* button = new QPushButton(title);
        connect(button, &QPushButton::clicked, this, [this] { controller_.checkForUpdatesInteractive(); });
        return button;
    };

    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(12);
    headerLayout->addWidget(symbolLabel("waveform.circle.fill", TextStyle::largeTitle, ColorRole::accent, palette()));
    auto* names = new QVBoxLayout;
    auto* name = text(QStringLiteral("Mirelo"), TextStyle::title2, ColorRole::primary);
    // Starts from the font that text() has already applied, so that just the weight changes and
    // the title size stays.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    names->addWidget(name);
    versionLine_ = text(QStringLiteral("Version ") + QString::fromStdString(versionText(version)), TextStyle::caption,
                        ColorRole::secondary);
    versionLine_->setObjectName(QStringLiteral("versionLine"));
    names->addWidget(versionLine_);
    headerLayout->addLayout(names);
    headerLayout->addStretch();
    auto* headerCheck = checkButton(QStringLiteral("Check for Updates\u2026"));
    headerCheck->setObjectName(QStringLiteral("checkForUpdates"));
    headerLayout->addWidget(headerCheck);
    column->addWidget(header);

    prereleases_ = new QCheckBox(QStringLiteral("Ride the beta train \u2014 offer pre-release builds"));
    connect(prereleases_, &QCheckBox::toggled, this, [this](bool on) {
        // setConfig takes a whole record, so the current one is copied and a single field changed;
        // starting from a fresh AppConfig would reset every other setting.
        AppConfig record = controller_.config();
        record.includePrereleases = on;
        controller_.setConfig(std::move(record));
    });
    column->addWidget(prereleases_);
    column->addWidget(text(QStringLiteral("Update checks will include pre-releases (e.g. 0.8.1-beta.1) before they're "
                                          "blessed as stable. Betas are field-tested first, but expect rough edges."),
                           TextStyle::caption2, ColorRole::secondary));

    // Markdown is needed for the double asterisks to come out as bold; as plain text they would be
    // shown literally.
    column->addWidget(group(
        QStringLiteral("Recording consent"), "exclamationmark.shield", palette(),
        {text(QStringLiteral("Only record where you are legally permitted. Use Mirelo **only in one-party-consent "
                             "jurisdictions**, or where **all participants have consented**. Recording laws vary by "
                             "state and country \u2014 when in doubt, get explicit consent from everyone on the call. "
                             "You are responsible for lawful use."),
              TextStyle::callout, ColorRole::secondary, Qt::MarkdownText)}));

    // The bullets share one widget, which enters the group as a single row, because they stand 8
    // px apart while group() spaces its rows by 10 px.
    auto* privacy = new QWidget;
    auto* privacyColumn = new QVBoxLayout(privacy);
    privacyColumn->setContentsMargins(0, 0, 0, 0);
    privacyColumn->setSpacing(8);
    for (const QString& line :
         {QStringLiteral("Fully on this computer: transcription and summaries (a local model server, with a built-in "
                         "fallback) run locally. No audio or transcript is sent to any cloud service."),
          QStringLiteral("A local Ollama server is used for summaries only if you explicitly run one."),
          QStringLiteral("Recordings and their transcript notes are stored locally \u2014 in your knowledge vault and "
                         "under ~/.local/share/Mirelo. Nothing leaves your computer unless you move it."),
          QStringLiteral("Microphone and system audio come through your desktop's sound server, under its own "
                         "permissions."),
          QStringLiteral("No accounts, no analytics, no telemetry. The only network requests Mirelo makes on its own "
                         "are the update check and the first download of its speech models.")})
        privacyColumn->addWidget(bullet(line));
    column->addWidget(group(QStringLiteral("Privacy & security"), "lock.shield", palette(), {privacy}));

    // The product's pages are the build's release host; a build without one links nothing.
    auto* links = text({}, TextStyle::callout, ColorRole::accent, Qt::MarkdownText);
    links->setObjectName(QStringLiteral("aboutLinks"));
    // rfind with position 0 looks at the start of the string alone, so this is a "starts with"
    // test: an address with the http scheme gives npos and leaves the label empty, just as a
    // missing one does.
    if (const auto host = Updater::buildSettings().baseAddress; host && host->rfind("https://", 0) == 0)
        links->setText(QStringLiteral("[Mirelo releases](%1)").arg(QString::fromStdString(*host)));
    links->setHidden(links->text().isEmpty());
    column->addWidget(group(QStringLiteral("About"), "info.circle", palette(), {links}));

    auto* nowCheck = checkButton(QStringLiteral("Check now"));
    nowCheck->setObjectName(QStringLiteral("checkNow"));
    column->addWidget(group(
        QStringLiteral("Updates"), "arrow.triangle.2.circlepath", palette(),
        {text(QStringLiteral("Mirelo checks its public releases on launch and installs new versions as a program "
                             "folder in your home folder (~/Applications/Mirelo.app), with no administrator needed. "
                             "Installed through a package manager? Update it there instead, so its records stay "
                             "accurate."),
              TextStyle::caption, ColorRole::secondary, Qt::MarkdownText),
         nowCheck}));
    // Takes up spare height, so the groups stay together at the top of a tall window.
    column->addStretch();

    // Config changes made elsewhere reach the checkbox through this connection.
    connect(&controller, &AppController::changed, &redraw_, &CoalescedRedraw::request);
    // The request followed at once by the flush gives the checkbox its first value before the
    // constructor returns. Both must come after prereleases_ has been created.
    redraw_.request();
    redraw_.flush();
}

// Returns the label as shown, prefix included, such as "Version 0.9.2 (41)".
QString AboutTab::versionLine() const { return versionLine_->text(); }

}  // namespace mirelo
