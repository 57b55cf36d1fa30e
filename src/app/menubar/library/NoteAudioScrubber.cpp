/*
 * Puts playback controls over a TranscriptAudio model and keeps them in step with it. Clicks,
 * Space, slider moves and seekTo() call the model; its changed() signal then runs refresh(), which
 * redraws button, slider, clocks and failure text from the model's state, so no handler updates a
 * control directly. Showing the widget loads the file and hiding it drops the player. Because
 * refresh() itself moves the slider, updatingSlider_ separates those moves from the user's.
 */
#include "app/menubar/library/NoteAudioScrubber.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/menubar/MarkdownBlock.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

namespace {

constexpr double buttonPoints = 30;

// Slider steps are milliseconds.
int milliseconds(double seconds) { return static_cast<int>(std::lround(std::min(seconds, 2.0e6) * 1000)); }

}  // namespace

NoteAudioScrubber::NoteAudioScrubber(const platform::foundation::Url& url, QWidget* parent,
                                     std::chrono::milliseconds tickInterval)
    : QWidget(parent), url_(url), audio_(nullptr, tickInterval) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    playButton_ = new QToolButton(this);
    playButton_->setAutoRaise(true);
    playButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    playButton_->setIconSize(QSize(static_cast<int>(buttonPoints), static_cast<int>(buttonPoints)));
    // The button takes no keyboard focus; Space reaches it through the shortcut below, whose
    // default context is the whole window.
    playButton_->setFocusPolicy(Qt::NoFocus);
    connect(playButton_, &QToolButton::clicked, this, &NoteAudioScrubber::toggle);
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, [this] {
        // The shortcut does not pass through the button, so the disabled state after a failed load
        // has to be tested here.
        if (playButton_->isEnabled()) toggle();
    });
    row->addWidget(playButton_, 0, Qt::AlignVCenter);

    auto* track = new QVBoxLayout;
    track->setSpacing(2);
    slider_ = new QSlider(Qt::Horizontal, this);
    connect(slider_, &QSlider::valueChanged, this, &NoteAudioScrubber::sliderMovedTo);
    connect(slider_, &QSlider::sliderPressed, this, [this] {
        // A drag pauses; it does not resume when the drag ends.
        if (audio_.playing()) audio_.pause();
    });
    track->addWidget(slider_);
    auto* clocks = new QHBoxLayout;
    elapsed_ = new QLabel(this);
    remaining_ = new QLabel(this);
    for (QLabel* label : {elapsed_, remaining_}) {
        ViewStyle::apply(*label, TextStyle::caption, ColorRole::secondary);
        label->setFont(ViewStyle::monospacedDigitFont(TextStyle::caption));
    }
    clocks->addWidget(elapsed_);
    clocks->addStretch(1);
    clocks->addWidget(remaining_);
    track->addLayout(clocks);
    row->addLayout(track, 1);
    column->addLayout(row);

    failure_ = new QLabel(this);
    ViewStyle::apply(*failure_, TextStyle::caption, ColorRole::secondary);
    failure_->setWordWrap(true);
    failure_->hide();
    column->addWidget(failure_);

    connect(&audio_, &TranscriptAudio::changed, this, &NoteAudioScrubber::refresh);
    // Sets the first state by hand, as nothing has emitted changed() yet. It must stay last,
    // because refresh() dereferences every control made above.
    refresh();
}

QString NoteAudioScrubber::clock(double seconds) { return QString::fromStdString(MarkdownBlock::clock(seconds)); }

void NoteAudioScrubber::setUrl(const platform::foundation::Url& url) {
    if (url == url_) return;
    url_ = url;
    // While hidden only the url is stored; the next showEvent() loads it.
    if (isVisible()) audio_.load(url_);
}

void NoteAudioScrubber::seekTo(double seconds) {
    if (audio_.player()) {
        // The order matters: play() after seek() starts from the requested second, not from the
        // old position.
        audio_.seek(seconds);
        audio_.play();
    }
    emit seekHandled();
}

void NoteAudioScrubber::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Needed on each show because hideEvent() drops the player; playback therefore begins again at
    // 0, paused.
    audio_.load(url_);
}

void NoteAudioScrubber::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    audio_.stop();
}

void NoteAudioScrubber::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon is a pixmap with its ink painted in, so it has to be drawn again for a new palette.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void NoteAudioScrubber::toggle() {
    auto* player = audio_.player();
    if (!player) return;
    // Asks the player itself, since the model's playing() stays true until a queued finish reaches
    // the main thread.
    if (player->isPlaying())
        audio_.pause();
    else
        audio_.play();
}

void NoteAudioScrubber::sliderMovedTo(int value) {
    // Without this test each tick would seek the player to its own rounded position, and that seek
    // would emit changed() and enter refresh() again.
    if (updatingSlider_) return;
    audio_.seek(value / 1000.0);
}

void NoteAudioScrubber::refresh() {
    const bool playing = audio_.playing();
    playButton_->setEnabled(!audio_.failure());
    const QColor ink = ViewStyle::color(playButton_->isEnabled() ? ColorRole::primary : ColorRole::tertiary, palette());
    const QString symbol = playing ? QStringLiteral("pause.circle.fill") : QStringLiteral("play.circle.fill");
    playButton_->setIcon(QPixmap::fromImage(
        SymbolImage::image(symbol, buttonPoints, QFont::Normal, ink, devicePixelRatioF())));
    const QString action = playing ? QStringLiteral("Pause") : QStringLiteral("Play");
    playButton_->setAccessibleName(action);
    playButton_->setToolTip(action);

    // Covers setRange() too, which can clamp the value and so emit valueChanged. The range goes
    // first because setValue() is limited to the range in force.
    updatingSlider_ = true;
    // The 0.01 s floor keeps a range of 10 steps when nothing is loaded; the slider is then
    // disabled below.
    slider_->setRange(0, milliseconds(std::max(audio_.duration(), 0.01)));
    slider_->setValue(milliseconds(audio_.time()));
    updatingSlider_ = false;
    slider_->setEnabled(audio_.duration() != 0);

    elapsed_->setText(clock(audio_.time()));
    remaining_->setText(QStringLiteral("\u2212") + clock(std::max(audio_.duration() - audio_.time(), 0.0)));
    failure_->setVisible(audio_.failure().has_value());
    failure_->setText(audio_.failure().value_or(QString()));
}

void NoteAudioScrubber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = ViewStyle::color(ColorRole::quaternary, palette());
    // Scales the role's own alpha instead of replacing it, so a translucent colour stays
    // proportionally lighter.
    ground.setAlphaF(ground.alphaF() * 0.4);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, ground);
}

}  // namespace mirelo
