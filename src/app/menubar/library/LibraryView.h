#pragma once

#include <QColor>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/controller/DayGroup.h"
#include "app/controller/RecentItem.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace mirelo {

class AppController;
class CoalescedRedraw;

// The Recordings window's content: a sidebar of every recording in day sections, a call in
// several pieces as one collapsible group, its selection bound both ways to the controller's
// selectedRecordIDs; a toolbar offering to merge a multiple selection or open the one selected
// note in the configured app; and the detail of a single selection: its note, the live note of
// a recording in progress, a pane saying why there is no note, or a placeholder. Each row has
// a menu of its actions. Redraws from the controller on every published change; the only state
// of its own is which groups are expanded, kept by day and call id.
class LibraryView : public QWidget {
    Q_OBJECT

public:
    explicit LibraryView(AppController& controller, QWidget* parent = nullptr);
    ~LibraryView() override;

    QSize sizeHint() const override { return {940, 640}; }

    // Runs a pending redraw now.
    void flush();

    QTreeWidget& sidebar() const { return *tree_; }
    // The text over an empty list ("No recordings yet"), shown only then.
    QLabel& emptyNote() const { return *empty_; }
    QToolBar& toolbar() const { return *toolbar_; }
    QAction& mergeAction() const { return *merge_; }
    QAction& openAction() const { return *open_; }
    // What the detail column shows now: a MarkdownViewerView or a detail::LibraryNotice.
    QWidget* detail() const { return detail_; }

    // The sidebar item of a recording, or null.
    QTreeWidgetItem* rowItem(const platform::foundation::Uuid& id) const;
    // The menu of a row's actions as they stand for the item now.
    std::unique_ptr<QMenu> rowMenu(const RecentItem& item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the detail column shows, to replace it only when that changes.
    struct DetailShown {
        enum class Kind { placeholder, note, recordingNow, processing, noDocument } kind = Kind::placeholder;
        std::optional<platform::foundation::Url> url;
        bool autoRefresh = false;
        std::string title;
        bool retryable = false;
        std::string reason;             // why a failed row failed, when it says
        platform::foundation::Uuid id;  // the row a notice's Reprocess button retries
        QColor color;                   // the recording colour of "Recording now"
        bool operator==(const DetailShown&) const = default;
    };

    void redraw();
    void rebuildSidebar(const std::vector<DayGroup>& days);
    void addRow(QTreeWidgetItem* parent, const RecentItem& item);
    void showControllerSelection();
    void takeSidebarSelection();
    // Selected rows in the selection's colours.
    void markSelectedRows();
    // The selected recordings that the list shows, in the selection's order.
    std::vector<platform::foundation::Uuid> listedSelection() const;
    void updateToolbar();
    // Opens the recording's note through the controller; when nothing opened it, says why in a
    // message over this window (the controller's lastError shows only in the popover).
    void openExternally(const platform::foundation::Uuid& id);
    void updateDetail();
    DetailShown detailFor(const RecentItem* item) const;
    QWidget* makeDetail(const DetailShown& shown);
    // The one selected item, when it is in the list.
    const RecentItem* selectedItem() const;
    void showRowMenu(const QPoint& at);

    AppController& controller_;
    CoalescedRedraw* redraw_;
    QToolBar* toolbar_;
    QAction* merge_;
    QAction* open_;
    QTreeWidget* tree_;
    QLabel* empty_;
    QVBoxLayout* detailColumn_;
    QWidget* detail_ = nullptr;
    DetailShown detailShown_;
    bool detailMade_ = false;

    std::optional<std::vector<DayGroup>> shownDays_;
    QColor shownRecordingColor_;
    std::map<platform::foundation::Uuid, QTreeWidgetItem*> rows_;
    // The controller's selection as last shown (or taken from the list).
    std::set<platform::foundation::Uuid> appliedSelection_;
    std::set<std::string> expandedCalls_;
    std::set<std::string> collapsedDays_;
};

}  // namespace mirelo
