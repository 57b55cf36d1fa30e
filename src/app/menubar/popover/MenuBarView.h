#pragma once

#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/ControllerState.h"
#include "app/controller/DayGroup.h"
#include "app/controller/ProcessingJob.h"
#include "app/controller/RecentItem.h"
#include "app/support/CoalescedRedraw.h"
#include "core/sessions/ActiveSession.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Date.h"

class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPropertyAnimation;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace mirelo {

class AppController;
class LevelBarsView;
class PopoverBanner;
namespace popover {
class LineLimitedLabel;
class RoundedPanel;
}  // namespace popover

// The popover's content: the controller's state, its controls, running jobs, banners, the
// session card, the typed-note editor and the recent recordings, 320 pixels wide. It holds no
// application data besides the unsaved typed note, and redraws from the controller whenever
// one of its published values (or the session manager) changes, once per turn of the event
// loop. "Quit" calls `quitRequest`.
//
// Its children, top to bottom, each present only under its condition (a hidden child takes no
// space): the header (object name "header"), the call, login, update and voice banners
// ("callBanner", "loginBanner", "updateBanner", "voiceBanner"), a divider, the session card
// ("sessionCard") or the start-session menu ("startSession"), the record controls
// ("recordControls"), the running jobs ("processing"), the in-recording notices
// ("silentMicNotice", "liveTranscript", "resumedNotice"), the model status
// ("speakerSeparationNotice": why speaker separation is off, at any time), the overlay button
// ("overlayButton"), the note editor
// ("noteEditor"), a divider, the recent recordings by day and call with their divider
// ("recents"), the last error with its divider ("error") and the footer ("footer").
//
// Main thread only; the controller must outlive the view.
class MenuBarView : public QWidget {
    Q_OBJECT

public:
    MenuBarView(AppController& controller, std::function<void()> quitRequest, QWidget* parent = nullptr);
    ~MenuBarView() override;

    // The status line for a state at `now`: "Recording 12:05", "Idle", "Watching for meetings",
    // "Processing…".
    static std::string statusText(const ControllerState& state, platform::foundation::Date now);
    std::string statusText() const;
    // The whole seconds from `since` to `now` as minutes and seconds, "%02d:%02d"; minutes go
    // past 59 (no hours). A start after `now` reads 00:00.
    static std::string elapsed(platform::foundation::Date since, platform::foundation::Date now);
    // Whole seconds as "%d:%02d"; negative durations read 0:00.
    static std::string mmss(double seconds);
    // The tooltip of a recent row: what a click on it does.
    std::string openHelp(const RecentItem& item) const;

    // Which session section shows: the card of a running session with its profile, else the
    // start menu when profiles exist, else nothing.
    enum class SessionSection { none, card, startMenu };
    static SessionSection sessionSection(const std::optional<ActiveSession>& active,
                                         const std::optional<SessionProfile>& profile,
                                         const std::vector<SessionProfile>& profiles);
    // The card's subtitle: "<profile> · 1 recording", "<profile> · 3 recordings", or
    // "<profile> — nothing recorded yet".
    static std::string sessionSubtitle(const std::string& profileName, std::size_t recordings);

    // The context menu of a recent recording, built from the item as it is now. The caller
    // owns it; its actions act on the controller.
    std::unique_ptr<QMenu> recentContextMenu(const RecentItem& item);

    // The typed note as the editor holds it; kept while the popover closes and reopens.
    bool showingNote() const { return showingNote_; }
    QString noteTitle() const;
    QString noteBody() const;

    // Runs a pending redraw now (tests, or the host just before it shows the popover).
    void flush() { redraw_.flush(); }
    // The schedules: the jobs' running times every second (only while jobs exist) and the
    // level bars at most every 0.06 s (only while recording).
    bool jobsTimerActive() const;
    bool levelTimerActive() const;

    // 320 wide (wider where the font needs more for a row), as high as the content needs at
    // that width (wrapped banners included).
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    // 320, or the width the widest row needs at its font.
    int widthNeeded() const;
    void build();
    QWidget* buildHeader();
    QWidget* buildRecordControls();
    QWidget* buildSessionCard();
    void buildNotices();
    QWidget* buildNoteEditor();
    QWidget* buildFooter();

    void redraw();
    void redrawHeader();
    void redrawBanners();
    void redrawSession();
    void redrawRecordControls();
    void redrawProcessing();
    void tickProcessing();
    void redrawNotices();
    void redrawRecents();
    void redrawError();

    void toggleNote();
    void saveNote();
    QWidget* callRow(const CallGroup& call);
    QWidget* recentRow(const RecentItem& item);
    QWidget* statusIcon(const RecentItem& item);

    AppController& controller_;
    std::function<void()> quitRequest_;
    CoalescedRedraw redraw_;
    std::size_t sessionObserver_ = 0;

    // View-local state: the typed note lives in the editor's fields; which call groups are
    // open, by call id.
    bool showingNote_ = false;
    std::map<std::string, bool> expandedCalls_;

    QVBoxLayout* stack_ = nullptr;
    // Header.
    QWidget* levelBox_ = nullptr;
    LevelBarsView* levelBars_ = nullptr;
    QLabel* stateIcon_ = nullptr;
    QGraphicsOpacityEffect* pulseEffect_ = nullptr;
    QPropertyAnimation* pulse_ = nullptr;
    QLabel* status_ = nullptr;
    QCheckBox* autoSwitch_ = nullptr;
    QTimer* levelTimer_ = nullptr;
    // Banners, in order: call, login, update, voice.
    std::array<PopoverBanner*, 4> banners_{};
    // Session.
    popover::RoundedPanel* sessionCard_ = nullptr;
    QLabel* sessionTitle_ = nullptr;
    QLabel* sessionSubtitle_ = nullptr;
    QToolButton* startSession_ = nullptr;
    std::vector<SessionProfile> menuProfiles_;
    // Record controls.
    QPushButton* recordButton_ = nullptr;
    // Jobs.
    QWidget* processing_ = nullptr;
    QTimer* jobsTimer_ = nullptr;
    std::vector<ProcessingJob> shownJobs_;
    std::vector<QLabel*> jobDetails_;
    // In-recording notices.
    QWidget* silentMicNotice_ = nullptr;
    QPushButton* liveButton_ = nullptr;
    QWidget* resumedNotice_ = nullptr;
    QWidget* speakerNotice_ = nullptr;
    QLabel* speakerText_ = nullptr;
    QLabel* resumedText_ = nullptr;
    QPushButton* overlayButton_ = nullptr;
    // Note editor.
    QWidget* noteEditor_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QPlainTextEdit* bodyField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    // Recents, rebuilt only when what they show changed.
    QWidget* recents_ = nullptr;
    struct ShownRecents {
        std::vector<DayGroup> days;
        bool canOpenExternally = false;
        std::string openExternallyLabel;
        unsigned recordingColor = 0;
        // The time labels' locale and zone.
        std::string locale;
        std::string timeZone;
        bool operator==(const ShownRecents&) const = default;
    };
    std::optional<ShownRecents> shownRecents_;
    // Error line.
    QWidget* error_ = nullptr;
    popover::LineLimitedLabel* errorText_ = nullptr;
};

}  // namespace mirelo
