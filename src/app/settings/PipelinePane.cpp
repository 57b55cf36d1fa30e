#include "app/settings/PipelinePane.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controller/AppController.h"
#include "app/settings/BoundControls.h"
#include "app/settings/CommandText.h"
#include "app/settings/SettingsPaneParts.h"
#include "app/settings/SettingsView.h"
#include "app/settings/StageRow.h"

namespace mirelo {

namespace {

constexpr const char* defaultShell = "/bin/bash";

}  // namespace

PipelinePane::PipelinePane(AppController& controller, SettingsView& settings, QWidget* parent)
    : QWidget(parent), controller_(controller), controls_(new BoundControls(controller, this)),
      bakedIn_(new QRadioButton(QStringLiteral("Baked-in (native stages)"))),
      handoff_(new QRadioButton(QStringLiteral("Handoff (one external script)"))), executable_(new QLineEdit),
      arguments_(new QLineEdit) {
    auto [scroll, sections] = SettingsPaneParts::groupedForm(*this);
    (void)scroll;

    auto* modes = new QButtonGroup(this);
    modes->addButton(bakedIn_);
    modes->addButton(handoff_);
    const auto mode = settings.binding([](AppConfig& r) -> auto& { return r.pipeline.mode; });
    connect(bakedIn_, &QRadioButton::clicked, this, [mode] { mode.set(PipelineMode::bakedIn); });
    connect(handoff_, &QRadioButton::clicked, this, [mode] { mode.set(PipelineMode::handoff); });
    auto* modeBox = new QWidget;
    auto* modeColumn = new QVBoxLayout(modeBox);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->addWidget(bakedIn_);
    modeColumn->addWidget(handoff_);
    sections->addWidget(SettingsPaneParts::section(QStringLiteral("Mode"), {modeBox}));

    executable_->setObjectName(QStringLiteral("handoffExecutable"));
    executable_->setPlaceholderText(QStringLiteral("Executable"));
    arguments_->setObjectName(QStringLiteral("handoffArguments"));
    arguments_->setPlaceholderText(QStringLiteral("Arguments (space-separated)"));
    connect(executable_, &QLineEdit::textEdited, this,
            [this](const QString& text) { setHandoffExecutable(text.toStdString()); });
    connect(arguments_, &QLineEdit::textEdited, this,
            [this](const QString& text) { setHandoffArgumentsText(text.toStdString()); });
    auto* note = SettingsPaneParts::explanation(
        QStringLiteral("Receives ${audioURL} and the full context JSON on stdin / $MIRELO_CONTEXT_JSON."));
    handoffSection_ = SettingsPaneParts::section(
        QStringLiteral("Handoff command"),
        {note, SettingsPaneParts::labelled(QStringLiteral("Executable"), executable_),
         SettingsPaneParts::labelled(QStringLiteral("Arguments (space-separated)"), arguments_)});
    sections->addWidget(handoffSection_);

    stagesSection_ = new QGroupBox(QStringLiteral("Stages"));
    stagesLayout_ = new QVBoxLayout(stagesSection_);
    sections->addWidget(stagesSection_);
    sections->addStretch();

    controls_->onRedraw([this] { redraw(); });
    redraw();
}

std::string PipelinePane::handoffExecutable() const {
    const auto& command = controller_.config().pipeline.handoffCommand;
    return command ? command->executable : defaultShell;
}

void PipelinePane::setHandoffExecutable(const std::string& text) {
    AppConfig record = controller_.config();
    ExternalCommand command = record.pipeline.handoffCommand.value_or(ExternalCommand{});
    command.executable = text;
    record.pipeline.handoffCommand = std::move(command);
    controller_.setConfig(std::move(record));
}

std::string PipelinePane::handoffArgumentsText() const {
    const auto& command = controller_.config().pipeline.handoffCommand;
    return command ? CommandText::joinArguments(command->arguments) : std::string();
}

void PipelinePane::setHandoffArgumentsText(const std::string& text) {
    AppConfig record = controller_.config();
    ExternalCommand fresh;
    fresh.executable = defaultShell;
    ExternalCommand command = record.pipeline.handoffCommand.value_or(fresh);
    command.arguments = CommandText::splitArguments(text);
    record.pipeline.handoffCommand = std::move(command);
    controller_.setConfig(std::move(record));
}

void PipelinePane::redraw() {
    const auto& pipeline = controller_.config().pipeline;
    const bool handoff = pipeline.mode == PipelineMode::handoff;
    {
        const QSignalBlocker a(bakedIn_), b(handoff_);
        bakedIn_->setChecked(!handoff);
        handoff_->setChecked(handoff);
    }
    handoffSection_->setHidden(!handoff);
    stagesSection_->setHidden(handoff);
    BoundControls::showText(*executable_, QString::fromStdString(handoffExecutable()));
    BoundControls::showText(*arguments_, QString::fromStdString(handoffArgumentsText()));

    // One row per stored stage, each keeping its position; rows follow the list's length.
    while (rows_.size() > pipeline.stages.size()) {
        rows_.back()->deleteLater();
        stagesLayout_->removeWidget(rows_.back());
        rows_.pop_back();
    }
    while (rows_.size() < pipeline.stages.size()) {
        auto* row = new StageRow(controller_, rows_.size());
        stagesLayout_->addWidget(row);
        rows_.push_back(row);
    }
}

}  // namespace mirelo
