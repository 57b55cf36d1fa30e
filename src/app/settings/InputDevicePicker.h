#pragma once

#include <QWidget>

#include <string>

#include "app/capture/AudioInputDevice.h"
#include "app/controller/FavoriteInputChoice.h"
#include "app/support/CoalescedRedraw.h"

class QVBoxLayout;

namespace mirelo {

class AppController;
class SettingsView;

// The General pane's microphone picker: which input a recording would use now, the favourite
// inputs in priority order (connected or not) and the other connected inputs. A star makes or
// unmakes a favourite, arrows reorder the favourites, a click on a connected input forces it
// for now (and a second click releases it). Every action is one controller call; the picker
// keeps no state and is rebuilt from the settings record and the window's device state.
// Rows carry their device's uid as object name.
class InputDevicePicker : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* helpText =
        "\u2605 favorites are always listed here, even when unplugged. Mirelo records from the highest-priority "
        "favorite that's connected, top to bottom. Click a connected mic to force it for now; that beats favorites.";

    InputDevicePicker(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);

    void redraw();

private:
    QWidget* favoriteInputRow(const FavoriteInputChoice& choice, int index, int count);
    QWidget* availableInputRow(const AudioInputDevice& device);
    QWidget* deviceLine(const std::string& uid, const std::string& name);

    AppController& controller_;
    SettingsView& settings_;
    QVBoxLayout* layout_;
    CoalescedRedraw redraw_;
};

}  // namespace mirelo
