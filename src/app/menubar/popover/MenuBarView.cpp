/*
 * Shows the recorder's state in a narrow popover and turns clicks into calls on AppController.
 * build() creates the fixed widgets once; after that redraw() reads the controller again and
 * fills, shows or hides them. Controller and session changes both go through redraw_, so most
 * click handlers only change the controller and leave the display to the next redraw. Job and
 * recent rows are rebuilt only when they differ from the copy last shown, while two timers move
 * the level bars and job times in between. The controller is held by reference and has to outlive
 * the view.
 */
#include "app/menubar/popover/MenuBarView.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/controller/AppController.h"
#include "app/controller/SpeakerSeparation.h"
#include "app/menubar/popover/LevelBarsView.h"
#include "app/menubar/popover/PopoverBanner.h"
#include "app/menubar/popover/detail/ActivitySpinner.h"
#include "app/menubar/popover/detail/DisclosureGroup.h"
#include "app/menubar/popover/detail/LineLimitedLabel.h"
#include "app/menubar/popover/detail/RoundedPanel.h"
#include "app/menubar/popover/detail/RowButton.h"
#include "app/menubar/popover/detail/SymbolPixmap.h"
#include "app/support/ViewStyle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/servicemanagement/SMAppService.h"
#include "app/support/LoginItem.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

namespace {

using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::Uuid;
using Status = RecordingRecord::Status;

// A lower limit rather than the final width: widthNeeded() goes above it when the content cannot
// be squeezed into 320 pixels.
constexpr int popoverWidth = 320;
// The level bars are refreshed about 16 times a second (1000 / 60), while the job times show whole
// seconds and need only one tick a second.
constexpr int levelIntervalMs = 60;
constexpr int jobsIntervalMs = 1000;

// fromStdString reads the bytes as UTF-8, so the dashes, dots and ellipses in the std::string
// texts below have to be encoded that way.
QString q(const std::string& text) { return QString::fromStdString(text); }

// The values index banners_ and have to stay in the same order as bannerNames in build(), because
// a banner gets its object name by position.
enum Banner { callBanner, loginBanner, updateBanner, voiceBanner };

// The margins are zeroed so that nested rows line up with the edges of their container; the
// spacing is the only gap. Without a name the widget keeps an empty object name.
QWidget* row(QWidget* parent, int spacing, const char* name = nullptr) {
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    if (name) widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The cast is unchecked, so it may only be used on a widget whose layout is a QHBoxLayout, such as
// one made by row().
QHBoxLayout* rowLayout(QWidget* widget) { return static_cast<QHBoxLayout*>(widget->layout()); }

// A symbol followed by wrapping text, in the caption style and the secondary colour.
QWidget* notice(QWidget* parent, const char* name, const QString& symbol, QLabel** text) {
    QWidget* widget = row(parent, 6, name);
    const QColor secondary = ViewStyle::color(ColorRole::secondary, parent->palette());
    // Aligned to the top so that the symbol stays beside the first line when the text wraps over
    // several.
    rowLayout(widget)->addWidget(popover::symbolLabel(symbol, TextStyle::caption, secondary, widget), 0, Qt::AlignTop);
    // The label is handed back through `text`, which is written without a check and so must not be
    // null. The caller sets the words, either once or on each redraw.
    auto* label = new QLabel(widget);
    label->setWordWrap(true);
    ViewStyle::apply(*label, TextStyle::caption, ColorRole::secondary);
    rowLayout(widget)->addWidget(label, 1);
    *text = label;
    return widget;
}

// A plain button in the accent colour, in the callout style.
QPushButton* accentButton(QWidget* parent, const char* name) {
    // Text and symbol are left to the caller, since the overlay button changes both while it is in
    // use.
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setObjectName(QString::fromLatin1(name));
    ViewStyle::apply(*button, TextStyle::callout, ColorRole::accent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void setButtonSymbol(QAbstractButton& button, const QString& symbol, TextStyle style, const QColor& color) {
    // The button itself is passed along for drawing the pixmap. The symbol's name is also kept as
    // a property, because a QIcon cannot tell afterwards which symbol it was made from.
    button.setIcon(QIcon(popover::symbolPixmap(symbol, style, color, &button)));
    button.setProperty("symbol", symbol);
}

void clearLayout(QLayout* layout) {
    // Taking the item at index 0 until none is left avoids counting indexes that shift with each
    // removal. The widgets are deleted at once, together with their children, so pointers kept to
    // labels inside them must be dropped by the caller, as redrawProcessing() does with
    // jobDetails_.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        if (QLayout* child = item->layout()) {
            clearLayout(child);
            delete child;
        }
        delete item;
    }
}

// The time of day in the user's locale, short form, without the date.
QString shortTime(Date when) {
    return q(DateFormatter::format(when, DateFormatter::Style::none, DateFormatter::Style::shortStyle,
                                   DateFormatter::userLocale()));
}

// A row's title (callout, one line; secondary when `muted`) over its subtitle (caption 2,
// secondary), named "<name>Title" and "<name>Subtitle".
QVBoxLayout* titleAndSubtitle(QWidget* owner, const QString& name, const QString& title, bool muted,
                              const QString& subtitle) {
    // The layout is returned without a parent, but both labels already belong to `owner`. The
    // caller therefore has to add it to a layout installed on that same widget. With the name
    // "call" the labels become "callTitle" and "callSubtitle".
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* top = new popover::LineLimitedLabel(1, owner);
    top->setObjectName(name + QStringLiteral("Title"));
    ViewStyle::apply(*top, TextStyle::callout, muted ? ColorRole::secondary : ColorRole::primary);
    top->setText(title);
    auto* bottom = new popover::LineLimitedLabel(1, owner);
    bottom->setObjectName(name + QStringLiteral("Subtitle"));
    ViewStyle::apply(*bottom, TextStyle::caption2, ColorRole::secondary);
    bottom->setText(subtitle);
    texts->addWidget(top);
    texts->addWidget(bottom);
    return texts;
}

}  // namespace

// The order matters: build() creates the widgets that widthNeeded() measures and redraw() fills.
// The last step calls redraw() directly, so the view has its content before the first change is
// reported; later changes go through redraw_.
MenuBarView::MenuBarView(AppController& controller, std::function<void()> quitRequest, QWidget* parent)
    : QWidget(parent), controller_(controller), quitRequest_(std::move(quitRequest)), redraw_([this] { redraw(); }) {
    setFixedWidth(popoverWidth);
    build();
    // Measured again now that the layout exists, since the sections may need more than the
    // starting width.
    setFixedWidth(widthNeeded());
    connect(&controller_, &AppController::changed, &redraw_, &CoalescedRedraw::request);
    // The observer captures `this`, so its token is kept and handed back in the destructor.
    // Sessions need this separate path because they are observed on their own object and not
    // through AppController::changed.
    sessionObserver_ = controller_.sessions().addObserver([this] { redraw_.request(); });
    redraw();
}

// Without this the session manager would keep a callback into a destroyed view. It also means the
// controller and its sessions must still exist at this point.
MenuBarView::~MenuBarView() { controller_.sessions().removeObserver(sessionObserver_); }

// Formatting.

std::string MenuBarView::elapsed(Date since, Date now) {
    // Fractions are cut off, and a start that lies in the future counts as zero. For example 125.9
    // seconds gives 125 and "02:05", while -3 gives "00:00". Minutes are not carried into hours:
    // 3725 seconds gives "62:05".
    const auto seconds = std::max<long long>(static_cast<long long>(std::trunc(now.secondsSince(since))), 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string MenuBarView::mmss(double seconds) {
    // The same truncation and lower limit as in elapsed(), but the minutes are not padded: 65.9
    // seconds gives "1:05" here and "01:05" there.
    const auto whole = std::max<long long>(static_cast<long long>(std::trunc(seconds)), 0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string MenuBarView::statusText(const ControllerState& state, Date now) {
    // A recording state without a start time counts from `now` and so reads "Recording 00:00". The
    // time is passed in rather than read here, which makes the result depend on the arguments
    // alone.
    switch (state.kind()) {
        case ControllerState::Kind::recording: return "Recording " + elapsed(state.since().value_or(now), now);
        case ControllerState::Kind::idle: return "Idle";
        case ControllerState::Kind::armed: return "Watching for meetings";
        case ControllerState::Kind::processing: return "Processing\u2026";
    }
    return {};
}

std::string MenuBarView::statusText() const { return statusText(controller_.state(), Date::now()); }

std::string MenuBarView::openHelp(const RecentItem& item) const {
    // The checks run from the most specific reason to the most general. An empty recording wins
    // over its status, and a failure without an error text falls through to the ordinary wording.
    // Only an item that has a path can get the external application's label.
    if (item.isEmpty) return "This recording captured no audio";
    if (item.status == Status::failed && item.errorText) return *item.errorText;  // why it failed
    if (!item.path) return "Open in the Recordings browser";
    if (controller_.canOpenExternally()) return controller_.openExternallyLabel();
    return "Open in the Recordings browser";
}

MenuBarView::SessionSection MenuBarView::sessionSection(const std::optional<ActiveSession>& active,
                                                        const std::optional<SessionProfile>& profile,
                                                        const std::vector<SessionProfile>& profiles) {
    // The card needs a running session as well as its profile, and redrawSession() relies on that
    // when it dereferences both. An active session that no longer runs, or one whose profile is
    // missing, leads to the start menu if there are profiles to choose from, and otherwise to
    // nothing.
    if (active && active->isRunning() && profile) return SessionSection::card;
    if (!profiles.empty()) return SessionSection::startMenu;
    return SessionSection::none;
}

std::string MenuBarView::sessionSubtitle(const std::string& profileName, std::size_t recordings) {
    // Zero gets wording of its own, joined with a dash; from one recording on, countText chooses
    // between singular and plural.
    if (recordings == 0) return profileName + " \u2014 nothing recorded yet";
    return profileName + " \u00b7 " +
           platform::foundation::countText(static_cast<std::int64_t>(recordings), "recording", "recordings");
}

QString MenuBarView::noteTitle() const { return titleField_->text(); }
QString MenuBarView::noteBody() const { return bodyField_->toPlainText(); }
bool MenuBarView::jobsTimerActive() const { return jobsTimer_->isActive(); }
bool MenuBarView::levelTimerActive() const { return levelTimer_->isActive(); }

// The layout's minimum wins only when it is larger: a minimum of 290 still gives 320, while 350
// gives 350.
int MenuBarView::widthNeeded() const { return std::max(popoverWidth, layout()->totalMinimumSize().width()); }

QSize MenuBarView::sizeHint() const {
    const int width = widthNeeded();
    // Wrapping labels make the height depend on the width, so it is asked for at the width the
    // view will really have. The plain size hint is used only when nothing in the layout depends
    // on width.
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
    return QSize(width, height);
}

bool MenuBarView::event(QEvent* event) {
    // Rows shown or changed may need more width than before (or no longer need it).
    if (event->type() == QEvent::LayoutRequest && layout()) {
        const int width = widthNeeded();
        // Changing the fixed width causes further layout work, so it is set only when it differs;
        // that lets the exchange settle instead of repeating itself.
        if (minimumWidth() != width || maximumWidth() != width) setFixedWidth(width);
    }
    return QWidget::event(event);
}

// Building the sections once; redraws only fill them in and show or hide them.

void MenuBarView::build() {
    // The order of the addWidget calls is the order on screen from top to bottom. Hidden widgets
    // take no room in the layout, so sections can come and go without being moved.
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(12, 12, 12, 12);
    stack_->setSpacing(10);

    stack_->addWidget(buildHeader());
    static const char* bannerNames[] = {"callBanner", "loginBanner", "updateBanner", "voiceBanner"};
    // The loop runs over banners_, so its size must not exceed the number of names listed above.
    for (std::size_t i = 0; i < banners_.size(); ++i) {
        banners_[i] = new PopoverBanner(this);
        banners_[i]->setObjectName(QString::fromLatin1(bannerNames[i]));
        stack_->addWidget(banners_[i]);
    }
    stack_->addWidget(popover::divider(this));
    stack_->addWidget(buildSessionCard());
    // startSession_ is created inside buildSessionCard(), so this line has to come after that
    // call. The card and the button share one place on screen, and redrawSession() shows at most
    // one of them.
    stack_->addWidget(startSession_, 0, Qt::AlignLeft);
    stack_->addWidget(buildRecordControls());

    processing_ = new QWidget(this);
    processing_->setObjectName(QStringLiteral("processing"));
    auto* jobs = new QVBoxLayout(processing_);
    jobs->setContentsMargins(0, 0, 0, 0);
    jobs->setSpacing(4);
    stack_->addWidget(processing_);
    // Only set up here; redrawProcessing() starts it when there are jobs and stops it when the
    // list is empty.
    jobsTimer_ = new QTimer(this);
    jobsTimer_->setInterval(jobsIntervalMs);
    connect(jobsTimer_, &QTimer::timeout, this, [this] { tickProcessing(); });

    // Unlike the other builders this one returns nothing and adds its widgets to stack_ itself, so
    // the place of the call decides where the notices appear.
    buildNotices();
    stack_->addWidget(buildNoteEditor());
    stack_->addWidget(popover::divider(this));

    recents_ = new QWidget(this);
    recents_->setObjectName(QStringLiteral("recents"));
    auto* recentList = new QVBoxLayout(recents_);
    recentList->setContentsMargins(0, 0, 0, 0);
    recentList->setSpacing(10);
    stack_->addWidget(recents_);

    error_ = new QWidget(this);
    error_->setObjectName(QStringLiteral("error"));
    auto* errorColumn = new QVBoxLayout(error_);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(10);
    // A notice is read in full, however many lines it takes.
    errorText_ = new popover::LineLimitedLabel(popover::LineLimitedLabel::unlimited, error_);
    errorText_->setObjectName(QStringLiteral("errorText"));
    ViewStyle::apply(*errorText_, TextStyle::caption2, ColorRole::red);
    errorColumn->addWidget(errorText_);
    // The divider sits inside the error section, so it disappears together with the text.
    errorColumn->addWidget(popover::divider(error_));
    stack_->addWidget(error_);

    stack_->addWidget(buildFooter());
}

QWidget* MenuBarView::buildHeader() {
    QWidget* header = row(this, 6, "header");
    QHBoxLayout* layout = rowLayout(header);

    levelBox_ = new QWidget(header);
    // A fixed width keeps the status text from shifting with the width of the bars.
    levelBox_->setFixedWidth(24);
    auto* box = new QHBoxLayout(levelBox_);
    box->setContentsMargins(0, 0, 0, 0);
    levelBars_ = new LevelBarsView(5, 2.5, 1.5, 18, controller_.recordingColor(), levelBox_);
    levelBars_->setObjectName(QStringLiteral("levelBars"));
    box->addWidget(levelBars_, 0, Qt::AlignCenter);
    layout->addWidget(levelBox_, 0, Qt::AlignVCenter);
    levelTimer_ = new QTimer(this);
    levelTimer_->setInterval(levelIntervalMs);
    // The tick updates the bars and nothing else, which keeps the fast timer clear of a full
    // redraw. redrawHeader() runs it only while recording.
    connect(levelTimer_, &QTimer::timeout, this, [this] { levelBars_->setLevels(controller_.levels()); });

    stateIcon_ = new QLabel(header);
    stateIcon_->setObjectName(QStringLiteral("stateIcon"));
    stateIcon_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pulseEffect_ = new QGraphicsOpacityEffect(stateIcon_);
    pulseEffect_->setOpacity(1.0);
    // Only on while it pulses: an effect draws its widget through an off-screen copy, which
    // a picture of the popover (QWidget::render) puts at the wrong place.
    pulseEffect_->setEnabled(false);
    stateIcon_->setGraphicsEffect(pulseEffect_);
    // One cycle lasts 1200 ms: opacity falls from 1.0 to 0.3 at 600 ms and rises back to 1.0 at
    // the end, so the loop has no visible jump. With linear easing it stands at 0.65 after 300 ms.
    // A loop count of -1 repeats until stop() is called.
    pulse_ = new QPropertyAnimation(pulseEffect_, "opacity", this);
    pulse_->setDuration(1200);
    pulse_->setKeyValueAt(0, 1.0);
    pulse_->setKeyValueAt(0.5, 0.3);
    pulse_->setKeyValueAt(1, 1.0);
    pulse_->setLoopCount(-1);
    layout->addWidget(stateIcon_, 0, Qt::AlignVCenter);

    status_ = new QLabel(header);
    status_->setObjectName(QStringLiteral("status"));
    // Digits of equal width keep the header from jittering as the recording time changes.
    status_->setFont(ViewStyle::monospacedDigitFont(TextStyle::headline));
    layout->addWidget(status_, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    autoSwitch_ = new QCheckBox(QStringLiteral("Auto"), header);
    autoSwitch_->setObjectName(QStringLiteral("autoSwitch"));
    autoSwitch_->setToolTip(QStringLiteral("Automatically record when the microphone goes live"));
    // `clicked` is emitted for the user's action and not for setChecked(), so a redraw that copies
    // the setting into the box does not write it back to the controller.
    connect(autoSwitch_, &QCheckBox::clicked, this, [this](bool on) {
        // The configuration is copied, changed and handed back whole, so the other settings are
        // kept. It is stored before applyArmState() is called, so that the new choice is in place
        // by then.
        AppConfig config = controller_.config();
        config.autoRecordOnMicActivation = on;
        controller_.setConfig(std::move(config));
        controller_.applyArmState();
    });
    layout->addWidget(autoSwitch_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* MenuBarView::buildSessionCard() {
    sessionCard_ = new popover::RoundedPanel(this);
    sessionCard_->setObjectName(QStringLiteral("sessionCard"));
    QColor fill = ViewStyle::color(ColorRole::quaternary, palette());
    // Halves whatever alpha the role colour already has, so a translucent colour becomes fainter
    // still: 0.2 turns into 0.1.
    fill.setAlphaF(fill.alphaF() * 0.5f);
    sessionCard_->setFill(fill);
    auto* layout = new QHBoxLayout(sessionCard_);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(popover::symbolLabel(QStringLiteral("circle.hexagongrid.fill"), TextStyle::body,
                                          ViewStyle::color(ColorRole::accent, palette()), sessionCard_),
                      0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    sessionTitle_ = new QLabel(sessionCard_);
    sessionTitle_->setObjectName(QStringLiteral("sessionTitle"));
    QFont titleFont = ViewStyle::font(TextStyle::subheadline);
    titleFont.setWeight(QFont::Medium);
    sessionTitle_->setFont(titleFont);
    sessionSubtitle_ = new QLabel(sessionCard_);
    sessionSubtitle_->setObjectName(QStringLiteral("sessionSubtitle"));
    ViewStyle::apply(*sessionSubtitle_, TextStyle::caption2, ColorRole::secondary);
    texts->addWidget(sessionTitle_);
    texts->addWidget(sessionSubtitle_);
    layout->addLayout(texts, 1);
    // Ending the session changes nothing here directly; the card goes away when the session
    // observer asks for a redraw.
    auto* end = new QPushButton(QStringLiteral("End"), sessionCard_);
    end->setObjectName(QStringLiteral("endSession"));
    end->setFont(ViewStyle::font(TextStyle::callout));
    connect(end, &QPushButton::clicked, this, [this] { controller_.endSession(); });
    layout->addWidget(end, 0, Qt::AlignVCenter);

    // Built here because it is the card's counterpart, but it is a child of the view and not of
    // the card. Otherwise it would be hidden whenever the card is.
    startSession_ = new QToolButton(this);
    startSession_->setObjectName(QStringLiteral("startSession"));
    startSession_->setText(QStringLiteral("Start session"));
    startSession_->setAutoRaise(true);
    startSession_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The menu opens on the press itself, as the button has no action of its own.
    startSession_->setPopupMode(QToolButton::InstantPopup);
    startSession_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setButtonSymbol(*startSession_, QStringLiteral("circle.hexagongrid"), TextStyle::body,
                    palette().color(QPalette::WindowText));
    // The menu starts empty, and redrawSession() fills it when the start button is due to be
    // shown.
    startSession_->setMenu(new QMenu(startSession_));
    return sessionCard_;
}

QWidget* MenuBarView::buildRecordControls() {
    QWidget* controls = row(this, 8, "recordControls");
    // Created without text on purpose of the later check: redrawRecordControls() compares labels,
    // and the empty one differs from both, so the first redraw sets text and symbol.
    recordButton_ = new QPushButton(controls);
    recordButton_->setObjectName(QStringLiteral("recordButton"));
    recordButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(recordButton_, &QPushButton::clicked, this, [this] {
        // The state is read at the moment of the click and not taken from the label, so the click
        // follows the controller even when a redraw is still pending.
        if (controller_.state().isRecording())
            controller_.stopRecordingAndProcess(false);
        else
            controller_.startRecording(false, false);
    });
    auto* newNote = new QPushButton(QStringLiteral("New note"), controls);
    newNote->setObjectName(QStringLiteral("newNote"));
    newNote->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setButtonSymbol(*newNote, QStringLiteral("square.and.pencil"), TextStyle::body,
                    palette().color(QPalette::ButtonText));
    connect(newNote, &QPushButton::clicked, this, [this] { toggleNote(); });
    // Equal stretch factors and expanding size policies let the two buttons share the row.
    rowLayout(controls)->addWidget(recordButton_, 1);
    rowLayout(controls)->addWidget(newNote, 1);
    return controls;
}

void MenuBarView::buildNotices() {
    // The label pointer is needed only long enough to set this text, which does not change. The
    // other two notices keep theirs in members because redrawNotices() rewrites them.
    QLabel* silentText = nullptr;
    silentMicNotice_ = notice(this, "silentMicNotice", QStringLiteral("mic.slash"), &silentText);
    silentText->setText(QStringLiteral("Your mic is silent. If you're muted that's expected \u2014 the other side is "
                                       "still recording, and you resume the moment you unmute."));
    stack_->addWidget(silentMicNotice_);

    liveButton_ = accentButton(this, "liveTranscript");
    liveButton_->setText(QStringLiteral("Open live transcript"));
    setButtonSymbol(*liveButton_, QStringLiteral("waveform.badge.magnifyingglass"), TextStyle::callout,
                    ViewStyle::color(ColorRole::accent, palette()));
    connect(liveButton_, &QPushButton::clicked, this, [this] { controller_.openLiveTranscript(); });
    stack_->addWidget(liveButton_, 0, Qt::AlignLeft);

    resumedNotice_ = notice(this, "resumedNotice", QStringLiteral("arrow.triangle.merge"), &resumedText_);
    stack_->addWidget(resumedNotice_);

    speakerNotice_ =
        notice(this, "speakerSeparationNotice", QStringLiteral("exclamationmark.triangle.fill"), &speakerText_);
    stack_->addWidget(speakerNotice_);

    // Has no text yet, since label and symbol depend on whether the overlay is visible;
    // redrawNotices() sets both.
    overlayButton_ = accentButton(this, "overlayButton");
    connect(overlayButton_, &QPushButton::clicked, this, [this] { controller_.toggleOverlay(); });
    stack_->addWidget(overlayButton_, 0, Qt::AlignLeft);
}

QWidget* MenuBarView::buildNoteEditor() {
    noteEditor_ = new QWidget(this);
    noteEditor_->setObjectName(QStringLiteral("noteEditor"));
    auto* column = new QVBoxLayout(noteEditor_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    titleField_ = new QLineEdit(noteEditor_);
    titleField_->setObjectName(QStringLiteral("noteTitle"));
    titleField_->setPlaceholderText(QStringLiteral("Title"));
    column->addWidget(titleField_);
    bodyField_ = new QPlainTextEdit(noteEditor_);
    bodyField_->setObjectName(QStringLiteral("noteBody"));
    bodyField_->setFixedHeight(80);
    bodyField_->setFrameShape(QFrame::NoFrame);
    const QColor border = ViewStyle::color(ColorRole::quaternary, palette());
    // The frame is replaced by a one-pixel border from the style sheet. HexArgb keeps the colour's
    // alpha, which the plain "#rrggbb" form would drop and so make a translucent border solid.
    bodyField_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; }").arg(border.name(QColor::HexArgb)));
    column->addWidget(bodyField_);
    QWidget* actions = row(noteEditor_, 6);
    rowLayout(actions)->addStretch(1);
    saveButton_ = new QPushButton(QStringLiteral("Save note"), actions);
    saveButton_->setObjectName(QStringLiteral("saveNote"));
    // Starts disabled because textChanged is not emitted until the text is edited; from then on
    // the handler below decides.
    saveButton_->setEnabled(false);
    rowLayout(actions)->addWidget(saveButton_);
    column->addWidget(actions);
    // Any character counts, spaces and line breaks too; the title is never required.
    connect(bodyField_, &QPlainTextEdit::textChanged, this,
            [this] { saveButton_->setEnabled(!bodyField_->toPlainText().isEmpty()); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveNote(); });
    // Hidden until toggleNote() is called; showingNote_ holds the state that later redraws apply
    // again.
    noteEditor_->setVisible(false);
    return noteEditor_;
}

QWidget* MenuBarView::buildFooter() {
    QWidget* footer = row(this, 6, "footer");
    auto* settings = new QPushButton(QStringLiteral("Settings\u2026"), footer);
    settings->setObjectName(QStringLiteral("settingsButton"));
    auto* recordings = new QPushButton(QStringLiteral("Recordings\u2026"), footer);
    recordings->setObjectName(QStringLiteral("recordingsButton"));
    auto* quit = new QPushButton(QStringLiteral("Quit"), footer);
    quit->setObjectName(QStringLiteral("quitButton"));
    connect(settings, &QPushButton::clicked, this, [this] {
        // The callback is tested at the time of the click, so it may be set after the view is
        // built, and an unset one makes the button do nothing.
        if (controller_.onOpenSettings) controller_.onOpenSettings();
    });
    connect(recordings, &QPushButton::clicked, this, [this] {
        // The selection is cleared first, so the browser is opened without a record left over from
        // an earlier choice.
        controller_.setSelectedRecordID(std::nullopt);
        if (controller_.onOpenRecordings) controller_.onOpenRecordings(std::nullopt);
    });
    connect(quit, &QPushButton::clicked, this, [this] {
        if (quitRequest_) quitRequest_();
    });
    rowLayout(footer)->addWidget(settings);
    rowLayout(footer)->addWidget(recordings);
    rowLayout(footer)->addStretch(1);
    rowLayout(footer)->addWidget(quit);
    return footer;
}

// Redrawing from the controller.

void MenuBarView::redraw() {
    // Each step reads the controller afresh and can be repeated without a change in between.
    // Visibility and texts have to be settled before adjustSize() at the end, which measures the
    // result.
    redrawHeader();
    redrawBanners();
    redrawSession();
    redrawRecordControls();
    redrawProcessing();
    redrawNotices();
    noteEditor_->setVisible(showingNote_);
    redrawRecents();
    redrawError();
    // A window of its own (the popover, or the window standing in for it) is as high as its
    // content; hosted in another widget, the host's layout decides.
    if (isWindow()) adjustSize();
}

void MenuBarView::redrawHeader() {
    const ControllerState& state = controller_.state();
    const bool recording = state.isRecording();
    const QColor recordingColor = controller_.recordingColor();
    // The level bars and the state icon take turns in the same spot at the left of the header.
    levelBox_->setVisible(recording);
    stateIcon_->setVisible(!recording);
    if (recording) {
        levelBars_->setColor(recordingColor);
        // Set at once, so the bars do not show old levels until the first tick. The timer is
        // started only when idle, because start() on a running one begins its interval again, and
        // frequent redraws could keep putting off the tick.
        levelBars_->setLevels(controller_.levels());
        if (!levelTimer_->isActive()) levelTimer_->start();
    } else {
        levelTimer_->stop();
        // Anything other than idle or armed gets the gear; as recording is handled above, that
        // means processing.
        const char* symbol = state.kind() == ControllerState::Kind::idle    ? "mic.slash"
                             : state.kind() == ControllerState::Kind::armed ? "mic"
                                                                            : "gearshape.2";
        // Redraws are frequent, so the pixmap is drawn again only if the property names a
        // different symbol.
        if (stateIcon_->property("symbol").toString() != QLatin1String(symbol))
            popover::setSymbol(*stateIcon_, QString::fromLatin1(symbol), TextStyle::headline,
                              palette().color(QPalette::WindowText));
    }
    const bool pulsing = state.kind() == ControllerState::Kind::processing;
    // A pulse that is already running is left alone, since starting over on each redraw would make
    // it jump. The effect is enabled first so that the animation is visible from its first frame.
    if (pulsing && pulse_->state() != QAbstractAnimation::Running) {
        pulseEffect_->setEnabled(true);
        pulse_->start();
    }
    if (!pulsing && pulse_->state() == QAbstractAnimation::Running) {
        // stop() leaves the opacity wherever the animation was, for instance at 0.3 halfway
        // through, so it is put back to 1.0 before the effect is switched off.
        pulse_->stop();
        pulseEffect_->setOpacity(1.0);
        pulseEffect_->setEnabled(false);
    }
    status_->setText(q(statusText(state, Date::now())));
    ViewStyle::setTextColor(*status_, recording ? recordingColor : palette().color(QPalette::WindowText));
    // Holds back the checkbox's signals until the end of the function, including the `toggled`
    // that setChecked() would emit.
    const QSignalBlocker quiet(autoSwitch_);
    autoSwitch_->setChecked(controller_.config().autoRecordOnMicActivation);
}

void MenuBarView::redrawBanners() {
    // The banner handlers below capture the controller and copies of the values they need, not the
    // view or references to local data, because they run long after this function has returned.
    AppController& c = controller_;

    const auto& call = c.pendingCallApp();
    banners_[callBanner]->setVisible(call.has_value());
    if (call)
        banners_[callBanner]->setContent(
            QStringLiteral("dot.radiowaves.left.and.right"),
            q("On a " + *call + " call. Announce you're recording, then start."), QStringLiteral("Record"),
            [&c] { c.startPendingCallRecording(); }, [&c] { c.dismissPendingCall(); });

    // The setting is looked at first: once answered, the login item is not asked again.
    const bool offerLogin = !c.config().promptedLaunchAtLogin &&
                            platform::servicemanagement::SMAppService::mainApp().status() !=
                                platform::servicemanagement::SMAppService::Status::enabled;
    banners_[loginBanner]->setVisible(offerLogin);
    if (offerLogin) {
        // Shared by both buttons: either answer sets the flag, so the question is not offered
        // again. Enable registers the login item first and then records the answer; declining only
        // records it.
        const auto answered = [&c] {
            AppConfig config = c.config();
            config.promptedLaunchAtLogin = true;
            c.setConfig(std::move(config));
        };
        banners_[loginBanner]->setContent(
            QStringLiteral("power"), QStringLiteral("Launch Mirelo automatically at login?"), QStringLiteral("Enable"),
            [answered] {
                LoginItem::setEnabled(true);
                answered();
            },
            answered);
    }

    const auto& update = c.updateAvailable();
    banners_[updateBanner]->setVisible(update.has_value());
    // The release is copied into the handler, so a click installs the one that was offered even if
    // the controller's optional has changed or been emptied since.
    if (update)
        banners_[updateBanner]->setContent(
            QStringLiteral("arrow.down.circle"), q("Mirelo " + update->version + " is available."),
            QStringLiteral("Update"), [&c, release = *update] { c.installUpdate(release); },
            [&c] { c.dismissUpdate(); });

    // Only the first suggestion is offered at a time; with three in the list, the other two wait
    // until it is no longer at the front. Its id and name are copied because `named` is gone once
    // this function returns.
    const std::vector<SpeakerSuggestion> named = c.namedVoiceSuggestions();
    banners_[voiceBanner]->setVisible(!named.empty());
    if (!named.empty()) {
        const SpeakerSuggestion& first = named.front();
        banners_[voiceBanner]->setContent(
            QStringLiteral("person.wave.2"),
            q("Remember " + first.name + "'s voice? Future meetings would name them automatically. (Heard in: " +
              first.sourceTitle + ")"),
            QStringLiteral("Remember"),
            [&c, id = first.id, name = first.name] { c.resolveVoiceSuggestion(id, true, name, std::nullopt); },
            [&c, id = first.id, name = first.name] { c.resolveVoiceSuggestion(id, false, name, std::nullopt); });
    }
}

void MenuBarView::redrawSession() {
    SessionManager& sessions = controller_.sessions();
    const auto& profiles = controller_.routing().sessions;
    const SessionSection section = sessionSection(sessions.active(), sessions.profile(), profiles);
    sessionCard_->setVisible(section == SessionSection::card);
    startSession_->setVisible(section == SessionSection::startMenu);
    if (section == SessionSection::card) {
        // Both dereferences rest on sessionSection(), which answers `card` only when the session
        // and its profile are present.
        const ActiveSession& active = *sessions.active();
        const SessionProfile& profile = *sessions.profile();
        // The title prefers the session's own shown name and falls back to the profile's, while
        // the subtitle names the profile in either case.
        sessionTitle_->setText(q(sessions.shownName().value_or(profile.name)));
        sessionSubtitle_->setText(q(sessionSubtitle(profile.name, active.recordingIDs.size())));
    }
    // The menu is refilled only when the profiles differ from those it was made from, so ordinary
    // redraws do not disturb a menu that is open. While the card is shown nothing is compared; the
    // check catches up when the start button returns.
    if (section == SessionSection::startMenu && profiles != menuProfiles_) {
        menuProfiles_ = profiles;
        QMenu* menu = startSession_->menu();
        // clear() deletes the actions the menu owns, and their handlers with them. Each new action
        // carries its profile's id by value, so it does not depend on the list it was built from.
        menu->clear();
        for (const SessionProfile& profile : profiles)
            menu->addAction(q(profile.name), this, [this, id = profile.id] { controller_.sessions().start(id); });
    }
}

void MenuBarView::redrawRecordControls() {
    const bool recording = controller_.state().isRecording();
    // "&&" is a literal ampersand in a button's text.
    const QString label = recording ? QStringLiteral("Stop && process") : QStringLiteral("Start recording");
    // The label stands for the state last drawn, so an equal text means the symbol is right as
    // well. A new label must therefore differ between the two states.
    if (recordButton_->text() == label) return;
    recordButton_->setText(label);
    setButtonSymbol(*recordButton_, recording ? QStringLiteral("stop.circle") : QStringLiteral("record.circle"),
                    TextStyle::body, palette().color(QPalette::ButtonText));
}

void MenuBarView::redrawProcessing() {
    const auto& jobs = controller_.processingJobs();
    processing_->setVisible(!jobs.empty());
    if (jobs.empty()) {
        jobsTimer_->stop();
    } else if (!jobsTimer_->isActive()) {
        jobsTimer_->start();
    }
    // Rows are rebuilt only when the jobs differ from the copy in shownJobs_; otherwise the
    // existing rows and their spinners stay, and just the times are refreshed below.
    if (jobs != shownJobs_) {
        shownJobs_ = jobs;
        clearLayout(processing_->layout());
        // The entries refer to labels deleted by clearLayout(), so the list has to be emptied
        // before anything uses it again. It is then refilled in job order, which makes index i
        // stand for the same job in both lists.
        jobDetails_.clear();
        const QColor secondary = ViewStyle::color(ColorRole::secondary, palette());
        for (const ProcessingJob& job : jobs) {
            QWidget* line = row(processing_, 6, "job");
            rowLayout(line)->addWidget(new popover::ActivitySpinner(line), 0, Qt::AlignVCenter);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto* title = new popover::LineLimitedLabel(1, line);
            title->setObjectName(QStringLiteral("jobTitle"));
            title->setFont(ViewStyle::font(TextStyle::caption));
            title->setText(q(job.title));
            auto* detail = new QLabel(line);
            detail->setObjectName(QStringLiteral("jobDetail"));
            detail->setFont(ViewStyle::monospacedDigitFont(TextStyle::caption2));
            ViewStyle::setTextColor(*detail, secondary);
            texts->addWidget(title);
            texts->addWidget(detail);
            rowLayout(line)->addLayout(texts, 1);
            processing_->layout()->addWidget(line);
            jobDetails_.push_back(detail);
        }
    }
    // New detail labels have no text yet; calling the tick here fills them right away instead of a
    // second later.
    tickProcessing();
}

void MenuBarView::tickProcessing() {
    const Date now = Date::now();
    // Reads the copy in shownJobs_ that the rows were built from, so text and row belong together.
    // Testing both sizes keeps the loop within bounds whichever list is shorter. `now` is taken
    // once so that the rows agree on the time.
    for (std::size_t i = 0; i < shownJobs_.size() && i < jobDetails_.size(); ++i) {
        const ProcessingJob& job = shownJobs_[i];
        jobDetails_[i]->setText(q(job.stage + " \u00b7 " + mmss(now.secondsSince(job.startedAt))));
    }
}

void MenuBarView::redrawNotices() {
    const bool recording = controller_.state().isRecording();
    silentMicNotice_->setVisible(recording && controller_.micSilentWhileCallAudible());
    liveButton_->setVisible(recording && controller_.liveTranscriptURL().has_value());
    // The count matters only while recording. With zero pieces the old text stays in the hidden
    // label, which does no harm as it is rewritten before the notice is shown with a positive
    // count.
    const int pieces = controller_.resumedFragmentCount();
    resumedNotice_->setVisible(recording && pieces > 0);
    if (pieces > 0)
        resumedText_->setText(q("Resumed after relaunch \u2014 " +
                                platform::foundation::countText(pieces, "earlier piece", "earlier pieces") +
                                " will be stitched in"));
    // Depends on the configuration and not on recording, so this notice can also appear while
    // nothing is being recorded.
    const auto speakers = SpeakerSeparation::status(controller_.config());
    speakerNotice_->setVisible(speakers.has_value());
    if (speakers) speakerText_->setText(q(*speakers));
    const bool overlay = recording && controller_.config().overlay.enabled;
    overlayButton_->setVisible(overlay);
    if (overlay) {
        const bool shown = controller_.overlayVisible();
        const QString label = shown ? QStringLiteral("Hide overlay") : QStringLiteral("Show overlay");
        // As with the record button, the label tells which symbol is in place, so the symbol is
        // drawn only when the overlay's visibility has changed or on first use.
        if (overlayButton_->text() != label) {
            overlayButton_->setText(label);
            setButtonSymbol(*overlayButton_,
                            shown ? QStringLiteral("rectangle.topthird.inset.filled") : QStringLiteral("rectangle"),
                            TextStyle::callout, ViewStyle::color(ColorRole::accent, palette()));
        }
    }
}

void MenuBarView::redrawRecents() {
    // A snapshot of what the rows are made from: the grouped items, the external application's
    // availability and label, the recording colour, and the locale and time zone behind the times.
    // A row that starts to use another changing value needs it added here, or it will go on
    // showing the old one.
    ShownRecents now{AppController::groupedByDay(controller_.recents()), controller_.canOpenExternally(),
                     controller_.openExternallyLabel(), controller_.recordingColor().rgba(),
                     DateFormatter::userLocale(), DateFormatter::currentTimeZone()};
    // Returning early keeps the existing row widgets. The optional is empty before the first call,
    // so that one goes through even if there are no recents.
    if (shownRecents_ && *shownRecents_ == now) return;
    shownRecents_ = std::move(now);
    QLayout* list = recents_->layout();
    clearLayout(list);
    recents_->setVisible(!shownRecents_->days.empty());
    // Iterates over the stored snapshot, since `now` has been moved from. Items passed on to the
    // rows are references into it and are replaced at the next change, so handlers have to keep
    // copies.
    for (const DayGroup& day : shownRecents_->days) {
        auto* heading = new QLabel(q(day.label), recents_);
        heading->setObjectName(QStringLiteral("dayHeading"));
        ViewStyle::apply(*heading, TextStyle::caption, ColorRole::secondary);
        list->addWidget(heading);
        for (const CallGroup& call : day.calls) list->addWidget(callRow(call));
    }
    // The divider belongs to this section, so an empty list leaves no stray line behind.
    if (!shownRecents_->days.empty()) list->addWidget(popover::divider(recents_));
}

void MenuBarView::redrawError() {
    const auto& text = controller_.lastError();
    error_->setVisible(text.has_value());
    // The old text is left in place when there is no error, as the whole section is hidden then.
    if (text) errorText_->setText(q(*text));
}

// The note editor.

void MenuBarView::toggleNote() {
    // The flag is changed along with the widget because redraw() sets the visibility from it;
    // changing the widget alone would be undone by the next redraw. Closing the editor this way
    // keeps the typed text, which only a successful save clears.
    showingNote_ = !showingNote_;
    noteEditor_->setVisible(showingNote_);
    // Neither the controller nor a session has changed, so no redraw is due and the window has to
    // be resized here.
    if (isWindow()) adjustSize();
    if (showingNote_) titleField_->setFocus();
}

void MenuBarView::saveNote() {
    const QString body = bodyField_->toPlainText();
    // The same rule as for the save button, repeated so that the function holds to it however it
    // is called. A body of spaces counts as text.
    if (body.isEmpty()) return;
    // Only a title without any characters is replaced by "Note"; one made of spaces is kept as
    // typed.
    const QString title = titleField_->text().isEmpty() ? QStringLiteral("Note") : titleField_->text();
    // A note that could not be filed keeps its text, so nothing typed is lost.
    if (controller_.saveNote(title.toStdString(), body.toStdString())) return;
    // Clearing the body emits textChanged, which disables the save button again for the next note.
    titleField_->clear();
    bodyField_->clear();
    showingNote_ = false;
    noteEditor_->setVisible(false);
    if (isWindow()) adjustSize();
}

// Recent rows.

QWidget* MenuBarView::callRow(const CallGroup& call) {
    // A call with a single recording is shown as a plain row, since a group around one entry would
    // only add a click.
    if (call.items.size() == 1) return recentRow(call.items.front());
    const QColor secondary = ViewStyle::color(ColorRole::secondary, palette());
    // Made without a parent because it becomes the heading of the DisclosureGroup created below.
    auto* label = row(nullptr, 6, "callLabel");
    rowLayout(label)->addWidget(popover::symbolLabel(QStringLiteral("person.wave.2"), TextStyle::callout,
                                                    call.allEmpty ? secondary
                                                                  : ViewStyle::color(ColorRole::accent, palette()),
                                                    label),
                                0, Qt::AlignVCenter);
    QVBoxLayout* texts = titleAndSubtitle(label, "call", call.allEmpty ? QStringLiteral("No audio captured") : q(call.title),
                                          call.allEmpty,
                                          q(platform::foundation::countText(static_cast<std::int64_t>(call.items.size()),
                                                                            "recording", "recordings") +
                                            " \u00b7 ") +
                                              shortTime(call.when));
    rowLayout(label)->addLayout(texts, 1);

    auto* group = new popover::DisclosureGroup(label, recents_);
    group->setObjectName(QStringLiteral("callGroup"));
    group->setProperty("callID", q(call.id));
    // The group's rows are the same as those outside it, each with its own click, context menu and
    // retry button.
    for (const RecentItem& item : call.items) group->content()->layout()->addWidget(recentRow(item));
    // The rows are deleted and rebuilt whenever the list changes, so the open state is kept in the
    // view under the call's id. A call not seen before gets a false entry from the lookup and
    // starts closed. The connection follows afterwards, so restoring the state is not itself
    // written back.
    group->setExpanded(expandedCalls_[call.id]);
    connect(group, &popover::DisclosureGroup::expandedChanged, this,
            [this, id = call.id](bool open) { expandedCalls_[id] = open; });
    return group;
}

QWidget* MenuBarView::recentRow(const RecentItem& item) {
    QWidget* line = row(recents_, 6, "recentRow");
    line->setProperty("recordID", q(item.id.string()));
    line->setContextMenuPolicy(Qt::CustomContextMenu);
    // `item` is captured by value, as the original lives in shownRecents_, which is replaced when
    // the list changes. exec() returns only once the menu has closed, and the pointer keeps the
    // menu alive until then.
    connect(line, &QWidget::customContextMenuRequested, this, [this, line, item](const QPoint& at) {
        const std::unique_ptr<QMenu> menu = recentContextMenu(item);
        menu->exec(line->mapToGlobal(at));
    });

    auto* main = new popover::RowButton(line);
    main->setObjectName(QStringLiteral("openRecent"));
    main->setToolTip(q(openHelp(item)));
    auto* label = new QHBoxLayout(main);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(6);
    label->addWidget(statusIcon(item), 0, Qt::AlignVCenter);
    QString when = shortTime(item.when);
    // The destination is optional; without one the subtitle is just the time, with no separator
    // left at the end.
    if (item.destination) when += QStringLiteral(" \u00b7 ") + q(*item.destination);
    QVBoxLayout* texts = titleAndSubtitle(main, "recent", item.isEmpty ? QStringLiteral("No audio captured") : q(item.title),
                                          item.isEmpty, when);
    label->addLayout(texts, 1);
    label->addWidget(popover::symbolLabel(QStringLiteral("chevron.right"), TextStyle::caption2,
                                         ViewStyle::color(ColorRole::tertiary, palette()), main),
                     0, Qt::AlignVCenter);
    connect(main, &popover::RowButton::clicked, this, [this, item] { controller_.openRecent(item); });
    rowLayout(line)->addWidget(main, 1);

    // The retry button sits beside the main button and not inside it, so clicking it does not open
    // the recording as well.
    if (item.retryable) {
        auto* retry = new QToolButton(line);
        retry->setObjectName(QStringLiteral("retry"));
        retry->setAutoRaise(true);
        retry->setToolTip(QStringLiteral("Reprocess this recording"));
        setButtonSymbol(*retry, QStringLiteral("arrow.clockwise.circle"), TextStyle::callout,
                        palette().color(QPalette::WindowText));
        connect(retry, &QToolButton::clicked, this, [this, id = item.id] { controller_.retry(id); });
        rowLayout(line)->addWidget(retry, 0, Qt::AlignVCenter);
    }
    return line;
}

QWidget* MenuBarView::statusIcon(const RecentItem& item) {
    // The labels are created without a parent; the row takes ownership when it adds the icon to
    // its layout.
    const auto symbol = [this](const char* name, ColorRole role) {
        QLabel* label = popover::symbolLabel(QString::fromLatin1(name), TextStyle::callout,
                                            ViewStyle::color(role, palette()), nullptr);
        label->setObjectName(QStringLiteral("statusIcon"));
        return label;
    };
    // Tested before the status, so a recording without audio shows the struck-out microphone even
    // if it is marked completed or failed.
    if (item.isEmpty) return symbol("mic.slash", ColorRole::tertiary);
    switch (item.status) {
        case Status::completed: return symbol("doc.text", ColorRole::accent);
        case Status::failed: return symbol("exclamationmark.triangle.fill", ColorRole::orange);
        case Status::processing: {
            auto* spinner = new popover::ActivitySpinner;
            spinner->setObjectName(QStringLiteral("statusIcon"));
            spinner->setProperty("symbol", QStringLiteral("spinner"));
            return spinner;
        }
        case Status::recording: {
            // Uses the controller's recording colour instead of a fixed role, which is why it does
            // not go through the helper above and why that colour is part of the recents snapshot.
            QLabel* label = popover::symbolLabel(QStringLiteral("record.circle"), TextStyle::callout,
                                                controller_.recordingColor(), nullptr);
            label->setObjectName(QStringLiteral("statusIcon"));
            return label;
        }
    }
    // A status value outside the cases above looks like a completed recording.
    return symbol("doc.text", ColorRole::accent);
}

std::unique_ptr<QMenu> MenuBarView::recentContextMenu(const RecentItem& item) {
    // The actions are tied to the menu and carry the controller pointer and the record's id, not
    // the item, so they do not depend on the row that opened the menu. The caller owns the menu
    // and has to keep it until the choice is made.
    auto menu = std::make_unique<QMenu>(this);
    AppController* c = &controller_;
    const Uuid id = item.id;
    menu->addAction(QStringLiteral("Rename\u2026"), menu.get(), [c, id] { c->promptRename(id); });
    menu->addAction(QStringLiteral("Open in Mirelo"), menu.get(), [c, id] {
        // The record is selected before the browser is asked to open, and the selection is made
        // even if no callback is set.
        c->setSelectedRecordID(id);
        if (c->onOpenRecordings) c->onOpenRecordings(id);
    });
    // These entries work on the filed note, so they are offered only when the item has a path.
    if (item.path) {
        menu->addSeparator();
        menu->addAction(q(c->openExternallyLabel()), menu.get(), [c, id] { c->openExternally(id); });
        // A task of its own: the re-sort runs on while the popover closes, and a second click
        // starts another. A note that stays where it is is said to.
        menu->addAction(QStringLiteral("Re-sort now"), menu.get(), [c, id] {
            // The queued call runs from the event loop after this handler has returned, when the
            // menu may already be gone, so it takes its own copy of the id. Using the controller
            // as context means the call is dropped if the controller is destroyed first.
            QMetaObject::invokeMethod(c, [c, id] { c->resortAndReport(id); }, Qt::QueuedConnection);
        });
        menu->addAction(QStringLiteral("Show in Folder"), menu.get(),
                        [c, file = item.path->path()] { c->revealInFileManager(file); });
    }
    if (item.retryable) menu->addAction(QStringLiteral("Reprocess"), menu.get(), [c, id] { c->retry(id); });
    // Recordings still running or being processed get no delete entry; only finished ones do,
    // whether they succeeded or failed. The property marks the action as destructive for code that
    // looks at it and has no effect on the click.
    if (item.status == Status::completed || item.status == Status::failed) {
        menu->addSeparator();
        QAction* remove = menu->addAction(QStringLiteral("Delete\u2026"), menu.get(), [c, id] { c->promptDelete(id); });
        remove->setProperty("destructive", true);
    }
    return menu;
}

}  // namespace mirelo
