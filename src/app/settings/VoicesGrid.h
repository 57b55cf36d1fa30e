#pragma once

#include <QWidget>

class QLabel;

namespace mirelo {

class AppController;
class CardGrid;
class EnrolledVoiceCard;
class PendingVoiceCard;
class VoiceSnippetPlayer;

// The voices waiting to be named (while there are any), then the remembered voices, each as a
// card in an adaptive grid; rebuilt from the controller at each change it announces.
class VoicesGrid : public QWidget {
    Q_OBJECT

public:
    VoicesGrid(AppController& controller, VoiceSnippetPlayer& player, QWidget* parent = nullptr);

    // Reads the suggestions and the remembered voices again.
    void rebuild();

    QLabel* pendingCaption() const { return pendingCaption_; }
    CardGrid* pendingGrid() const { return pending_; }
    CardGrid* rememberedGrid() const { return remembered_; }
    QLabel* emptyText() const { return empty_; }
    // Built cards by key (a suggestion's id text, a profile's name); null until built.
    PendingVoiceCard* pendingCard(const QString& id) const;
    EnrolledVoiceCard* rememberedCard(const QString& name) const;

private:
    AppController& controller_;
    VoiceSnippetPlayer& player_;
    QLabel* pendingCaption_;
    CardGrid* pending_;
    QLabel* rememberedCaption_;
    CardGrid* remembered_;
    QLabel* empty_;
};

}  // namespace mirelo
