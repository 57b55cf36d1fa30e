/*
 * Keeps one store pointer per thread: the guard puts its store in the calling thread's slot and
 * writes the earlier pointer back when destroyed, while both accessors read that slot, so other
 * threads never see the binding.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"

#include "aurivox/tts/pockettts/PocketTTSError.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

thread_local PocketTtsModelStore* boundStore = nullptr;

}  // namespace

PocketTtsModelStore* boundModelStore() { return boundStore; }

PocketTtsModelStore& requireModelStore() {
    if (boundStore == nullptr) {
        throw PocketTTSError::processingFailed("PocketTtsSynthesizer requires a model store context.");
    }
    return *boundStore;
}

namespace detail {

ModelStoreBinding::ModelStoreBinding(PocketTtsModelStore& store) : previous_(boundStore) { boundStore = &store; }

ModelStoreBinding::~ModelStoreBinding() { boundStore = previous_; }

}  // namespace detail

}  // namespace aurivox::PocketTtsSynthesizer
