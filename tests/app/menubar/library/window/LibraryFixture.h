#pragma once

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/menubar/library/LibraryView.h"
#include "app/menubar/library/RecordingRow.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ArgumentRecorder.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// A Recordings window on a controller of its own: history, settings and notes in a temporary
// folder, its Trash the test's, files opened by a recorder standing in for xdg-open, and a
// session bus that answers nobody unless the test brings one.
class LibraryFixture : public ::testing::Test {
protected:
    using Status = RecordingRecord::Status;

    LibraryFixture() { make(); }

    void make(const std::string& busAddress = "unix:path=/nonexistent/bus") {
        view.reset();
        controller.reset();
        environment.set("PATH", "/usr/bin:/bin");
        environment.set("HOME", dir.path().string());
        environment.set("XDG_DATA_HOME", (dir / "data").string());
        environment.set("DBUS_SESSION_BUS_ADDRESS", busAddress);
        writeConfig(dir / "config.json", testConfig(dir / "notes", dir / "ctx.json"));
        auto options = testOptions(dir.path(), log);
        options.environment = &environment;
        options.opener = opener.program();
        options.revealTimeout = std::chrono::milliseconds(3000);
        controller = std::make_unique<AppController>(std::move(options));
        view = std::make_unique<LibraryView>(*controller);
        view->resize(940, 640);
        view->flush();
    }

    // A history row to add, recorded `minutesBeforeNoon` before today's noon.
    struct Row {
        std::string title = "Weekly sync";
        Status status = Status::completed;
        double minutesBeforeNoon = 10;
        bool document = true;
        std::optional<std::string> destination = std::nullopt;
        bool audio = true;
        bool silent = false;
        std::optional<std::string> callKey = std::nullopt;
        std::optional<std::string> errorText = std::nullopt;  // why a failed row failed
    };

    // A history row as the pipeline leaves it, with its note and audio on disk as asked.
    RecordingRecord add(const Row& wanted) {
        RecordingRecord row;
        row.id = platform::foundation::Uuid::random();
        row.title = wanted.title;
        row.recordedAt = noon().adding(-wanted.minutesBeforeNoon * 60);
        row.status = wanted.status;
        row.destination = wanted.destination;
        row.captureDir = (dir / "support" / "captures" / row.id.string()).string();
        row.audioPath = (std::filesystem::path(*row.captureDir) / "audio.m4a").string();
        if (wanted.audio) write(*row.audioPath, "audio");
        if (wanted.document) {
            row.documentPath = (dir / "notes" / "work" / (row.id.string() + ".md")).string();
            write(*row.documentPath, "---\ntitle: \"" + wanted.title + "\"\n---\n\nNotes.\n");
        }
        if (wanted.silent) row.silent = true;
        row.callKey = wanted.callKey;
        row.errorText = wanted.errorText;
        row.isCall = wanted.callKey.has_value();
        controller->history().upsert(row);
        return row;
    }

    // Today at noon: rows made before it stay on today whenever the test runs.
    static platform::foundation::Date noon() {
        const auto calendar = platform::foundation::Calendar::current();
        auto today = calendar.components(platform::foundation::Date::now());
        today.hour = 12;
        today.minute = today.second = 0;
        return calendar.date(today).value();
    }

    void refresh() {
        controller->refreshRecents();
        view->flush();
    }

    static void write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        platform::foundation::FileIO::write(file, text);
    }

    RecordingRow* rowWidget(const platform::foundation::Uuid& id) const {
        QTreeWidgetItem* item = view->rowItem(id);
        return item ? qobject_cast<RecordingRow*>(view->sidebar().itemWidget(item, 0)) : nullptr;
    }

    const RecentItem& recent(const platform::foundation::Uuid& id) const {
        for (const RecentItem& item : controller->allRecents())
            if (item.id == id) return item;
        throw std::runtime_error("no such recent");
    }

    TempDir dir;
    platform::foundation::FixedEnvironment environment;
    ArgumentRecorder opener{dir.path(), "opener"};
    LogLines log;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<LibraryView> view;
};

}  // namespace mirelo::testing
