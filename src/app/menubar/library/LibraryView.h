#pragma once

#include <QWidget>

namespace mirelo {

class AppController;

// The Recordings window's content: the sidebar of every recording by day and call, bound both
// ways to the controller's selection, and the detail of the selection (the note viewer, the
// merge pane or a placeholder). Redraws from the controller on every published change.
class LibraryView : public QWidget {
    Q_OBJECT

public:
    explicit LibraryView(AppController& controller, QWidget* parent = nullptr);

private:
    AppController& controller_;
};

}  // namespace mirelo
