#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "app/support/CoalescedRedraw.h"

class QCheckBox;
class QLabel;

namespace mirelo {

class AppController;

// The About pane: the name and running version, the update checks and the pre-release
// choice, and the fixed notes on recording consent, privacy and updates. It keeps no state:
// the toggle follows the settings record.
class AboutTab : public QWidget {
    Q_OBJECT

public:
    struct Version {
        std::optional<std::string> shortVersion;
        std::optional<std::string> build;
    };
    // The build's own: the project version and the build number, none where unset.
    static Version buildVersion();
    // "0.9.2 (41)", a missing value shown as "?".
    static std::string versionText(const Version& version);

    explicit AboutTab(AppController& controller, QWidget* parent = nullptr);
    AboutTab(AppController& controller, Version version, QWidget* parent = nullptr);

    QString versionLine() const;
    QCheckBox* prereleaseToggle() const { return prereleases_; }

private:
    AppController& controller_;
    QLabel* versionLine_;
    QCheckBox* prereleases_;
    CoalescedRedraw redraw_;
};

}  // namespace mirelo
