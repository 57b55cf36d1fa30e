/*
 * Builds the sorting settings once and keeps the controls in step with two records of the
 * controller, the app config and the routing config. An edit goes through a binding that hands the
 * changed record to the controller; the controller's changed signal requests a refresh, which
 * writes the records back into the controls. The text fields listen to textEdited and the combo
 * boxes to activated, which setting them from code does not emit, so a refresh does not come back
 * as an edit. The slider has no such signal in use and is blocked instead.
 */
#include "app/settings/SortingPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/controller/AppController.h"
#include "app/settings/SessionProfilesEditor.h"
#include "app/settings/SettingsPaneParts.h"
#include "app/settings/SettingsView.h"
#include "app/settings/BoundControls.h"
#include "app/settings/CommandText.h"
#include "app/settings/detail/PaneText.h"
#include "app/settings/detail/WheelFocusGuard.h"
#include "app/support/CoalescedRedraw.h"
#include "app/support/FolderAccess.h"
#include "app/support/ViewStyle.h"
#include "core/config/Locations.h"
#include "core/config/ObsidianVault.h"

namespace mirelo {

namespace {

// The slider works in whole steps of 1/10000: a threshold of 0.55 sits at position 5500. Reading
// and writing have to use the same factor.
constexpr double thresholdScale = 10000;
// How many average characters a folder's field shows at least.
constexpr int pathCharacters = 36;
constexpr int thresholdMinimum = 2000;  // 0.2
constexpr int thresholdMaximum = 9000;  // 0.9

// The folder panels' messages name what the folder is for on this computer; iCloud Drive's own
// message belongs to its chooser, which never shows here.
const QString rootMessage = QStringLiteral("Choose the folder Mirelo files your notes into, or create one here.");
const QString inboxMessage = QStringLiteral("Choose the folder your phone or tablet syncs its recordings to.");

void sortingPaneShowText(QLineEdit& field, const QString& text) { BoundControls::showText(field, text); }

// These serve as paths for the bindings. They return references because a write assigns through
// them into the copied record. vaultMirror and deviceInbox reach optional fields, so they also
// work with the binding that takes a default.
auto& knowledgeRoot(AppConfig& c) { return c.destinations.knowledgeRoot; }
auto& vaultMirror(AppConfig& c) { return c.destinations.vaultMirror; }
auto& deviceInbox(AppConfig& c) { return c.destinations.deviceInbox; }
auto& routingScript(RoutingConfig& r) { return r.script; }

using detail::rows;
using detail::section;

QWidget* formRows(QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* form = new QFormLayout(host);
    form->setContentsMargins(0, 0, 0, 0);
    return host;
}

// The cast is unchecked, so host has to come from formRows, which installs a QFormLayout.
QFormLayout* form(QWidget* host) { return static_cast<QFormLayout*>(host->layout()); }

// A script to change: the current one, or a new one starting from `executable`.
ExternalCommand scriptOr(const std::optional<ExternalCommand>& script, const char* executable) {
    // An existing script is returned whole, so a caller that replaces one field keeps the others;
    // `executable` counts only for a new script.
    if (script) return *script;
    ExternalCommand fresh;
    fresh.executable = executable;
    return fresh;
}

}  // namespace

SortingPane::SortingPane(AppController& controller, SettingsView& settings, QWidget* parent)
    : SortingPane(controller, settings, FolderChooser::standardPanel, parent) {}

SortingPane::SortingPane(AppController& controller, SettingsView& settings, FolderChooser::Panel panel,
                         QWidget* parent)
    : QWidget(parent), controller_(controller), settings_(settings), panel_(std::move(panel)) {
    // The controls have to exist before refresh fills them. The direct refresh at the end shows
    // the current values without waiting for a changed signal.
    build();
    auto* redraw = new CoalescedRedraw([this] { refresh(); }, this);
    connect(&controller_, &AppController::changed, redraw, &CoalescedRedraw::request);
    refresh();
}

// Shortens a path at or below the home folder to its "~" form. With the home /home/user, that
// folder itself becomes "~" and /home/user/Notes becomes "~/Notes", while /home/user2/Notes stays
// whole because a slash has to follow the prefix. The comparison is by text alone: links and ".."
// are not resolved.
std::string SortingPane::storedFolder(const std::string& path, const std::string& home) {
    if (path == home) return "~";
    if (path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/')
        return "~" + path.substr(home.size());
    return path;
}

// Takes a folder picked in a panel and shortens it before storing. Text typed into the field does
// not come through here and is stored as typed.
void SortingPane::storeRoot(const std::string& path) {
    settings_.binding(knowledgeRoot).set(storedFolder(path, Locations::userHome()));
}

void SortingPane::storeVault(const std::string& path) {
    settings_.binding(vaultMirror).set(storedFolder(path, Locations::userHome()));
}

void SortingPane::storeInbox(const std::optional<std::string>& path) {
    settings_.binding(deviceInbox).set(path ? std::optional(storedFolder(*path, Locations::userHome())) : std::nullopt);
    // Called after the new folder is stored, so that the watcher starts from the current setting.
    // It is called for a cleared inbox too.
    controller_.startDeviceWatcher();
}

// Creates the controls and connects them, one section after the other; their values come from
// refresh. The vault buttons are the exception: refresh makes them anew each time.
void SortingPane::build() {
    const auto [scroll, page] = SettingsPaneParts::groupedForm(*this);
    QWidget* content = scroll->widget();

    // Destination.
    QGroupBox* destination = section(QStringLiteral("Destination"), content);
    auto* rootRow = new QHBoxLayout;
    rootRow->addWidget(new QLabel(QStringLiteral("Knowledge root"), destination));
    root_ = new QLineEdit(destination);
    chooseRoot_ = new QPushButton(QStringLiteral("Choose…"), destination);
    ViewStyle::reserveCharacters(*root_, pathCharacters);
    rootRow->addWidget(root_, 1);
    rootRow->addWidget(chooseRoot_);
    rows(destination)->addLayout(rootRow);
    page->addWidget(destination);
    connect(root_, &QLineEdit::textEdited, this,
            [this](const QString& text) { settings_.binding(knowledgeRoot).set(text.toStdString()); });
    connect(chooseRoot_, &QPushButton::clicked, this, [this] {
        // Without a path in the answer the stored root stays as it was.
        if (const auto path = FolderChooser::chooseFolder(QStringLiteral("Choose the knowledge root"), std::nullopt,
                                                          rootMessage, true, panel_))
            storeRoot(*path);
    });

    // Obsidian.
    QGroupBox* obsidian = section(QStringLiteral("Obsidian"), content);
    auto* vaultRow = new QHBoxLayout;
    vaultRow->addWidget(new QLabel(QStringLiteral("Vault"), obsidian));
    vault_ = new QLineEdit(obsidian);
    chooseVault_ = new QPushButton(QStringLiteral("Choose…"), obsidian);
    clearVault_ = new QPushButton(QStringLiteral("Clear"), obsidian);
    ViewStyle::reserveCharacters(*vault_, pathCharacters);
    vaultRow->addWidget(vault_, 1);
    vaultRow->addWidget(chooseVault_);
    vaultRow->addWidget(clearVault_);
    rows(obsidian)->addLayout(vaultRow);
    // Starts empty; refresh fills it with the "Use …" buttons. A host of its own lets them be
    // replaced without touching the other rows of the section.
    vaultButtonsHost_ = new QWidget(obsidian);
    new QVBoxLayout(vaultButtonsHost_);
    vaultButtonsHost_->layout()->setContentsMargins(0, 0, 0, 0);
    rows(obsidian)->addWidget(vaultButtonsHost_);
    rows(obsidian)->addWidget(detail::paneNote(
        QStringLiteral("A copy of each finished transcript is filed into your vault, in the same folder Sorting routed "
                       "it to. The audio is not copied — it stays in the knowledge root, so a vault carried by "
                       "Obsidian Sync doesn't fill up with recordings. Blank = off."),
        TextStyle::caption2, ColorRole::secondary, false, obsidian));
    page->addWidget(obsidian);
    connect(vault_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The empty string is the default here, so emptying the field stores the vault as absent,
        // just as Clear does.
        settings_.binding(vaultMirror, std::string()).set(text.toStdString());
    });
    // The vault itself is stored, without the library rule of the other choosers.
    connect(chooseVault_, &QPushButton::clicked, this, [this] {
        const auto folder = panel_({QStringLiteral("Choose your Obsidian vault"), std::nullopt, std::nullopt});
        if (!folder) return;
        // Granted before storing, so that whatever reacts to the new setting runs after the grant.
        FolderAccess::grant(*folder);
        storeVault(folder->string());
    });
    connect(clearVault_, &QPushButton::clicked, this,
            [this] { settings_.binding(vaultMirror).set(std::nullopt); });

    // Devices.
    QGroupBox* devices = section(QStringLiteral("Devices"), content);
    // The label is long: it takes a line of its own, so the field keeps the room for a path.
    rows(devices)->addWidget(new QLabel(QStringLiteral("Device inbox (a folder your phone syncs to)"), devices));
    auto* inboxRow = new QHBoxLayout;
    inbox_ = new QLineEdit(devices);
    chooseInbox_ = new QPushButton(QStringLiteral("Choose…"), devices);
    clearInbox_ = new QPushButton(QStringLiteral("Clear"), devices);
    ViewStyle::reserveCharacters(*inbox_, pathCharacters);
    inboxRow->addWidget(inbox_, 1);
    inboxRow->addWidget(chooseInbox_);
    inboxRow->addWidget(clearInbox_);
    rows(devices)->addLayout(inboxRow);
    iCloud_ = new QPushButton(QStringLiteral("Use iCloud Drive"), devices);
    rows(devices)->addWidget(iCloud_, 0, Qt::AlignLeft);
    rows(devices)->addWidget(detail::paneNote(
        QStringLiteral("Pick the folder your phone or tablet syncs its recordings to (a Nextcloud, Syncthing or "
                       "OneDrive folder on this computer). Recordings that arrive there are imported and run through "
                       "the full pipeline. Blank = off."),
        TextStyle::caption2, ColorRole::secondary, false, devices));
    rows(devices)->addWidget(detail::paneNote(
        QStringLiteral("On a work machine, check your organisation's policy before syncing meeting recordings through "
                       "a personal cloud account."),
        TextStyle::caption2, ColorRole::secondary, false, devices));
    page->addWidget(devices);
    // Typing stores the text as it goes; the watcher follows once the folder is confirmed
    // (Return, or leaving the field), as it follows the buttons, so that no folder on the way
    // to the one meant ("/", the home folder) is ever watched or imported from.
    connect(inbox_, &QLineEdit::textEdited, this, [this](const QString& text) {
        settings_.binding(deviceInbox, std::string()).set(text.toStdString());
    });
    detail::whenConfirmed(*inbox_, [this] { controller_.startDeviceWatcher(); });
    connect(chooseInbox_, &QPushButton::clicked, this, [this] {
        if (const auto path = FolderChooser::chooseFolder(QStringLiteral("Choose the folder your devices sync to"),
                                                          std::nullopt, inboxMessage, true, panel_))
            storeInbox(*path);
    });
    connect(clearInbox_, &QPushButton::clicked, this, [this] { storeInbox(std::nullopt); });
    connect(iCloud_, &QPushButton::clicked, this, [this] {
        std::optional<std::string> path;
        // macOS sets this variable for a sandboxed app. Such an app reaches a folder outside its
        // container only once the user has picked it, so here a chooser has to run; elsewhere the
        // default inbox is taken without asking.
        if (controller_.environment().contains("APP_SANDBOX_CONTAINER_ID")) {
            path = FolderChooser::chooseICloudLibrary(QStringLiteral("Use iCloud Drive"), panel_);
        } else if (const auto inbox = Locations::defaultDeviceInbox()) {
            // Expanded here and shortened again by storeInbox, so this way and the chooser store a
            // folder in the same form.
            path = Locations::expand(*inbox);
        }
        // With no answer from the chooser, or no default inbox on this computer, the setting and
        // the watcher are left alone.
        if (path) storeInbox(*path);
    });

    // Sorting.
    QGroupBox* sorting = section(QStringLiteral("Sorting"), content);
    QWidget* sortingRows = formRows(sorting);
    mode_ = new QComboBox(sortingRows);
    detail::WheelFocusGuard::install(*mode_);
    // Each item carries its enum value as data. The handler and refresh both go by that data and
    // not by the position, so items can be reordered without changing what is stored.
    mode_->addItem(QStringLiteral("Automatic (on-device)"), static_cast<int>(RoutingConfig::Mode::automatic));
    mode_->addItem(QStringLiteral("Custom script"), static_cast<int>(RoutingConfig::Mode::script));
    mode_->addItem(QStringLiteral("Off — fixed folder"), static_cast<int>(RoutingConfig::Mode::off));
    form(sortingRows)->addRow(QStringLiteral("File recordings"), mode_);
    fallback_ = new QLineEdit(sortingRows);
    form(sortingRows)->addRow(QStringLiteral("Default / fallback folder"), fallback_);
    rows(sorting)->addWidget(sortingRows);

    // The automatic and the script rows each sit in one widget, so that refresh can show or hide
    // them as a whole by mode. With sorting off, both are hidden.
    automaticRows_ = new QWidget(sorting);
    auto* automatic = new QVBoxLayout(automaticRows_);
    automatic->setContentsMargins(0, 0, 0, 0);
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(new QLabel(QStringLiteral("Match confidence"), automaticRows_));
    threshold_ = new QSlider(Qt::Horizontal, automaticRows_);
    detail::WheelFocusGuard::install(*threshold_);
    // Comes before valueChanged is connected: raising the minimum moves a new slider from 0 to
    // 2000, and with the handler in place that would store 0.2 as the threshold.
    threshold_->setRange(thresholdMinimum, thresholdMaximum);
    thresholdValue_ = new QLabel(automaticRows_);
    // Digits of equal width keep the number from jittering while the slider moves.
    thresholdValue_->setFont(ViewStyle::monospacedDigitFont(TextStyle::body));
    thresholdValue_->setFixedWidth(38);
    ViewStyle::reserveWidth(*thresholdValue_, QStringLiteral("100%"));
    thresholdValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    thresholdRow->addWidget(threshold_, 1);
    thresholdRow->addWidget(thresholdValue_);
    automatic->addLayout(thresholdRow);
    automatic->addWidget(detail::paneNote(QStringLiteral("Auto-discovers every */mirelo/ folder; matches on keywords "
                                                         "then the on-device model, else the fallback."),
                                          TextStyle::caption2, ColorRole::secondary, false, automaticRows_));
    rows(sorting)->addWidget(automaticRows_);

    scriptRows_ = new QWidget(sorting);
    auto* script = new QVBoxLayout(scriptRows_);
    script->setContentsMargins(0, 0, 0, 0);
    QWidget* scriptFields = formRows(scriptRows_);
    scriptExecutable_ = new QLineEdit(scriptFields);
    form(scriptFields)->addRow(QStringLiteral("Script executable"), scriptExecutable_);
    scriptArguments_ = new QLineEdit(scriptFields);
    form(scriptFields)->addRow(QStringLiteral("Arguments (${transcriptURL} ${audioURL} ${title})"), scriptArguments_);
    script->addWidget(scriptFields);
    script->addWidget(detail::paneNote(QStringLiteral("Runs when a recording is done; print a vault-relative "
                                                      "destination (or JSON {\"destination\":\"…\"})."),
                                       TextStyle::caption2, ColorRole::secondary, false, scriptRows_));
    rows(sorting)->addWidget(scriptRows_);

    auto* rulesRow = new QHBoxLayout;
    rulesRow->addWidget(detail::paneNote(QStringLiteral("Advanced rules: .mirelo/routing.json"), TextStyle::caption2,
                                         ColorRole::secondary, false, sorting),
                        1);
    reveal_ = new QPushButton(QStringLiteral("Reveal…"), sorting);
    rulesRow->addWidget(reveal_);
    rows(sorting)->addLayout(rulesRow);
    resort_ = new QPushButton(QStringLiteral("Re-sort existing recordings…"), sorting);
    resort_->setToolTip(QStringLiteral("Re-run the current rules over every recording and move any that changed."));
    rows(sorting)->addWidget(resort_, 0, Qt::AlignLeft);
    page->addWidget(sorting);

    connect(mode_, &QComboBox::activated, this, [this](int index) {
        settings_.routingBinding(&RoutingConfig::mode).set(static_cast<RoutingConfig::Mode>(mode_->itemData(index).toInt()));
    });
    connect(fallback_, &QLineEdit::textEdited, this,
            [this](const QString& text) { settings_.routingBinding(&RoutingConfig::fallback).set(text.toStdString()); });
    // Unlike the signals used for the other controls, valueChanged also fires when the value is
    // set from code, which is why refresh blocks it. Position 5500 is stored as 0.55;
    // thresholdScale is a double, so the division keeps its fraction.
    connect(threshold_, &QSlider::valueChanged, this, [this](int position) {
        settings_.routingBinding(&RoutingConfig::confidenceThreshold).set(position / thresholdScale);
    });
    // The script fields: a script is made when there is none (an empty one for the executable,
    // "/bin/bash" for the arguments); neither field ever removes it.
    connect(scriptExecutable_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto binding = settings_.routingBinding(routingScript);
        ExternalCommand command = scriptOr(binding.get(), "");
        command.executable = text.toStdString();
        binding.set(std::move(command));
    });
    connect(scriptArguments_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto binding = settings_.routingBinding(routingScript);
        ExternalCommand command = scriptOr(binding.get(), "/bin/bash");
        // What is stored is the list of arguments, not the typed text. refresh therefore can't
        // compare texts and splits the field's content again to see whether it still matches.
        command.arguments = CommandText::splitArguments(text.toStdString());
        binding.set(std::move(command));
    });
    connect(reveal_, &QPushButton::clicked, this, [this] { controller_.revealRoutingConfig(); });
    connect(resort_, &QPushButton::clicked, this, [this] { controller_.resortAll(); });

    // Sessions.
    QGroupBox* sessions = section(QStringLiteral("Sessions"), content);
    // The editor gets its folder chooser as a callback, so that its dialogs go through the same
    // panel_ as the other choosers of this pane. The callback uses the pane, which owns the editor
    // through the section.
    sessions_ = new SessionProfilesEditor(
        controller_,
        [this] { return FolderChooser::chooseSessionFolder(controller_, panel_); },
        sessions);
    rows(sessions)->addWidget(sessions_);
    page->addWidget(sessions);

    // Summarization.
    QGroupBox* summaries = section(QStringLiteral("Summarization"), content);
    QWidget* engineRows = formRows(summaries);
    engine_ = new QComboBox(engineRows);
    detail::WheelFocusGuard::install(*engine_);
    engine_->addItem(QStringLiteral("Automatic (on-device, self-contained)"), static_cast<int>(LLMProvider::appleOnDevice));
    engine_->addItem(QStringLiteral("Ollama (local server)"), static_cast<int>(LLMProvider::ollama));
    form(engineRows)->addRow(QStringLiteral("Engine"), engine_);
    rows(summaries)->addWidget(engineRows);
    active_ = detail::paneNote(QString(), TextStyle::caption, ColorRole::secondary, false, summaries);
    rows(summaries)->addWidget(active_);
    // A host of its own lets refresh hide the URL and the model together while another engine is
    // chosen.
    ollamaRows_ = formRows(summaries);
    ollamaURL_ = new QLineEdit(ollamaRows_);
    form(ollamaRows_)->addRow(QStringLiteral("Ollama URL"), ollamaURL_);
    ollamaModel_ = new QLineEdit(ollamaRows_);
    form(ollamaRows_)->addRow(QStringLiteral("Ollama model"), ollamaModel_);
    rows(summaries)->addWidget(ollamaRows_);
    rows(summaries)->addWidget(detail::paneNote(QStringLiteral("Transcription always runs on this computer."),
                                                TextStyle::caption2, ColorRole::secondary, false, summaries));
    page->addWidget(summaries);
    // Takes up the spare height, so the sections stay together at the top.
    page->addStretch();
    connect(engine_, &QComboBox::activated, this, [this](int index) {
        settings_.binding(&AppConfig::llmProvider).set(static_cast<LLMProvider>(engine_->itemData(index).toInt()));
    });
    connect(ollamaURL_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The "auto&" return type matters: with a plain auto the lambda would return a copy, and a
        // write would assign the text to a temporary and lose it without a compile error.
        settings_.binding([](AppConfig& c) -> auto& { return c.ollama.url; }).set(text.toStdString());
    });
    connect(ollamaModel_, &QLineEdit::textEdited, this, [this](const QString& text) {
        settings_.binding([](AppConfig& c) -> auto& { return c.ollama.model; }).set(text.toStdString());
    });
}

void SortingPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Searched on each showing and not in the constructor, so a vault added in the meantime turns
    // up the next time the pane is shown.
    findKnownVaults();
}

// Puts the vaults into the state shared through SettingsView. setKnownVaults announces no change,
// so the pane has to refresh itself to rebuild its buttons. The order of the list is kept, as
// refresh offers only from its beginning.
void SortingPane::findKnownVaults() {
    std::vector<platform::foundation::Url> vaults;
    for (const auto& folder : ObsidianVault::known()) vaults.push_back(platform::foundation::Url::fileURL(folder));
    settings_.setKnownVaults(std::move(vaults));
    refresh();
}

// The pointers hold only until the next refresh, which replaces the buttons.
std::vector<QPushButton*> SortingPane::vaultButtons() const { return vaultButtons_; }

// Writes both records into the controls. It runs at construction, after changes on the controller
// and after each vault search, so it has to be repeatable and must not store anything itself.
void SortingPane::refresh() {
    const AppConfig& config = controller_.config();
    const RoutingConfig& routing = controller_.routing();
    const auto& destinations = config.destinations;

    sortingPaneShowText(*root_, QString::fromStdString(destinations.knowledgeRoot));
    sortingPaneShowText(*vault_, QString::fromStdString(destinations.vaultMirror.value_or("")));
    // An empty stored text counts as off, like an absent one, so there is nothing to clear.
    clearVault_->setVisible(destinations.vaultMirror && !destinations.vaultMirror->empty());

    // A click on one of these buttons stores a vault and so leads to a refresh; deleteLater lets
    // the button finish its own signal before it goes. The list is cleared at once, so that
    // vaultButtons no longer names the old ones.
    for (QPushButton* button : vaultButtons_) button->deleteLater();
    vaultButtons_.clear();
    const auto& known = settings_.knownVaults();
    // Expanded, so that a vault stored as "~/Notes" can match the full path in the list of known
    // vaults.
    const std::optional<std::string> mirror =
        destinations.vaultMirror ? std::optional(Locations::expand(*destinations.vaultMirror)) : std::nullopt;
    // Looks at the first three known vaults only, and the one in use still counts among them: with
    // A, B, C and D known and B in use, the buttons offer A and C, not D.
    for (std::size_t i = 0; i < known.size() && i < 3; ++i) {
        const std::string path = known[i].path().string();
        if (mirror && *mirror == path) continue;
        auto* button = new QPushButton(
            QStringLiteral("Use “") + QString::fromStdString(known[i].path().filename().string()) + QStringLiteral("”"),
            vaultButtonsHost_);
        // The path is captured by value, because the button outlives this pass and the list of
        // vaults may be replaced before the click.
        connect(button, &QPushButton::clicked, this, [this, path] {
            // Stores the folder adoptFolder answers with; without an answer the vault setting
            // stays unchanged.
            if (const auto adopted = FolderChooser::adoptFolder(path, QStringLiteral("Allow access to your Obsidian vault"),
                                                                panel_, controller_.environment()))
                storeVault(*adopted);
        });
        vaultButtonsHost_->layout()->addWidget(button);
        vaultButtons_.push_back(button);
    }

    sortingPaneShowText(*inbox_, QString::fromStdString(destinations.deviceInbox.value_or("")));
    clearInbox_->setVisible(destinations.deviceInbox && !destinations.deviceInbox->empty());
    // Compares two optional texts, so the button goes once the stored inbox is written exactly
    // like the default. An absent inbox and an absent default are equal too and hide it.
    iCloud_->setVisible(Locations::isICloudAvailable() && destinations.deviceInbox != Locations::defaultDeviceInbox());

    // findData answers -1 for a value that has no item, which leaves the box without a selection.
    mode_->setCurrentIndex(mode_->findData(static_cast<int>(routing.mode)));
    sortingPaneShowText(*fallback_, QString::fromStdString(routing.fallback));
    {
        // Without the blocker, setValue would run the handler and store the clamped position: a
        // 0.95 in routing.json would turn into 0.9 merely by being shown. This way the stored
        // number stays until the user moves the slider.
        const QSignalBlocker blocker(threshold_);
        const double position = routing.confidenceThreshold * thresholdScale;
        // Finiteness is tested first because std::clamp passes a NaN through and lround has no
        // usable result for it; NaN and infinity both show as the minimum. A finite 0.1 gives 1000
        // and is clamped to 2000. Rounding, where a cast alone would truncate, lets a product just
        // below 5500 still land on 5500.
        threshold_->setValue(std::isfinite(position)
                                 ? static_cast<int>(std::lround(std::clamp(position, double(thresholdMinimum),
                                                                           double(thresholdMaximum))))
                                 : thresholdMinimum);
    }
    // Taken from the stored threshold and not from the slider, so a value outside the slider's
    // range is not shown as the clamped one.
    thresholdValue_->setText(detail::wholePercent(routing.confidenceThreshold));
    automaticRows_->setVisible(routing.mode == RoutingConfig::Mode::automatic);
    scriptRows_->setVisible(routing.mode == RoutingConfig::Mode::script);
    sortingPaneShowText(*scriptExecutable_, QString::fromStdString(routing.script ? routing.script->executable : std::string()));
    // While being typed in, the field keeps its text as long as it reads as the stored
    // arguments (a space typed before the next word).
    const auto stored = routing.script ? routing.script->arguments : std::vector<std::string>{};
    // Without the focus, the field is given the stored arguments in their joined form. With the
    // focus, it is rewritten only when its text no longer splits into what is stored, as after a
    // change made elsewhere.
    if (!scriptArguments_->hasFocus() || CommandText::splitArguments(scriptArguments_->text().toStdString()) != stored)
        sortingPaneShowText(*scriptArguments_, QString::fromStdString(CommandText::joinArguments(stored)));
    sessions_->refresh();

    engine_->setCurrentIndex(engine_->findData(static_cast<int>(config.llmProvider)));
    // Asked anew on each refresh, so the line follows the controller's status and not just the
    // engine chosen above it.
    active_->setText(QStringLiteral("Active: ") + QString::fromStdString(controller_.llmStatus()));
    ollamaRows_->setVisible(config.llmProvider == LLMProvider::ollama);
    sortingPaneShowText(*ollamaURL_, QString::fromStdString(config.ollama.url));
    sortingPaneShowText(*ollamaModel_, QString::fromStdString(config.ollama.model));
}

}  // namespace mirelo
