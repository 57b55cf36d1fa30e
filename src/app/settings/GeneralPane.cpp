/*
 * Builds the General settings page section by section in one constructor. Controls bound through
 * BoundControls and SettingsView::binding() edit a field of AppConfig; the colour presets and the
 * Opening buttons instead copy the controller's config, change one field and hand the whole record
 * back with setConfig(). Text, visibility and colour that depend on the settings are written in
 * onRedraw callbacks, which read the current state anew. Launch at login goes through LoginItem
 * and SettingsView rather than the config. A redraw at the end fills everything in for the first
 * time.
 */
#include "app/settings/GeneralPane.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

#include "app/controller/AppController.h"
#include "app/settings/BoundControls.h"
#include "app/settings/InputDevicePicker.h"
#include "app/settings/NotificationStatusRow.h"
#include "app/settings/SettingsPaneParts.h"
#include "app/settings/SettingsView.h"
#include "app/support/LoginItem.h"
#include "app/support/ViewStyle.h"
#include "core/config/HexColor.h"
#include "engine/stages/EncodeStage.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

namespace {

using Parts = SettingsPaneParts;

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Hex digits may be stored in either case, so "#AABBCC" and "#aabbcc" count as the same colour.
bool sameColor(const std::string& stored, std::string_view preset) {
    return QString::fromStdString(stored).compare(qs(preset), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The callbacks below capture `this`, widget pointers and copies, never a local of the constructor
// by reference, since they run long after it has returned.
GeneralPane::GeneralPane(AppController& controller, SettingsView& settings, QWidget* parent)
    : QWidget(parent), controller_(controller), settings_(settings), controls_(new BoundControls(controller, this)) {
    auto& c = *controls_;
    auto [form, sections] = Parts::groupedForm(*this);

    // Microphone.
    sections->addWidget(Parts::section(QStringLiteral("Microphone"), {new InputDevicePicker(controller, settings)}));

    // Recording.
    auto* consentText = Parts::explanation({});
    consentText->setObjectName(QStringLiteral("consentExplanation"));
    // Any mode but two-party gets the automatic wording. The label is made empty, so this callback
    // is its only source of text.
    c.onRedraw([this, consentText] {
        consentText->setText(controller_.config().consentMode == ConsentMode::twoParty
                                 ? QStringLiteral("When a call is detected, Mirelo notifies you to announce recording; "
                                                  "it starts only when you confirm.")
                                 : QStringLiteral("Records automatically when a call is detected. Use only where "
                                                  "one-party consent is lawful."));
    });
    auto* codec = c.textField(settings.binding(&AppConfig::archiveCodec));
    codec->setObjectName(QStringLiteral("archiveCodec"));
    // The text is stored as it is typed, and a name the encoder does not know is said to be
    // ignored; once the field is confirmed (Return, or leaving it) such a name is refused: the
    // setting goes back to the codec the encoder uses, and the note says so until the next edit.
    auto* codecWarning = Parts::explanation({});
    codecWarning->setObjectName(QStringLiteral("archiveCodecWarning"));
    ViewStyle::setTextColor(*codecWarning, ViewStyle::color(ColorRole::orange, codecWarning->palette()));
    // Shared by the three callbacks below, which outlive this constructor. None means nothing was
    // refused; otherwise it holds the name that was turned down, for the note to quote.
    auto refused = std::make_shared<std::optional<std::string>>();
    const auto unknownCodec = [](const std::string& name) {
        std::string known;
        for (const std::string_view codec : EncodeStage::codecs) known += (known.empty() ? "" : ", ") + std::string(codec);
        return "\u201c" + name + "\u201d is not an archive codec Mirelo's encoder knows (it knows " + known +
               ", AAC audio in an .m4a file)";
    };
    // textEdited fires for the user's typing only, not when the program sets the text, so putting
    // the codec back into the field does not wipe the refusal that explains it.
    connect(codec, &QLineEdit::textEdited, this, [refused] { refused->reset(); });
    connect(codec, &QLineEdit::editingFinished, this, [this, refused] {
        // Reads the stored setting and not the field, relying on the binding having stored the
        // text as it was typed.
        const std::string typed = controller_.config().archiveCodec;
        // Pressing Return and then leaving the field fires this twice. The second time the stored
        // codec is a known one, so this returns early and the refusal and its note stay.
        if (EncodeStage::supports(typed)) return;
        *refused = typed;
        // The refusal is recorded before setConfig(), so a redraw that follows already finds the
        // name to quote. Take "foo", if the encoder does not know it: while it is being typed the
        // note says it is ignored; on Return the first of EncodeStage::codecs is stored and the
        // note says the codec is back to that one.
        AppConfig record = controller_.config();
        record.archiveCodec = std::string(EncodeStage::codecs.front());
        controller_.setConfig(std::move(record));
    });
    c.onRedraw([this, codecWarning, refused, unknownCodec] {
        const std::string& stored = controller_.config().archiveCodec;
        const std::string used(EncodeStage::codecs.front());
        // An unknown stored name takes precedence over an earlier refusal. This branch also covers
        // a name that was already in the config when the pane was built.
        if (!EncodeStage::supports(stored))
            codecWarning->setText(QString::fromStdString(unknownCodec(stored) + ", so recordings are archived as " + used + "."));
        else if (*refused)
            codecWarning->setText(
                QString::fromStdString(unknownCodec(**refused) + ", so the archive codec is back to " + stored + "."));
        // With a known codec and no refusal the label keeps its last text and is merely hidden.
        codecWarning->setHidden(EncodeStage::supports(stored) && !*refused);
    });
    sections->addWidget(Parts::section(
        QStringLiteral("Recording"),
        {c.toggle(QStringLiteral("Auto-record when the mic goes live"),
                  settings.binding(&AppConfig::autoRecordOnMicActivation)),
         c.toggle(QStringLiteral("Capture system audio (the other side of calls)"),
                  settings.binding(&AppConfig::captureSystemAudio)),
         Parts::labelled(QStringLiteral("Consent mode"),
                         c.picker(settings.binding(&AppConfig::consentMode),
                                  {{QStringLiteral("One-party \u2014 auto-record calls"), ConsentMode::oneParty},
                                   {QStringLiteral("Two-party \u2014 announce & confirm first"), ConsentMode::twoParty}})),
         consentText, Parts::labelled(QStringLiteral("Archive codec"), codec), codecWarning,
         new NotificationStatusRow}));

    // Overlay.
    auto* searchNotes = c.toggle(QStringLiteral("Search my notes for answers"),
                                 settings.binding([](AppConfig& r) -> auto& { return r.overlay.searchNotes; }));
    auto* searchText = Parts::explanation({});
    searchText->setObjectName(QStringLiteral("searchNotesExplanation"));
    // The search toggle is disabled while the overlay is off but keeps its stored value, and the
    // explanation follows that value either way.
    c.onRedraw([this, searchNotes, searchText] {
        const auto& overlay = controller_.config().overlay;
        searchNotes->setEnabled(overlay.enabled);
        searchText->setText(overlay.searchNotes
                                ? QStringLiteral("Reads the Markdown notes under your mirelo folder to answer "
                                                 "questions. Everything stays on this computer.")
                                : QStringLiteral("Answers come only from earlier in the same call."));
    });
    // The overlay flags sit in a nested record that a single pointer to member of AppConfig cannot
    // name, so an accessor is bound instead. Its `-> auto&` matters: without it the lambda would
    // return a copy of the flag.
    sections->addWidget(Parts::section(
        QStringLiteral("Overlay"),
        {c.toggle(QStringLiteral("Show the overlay during calls"),
                  settings.binding([](AppConfig& r) -> auto& { return r.overlay.enabled; })),
         Parts::explanation(QStringLiteral(
             "A small floating panel showing key facts, and answers to questions raised \u2014 drawn only from what "
             "was said in the call and from your notes. It never answers from the model's own knowledge, and always "
             "says where an answer came from.")),
         searchNotes, searchText}));

    // App.
    auto* launch = new QCheckBox(QStringLiteral("Launch Mirelo at login"));
    // The login item is changed first, then settings_ is given the same state, which the redraw
    // below reads back.
    connect(launch, &QCheckBox::toggled, this, [this](bool on) {
        LoginItem::setEnabled(on, platform::servicemanagement::SMAppService::mainApp(controller_.environment()));
        settings_.setLaunchAtLogin(on);
    });
    c.onRedraw([this, launch] {
        // setChecked() emits toggled when the state changes, which would run the handler above and
        // set the login item again. The blocker keeps a redraw from acting like a click.
        const QSignalBlocker quiet(launch);
        launch->setChecked(settings_.launchAtLogin());
    });

    auto* well = new QPushButton;
    well->setObjectName(QStringLiteral("recordingColor"));
    // expandedTo() takes the larger value in each dimension: a minimum hint of 30 by 26 gives 44
    // by 26.
    well->setFixedSize(QSize(44, 22).expandedTo(well->minimumSizeHint()));
    well->setAccessibleName(QStringLiteral("Recording color"));
    const auto colorBinding = settings.recordingColorBinding();
    connect(well, &QPushButton::clicked, this, [this, colorBinding] {
        // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
        // colorSelected comes only when the user accepts, so cancelling leaves the stored colour
        // alone.
        auto* dialog = new QColorDialog(colorBinding.get(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        connect(dialog, &QColorDialog::colorSelected, this, [colorBinding](const QColor& color) { colorBinding.set(color); });
        dialog->open();
    });
    auto* colorRow = new QWidget;
    auto* colorLayout = new QHBoxLayout(colorRow);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->addWidget(new QLabel(QStringLiteral("Recording color")));
    colorLayout->addWidget(well);
    const std::pair<const char*, std::string_view> presets[] = {
        {"Violet", HexColor::violet}, {"Azure", HexColor::azure}, {"Red", HexColor::recordingRed}};
    // Collected for the redraw callback, which keeps its own copy of the list. Each entry views
    // the text of a HexColor constant and does not depend on the local presets array.
    std::vector<std::pair<QPushButton*, std::string_view>> presetButtons;
    for (const auto& [title, hex] : presets) {
        auto* button = new QPushButton(QString::fromUtf8(title));
        button->setObjectName(QStringLiteral("preset") + QString::fromUtf8(title));
        Parts::small(*button);
        // `hex = hex` captures a copy of the structured binding, so a later click does not depend
        // on the loop variable.
        connect(button, &QPushButton::clicked, this, [this, hex = hex] {
            AppConfig record = controller_.config();
            record.recordingColorHex = std::string(hex);
            controller_.setConfig(std::move(record));
        });
        colorLayout->addWidget(button);
        presetButtons.emplace_back(button, hex);
    }
    colorLayout->addStretch();
    c.onRedraw([this, well, presetButtons, colorBinding] {
        const auto& stored = controller_.config().recordingColorHex;
        // name() gives the "#rrggbb" form, which a style sheet takes as it is.
        well->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid); border-radius: 4px;")
                                .arg(colorBinding.get().name()));
        // A preset equal to the stored colour is hidden, as clicking it would change nothing. With
        // a custom colour stored, all three show.
        for (const auto& [button, hex] : presetButtons) button->setVisible(!sameColor(stored, hex));
    });

    auto* recentsLabel = new QLabel;
    recentsLabel->setObjectName(QStringLiteral("recentsLabel"));
    auto* recents = c.stepper(settings.binding(&AppConfig::recentsLimit), 5, 50, 1);
    recents->setObjectName(QStringLiteral("recentsStepper"));
    c.onRedraw([this, recentsLabel] {
        recentsLabel->setText(QStringLiteral("Recent in menu: ") + QString::number(controller_.config().recentsLimit));
    });
    sections->addWidget(Parts::section(
        QStringLiteral("App"),
        {launch,
         Parts::labelled(QStringLiteral("Tray icon"),
                         c.picker(settings.binding(&AppConfig::menuBarIcon),
                                  {{QStringLiteral("Transport (stop \u00b7 standby \u00b7 record)"),
                                    MenuBarIconStyle::transport},
                                   {QStringLiteral("Mirelo mark"), MenuBarIconStyle::mark},
                                   {QStringLiteral("Waveform"), MenuBarIconStyle::waveform},
                                   {QStringLiteral("Microphone"), MenuBarIconStyle::microphone}})),
         colorRow, Parts::explanation(QStringLiteral("The pulsing tray icon and the popover's recording marks.")),
         Parts::labelled(recentsLabel, recents)}));

    // Backups.
    auto* backupsLabel = new QLabel;
    backupsLabel->setObjectName(QStringLiteral("backupsLabel"));
    auto* backups = c.stepper(settings.binding(&AppConfig::backupRetentionDays), 0, 365, 5);
    backups->setObjectName(QStringLiteral("backupsStepper"));
    c.onRedraw([this, backupsLabel] {
        // Zero is a special value and not a count: it reads as "forever", while one step up reads
        // "Keep backups: 5 days".
        const auto days = controller_.config().backupRetentionDays;
        backupsLabel->setText(days == 0 ? QStringLiteral("Keep backups: forever")
                                        : QStringLiteral("Keep backups: ") +
                                              QString::fromStdString(platform::foundation::countText(days, "day", "days")));
    });
    auto* reveal = new QPushButton(QStringLiteral("Reveal\u2026"));
    connect(reveal, &QPushButton::clicked, this, [this] { controller_.revealCapturesFolder(); });
    auto* revealRow = new QWidget;
    auto* revealLayout = new QHBoxLayout(revealRow);
    revealLayout->setContentsMargins(0, 0, 0, 0);
    revealLayout->addWidget(Parts::explanation(QStringLiteral("Audio + transcript per recording, auto-pruned.")));
    revealLayout->addStretch();
    revealLayout->addWidget(reveal);
    sections->addWidget(Parts::section(QStringLiteral("Backups"), {Parts::labelled(backupsLabel, backups), revealRow}));

    // Opening.
    auto* openWith = c.textField(settings.openCommandBinding(), qs(vaultOpenCommand));
    openWith->setObjectName(QStringLiteral("openWith"));
    auto* help = Parts::markdownExplanation(QStringLiteral(
        "Optional. Opens a recording's document with this command. **{path}** is the file path (for `editor "
        "\"{path}\"`); **{path_encoded}** is URL-encoded (for URIs like `obsidian://`). Blank = Mirelo's built-in "
        "viewer."));
    auto* useVault = new QPushButton(QStringLiteral("Use Obsidian"));
    connect(useVault, &QPushButton::clicked, this, [this] {
        // setConfig() takes a whole record, so the copy carries the other settings along
        // unchanged.
        AppConfig record = controller_.config();
        record.openCommand = std::string(vaultOpenCommand);
        controller_.setConfig(std::move(record));
    });
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("clearOpenCommand"));
    connect(clear, &QPushButton::clicked, this, [this] {
        AppConfig record = controller_.config();
        // Leaves the optional without a value, which is distinct from storing an empty command.
        record.openCommand.reset();
        controller_.setConfig(std::move(record));
    });
    c.onRedraw([this, clear] { clear->setVisible(controller_.canOpenExternally()); });
    auto* openRow = new QWidget;
    auto* openLayout = new QHBoxLayout(openRow);
    openLayout->setContentsMargins(0, 0, 0, 0);
    openLayout->addWidget(useVault);
    openLayout->addWidget(clear);
    openLayout->addStretch();
    sections->addWidget(Parts::section(QStringLiteral("Opening"),
                                       {Parts::labelled(QStringLiteral("Open with"), openWith), help, openRow}));
    sections->addStretch();
    (void)form;
    // Has to come after the registrations: labels made empty above get their first text from the
    // onRedraw callbacks.
    c.redrawNow();
}

}  // namespace mirelo
