/*
 * Builds the voice settings as a form and keeps it in step with the configuration. Data runs both
 * ways: a control the user moves writes its field through the settings binding, and the
 * controller's change signal asks a coalesced redraw to run refresh(), which puts the stored
 * values back into the controls. The fixed controls are made once in build(), while the grid,
 * review and agent sections are created and destroyed as remembering voices is switched on and
 * off. The grid and the review share one player, so a clip started in either stops the other's.
 */
#include "app/settings/VoicesPane.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/controller/AppController.h"
#include "app/settings/BoundControls.h"
#include "app/settings/MeetingReview.h"
#include "app/settings/SettingsPaneParts.h"
#include "app/settings/SettingsView.h"
#include "app/settings/VoiceSnippetPlayer.h"
#include "app/settings/VoicesGrid.h"
#include "app/settings/detail/PathLabel.h"
#include "app/settings/detail/PaneText.h"
#include "app/settings/detail/WheelFocusGuard.h"
#include "app/support/CoalescedRedraw.h"
#include "app/support/ViewStyle.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "platform/appkit/Workspace.h"

namespace mirelo {

namespace {

// The room slider works in hundredths (0.55 ... 0.80, steps of 0.01); the match slider in
// ten-thousandths, which is as good as continuous.
constexpr int roomMinimum = 55;
// Together with the minimum this bounds what the slider can write: position 55 stores 0.55 and
// position 80 stores 0.80.
constexpr int roomMaximum = 80;
// Converts both ways, so reading and writing must use the same scale: 0.62 is shown at position
// 6200, and position 6200 is stored as 0.62.
constexpr double confidenceScale = 10000;
constexpr double confidenceMinimum = 0.45;
constexpr double confidenceMaximum = 0.9;

// Turns a stored value into a slider position inside the range. Clamping happens before the
// conversion to an integer, so a huge stored value cannot overflow it, and infinity or NaN gives
// the minimum. Rounding matters because products can land just below a whole number: 0.57 * 100 is
// slightly under 57 in floating point and would be cut to 56. With the room range, 0.3 becomes 30
// and is clamped to 55.
int sliderPosition(double value, double scale, int minimum, int maximum) {
    if (!std::isfinite(value)) return minimum;
    return static_cast<int>(std::lround(std::clamp(value * scale, double(minimum), double(maximum))));
}

using detail::rows;
using detail::section;

}  // namespace

// The order matters: refresh() uses the controls without null checks, so build() comes first. The
// last call fills in the initial state, because the signal only reports later changes.
VoicesPane::VoicesPane(AppController& controller, SettingsView& settings, QWidget* parent)
    : QWidget(parent), controller_(controller), settings_(settings), player_(VoiceSnippetPlayer::shared()) {
    build();
    auto* redraw = new CoalescedRedraw([this] { refresh(); }, this);
    connect(&controller_, &AppController::changed, redraw, &CoalescedRedraw::request);
    refresh();
}

QString VoicesPane::sensitivityLine(double value) {
    char number[64];
    if (value > 0) {
        std::snprintf(number, sizeof number, "%.2f", value);
        return QStringLiteral("At ") + QString::fromLatin1(number) + QStringLiteral(" — small changes matter a lot here.");
    }
    std::snprintf(number, sizeof number, "%.2f", double(AurivoxDiarizer::roomClusteringThreshold));
    return QStringLiteral("Using the default (") + QString::fromLatin1(number) +
           QStringLiteral("), which leans towards splitting.");
}

// Creates the permanent controls, without values, and connects them. Run it once, from the
// constructor: a second run would add a second form and repoint the members.
void VoicesPane::build() {
    const auto [scroll, form] = SettingsPaneParts::groupedForm(*this);
    QWidget* content = scroll->widget();

    // In-person recordings.
    QGroupBox* room = section(QStringLiteral("In-person recordings"), content);
    room_ = new QCheckBox(QStringLiteral("My microphone records a room"), room);
    rows(room)->addWidget(room_);
    rows(room)->addWidget(detail::paneNote(
        QStringLiteral("For meetings, games or interviews where several people share one microphone. Mirelo splits "
                       "the microphone track by voice instead of treating all of it as you. Detected calls are "
                       "unaffected — there the other side is captured separately, which is better evidence than "
                       "any clustering."),
        TextStyle::caption2, ColorRole::secondary, false, room));
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("Telling voices apart"), room));
    auto* split = new QLabel(QStringLiteral("Split"), room);
    split->setFont(ViewStyle::font(TextStyle::caption2));
    sensitivity_ = new QSlider(Qt::Horizontal, room);
    detail::WheelFocusGuard::install(*sensitivity_);
    sensitivity_->setRange(roomMinimum, roomMaximum);
    sensitivity_->setSingleStep(1);
    sensitivity_->setPageStep(1);
    auto* merge = new QLabel(QStringLiteral("Merge"), room);
    merge->setFont(ViewStyle::font(TextStyle::caption2));
    sliderRow->addWidget(split);
    sliderRow->addWidget(sensitivity_, 1);
    sliderRow->addWidget(merge);
    rows(room)->addLayout(sliderRow);
    sensitivityLine_ = detail::paneNote(QString(), TextStyle::caption2, ColorRole::secondary, false, room);
    rows(room)->addWidget(sensitivityLine_);
    rows(room)->addWidget(detail::paneNote(
        QStringLiteral("More voices than people is normal and fine: someone doing a character genuinely sounds like "
                       "someone else, and you can name several voices as the same person. Two people merged into "
                       "one voice cannot be separated afterwards, so err towards splitting."),
        TextStyle::caption2, ColorRole::secondary, false, room));
    form->addWidget(room);
    // QCheckBox::toggled and QSlider::valueChanged also fire when code sets the value, not just
    // for the user. That is why refresh() blocks these controls' signals while it fills them.
    connect(room_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.binding(&AppConfig::micRecordsARoom).set(on); });
    // Dividing by 100.0 keeps the fraction: position 62 stores 0.62, where an integer division
    // would store 0.
    connect(sensitivity_, &QSlider::valueChanged, this,
            [this](int position) { settings_.binding(&AppConfig::roomVoiceSensitivity).set(position / 100.0); });

    // Speaker names.
    QGroupBox* names = section(QStringLiteral("Speaker names"), content);
    remember_ = new QCheckBox(QStringLiteral("Name speakers automatically (best-effort)"), names);
    rows(names)->addWidget(remember_);
    rows(names)->addWidget(detail::paneNote(
        QStringLiteral("Off by default, every transcript labels your voice **Me** and everyone else **Others** - "
                       "always correct. Turn this on and Mirelo splits the other side into individual people and "
                       "learns their voices to name them on future calls."),
        TextStyle::caption2, ColorRole::secondary, true, names));
    rows(names)->addWidget(detail::paneNote(
        QStringLiteral("**It's guessing from voice alone** - about as accurate as commercial meeting tools, but it "
                       "will put the wrong name on someone now and then. **Review & fix attributions** below is how "
                       "you catch and correct that, and each fix retrains the voice. Enable this only if you're "
                       "willing to manage the occasional correction."),
        TextStyle::caption2, ColorRole::secondary, true, names));
    // The rows that matter only while speakers are named share this one container, so refresh()
    // can show or hide them with a single call.
    namingRows_ = new QWidget(names);
    auto* naming = new QVBoxLayout(namingRows_);
    naming->setContentsMargins(0, 0, 0, 0);
    naming->addWidget(detail::paneNote(
        QStringLiteral("Voice profiles are stored only on this computer. Your own voice is learned from the mic; "
                       "anyone else is remembered only after you confirm. A few seconds of each voice is kept so you "
                       "can play it back here."),
        TextStyle::caption2, ColorRole::secondary, false, namingRows_));
    auto* confidenceRow = new QHBoxLayout;
    auto* onlyWhenSure = new QLabel(QStringLiteral("Only name when sure"), namingRows_);
    ViewStyle::apply(*onlyWhenSure, TextStyle::body);
    confidence_ = new QSlider(Qt::Horizontal, namingRows_);
    detail::WheelFocusGuard::install(*confidence_);
    // Gives the range 4500 to 9000. refresh() reads these limits back from the slider, so the
    // range is set in this one place.
    confidence_->setRange(static_cast<int>(confidenceMinimum * confidenceScale),
                          static_cast<int>(confidenceMaximum * confidenceScale));
    confidenceValue_ = new QLabel(namingRows_);
    confidenceValue_->setFont(ViewStyle::monospacedDigitFont(TextStyle::body));
    confidenceValue_->setFixedWidth(42);
    ViewStyle::reserveWidth(*confidenceValue_, QStringLiteral("100%"));
    confidenceValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    confidenceRow->addWidget(onlyWhenSure);
    confidenceRow->addWidget(confidence_, 1);
    confidenceRow->addWidget(confidenceValue_);
    naming->addLayout(confidenceRow);
    naming->addWidget(detail::paneNote(
        QStringLiteral("How confident a voice match must be to put a name on it. Higher keeps more speakers as "
                       "**Me / Others** rather than risk a wrong name. Below the bar, a voice stays anonymous."),
        TextStyle::caption2, ColorRole::secondary, true, namingRows_));
    auto* organisationRow = new QHBoxLayout;
    organisationRow->addWidget(new QLabel(QStringLiteral("Your organization"), namingRows_));
    organisation_ = new QLineEdit(namingRows_);
    organisationRow->addWidget(organisation_, 1);
    naming->addLayout(organisationRow);
    naming->addWidget(detail::paneNote(
        QStringLiteral("The default affiliation for colleagues. Voices from a call sorted into a **Cases/<Client>/** "
                       "folder are tagged with that client instead; you can edit any below."),
        TextStyle::caption2, ColorRole::secondary, true, namingRows_));
    rows(names)->addWidget(namingRows_);
    form->addWidget(names);
    connect(remember_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.binding(&AppConfig::rememberVoices).set(on); });
    // A position survives the round trip: 6237 is stored as 0.6237, and refresh() rounds the
    // product back to 6237, so the handle does not creep after a write.
    connect(confidence_, &QSlider::valueChanged, this, [this](int position) {
        settings_.binding(&AppConfig::nameMatchConfidence).set(position / confidenceScale);
    });
    // QLineEdit::textEdited fires for the user's edits but not for setText, so this field needs no
    // signal blocker in refresh(). Each keystroke writes the whole text, including an empty one.
    connect(organisation_, &QLineEdit::textEdited, this,
            [this](const QString& text) { settings_.binding(&AppConfig::homeOrganization).set(text.toStdString()); });

    // An empty place in the form that showRememberedSections() fills later. It is added before the
    // stretch, so sections created at run time still appear directly below the naming section and
    // the spare height stays at the bottom.
    rememberedHost_ = new QWidget(content);
    auto* host = new QVBoxLayout(rememberedHost_);
    host->setContentsMargins(0, 0, 0, 0);
    form->addWidget(rememberedHost_);
    form->addStretch();
}

// Creates or removes the sections that exist only while voices are remembered. `grid_` doubles as
// the flag for all of them: the seven pointers are set together and cleared together, so testing
// one is enough. A call that asks for the present state returns at once, which lets refresh() call
// this every time without making duplicates.
void VoicesPane::showRememberedSections(bool shown) {
    if (shown == (grid_ != nullptr)) return;
    if (!shown) {
        for (QWidget* gone : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(reviewSection_),
                              static_cast<QWidget*>(agentSection_)}) {
            // deleteLater() waits for the event loop, so the widgets are hidden first and
            // disappear at once. The review, path label and buttons were created with these
            // sections as parents and go with them, so they need no deletion of their own.
            gone->hide();
            gone->deleteLater();
        }
        // Cleared now, although the widgets live a little longer: the accessors must report null,
        // and the next call with `shown` true must create new sections.
        grid_ = nullptr;
        reviewSection_ = nullptr;
        review_ = nullptr;
        agentSection_ = nullptr;
        profilePath_ = nullptr;
        copyPath_ = nullptr;
        reveal_ = nullptr;
        return;
    }
    // The new widgets go into the host's own vertical layout, in the order grid, review, agent.
    // build() has given the host that layout, which rows() relies on.
    auto* host = rows(rememberedHost_);
    grid_ = new VoicesGrid(controller_, player_, rememberedHost_);
    host->addWidget(grid_);

    reviewSection_ = section(QStringLiteral("Review & fix attributions"), rememberedHost_);
    rows(reviewSection_)->addWidget(detail::paneNote(
        QStringLiteral("Hear each speaker from a meeting and correct anyone matched to the wrong person. A fix "
                       "retrains the voice and rewrites that transcript."),
        TextStyle::caption2, ColorRole::secondary, false, reviewSection_));
    review_ = new MeetingReview(controller_, player_, reviewSection_);
    rows(reviewSection_)->addWidget(review_);
    host->addWidget(reviewSection_);

    agentSection_ = section(QStringLiteral("Maintain with an agent"), rememberedHost_);
    rows(agentSection_)->addWidget(detail::paneNote(
        QStringLiteral("Voice profiles live in a plain JSON file — names, affiliations, and per-voice metadata (the "
                       "biometric embeddings are just numbers, and never leave this computer). Point a coding agent "
                       "(GitHub Copilot, Claude) at it to bulk-fill affiliations, reconcile names against your "
                       "meeting invites, or enrich from your knowledge base. Each pending voice records the meeting "
                       "name + date, so an agent can look up who was on the call."),
        TextStyle::caption2, ColorRole::secondary, false, agentSection_));
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(8);
    // The member is a plain QLabel pointer, but the object must be a PathLabel: refresh() casts it
    // back to set the full path. No text is set here.
    profilePath_ = new detail::PathLabel(agentSection_);
    QFont mono = ViewStyle::font(TextStyle::caption2);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    profilePath_->setFont(mono);
    ViewStyle::setTextColor(*profilePath_, ViewStyle::color(ColorRole::secondary, palette()));
    profilePath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copyPath_ = new QPushButton(QStringLiteral("Copy path"), agentSection_);
    reveal_ = new QPushButton(QStringLiteral("Reveal…"), agentSection_);
    pathRow->addWidget(profilePath_, 1);
    pathRow->addSpacing(8);
    pathRow->addWidget(copyPath_);
    pathRow->addWidget(reveal_);
    rows(agentSection_)->addLayout(pathRow);
    host->addWidget(agentSection_);
    // Asks the diarizer for the path at the time of the click and does not read the label, so the
    // copied text does not depend on what the label displays.
    connect(copyPath_, &QPushButton::clicked, this, [] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(AurivoxDiarizer::profilesURL().string()));
    });
    connect(reveal_, &QPushButton::clicked, this,
            [] { platform::appkit::Workspace().activateFileViewerSelecting({AurivoxDiarizer::profilesURL()}); });
}

// Brings all controls in line with the stored settings, and can be repeated at will. The fixed
// controls come first, then the optional sections are created or removed, and only then are those
// that exist filled.
void VoicesPane::refresh() {
    const AppConfig& config = controller_.config();
    {
        // Without the blockers, filling a control would write its position back as a new setting.
        // With a stored sensitivity of 0, meaning the default, the slider rests at 55; an
        // unblocked signal would then replace the 0 with 0.55. The braces end the blocking as soon
        // as the four controls are set.
        const QSignalBlocker a(room_), b(sensitivity_), c(remember_), d(confidence_);
        room_->setChecked(config.micRecordsARoom);
        sensitivity_->setValue(sliderPosition(config.roomVoiceSensitivity, 100, roomMinimum, roomMaximum));
        remember_->setChecked(config.rememberVoices);
        confidence_->setValue(sliderPosition(config.nameMatchConfidence, confidenceScale,
                                             confidence_->minimum(), confidence_->maximum()));
    }
    sensitivity_->setEnabled(config.micRecordsARoom);
    // Worded from the stored value and not from the slider, because the slider cannot show 0 or
    // anything else outside its range.
    sensitivityLine_->setText(sensitivityLine(config.roomVoiceSensitivity));
    confidenceValue_->setText(detail::wholePercent(config.nameMatchConfidence));
    BoundControls::showText(*organisation_, QString::fromStdString(config.homeOrganization));
    // Unlike the sections below, the naming rows are only hidden, so their controls keep existing
    // and can be filled above in either state.
    namingRows_->setVisible(config.rememberVoices);
    showRememberedSections(config.rememberVoices);
    // Non-null exactly when remembering is on, as the call above has just ensured. The path label
    // gets its text only here, so newly created sections depend on this step too.
    if (grid_) {
        grid_->rebuild();
        review_->rebuild();
        static_cast<detail::PathLabel*>(profilePath_)
            ->setFullText(QString::fromStdString(AurivoxDiarizer::profilesURL().string()));
    }
}

}  // namespace mirelo
