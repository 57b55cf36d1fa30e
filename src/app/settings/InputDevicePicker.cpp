/*
 * Shows the microphones as rows rebuilt from scratch on every redraw. redraw() reads the connected
 * and resolved inputs from the settings view and the favourites and override from the controller,
 * then has the row builders turn them into widgets. Each button holds its own copy of a device uid
 * and calls one controller method when clicked. The controller's change signal goes to redraw_,
 * which is given redraw() to call, so a click shows its effect through that signal and not by
 * touching the rows directly.
 */
#include "app/settings/InputDevicePicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controller/AppController.h"
#include "app/settings/SettingsView.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

namespace {

// The glyph takes its size from the text style's font, so it matches text of that style beside it.
// The colour is resolved from the palette at the time of the call and fixed in the pixmap; a later
// palette change shows once the icon is drawn again.
QPixmap symbol(const char* name, TextStyle style, ColorRole role, const QPalette& palette) {
    const QFont font = ViewStyle::font(style);
    return QPixmap::fromImage(
        SymbolImage::image(QString::fromUtf8(name), font.pointSizeF(), QFont::Normal, ViewStyle::color(role, palette), 2));
}

// Plain text turns off QLabel's automatic detection, which would otherwise render a device name
// containing markup as rich text.
QLabel* styled(const QString& text, TextStyle style, ColorRole role) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ViewStyle::apply(*label, style, role);
    return label;
}

// The font is read back after styled() has set it, so the header differs from other caption2 text
// in weight alone.
QLabel* header(const QString& text) {
    auto* label = styled(text, TextStyle::caption2, ColorRole::secondary);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// The button is returned without a parent; adding it to a row's layout gives it one. An empty
// tooltip shows none, as for the arrows.
QToolButton* iconButton(const QPixmap& icon, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setToolTip(tooltip);
    return button;
}

// Constructing the layout on the holder installs it there, and the holder then owns it. Zero
// margins keep nested rows aligned; deviceLine() sets its own margins afterwards.
QHBoxLayout* row(QWidget* holder, int spacing) {
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

// The first redraw is called directly, so the picker has its rows before any change signal
// arrives.
InputDevicePicker::InputDevicePicker(AppController& controller, SettingsView& settings, QWidget* parent)
    : QWidget(parent), controller_(controller), settings_(settings), layout_(new QVBoxLayout(this)),
      redraw_([this] { redraw(); }, this) {
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&controller, &AppController::changed, &redraw_, &CoalescedRedraw::request);
    redraw();
}

void InputDevicePicker::redraw() {
    // takeAt() hands over the layout item but leaves its widget a child of the picker, so both
    // have to be dealt with here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once; deleted once any click it is handling has returned.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const auto& connected = settings_.connectedInputs();
    const auto& resolved = settings_.resolvedInput();
    const auto favorites = controller_.favoriteInputs(connected);
    std::vector<AudioInputDevice> others;
    // A connected input that is also a favourite is left out here so that it appears once. With A,
    // B and C connected and C and an unplugged X as favourites, the favourites show C and X and
    // the others A and B.
    for (const auto& device : connected)
        if (std::none_of(favorites.begin(), favorites.end(), [&](const auto& f) { return f.uid == device.uid; }))
            others.push_back(device);

    // Recording from …
    auto* resolvedLine = new QWidget;
    resolvedLine->setObjectName(QStringLiteral("resolvedLine"));
    auto* resolvedLayout = row(resolvedLine, 6);
    auto* mic = new QLabel;
    mic->setPixmap(symbol("mic", TextStyle::caption, ColorRole::primary, palette()));
    resolvedLayout->addWidget(mic);
    resolvedLayout->addWidget(styled(QStringLiteral("Recording from:"), TextStyle::caption, ColorRole::primary));
    auto* resolvedName =
        resolved ? styled(QString::fromStdString(resolved->name), TextStyle::caption, ColorRole::secondary)
                 : styled(QStringLiteral("no input found"), TextStyle::caption, ColorRole::orange);
    resolvedName->setObjectName(QStringLiteral("resolvedName"));
    resolvedLayout->addWidget(resolvedName);
    resolvedLayout->addStretch();
    layout_->addWidget(resolvedLine);

    if (!favorites.empty()) {
        layout_->addWidget(header(QStringLiteral("Favorites (top = highest priority)")));
        const int count = static_cast<int>(favorites.size());
        for (int i = 0; i < count; ++i) layout_->addWidget(favoriteInputRow(favorites[i], i, count));
        // The line separates two sections, so it is drawn when both have rows.
        if (!others.empty()) {
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("divider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Sunken);
            layout_->addWidget(divider);
        }
    }
    if (!others.empty()) {
        layout_->addWidget(header(QStringLiteral("Other connected microphones")));
        for (const auto& device : others) layout_->addWidget(availableInputRow(device));
    } else if (favorites.empty()) {
        // Reached when both lists are empty. An unplugged favourite still fills a row, so this
        // text stays away while there are favourites, even with nothing connected.
        layout_->addWidget(styled(QStringLiteral("No microphone inputs found."), TextStyle::caption2, ColorRole::orange));
    }
    // An override can name an input that is not connected. Such an input has no clickable line, so
    // this button is then the picker's way to release it.
    if (controller_.config().overrideInputUID) {
        auto* clear = new QToolButton;
        clear->setObjectName(QStringLiteral("clearOverride"));
        clear->setText(QStringLiteral("Use favorites (clear override)"));
        clear->setFont(ViewStyle::font(TextStyle::caption));
        connect(clear, &QToolButton::clicked, this, [this] { controller_.setInputOverride(std::nullopt); });
        layout_->addWidget(clear, 0, Qt::AlignLeft);
    }
    auto* help = styled(QString::fromUtf8(helpText), TextStyle::caption2, ColorRole::secondary);
    help->setWordWrap(true);
    layout_->addWidget(help);
}

// index is the favourite's place in the list and count the list's length; they decide which arrows
// work. A favourite without a device gets a plain label in place of the clickable line, so it
// cannot be forced.
QWidget* InputDevicePicker::favoriteInputRow(const FavoriteInputChoice& choice, int index, int count) {
    auto* holder = new QWidget;
    holder->setObjectName(QString::fromStdString(choice.uid));
    holder->setProperty("favorite", true);
    auto* layout = row(holder, 8);
    auto* star = iconButton(symbol("star.fill", TextStyle::body, ColorRole::yellow, palette()),
                            QStringLiteral("Remove favorite"));
    star->setObjectName(QStringLiteral("star"));
    // The uid is copied into the lambda because choice refers to an element of a list local to
    // redraw(), which is gone by the time of a click.
    connect(star, &QToolButton::clicked, this, [this, uid = choice.uid] { controller_.toggleFavoriteInput(uid); });
    layout->addWidget(star);
    if (choice.device) {
        layout->addWidget(deviceLine(choice.uid, choice.name), 1);
    } else {
        auto* absent = new QWidget;
        absent->setObjectName(QStringLiteral("notConnected"));
        auto* absentLayout = row(absent, 6);
        absentLayout->addWidget(new QLabel(QString::fromStdString(choice.name)));
        absentLayout->addStretch();
        absentLayout->addWidget(styled(QStringLiteral("not connected"), TextStyle::caption2, ColorRole::secondary));
        layout->addWidget(absent, 1);
    }
    auto* arrows = new QWidget;
    auto* arrowLayout = row(arrows, 4);
    // Each name serves as both the symbol to draw and the button's object name; a negative offset
    // moves the favourite towards the top.
    const std::pair<const char*, int> moves[] = {{"chevron.up", -1}, {"chevron.down", 1}};
    for (const auto& [name, offset] : moves) {
        auto* arrow = iconButton(symbol(name, TextStyle::body, ColorRole::secondary, palette()), {});
        arrow->setObjectName(QString::fromUtf8(name));
        // The ends of the list have nowhere to go. With three favourites, index 0 has "up"
        // disabled and index 2 has "down" disabled (2 < 2 is false); a single favourite has both
        // disabled.
        arrow->setEnabled(offset < 0 ? index > 0 : index < count - 1);
        // offset is copied by an init capture because a C++17 lambda cannot capture a structured
        // binding by its plain name.
        connect(arrow, &QToolButton::clicked, this,
                [this, uid = choice.uid, offset = offset] { controller_.moveFavoriteInput(uid, offset); });
        arrowLayout->addWidget(arrow);
    }
    layout->addWidget(arrows);
    return holder;
}

// These inputs come from the connected list, so there is no "not connected" case, and they have no
// order of their own, so there are no arrows.
QWidget* InputDevicePicker::availableInputRow(const AudioInputDevice& device) {
    auto* holder = new QWidget;
    holder->setObjectName(QString::fromStdString(device.uid));
    holder->setProperty("favorite", false);
    auto* layout = row(holder, 8);
    auto* star =
        iconButton(symbol("star", TextStyle::body, ColorRole::secondary, palette()), QStringLiteral("Make favorite"));
    star->setObjectName(QStringLiteral("star"));
    connect(star, &QToolButton::clicked, this, [this, uid = device.uid] { controller_.toggleFavoriteInput(uid); });
    layout->addWidget(star);
    layout->addWidget(deviceLine(device.uid, device.name), 1);
    return holder;
}

// Resolved and forced are separate marks: an input picked without an override has the check mark
// and bold name but not "forced".
QWidget* InputDevicePicker::deviceLine(const std::string& uid, const std::string& name) {
    const auto& resolvedInput = settings_.resolvedInput();
    const bool resolved = resolvedInput && resolvedInput->uid == uid;
    const auto& override = controller_.config().overrideInputUID;
    const bool forced = override && *override == uid;

    auto* line = new QToolButton;
    line->setObjectName(QStringLiteral("deviceLine"));
    line->setAutoRaise(true);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = row(line, 6);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* title = new QLabel(QString::fromStdString(name));
    title->setObjectName(QStringLiteral("name"));
    QFont font = title->font();
    font.setWeight(resolved ? QFont::DemiBold : QFont::Normal);
    title->setFont(font);
    // Mouse events pass through the label to the button below it, so the whole line acts as one
    // click target. The two marks further down do the same.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(title);
    layout->addStretch();
    if (forced) {
        auto* mark = styled(QStringLiteral("forced"), TextStyle::caption2, ColorRole::secondary);
        mark->setObjectName(QStringLiteral("forced"));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(mark);
    }
    if (resolved) {
        auto* check = new QLabel;
        check->setObjectName(QStringLiteral("checkmark"));
        check->setPixmap(symbol("checkmark.circle.fill", TextStyle::body, ColorRole::accent, palette()));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(check);
    }
    // A QToolButton works out its size from its own text and icon, both unset here, and not from a
    // layout placed inside it. The height is therefore taken from the layout, after the labels
    // have been added.
    line->setMinimumHeight(layout->sizeHint().height());
    // forced is the state when the line was built. With A forced, a click on A sends no override
    // and releases it, while a click on B sends B's uid and replaces A.
    connect(line, &QToolButton::clicked, this, [this, uid, forced] {
        controller_.setInputOverride(forced ? std::nullopt : std::optional<std::string>(uid));
    });
    return line;
}

}  // namespace mirelo
