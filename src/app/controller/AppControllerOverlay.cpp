// The live overlay of a recording: its engine, the notes index it answers from, the floating
// panel with its remembered place, and the reading rhythm.
#include <QTimer>

#include "app/controller/AppController.h"
#include "core/config/Locations.h"
#include "core/overlay/PassageIndex.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

// Created on first use and then kept, so the callbacks and the model stay with the same panel
// through hiding and showing.
OverlayPanel& AppController::overlayPanel() {
    if (!overlayPanel_) overlayPanel_ = std::make_unique<OverlayPanel>(options_.overlayMoveSettle);
    return *overlayPanel_;
}

// A place counts only with both coordinates. With x saved and y still unset, as between the two
// saves below, the answer is no saved place.
std::optional<OverlayPanel::Point> AppController::savedOverlayOrigin() const {
    const auto& overlay = config_.overlay;
    if (!overlay.originX || !overlay.originY) return std::nullopt;
    return OverlayPanel::Point{*overlay.originX, *overlay.originY};
}

void AppController::saveOverlayOrigin(OverlayPanel::Point origin) {
    // x first, then y, each saved on its own.
    AppConfig config = config_;
    config.overlay.originX = origin.x;
    setConfig(config);
    config.overlay.originY = origin.y;
    setConfig(std::move(config));
}

void AppController::showDigest(const OverlayDigest& digest) {
    auto& model = overlayPanel().model();
    model.setDigest(digest);
    model.setPartial("");  // the new digest replaces the words not yet final
}

// Sets up the engine, the optional notes index, the panel and the timer, in that order: the index
// task takes a weak reference to the engine, so the engine has to exist first.
void AppController::startOverlay() {
    if (!config_.overlay.enabled) return;
    auto model = makeChatModel(config_);
    const bool retrievalOnly = !hasLanguageModel(config_);
    log("overlay: " + llmStatus() + (retrievalOnly ? " \u2014 retrieval only, no conclusion/facts lanes" : ""));

    const OverlayEngine::Options engineOptions{
        .factInterval = 20.0, .factWindowTurns = 40, .candidateCount = 4, .retrievalOnly = retrievalOnly, .maxCards = 50};
    // Callbacks may run after the controller has gone, so each carries this guard beside the raw
    // pointer and touches the pointer only through a guarded post or check.
    const QPointer<QObject> guard(this);
    auto onUpdate = [guard, self = this](const OverlayDigest& digest) {
        MainThread::post(guard, [self, digest] { self->showDigest(digest); });
    };
    // Shared so that the index task can watch the engine without owning it, and a posted digest
    // read can hold it for a moment.
    overlayEngine_ = std::make_shared<OverlayEngine>(std::move(model), nullptr, engineOptions, std::move(onUpdate),
                                                     options_.clock);

    if (config_.overlay.searchNotes) {
        // Expanded here, before the task starts, so that the worker gets its own path and never
        // reads the settings.
        const std::filesystem::path root = Locations::expand(config_.destinations.knowledgeRoot, *options_.environment);
        platform::foundation::DetachedTask::start(
            platform::foundation::TaskPriority::utility,
            [guard, self = this, root, engine = std::weak_ptr<OverlayEngine>(overlayEngine_)] {
                // Indexing runs off the main thread, and the overlay is shown without waiting for
                // it.
                auto index = PassageIndex::vault(root, PassageIndex::Limits::defaults());
                MainThread::post(guard, [self, root, engine, index] {
                    self->log("overlay: indexed " +
                              platform::foundation::countText(static_cast<std::int64_t>(index->count()), "passage",
                                                              "passages") +
                              " from " + root.string());
                    // An engine dropped meanwhile has no use for it.
                    if (auto current = engine.lock()) current->attach(index);
                });
            });
    }

    auto& panel = overlayPanel();
    panel.onClose = [guard, self = this] {
        if (guard) self->hideOverlay();
    };
    panel.onMoved = [guard, self = this](OverlayPanel::Point origin) {
        if (guard) self->saveOverlayOrigin(origin);
    };
    panel.show(savedOverlayOrigin());
    publish(overlayVisible_, true);

    overlayTimer_ = std::make_unique<QTimer>();
    overlayTimer_->setInterval(options_.overlayTickInterval);
    QObject::connect(overlayTimer_.get(), &QTimer::timeout, this, [this] {
        // The tick looks up the engine when it runs: one still queued when the overlay stops
        // must neither keep the old engine alive nor ask its model once more.
        MainThread::post(this, [this] {
            if (overlayEngine_) overlayEngine_->tick();
        });
    });
    overlayTimer_->start();
}

void AppController::hideOverlay() {
    // The place is saved only if it differs from the settings: with 100, 40 stored and the panel
    // at 100, 60 it is saved, while an unmoved panel causes no write. The anchor is read before
    // the panel is hidden.
    if (overlayPanel_ && overlayPanel_->panel()) {
        const auto anchor = overlayPanel_->anchor();
        const auto& overlay = config_.overlay;
        if (!overlay.originX || *overlay.originX != anchor.x || !overlay.originY || *overlay.originY != anchor.y)
            saveOverlayOrigin(anchor);
    }
    if (overlayPanel_) overlayPanel_->hide();
    publish(overlayVisible_, false);
}

void AppController::stopOverlay() {
    // The timer goes first so that no new ticks are queued; one already posted then finds no
    // engine and does nothing.
    overlayTimer_.reset();
    overlayEngine_.reset();
    hideOverlay();
}

// Hiding leaves the engine and timer running, so the overlay can come back with what was gathered
// meanwhile. Without an engine there is nothing to show, and the call does nothing.
void AppController::toggleOverlay() {
    if (!overlayEngine_) return;
    if (overlayVisible_) {
        hideOverlay();
        return;
    }
    overlayPanel().show(savedOverlayOrigin());
    publish(overlayVisible_, true);
    // The post holds the engine itself, so the digest can still be read if the overlay is stopped
    // before it runs.
    MainThread::post(this, [this, engine = overlayEngine_] { showDigest(engine->digest()); });
}

}  // namespace mirelo
