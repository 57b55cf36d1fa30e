/*
 * Lays keyed cards out in equal cells and creates a card when its cell comes into view. Resizing,
 * showing and painting lead to scheduleBuild(), which defers to one buildVisible() call from the
 * event loop. Column width and row height come from the cards built so far, so each new card can
 * move the others; that is why place() and updateGeometry() follow a build.
 */
#include "app/settings/CardGrid.h"

#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <set>

namespace mirelo {

CardGrid::CardGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Keys should be unique: two items with the same key share one card, which ends up in the later
// slot.
void CardGrid::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    std::set<QString> keys;
    for (const Item& item : items_) keys.insert(item.key);
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (keys.count(it->first)) {
            ++it;
            continue;
        }
        // Deletion waits for the event loop, so the card is hidden now; it may be the sender of
        // the signal that led here.
        it->second->hide();
        it->second->deleteLater();
        it = cards_.erase(it);
    }
    for (const Item& item : items_)
        if (const auto found = cards_.find(item.key); found != cards_.end() && item.update) item.update(found->second);
    // The first card gives the rows their height.
    if (!items_.empty()) build(0);
    place();
    updateGeometry();
    scheduleBuild();
}

QWidget* CardGrid::card(const QString& key) const {
    const auto found = cards_.find(key);
    return found == cards_.end() ? nullptr : found->second;
}

int CardGrid::narrowestColumn() const {
    int narrowest = minimumColumn;
    for (const auto& [key, card] : cards_) narrowest = std::max(narrowest, card->minimumSizeHint().width());
    return narrowest;
}

// n columns need n cells and n - 1 gaps, hence the extra gap on both sides of the division. With
// 200 px cells, 620 px gives 630 / 210 = 3 columns and 619 px gives 2.
int CardGrid::columnCount(int width) const {
    return std::max(1, (width + spacing) / (narrowestColumn() + spacing));
}

QWidget* CardGrid::build(int index) {
    const Item& item = items_[static_cast<std::size_t>(index)];
    if (const auto found = cards_.find(item.key); found != cards_.end()) return found->second;
    QWidget* card = item.make(this);
    cards_.emplace(item.key, card);
    card->installEventFilter(this);
    card->show();
    return card;
}

// Gives 0 while no card exists. Slots would then be empty and meet no visible region, so nothing
// would be built; setItems() builds the first card for this reason.
int CardGrid::rowHeight() const {
    int height = 0;
    for (const auto& [key, card] : cards_) height = std::max(height, card->sizeHint().height());
    return height;
}

QRect CardGrid::slot(int index, int width) const {
    const int columns = columnCount(width);
    const int narrowest = narrowestColumn();
    // A width of 700 with three columns gives (700 - 20) / 3 = 226 px. The upper bound is raised
    // to narrowest when needed, as std::clamp requires low <= high.
    const int cell =
        std::clamp((width - spacing * (columns - 1)) / columns, narrowest, std::max(maximumColumn, narrowest));
    const int row = index / columns;
    const int column = index % columns;
    const int height = rowHeight();
    return {column * (cell + spacing), row * (height + spacing), cell, height};
}

int CardGrid::heightForWidth(int width) const {
    if (items_.empty()) return 0;
    // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = (itemCount() + columnCount(width) - 1) / columnCount(width);
    return rows * rowHeight() + (rows - 1) * spacing;
}

QSize CardGrid::sizeHint() const {
    const int width = std::max(this->width(), narrowestColumn());
    return {width, heightForWidth(width)};
}

QSize CardGrid::minimumSizeHint() const {
    const int width = narrowestColumn();
    return {width, heightForWidth(width)};
}

void CardGrid::place() {
    for (int i = 0; i < itemCount(); ++i)
        if (QWidget* built = card(items_[static_cast<std::size_t>(i)].key)) built->setGeometry(slot(i, width()));
}

void CardGrid::buildVisible() {
    // Reset first, so that a request made during the build gets a timer of its own.
    buildPending_ = false;
    const QRegion visible = visibleRegion();
    bool added = false;
    for (int i = 0; i < itemCount(); ++i) {
        // The slot is computed afresh each time because a card built in this loop may have changed
        // the cell size.
        if (card(items_[static_cast<std::size_t>(i)].key) || !visible.intersects(slot(i, width()))) continue;
        build(i);
        added = true;
    }
    if (!added) return;
    place();
    updateGeometry();
}

void CardGrid::scheduleBuild() {
    if (buildPending_) return;
    buildPending_ = true;
    QTimer::singleShot(0, this, &CardGrid::buildVisible);
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event) {
    // A card that shows other controls (a name being typed) may need a wider column or row.
    if (event->type() == QEvent::LayoutRequest && watched->parent() == this) {
        place();
        updateGeometry();
    }
    // The event is passed on, so the card still handles its own layout.
    return QWidget::eventFilter(watched, event);
}

void CardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
    scheduleBuild();
}

// Scrolling exposes unbuilt slots through paint events. Widgets are not created during painting,
// and one missing card is enough to schedule, since buildVisible() goes through all items.
void CardGrid::paintEvent(QPaintEvent* event) {
    for (int i = 0; i < itemCount(); ++i)
        if (!card(items_[static_cast<std::size_t>(i)].key) && event->region().intersects(slot(i, width()))) {
            scheduleBuild();
            break;
        }
}

void CardGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A hidden grid has an empty visible region, so building has to be asked for again once it
    // shows.
    scheduleBuild();
}

}  // namespace mirelo
