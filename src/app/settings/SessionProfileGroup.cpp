#include "app/settings/SessionProfileGroup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controller/AppController.h"
#include "app/settings/BoundControls.h"
#include "app/settings/CommandText.h"
#include "app/settings/SettingsBindings.h"
#include "app/settings/detail/PaneText.h"
#include "app/settings/detail/WheelFocusGuard.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

namespace {

void sessionProfileGroupShowText(QLineEdit& field, const QString& text) { BoundControls::showText(field, text); }

// The end command as the field reads: executable and arguments from the text, the rest kept.
std::optional<ExternalCommand> endCommand(const QString& text, const std::optional<ExternalCommand>& kept) {
    return kept ? CommandText::command(text.toStdString(), *kept) : CommandText::command(text.toStdString());
}

}  // namespace

const std::vector<std::pair<double, QString>>& SessionProfileGroup::idleOptions() {
    static const std::vector<std::pair<double, QString>> options{
        {1800, QStringLiteral("30 minutes idle")}, {3600, QStringLiteral("1 hour idle")},
        {7200, QStringLiteral("2 hours idle")},    {10800, QStringLiteral("3 hours idle")},
        {0, QStringLiteral("Never (end it yourself)")}};
    return options;
}

SessionProfileGroup::SessionProfileGroup(AppController& controller,
                                         std::function<std::optional<std::string>()> chooseFolder,
                                         SessionProfile profile, std::size_t index, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      chooseFolder_(std::move(chooseFolder)),
      profile_(std::move(profile)),
      index_(index) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    disclosure_ = detail::disclosureButton(this);
    headerName_ = new QLabel(this);
    headerDestination_ = new QLabel(this);
    ViewStyle::apply(*headerDestination_, TextStyle::caption, ColorRole::secondary);
    header->addWidget(disclosure_);
    header->addWidget(headerName_);
    header->addStretch();
    header->addWidget(headerDestination_);
    stack->addLayout(header);
    connect(disclosure_, &QToolButton::toggled, this, &SessionProfileGroup::setExpanded);

    content_ = new QWidget(this);
    auto* form = new QFormLayout(content_);
    form->setContentsMargins(24, 0, 0, 0);
    name_ = new QLineEdit(content_);
    form->addRow(QStringLiteral("Name"), name_);
    auto* destinationRow = new QHBoxLayout;
    destination_ = new QLineEdit(content_);
    choose_ = new QPushButton(QStringLiteral("Choose…"), content_);
    destinationRow->addWidget(destination_, 1);
    destinationRow->addWidget(choose_);
    form->addRow(QStringLiteral("Files go to"), destinationRow);
    idle_ = new QComboBox(content_);
    detail::WheelFocusGuard::install(*idle_);
    for (const auto& [seconds, title] : idleOptions()) idle_->addItem(title, seconds);
    form->addRow(QStringLiteral("Ends after"), idle_);
    auto* hardStopRow = new QHBoxLayout;
    hardStop_ = new QLineEdit(content_);
    warning_ = new QLabel(content_);
    const QFont font = ViewStyle::font(TextStyle::body);
    warning_->setPixmap(QPixmap::fromImage(SymbolImage::image(QStringLiteral("exclamationmark.triangle.fill"),
                                                              font.pointSizeF(), QFont::Normal,
                                                              ViewStyle::color(ColorRole::orange, palette()))));
    warning_->setToolTip(
        QStringLiteral("Not a time — use 24-hour HH:mm, e.g. 23:30. Left as is, there is no backstop."));
    hardStopRow->addWidget(hardStop_, 1);
    hardStopRow->addWidget(warning_);
    form->addRow(QStringLiteral("…or at (HH:mm)"), hardStopRow);
    endCommand_ = new QLineEdit(content_);
    form->addRow(QStringLiteral("When it ends, run"), endCommand_);
    form->addRow(detail::paneNote(QStringLiteral("Runs once, when the whole session is over. ${sessionLabel}, "
                                                 "${sessionName} and the session's files are substituted in."),
                                  TextStyle::caption, ColorRole::secondary, false, content_));
    remove_ = new QPushButton(content_);
    ViewStyle::setTextColor(*remove_, ViewStyle::color(ColorRole::red, palette()));
    form->addRow(remove_);
    stack->addWidget(content_);

    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](SessionProfile& p) { p.name = text.toStdString(); }); });
    connect(destination_, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&](SessionProfile& p) {
            p.destination = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
        });
    });
    connect(choose_, &QPushButton::clicked, this, [this] {
        const auto chosen = chooseFolder_ ? chooseFolder_() : std::nullopt;
        if (chosen) edit([&](SessionProfile& p) { p.destination = *chosen; });
    });
    connect(idle_, &QComboBox::activated, this, [this](int option) {
        const double seconds = idleOptions()[static_cast<std::size_t>(option)].first;
        edit([seconds](SessionProfile& p) { p.idleTimeout = seconds; });
    });
    connect(hardStop_, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&](SessionProfile& p) {
            p.hardStop = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
        });
    });
    connect(endCommand_, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&](SessionProfile& p) { p.onComplete = endCommand(text, p.onComplete); });
    });
    // A running session of this profile takes up an edit once it is confirmed (a choice at once).
    for (QLineEdit* field : {name_, destination_, hardStop_, endCommand_})
        detail::whenConfirmed(*field, [this] { controller_.sessions().followProfileEdits(); });
    connect(choose_, &QPushButton::clicked, this, [this] { controller_.sessions().followProfileEdits(); });
    connect(idle_, &QComboBox::activated, this, [this] { controller_.sessions().followProfileEdits(); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const std::string id = profile_.id;
        const auto binding = SettingsBindings::routing(controller_, &RoutingConfig::sessions);
        auto sessions = binding.get();
        std::erase_if(sessions, [&id](const SessionProfile& p) { return p.id == id; });
        binding.set(std::move(sessions));
    });
    refresh();
}

void SessionProfileGroup::setProfile(SessionProfile profile, std::size_t index) {
    profile_ = std::move(profile);
    index_ = index;
    refresh();
}

void SessionProfileGroup::setExpanded(bool expanded) {
    expanded_ = expanded;
    refresh();
}

bool SessionProfileGroup::warningShown() const {
    return profile_.hardStop && !profile_.hardStop->empty() && !profile_.hardStopComponents();
}

void SessionProfileGroup::edit(const std::function<void(SessionProfile&)>& change) {
    change(profile_);
    const SessionProfile changed = profile_;
    const std::size_t index = index_;
    const auto binding = SettingsBindings::routing(controller_, &RoutingConfig::sessions);
    auto sessions = binding.get();
    if (index < sessions.size() && sessions[index].id == changed.id) {
        sessions[index] = changed;
    } else {
        const auto found = std::find_if(sessions.begin(), sessions.end(),
                                        [&](const SessionProfile& p) { return p.id == changed.id; });
        if (found == sessions.end()) return;
        *found = changed;
    }
    binding.set(std::move(sessions));
    // The fields show what was typed; the next redraw reads them back.
    refreshLabels();
}

void SessionProfileGroup::refreshLabels() {
    headerName_->setText(QString::fromStdString(profile_.name));
    headerDestination_->setText(profile_.destination ? QString::fromStdString(*profile_.destination)
                                                     : QStringLiteral("filed normally"));
    detail::showDisclosed(*disclosure_, expanded_);
    content_->setVisible(expanded_);
    warning_->setVisible(warningShown());
    remove_->setText(QStringLiteral("Remove “") + QString::fromStdString(profile_.name) + QStringLiteral("”"));
}

void SessionProfileGroup::refresh() {
    refreshLabels();
    sessionProfileGroupShowText(*name_, QString::fromStdString(profile_.name));
    sessionProfileGroupShowText(*destination_, QString::fromStdString(profile_.destination.value_or("")));
    const auto& options = idleOptions();
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const auto& o) { return o.first == profile_.idleTimeout; });
    idle_->setCurrentIndex(option == options.end() ? -1 : static_cast<int>(option - options.begin()));
    sessionProfileGroupShowText(*hardStop_, QString::fromStdString(profile_.hardStop.value_or("")));
    // While being typed in, the field keeps its text as long as it reads as the stored command
    // (a space typed before the next word).
    const auto typed = endCommand(endCommand_->text(), profile_.onComplete);
    if (!endCommand_->hasFocus() || typed != profile_.onComplete)
        sessionProfileGroupShowText(*endCommand_, QString::fromStdString(CommandText::text(profile_.onComplete)));
}

}  // namespace mirelo
