/*
 * Draws the overlay and keeps one of two faces, pill or lanes, in step with the model. The
 * pointer's entry and exit only write `expanded` to the model; its observer then queues a sync(),
 * which either swaps the face and animates the height or refreshes the face already up. Every
 * animation step sets the height and derives the corner radius and the mask from it. The model
 * must outlive this widget, since the destructor still unregisters from it.
 */
#include "app/overlay/OverlayContent.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <tuple>
#include <utility>
#include <variant>

#include "app/menubar/MarkdownBlock.h"
#include "app/overlay/Lane.h"
#include "app/overlay/LaneEmpty.h"
#include "app/overlay/LaneText.h"
#include "app/overlay/OverlaySurface.h"
#include "app/overlay/WindowDragHandle.h"
#include "app/overlay/detail/ElidedLabel.h"
#include "app/overlay/detail/OverlayStyle.h"
#include "app/overlay/detail/WaveformSymbol.h"
#include "app/overlay/detail/WrappedLabel.h"
#include "app/support/SymbolImage.h"

namespace mirelo {

using detail::Tone;

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Works on a copy of the widget's palette and replaces one role, so its other colours stay as they
// were.
void setTextColor(QWidget& widget, const QColor& color) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, color);
    widget.setPalette(colours);
}

// Nothing of a layout's own background may cover the rounded surface.
void clearBackground(QWidget& widget) {
    widget.setAutoFillBackground(false);
    widget.setAttribute(Qt::WA_TranslucentBackground);
}

// A transparent widget laid out by a new box layout of the given kind.
template <typename Box>
std::pair<QWidget*, Box*> boxed(const QString& name, QMargins margins, int spacing) {
    auto* widget = new QWidget();
    widget->setObjectName(name);
    clearBackground(*widget);
    auto* box = new Box(widget);
    box->setContentsMargins(margins);
    box->setSpacing(spacing);
    return {widget, box};
}

// The thin line between the header and the lanes, at 40 % of a separator's strength.
class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), detail::toneColor(palette(), Tone::tertiary, 0.4));
    }
};

// The dot before a fact: a 3 × 3 circle in the tertiary tone sitting on the first line's
// baseline of the fact's text.
class FactDot : public QWidget {
public:
    // The widget is exactly as tall as the font's ascent, so once aligned to the top of its row
    // its lower edge is the first baseline. With an ascent of 12 the circle spans y 9 to 12.
    explicit FactDot(const QFont& textFont) : ascent_(QFontMetrics(textFont).ascent()) { setFixedSize(3, ascent_); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(detail::toneColor(palette(), Tone::tertiary));
        painter.drawEllipse(QRectF(0, ascent_ - 3, 3, 3));
    }

private:
    int ascent_;
};

// The colour is baked into the pixmap, so a change of tone needs a new icon. The disabled mode
// gets the same pixmap because Qt would otherwise derive a greyed one from the normal mode.
QIcon symbolIcon(const QString& name, double pointSize, QFont::Weight weight, const QColor& color, double scale) {
    const QPixmap pixmap = QPixmap::fromImage(SymbolImage::image(name, pointSize, weight, color, scale));
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);  // the tone already says whether it is enabled
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

QToolButton* plainSymbolButton(const QString& name) {
    auto* button = new QToolButton();
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

}  // namespace

OverlayContent::OverlayContent(OverlayModel& model, std::function<void()> onClose, std::chrono::milliseconds animation,
                               QWidget* parent)
    : QWidget(parent), model_(model), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("overlayContent"));
    clearBackground(*this);
    setFixedSize(contentWidth, collapsedHeight);
    setMouseTracking(true);

    // The handle covers the whole content and is the parent of each face, so presses that the
    // face's own widgets leave unhandled travel up to it.
    handle_ = new WindowDragHandle(this);
    handle_->setGeometry(rect());

    animation_ = new QVariantAnimation(this);
    animation_->setObjectName(QStringLiteral("sizeAnimation"));
    animation_->setDuration(static_cast<int>(animation.count()));
    animation_->setEasingCurve(QEasingCurve::OutQuad);
    // One step of the resize. The radius follows the height linearly: at 172, halfway from 44 to
    // 300, progress is 0.5 and the radius 20. Height and radius come before clipFace(), which
    // reads both.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int height = value.toInt();
        setFixedHeight(height);
        const double progress =
            static_cast<double>(height - collapsedHeight) / static_cast<double>(expandedHeight - collapsedHeight);
        cornerRadius_ = collapsedCornerRadius + (expandedCornerRadius - collapsedCornerRadius) * progress;
        clipFace();
        update();
    });

    // With a model that is already expanded the lanes are built at once, but the height still
    // starts at the collapsed 44 and grows from there.
    buildFace(model_.expanded());
    if (model_.expanded()) animateTo(expandedHeight);
    // The property is ignored because sync() reads the state afresh, so one handler serves all
    // changes.
    observer_ = model_.addObserver([this](OverlayModel::Property) { scheduleSync(); });
}

// The observer's callback holds a bare `this`, so it has to go first. A sync() still queued needs
// no cancelling: Qt drops it together with its context object.
OverlayContent::~OverlayContent() { model_.removeObserver(observer_); }

// Expects a card whose source is set. The wording is chosen by the source's type: a note titled
// "Budget" gives "From your notes — Budget", and a type that is neither of the two named ones gets
// the last sentence. The explicit QString return type gives all branches the one result type
// std::visit requires.
QString OverlayContent::attribution(const OverlayCard& card) {
    return std::visit(
        [](const auto& source) -> QString {
            using Source = std::decay_t<decltype(source)>;
            if constexpr (std::is_same_v<Source, OverlaySource::ThisCall>)
                return QStringLiteral("Said at ") + qt(MarkdownBlock::clock(source.at)) +
                       QStringLiteral(" in this call");
            else if constexpr (std::is_same_v<Source, OverlaySource::Note>)
                return QStringLiteral("From your notes \u2014 ") + qt(source.title);
            else
                return QStringLiteral("Not answered in this call or your notes");
        },
        card.source.value());
}

// Paints the surface alone; the texts and buttons are child widgets with transparent backgrounds
// on top of it.
void OverlayContent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OverlaySurface{cornerRadius_, showsLanes_}.paint(painter, QRectF(rect()), palette());
}

// The face is not swapped here: the write to the model leads to a queued sync(), which runs after
// this event has been delivered. The same holds for leaveEvent().
void OverlayContent::enterEvent(QEnterEvent* event) {
    if (!model_.expanded()) model_.setExpanded(true);
    QWidget::enterEvent(event);
}

void OverlayContent::leaveEvent(QEvent* event) {
    if (model_.expanded()) model_.setExpanded(false);
    QWidget::leaveEvent(event);
}

void OverlayContent::resizeEvent(QResizeEvent* event) {
    // The handle sits in no layout, so it has to be resized by hand with each step of the
    // animation.
    handle_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

// Folds a burst of announcements into one render: three properties set in the same turn of the
// event loop cause a single sync().
void OverlayContent::scheduleSync() {
    if (syncQueued_) return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
}

void OverlayContent::sync() {
    // Cleared before the work, so a change announced during the refresh queues another sync()
    // instead of being lost.
    syncQueued_ = false;
    const bool expanded = model_.expanded();
    // Compares the model with the face actually built, not with its previous value. If the pointer
    // leaves and returns before this runs, both are true again and the lanes are merely refreshed.
    if (expanded != showsLanes_) {
        buildFace(expanded);
        animateTo(expanded ? expandedHeight : collapsedHeight);
    } else if (showsLanes_) {
        refreshHeader();
        refreshLanes();
    } else {
        refreshPill();
    }
}

void OverlayContent::buildFace(bool expanded) {
    if (face_) {
        // Later: the old face may still be delivering the event that got us here.
        face_->hide();
        face_->deleteLater();
    }
    // Set before clipFace() below, which passes it to the surface.
    showsLanes_ = expanded;
    face_ = expanded ? lanes() : pill();
    // Reparenting leaves a widget hidden, hence the show() further down.
    face_->setParent(handle_);
    // The face gets its final size at once and the animated height only uncovers it: while
    // expanding, the 300-high lanes show as far down as the overlay has grown. While collapsing,
    // the pill occupies the top 44 of a surface that is still taller.
    face_->setGeometry(0, 0, contentWidth, expanded ? expandedHeight : collapsedHeight);
    face_->show();
    clipFace();
    if (expanded) {
        refreshHeader();
        refreshLanes();
    } else {
        refreshPill();
    }
    update();
}

void OverlayContent::clipFace() {
    // Children (the scroll bar, long lanes) are clipped to the rounded surface; the surface
    // itself is painted with smooth edges underneath.
    if (!face_) return;
    const QPainterPath shape = OverlaySurface{cornerRadius_, showsLanes_}.shape(QRectF(0, 0, width(), height()));
    // The mask is in the face's coordinates, which equal this widget's because the handle and the
    // face both start at its origin. A region has no partly covered pixels, so the outline is
    // rounded to whole ones.
    face_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void OverlayContent::animateTo(int height) {
    // Stopping first lets a reversal start from the height reached so far: leaving at 120 on the
    // way up runs from 120 back to 44, over the full duration.
    animation_->stop();
    if (animation_->duration() <= 0 || this->height() == height) {
        animation_->setStartValue(height);
        animation_->setEndValue(height);
        // Emitted by hand because no animation runs in this case, yet the handler must still set
        // the height, radius and mask once.
        emit animation_->valueChanged(height);
        return;
    }
    animation_->setStartValue(this->height());
    animation_->setEndValue(height);
    animation_->start();
}

QWidget* OverlayContent::pill() {
    auto [face, row] = boxed<QHBoxLayout>(QStringLiteral("pill"), QMargins(16, 0, 16, 0), 9);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the drag handle
    auto* waveform = new detail::WaveformSymbol(12, detail::tintColor(palette()));
    waveform->setObjectName(QStringLiteral("waveform"));
    row->addWidget(waveform, 0, Qt::AlignVCenter);
    pillText_ = new detail::ElidedLabel(Qt::ElideLeft);  // the latest words stay visible
    pillText_->setObjectName(QStringLiteral("pillText"));
    pillText_->setFont(detail::overlayFont(12));
    row->addWidget(pillText_, 1, Qt::AlignVCenter);
    row->addStretch(0);
    return face;
}

void OverlayContent::refreshPill() {
    // The pointer is null before the first pill is built and clears itself when an old pill's
    // deferred deletion runs. refreshHeader() and refreshLanes() guard their parts the same way.
    if (!pillText_) return;
    const std::string text = model_.pillText();
    if (text.empty()) {
        pillText_->setText(QStringLiteral("Listening"));
        pillText_->setColor(detail::toneColor(palette(), Tone::secondary));
    } else {
        pillText_->setText(qt(text));
        // Words still being recognised show fainter than the final ones.
        pillText_->setColor(detail::toneColor(palette(), Tone::primary, model_.partial().empty() ? 1.0 : 0.75));
    }
}

// Builds only the frame of the expanded face. The scroll area stays empty until refreshLanes()
// fills it, and it is kept across refreshes while its content is replaced.
QWidget* OverlayContent::lanes() {
    auto [face, column] = boxed<QVBoxLayout>(QStringLiteral("lanes"), QMargins(), 0);
    column->addWidget(header());
    column->addWidget(new Divider());
    scroll_ = new QScrollArea();
    scroll_->setObjectName(QStringLiteral("laneScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The column takes the viewport's width, so long texts wrap instead of asking for the
    // horizontal scroll bar switched off below.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setFocusPolicy(Qt::NoFocus);
    clearBackground(*scroll_);
    // The viewport is a widget of its own with its own background, so clearing the scroll area
    // alone would still cover the surface.
    clearBackground(*scroll_->viewport());
    column->addWidget(scroll_, 1);
    return face;
}

QWidget* OverlayContent::header() {
    auto [bar, row] = boxed<QHBoxLayout>(QStringLiteral("header"), QMargins(15, 11, 15, 7), 7);
    previous_ = pageButton(-1, QStringLiteral("chevron.left"), QStringLiteral("Previous topic"));
    previous_->setObjectName(QStringLiteral("previousTopic"));
    row->addWidget(previous_, 0, Qt::AlignVCenter);

    auto [titles, titleColumn] = boxed<QVBoxLayout>(QStringLiteral("titles"), QMargins(), 0);
    // Presses on the titles pass through to the bar, so the header can be dragged by its text.
    titles->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_ = new detail::ElidedLabel(Qt::ElideRight);
    title_->setObjectName(QStringLiteral("title"));
    title_->setFont(detail::overlayFont(11, QFont::DemiBold));
    title_->setColor(detail::toneColor(palette(), Tone::primary));
    pageLabel_ = new QLabel();
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setTextFormat(Qt::PlainText);
    pageLabel_->setFont(detail::overlayFont(9));
    setTextColor(*pageLabel_, detail::toneColor(palette(), Tone::secondary));
    titleColumn->addWidget(title_);
    titleColumn->addWidget(pageLabel_);
    // The column takes the free space itself (its texts stay at its leading edge), so a long
    // title is cut rather than pushing the buttons out.
    titles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(titles, 1, Qt::AlignVCenter);

    next_ = pageButton(1, QStringLiteral("chevron.right"), QStringLiteral("Next topic"));
    next_->setObjectName(QStringLiteral("nextTopic"));
    row->addWidget(next_, 0, Qt::AlignVCenter);

    auto* close = plainSymbolButton(QStringLiteral("close"));
    close->setIcon(symbolIcon(QStringLiteral("xmark"), 9, QFont::Bold, detail::toneColor(palette(), Tone::secondary),
                              devicePixelRatioF()));
    close->setToolTip(QStringLiteral("Hide the overlay for this call"));
    connect(close, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a missing callback makes the button do
        // nothing.
        if (onClose_) onClose_();
    });
    row->addWidget(close, 0, Qt::AlignVCenter);
    return bar;
}

// The symbol's name is stored as a property and the button starts without an icon; refreshHeader()
// reads the name back and draws it in the current tone. A click only tells the model to page, and
// the new topic appears through the observer.
QToolButton* OverlayContent::pageButton(int delta, const QString& icon, const QString& help) {
    auto* button = plainSymbolButton(QString());
    button->setProperty("symbol", icon);
    button->setToolTip(help);
    connect(button, &QToolButton::clicked, this, [this, delta] { model_.page(delta); });
    return button;
}

void OverlayContent::refreshHeader() {
    if (!title_) return;
    const auto shown = model_.shown();
    title_->setText(shown ? qt(shown->title) : QStringLiteral("Overlay"));
    // The page label makes sense from two topics on; with none or one it is hidden and emptied,
    // leaving the title alone.
    const bool paged = model_.digest().topics.size() >= 2;
    pageLabel_->setVisible(paged);
    pageLabel_->setText(paged ? qt(model_.pageLabel()) : QString());
    for (auto [button, delta] : {std::pair{previous_.data(), -1}, std::pair{next_.data(), 1}}) {
        const bool possible = model_.canPage(delta);
        button->setEnabled(possible);
        button->setProperty("tone", possible ? "secondary" : "quaternary");
        button->setIcon(symbolIcon(button->property("symbol").toString(), 9, QFont::Bold,
                                   detail::toneColor(palette(), possible ? Tone::secondary : Tone::quaternary),
                                   devicePixelRatioF()));
    }
}

// Builds a new column on each refresh rather than editing the old one. The three lanes are present
// every time: a missing topic and a topic without the part in question both end in that lane's
// placeholder.
void OverlayContent::refreshLanes() {
    if (!scroll_) return;
    const auto shown = model_.shown();

    auto [column, stack] = boxed<QVBoxLayout>(QStringLiteral("laneColumn"), QMargins(15, 13, 15, 13), 14);

    QWidget* landed = nullptr;
    if (shown && shown->conclusion)
        landed = new LaneText(qt(shown->conclusion->headline));
    else
        landed = new LaneEmpty(QStringLiteral("Nothing settled in this topic"));
    stack->addWidget(new Lane(QStringLiteral("Where it landed"), QStringLiteral("flag.checkered"), landed));

    QWidget* facts = nullptr;
    if (shown && !shown->facts.empty()) {
        QVBoxLayout* rows = nullptr;
        // std::tie assigns to the variables declared outside, which a structured binding could not
        // do; the lane needs `facts` after this block.
        std::tie(facts, rows) = boxed<QVBoxLayout>(QStringLiteral("facts"), QMargins(), 5);
        for (const auto& fact : shown->facts) {
            auto* row = new QHBoxLayout();
            row->setSpacing(7);
            auto* text = new LaneText(qt(fact.headline));
            // The dot is sized from the text's own font, so it keeps to the baseline if LaneText
            // changes its size.
            row->addWidget(new FactDot(text->font()), 0, Qt::AlignTop);
            row->addWidget(text, 1);
            rows->addLayout(row);
        }
    } else {
        facts = new LaneEmpty(QStringLiteral("No numbers or names in this topic"));
    }
    stack->addWidget(new Lane(QStringLiteral("Facts & figures"), QStringLiteral("number"), facts));

    QWidget* question = nullptr;
    if (shown && shown->lastQuestion) {
        const OverlayCard& card = *shown->lastQuestion;
        QVBoxLayout* lines = nullptr;
        std::tie(question, lines) = boxed<QVBoxLayout>(QStringLiteral("question"), QMargins(), 4);
        lines->addWidget(new LaneText(qt(card.headline), QFont::DemiBold));
        // A question without an answer simply has no answer line; the attribution follows either
        // way.
        if (card.answer) lines->addWidget(new LaneText(qt(*card.answer)));
        auto* source = new detail::WrappedLabel(attribution(card));
        source->setObjectName(QStringLiteral("attribution"));
        source->setFont(detail::overlayFont(10));
        setTextColor(*source, detail::toneColor(palette(), Tone::secondary));
        lines->addWidget(source);
    } else {
        question = new LaneEmpty(QStringLiteral("Nothing asked in this topic"));
    }
    stack->addWidget(new Lane(QStringLiteral("Last question"), QStringLiteral("questionmark"), question));
    // Takes up the spare height when the lanes are shorter than the viewport, so they stay
    // together at the top instead of spreading out.
    stack->addStretch(1);

    scroll_->setWidget(column);  // drops the lanes of the previous render
    // Has to follow setWidget(), which switches the widget's background filling on; the clearing
    // already done in boxed() would not survive it.
    clearBackground(*column);
}

}  // namespace mirelo
