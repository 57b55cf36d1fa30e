#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace mirelo {

class AppController;
class MeetingReview;
class SettingsView;
class VoicesGrid;
class VoiceSnippetPlayer;

// The Voices pane: room recordings and how eagerly their voices are split; naming speakers
// from remembered voices, the match threshold and the home organisation; and, while voices are
// remembered, the voices grid, the review of recent meetings and where the voice file lives.
// Every control writes one settings field at each change; the pane follows the controller's
// settings at each change it announces.
class VoicesPane : public QWidget {
    Q_OBJECT

public:
    VoicesPane(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);

    // "At 0.62 — small changes matter a lot here.", or the default's wording at 0 or below.
    static QString sensitivityLine(double roomVoiceSensitivity);

    // Reads the settings again (also run at each change the controller announces).
    void refresh();

    QCheckBox* roomToggle() const { return room_; }
    QSlider* sensitivitySlider() const { return sensitivity_; }
    QLabel* sensitivityLabel() const { return sensitivityLine_; }
    QCheckBox* rememberToggle() const { return remember_; }
    QSlider* confidenceSlider() const { return confidence_; }
    QLabel* confidenceLabel() const { return confidenceValue_; }
    QLineEdit* organisationField() const { return organisation_; }
    QLabel* profilePathLabel() const { return profilePath_; }
    QPushButton* copyPathButton() const { return copyPath_; }
    QPushButton* revealButton() const { return reveal_; }
    // The sections 3 to 5 and the naming rows shown only while voices are remembered; null
    // while they are not.
    VoicesGrid* grid() const { return grid_; }
    MeetingReview* review() const { return review_; }
    QGroupBox* reviewSection() const { return reviewSection_; }
    QGroupBox* agentSection() const { return agentSection_; }
    QWidget* namingRows() const { return namingRows_; }

private:
    void build();
    void showRememberedSections(bool shown);

    AppController& controller_;
    SettingsView& settings_;
    VoiceSnippetPlayer& player_;
    QCheckBox* room_ = nullptr;
    QSlider* sensitivity_ = nullptr;
    QLabel* sensitivityLine_ = nullptr;
    QCheckBox* remember_ = nullptr;
    QWidget* namingRows_ = nullptr;
    QSlider* confidence_ = nullptr;
    QLabel* confidenceValue_ = nullptr;
    QLineEdit* organisation_ = nullptr;
    QWidget* rememberedHost_ = nullptr;
    VoicesGrid* grid_ = nullptr;
    QGroupBox* reviewSection_ = nullptr;
    MeetingReview* review_ = nullptr;
    QGroupBox* agentSection_ = nullptr;
    QLabel* profilePath_ = nullptr;
    QPushButton* copyPath_ = nullptr;
    QPushButton* reveal_ = nullptr;
};

}  // namespace mirelo
