#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "app/support/CoalescedRedraw.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace mirelo {

class AppController;
class BoundControls;
class SettingsView;
class StageRow;

// The Pipeline pane: the processing mode, then either the handoff command's executable and
// arguments or one row per stored stage. Edits change only the pipeline record, through the
// controller; a handoff edit keeps the stored command's working directory, environment and
// time-out. Switching modes keeps both the handoff command and the stages.
class PipelinePane : public QWidget {
    Q_OBJECT

public:
    PipelinePane(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);

    // The handoff editor's fields: what they show, and their writes.
    std::string handoffExecutable() const;
    void setHandoffExecutable(const std::string& text);
    std::string handoffArgumentsText() const;
    void setHandoffArgumentsText(const std::string& text);

    const std::vector<StageRow*>& stageRows() const { return rows_; }
    void redraw();

private:
    AppController& controller_;
    BoundControls* controls_;
    QRadioButton* bakedIn_;
    QRadioButton* handoff_;
    QGroupBox* handoffSection_;
    QGroupBox* stagesSection_;
    QVBoxLayout* stagesLayout_;
    QLineEdit* executable_;
    QLineEdit* arguments_;
    std::vector<StageRow*> rows_;
};

}  // namespace mirelo
