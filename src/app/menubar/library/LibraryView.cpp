/*
 * Shows the recordings as a tree of days, calls and single recordings beside a detail pane, under
 * a toolbar. The controller owns the list and the selection; its change signal leads through a
 * coalescing helper to redraw(), which brings tree, selection, toolbar and pane in line, in that
 * order. A click travels the other way, from the tree to the controller. The tree's signals are
 * blocked while it is rebuilt or reselected by code, so that the two directions do not feed each
 * other.
 */
#include "app/menubar/library/LibraryView.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/controller/AppController.h"
#include "app/menubar/library/CallHeaderRow.h"
#include "app/menubar/library/MarkdownViewerView.h"
#include "app/menubar/library/RecordingRow.h"
#include "app/menubar/library/detail/LibraryNotice.h"
#include "app/menubar/library/detail/SymbolPicture.h"
#include "app/support/CoalescedRedraw.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

using platform::foundation::Uuid;
using Status = RecordingRecord::Status;

namespace {

// Sidebar items: a recording's id (rows only), and a group's key ("day:<id>", "call:<id>").
constexpr int recordRole = Qt::UserRole;
constexpr int groupRole = Qt::UserRole + 1;

QIcon toolbarIcon(const QString& symbol, const QWidget& widget) {
    return QIcon(detail::symbolPicture(symbol, TextStyle::body, ViewStyle::color(ColorRole::primary, widget.palette()),
                                       widget));
}

// Gives nothing for a null item and for day and call headers, which carry no recordRole; callers
// use that to skip them.
std::optional<Uuid> recordOf(const QTreeWidgetItem* item) {
    if (!item) return std::nullopt;
    const QVariant id = item->data(0, recordRole);
    return id.isValid() ? Uuid::parse(id.toString().toStdString()) : std::nullopt;
}

}  // namespace

// tree_ and empty_ start without a parent and get one through the layouts below. The order of the
// body matters: redraw() uses both actions, the tree and detailColumn_, so it comes last.
LibraryView::LibraryView(AppController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      redraw_(new CoalescedRedraw([this] { redraw(); }, this)),
      toolbar_(new QToolBar(this)),
      tree_(new QTreeWidget),
      empty_(new QLabel(QStringLiteral("No recordings yet"))) {
    setWindowTitle(QStringLiteral("Recordings"));

    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setMovable(false);
    merge_ = toolbar_->addAction(toolbarIcon(QStringLiteral("arrow.triangle.merge"), *this), QString());
    merge_->setToolTip(QStringLiteral("Join these recordings into one note, on a single timeline"));
    // The selection is read when the action fires, not when it is connected.
    connect(merge_, &QAction::triggered, this, [this] { controller_.promptMerge(listedSelection()); });
    open_ = toolbar_->addAction(toolbarIcon(QStringLiteral("arrow.up.forward.app"), *this), QString());
    open_->setToolTip(QStringLiteral("Open this recording's document in your configured app"));
    connect(open_, &QAction::triggered, this, [this] {
        if (const auto id = controller_.selectedRecordID()) openExternally(*id);
    });
    // The bar keeps the height it has with its buttons shown, so a selection that shows or
    // hides them never moves the list under the pointer.
    open_->setText(QString::fromStdString(controller_.openExternallyLabel()));
    // Has to follow the actions and the text, since the size hint measures what the bar holds at
    // this moment.
    toolbar_->setFixedHeight(toolbar_->sizeHint().height());

    // The sidebar: its title over the list, the empty-list text centred over the list.
    auto* sidebar = new QWidget;
    sidebar->setMinimumWidth(260);
    auto* sidebarColumn = new QVBoxLayout(sidebar);
    sidebarColumn->setContentsMargins(0, 0, 0, 0);
    sidebarColumn->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Recordings"));
    ViewStyle::apply(*title, TextStyle::headline);
    title->setContentsMargins(8, 4, 8, 0);
    sidebarColumn->addWidget(title);
    auto* listArea = new QGridLayout;
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setUniformRowHeights(false);
    listArea->addWidget(tree_, 0, 0);
    ViewStyle::apply(*empty_, TextStyle::body, ColorRole::secondary);
    // The label shares the tree's grid cell and lies above it; without this it would swallow
    // clicks meant for the list.
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    listArea->addWidget(empty_, 0, 0, Qt::AlignCenter);
    sidebarColumn->addLayout(listArea, 1);

    auto* detailArea = new QWidget;
    detailColumn_ = new QVBoxLayout(detailArea);
    detailColumn_->setContentsMargins(0, 0, 0, 0);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(sidebar);
    split->addWidget(detailArea);
    split->setCollapsible(0, false);
    split->setCollapsible(1, false);
    // Extra window width goes to the detail pane alone; the sidebar keeps its width until the user
    // drags the handle.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({280, 660});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar_);
    column->addWidget(split, 1);

    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &LibraryView::takeSidebarSelection);
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &LibraryView::showRowMenu);
    // Calls start closed and days start open, so each set holds only the exceptions: opened calls
    // and closed days. The key "day:x" loses its first 4 characters and "call:x" its first 5.
    // Recording rows have no key and match neither.
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const std::string key = item->data(0, groupRole).toString().toStdString();
        if (key.rfind("call:", 0) == 0) expandedCalls_.insert(key.substr(5));
        if (key.rfind("day:", 0) == 0) collapsedDays_.erase(key.substr(4));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const std::string key = item->data(0, groupRole).toString().toStdString();
        if (key.rfind("call:", 0) == 0) expandedCalls_.erase(key.substr(5));
        if (key.rfind("day:", 0) == 0) collapsedDays_.insert(key.substr(4));
    });
    connect(&controller_, &AppController::changed, redraw_, &CoalescedRedraw::request);
    // Called directly so that the view is filled as soon as it exists, without waiting for a
    // change signal.
    redraw();
}

LibraryView::~LibraryView() = default;

void LibraryView::flush() { redraw_->flush(); }

void LibraryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming on screen brings the app to the front, whatever else is active.
    window()->raise();
    window()->activateWindow();
}

void LibraryView::redraw() {
    const auto& items = controller_.allRecents();
    std::vector<DayGroup> days = AppController::groupedByDay(items);
    const QColor recordingColor = controller_.recordingColor();
    // Rebuilding replaces every row widget, so it is done only when the groups or the recording
    // colour differ from what is shown. The first call finds shownDays_ empty and therefore
    // builds.
    if (!shownDays_ || days != *shownDays_ || recordingColor != shownRecordingColor_) {
        rebuildSidebar(days);
        shownDays_ = std::move(days);
        shownRecordingColor_ = recordingColor;
    }
    // Needs the rows in place: a rebuild has just dropped the tree's selection, and this restores
    // it from the controller.
    showControllerSelection();
    empty_->setVisible(items.empty());
    updateToolbar();
    updateDetail();
}

void LibraryView::rebuildSidebar(const std::vector<DayGroup>& days) {
    // Without the blocker, clearing the tree would report an empty selection, which
    // takeSidebarSelection() would pass on to the controller, and restoring the groups would run
    // the expand and collapse handlers.
    const QSignalBlocker quiet(tree_);
    // Read before clear(), which loses the position; it is put back at the end, once the rows
    // exist again.
    const int scrolled = tree_->verticalScrollBar()->value();
    tree_->clear();
    // clear() has deleted the items these pointers refer to, so the map must be emptied with it.
    rows_.clear();
    for (const DayGroup& day : days) {
        auto* section = new QTreeWidgetItem(tree_);
        section->setText(0, QString::fromStdString(day.label));
        section->setData(0, groupRole, QString::fromStdString("day:" + day.id));
        // Enabled but not selectable, so a day can be opened and closed without entering the
        // selection.
        section->setFlags(Qt::ItemIsEnabled);
        section->setFont(0, ViewStyle::font(TextStyle::subheadline));
        section->setForeground(0, ViewStyle::color(ColorRole::secondary, palette()));
        for (const CallGroup& call : day.calls) {
            // A call of one recording gets no header; its row sits directly under the day.
            if (call.items.size() == 1) {
                addRow(section, call.items.front());
                continue;
            }
            auto* group = new QTreeWidgetItem(section);
            group->setData(0, groupRole, QString::fromStdString("call:" + call.id));
            group->setFlags(Qt::ItemIsEnabled);  // a header selects nothing
            auto* header = new CallHeaderRow(call);
            group->setSizeHint(0, header->sizeHint());
            // The tree takes ownership of the header and deletes it with the item.
            tree_->setItemWidget(group, 0, header);
            for (const RecentItem& item : call.items) addRow(group, item);
            // Open only if the user or a selection opened it before; a day, below, is open unless
            // it was closed.
            group->setExpanded(expandedCalls_.count(call.id) > 0);
        }
        section->setExpanded(collapsedDays_.count(day.id) == 0);
    }
    tree_->verticalScrollBar()->setValue(scrolled);
}

void LibraryView::addRow(QTreeWidgetItem* parent, const RecentItem& item) {
    auto* entry = new QTreeWidgetItem(parent);
    // Stored as text, which recordOf() parses back into an id.
    entry->setData(0, recordRole, QString::fromStdString(item.id.string()));
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* row = new RecordingRow(controller_, item);
    entry->setSizeHint(0, row->sizeHint());
    tree_->setItemWidget(entry, 0, row);
    rows_[item.id] = entry;
}

QTreeWidgetItem* LibraryView::rowItem(const Uuid& id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

void LibraryView::showControllerSelection() {
    const std::set<Uuid>& selected = controller_.selectedRecordIDs();
    // appliedSelection_ is the last selection this view showed or sent. takeSidebarSelection()
    // updates it before telling the controller, so a click in the tree does not count as coming
    // from elsewhere and does not scroll the list.
    const bool fromElsewhere = selected != appliedSelection_;
    appliedSelection_ = selected;
    // Only ids that have a row, which is what makes the rows_.at() calls below unable to throw.
    // With A and B selected and a row for A alone, wanted is {A}, while the controller keeps both.
    std::set<Uuid> wanted;
    for (const Uuid& id : selected)
        if (rows_.count(id)) wanted.insert(id);
    std::set<Uuid> shown;
    for (const QTreeWidgetItem* item : tree_->selectedItems())
        if (const auto id = recordOf(item)) shown.insert(*id);
    if (wanted != shown) {
        // clearSelection() would otherwise report an empty selection and overwrite the
        // controller's.
        const QSignalBlocker quiet(tree_);
        tree_->clearSelection();
        for (const Uuid& id : wanted) rows_.at(id)->setSelected(true);
    }
    // A selection made elsewhere (the popover, the status item) is brought into view, its
    // groups opened.
    if (fromElsewhere && !wanted.empty()) {
        // Signals are live again here on purpose of the result: the expand handlers record the
        // opened groups, so they stay open after the next rebuild.
        for (const Uuid& id : wanted)
            for (QTreeWidgetItem* up = rows_.at(id)->parent(); up; up = up->parent()) up->setExpanded(true);
        // Goes to the first id in set order, which need not be the topmost row. The groups are
        // opened first, as an item inside a closed one has no place to scroll to.
        tree_->scrollToItem(rows_.at(*wanted.begin()));
    }
    // Needed even when the selection was already right, since freshly built rows have not been
    // told whether they are highlighted.
    markSelectedRows();
}

// The row widgets lie over their items, so each is told its state separately. Call headers are not
// in rows_ and are left alone.
void LibraryView::markSelectedRows() {
    for (const auto& [id, item] : rows_)
        if (auto* row = qobject_cast<detail::SidebarRow*>(tree_->itemWidget(item, 0))) row->setHighlighted(item->isSelected());
}

void LibraryView::takeSidebarSelection() {
    std::set<Uuid> ids;
    for (const QTreeWidgetItem* item : tree_->selectedItems())
        if (const auto id = recordOf(item)) ids.insert(*id);
    markSelectedRows();
    // Stops here when the controller already agrees, so an unchanged selection is not sent back to
    // it.
    if (ids == controller_.selectedRecordIDs()) return;
    // Must come before the call below: a redraw that ran first would take the click for a
    // selection made elsewhere. It also has to copy ids before they are moved away.
    appliedSelection_ = ids;
    controller_.setSelectedRecordIDs(std::move(ids));
}

// The pointer refers into the controller's list, so use it at once and do not keep it across a
// change of that list.
const RecentItem* LibraryView::selectedItem() const {
    const auto id = controller_.selectedRecordID();
    if (!id) return nullptr;
    for (const RecentItem& item : controller_.allRecents())
        if (item.id == *id) return &item;
    return nullptr;
}

// The ids come out in the order of the controller's set, not in the order of the rows.
std::vector<Uuid> LibraryView::listedSelection() const {
    std::vector<Uuid> ids;
    const auto& recents = controller_.allRecents();
    for (const Uuid& id : controller_.selectedRecordIDs())
        if (std::any_of(recents.begin(), recents.end(), [&](const RecentItem& item) { return item.id == id; }))
            ids.push_back(id);
    return ids;
}

void LibraryView::updateToolbar() {
    // Recordings gone from the list (merged, deleted) are not offered for a merge.
    const std::size_t count = listedSelection().size();
    // With three ids selected and one of them gone from the list, the count is 2 and the action
    // reads "Merge 2…"; with two selected and one gone it is hidden.
    merge_->setVisible(count >= 2);
    merge_->setText(QString::fromStdString("Merge " + std::to_string(count) + "\u2026"));
    const RecentItem* item = selectedItem();
    // Offered only for a selected recording that has a document.
    open_->setVisible(item && item->path);
    open_->setText(QString::fromStdString(controller_.openExternallyLabel()));
}

void LibraryView::openExternally(const Uuid& id) {
    if (controller_.openExternally(id)) return;
    // On the heap because open() returns at once; the dialog outlives this function and deletes
    // itself when closed.
    auto* message = new QMessageBox(QMessageBox::Warning, QStringLiteral("Couldn't open the note"),
                                    QString::fromStdString(controller_.lastError().value_or("")), QMessageBox::Ok, this);
    message->setObjectName(QStringLiteral("openFailure"));
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
}

// Reduces a recording to just what the pane depends on. updateDetail() compares these values, so a
// field set here is also a reason to rebuild the pane.
LibraryView::DetailShown LibraryView::detailFor(const RecentItem* item) const {
    using Kind = DetailShown::Kind;
    DetailShown shown;
    if (!item) return shown;
    // A note is known by its file alone.
    if (item->path) {
        // Id and title are left out, so renaming a recording does not replace the viewer while the
        // path stays the same.
        shown.kind = Kind::note;
        shown.url = item->path;
        return shown;
    }
    shown.id = item->id;
    shown.title = item->title;
    switch (item->status) {
    case Status::recording:
        // Without a live transcript the pane shows a notice; once there is a URL the kind becomes
        // note, and the next update swaps in a refreshing viewer.
        if (const auto live = controller_.liveTranscriptURL()) {
            shown.kind = Kind::note;
            shown.url = live;
            shown.autoRefresh = true;
        } else {
            shown.kind = Kind::recordingNow;
            shown.color = controller_.recordingColor();
        }
        break;
    case Status::processing:
        shown.kind = Kind::processing;
        shown.retryable = item->retryable;
        break;
    case Status::completed:
    case Status::failed:
        shown.kind = Kind::noDocument;
        shown.retryable = item->retryable;
        // A completed recording leaves the reason empty, and so does a failure without a text;
        // makeDetail() then shows its general sentence.
        if (item->status == Status::failed) shown.reason = item->errorText.value_or("");
        break;
    }
    return shown;
}

void LibraryView::updateDetail() {
    const DetailShown shown = detailFor(selectedItem());
    // An equal description keeps the existing widget and with it the viewer's state. detailMade_
    // covers the first call, when the description may equal the default one although no widget
    // exists yet.
    if (detailMade_ && shown == detailShown_) return;
    if (detail_) {
        detailColumn_->removeWidget(detail_);
        detail_->hide();
        // Deleted later because this may run inside a signal of the old pane, such as its
        // Reprocess button; hidden first so it does not show until then.
        detail_->deleteLater();
    }
    detail_ = makeDetail(shown);
    detailColumn_->addWidget(detail_);
    detailShown_ = shown;
    detailMade_ = true;
}

// Placeholder, note and running recording return from the switch. Only the processing and missing
// document notices reach the end, where they share the Reprocess button, so notice is set there.
QWidget* LibraryView::makeDetail(const DetailShown& shown) {
    using Kind = DetailShown::Kind;
    const QPalette& colors = palette();
    const QString title = QString::fromStdString(shown.title);
    detail::LibraryNotice* notice = nullptr;
    switch (shown.kind) {
    case Kind::placeholder:
        return new detail::LibraryNotice(QStringLiteral("waveform"), ViewStyle::color(ColorRole::secondary, colors),
                                         std::nullopt, QStringLiteral("Select a recording"), 8);
    // The URL can be dereferenced because detailFor() sets it wherever it sets this kind.
    case Kind::note:
        // A new viewer for every document, so nothing of the last one carries over.
        return new MarkdownViewerView(*shown.url, shown.autoRefresh);
    case Kind::recordingNow:
        return new detail::LibraryNotice(
            QStringLiteral("record.circle"), shown.color, title,
            QStringLiteral("Recording now \u2014 the transcript appears here a few seconds in."), 10);
    case Kind::processing:
        notice = new detail::LibraryNotice(QStringLiteral("gearshape.2"), ViewStyle::color(ColorRole::secondary, colors),
                                           title, QStringLiteral("Still processing\u2026"), 10);
        break;
    case Kind::noDocument:
        // A failed recording says why it failed.
        notice = new detail::LibraryNotice(QStringLiteral("exclamationmark.triangle"),
                                           ViewStyle::color(ColorRole::orange, colors), title,
                                           shown.reason.empty() ? QStringLiteral("This recording has no transcript document.")
                                                                : QString::fromStdString(shown.reason),
                                           10);
        break;
    }
    if (shown.retryable) {
        // Copied because `shown` is a reference that may no longer be valid when the button is
        // clicked.
        const Uuid id = shown.id;
        connect(notice->addButton(QStringLiteral("Reprocess")), &QPushButton::clicked, this,
                [this, id] { controller_.retry(id); });
    }
    return notice;
}

std::unique_ptr<QMenu> LibraryView::rowMenu(const RecentItem& item) {
    auto menu = std::make_unique<QMenu>();
    // The actions capture this copy and not the item, since the controller's list may change while
    // the menu is open.
    const Uuid id = item.id;
    menu->addAction(QStringLiteral("Rename\u2026"), this, [this, id] { controller_.promptRename(id); });
    // Opening, re-sorting and showing in the folder all need a document, so they appear together
    // or not at all.
    if (item.path) {
        menu->addSeparator();
        menu->addAction(QString::fromStdString(controller_.openExternallyLabel()), this,
                        [this, id] { openExternally(id); });
        // The re-sort finishes on its own; a move shows in the row, a note that stays is said to.
        menu->addAction(QStringLiteral("Re-sort now"), this, [this, id] { controller_.resortAndReport(id); });
        const std::filesystem::path note = item.path->path();
        menu->addAction(QStringLiteral("Show in Folder"), this, [this, note] { controller_.revealInFileManager(note); });
    }
    if (item.retryable) menu->addAction(QStringLiteral("Reprocess"), this, [this, id] { controller_.retry(id); });
    // A recording still running or being processed gets no Delete entry.
    if (item.status == Status::completed || item.status == Status::failed) {
        menu->addSeparator();
        QAction* remove = menu->addAction(QStringLiteral("Delete\u2026"), this, [this, id] { controller_.promptDelete(id); });
        remove->setProperty("destructive", true);
    }
    return menu;
}

void LibraryView::showRowMenu(const QPoint& at) {
    // The position is in viewport coordinates, which itemAt() expects; the same viewport maps it
    // to the screen below.
    const auto id = recordOf(tree_->itemAt(at));
    if (!id) return;
    for (const RecentItem& item : controller_.allRecents())
        if (item.id == *id) {
            const auto menu = rowMenu(item);
            menu->exec(tree_->viewport()->mapToGlobal(at));
            // Leaves the loop at once: exec() ran an event loop and the chosen action may have
            // changed the list being walked.
            return;
        }
}

}  // namespace mirelo
