#pragma once

#include <utility>

namespace aurivox {
class PocketTtsModelStore;
}

// The model store the synthesizer functions work with, bound for the calling thread around a
// call. Streams and sessions take the bound store when they are set up and bind it again on the
// threads they start, so work done there sees the same store.
namespace aurivox::PocketTtsSynthesizer {

// The store bound on this thread; null outside withModelStore.
PocketTtsModelStore* boundModelStore();

// The store bound on this thread, or PocketTTSError::processingFailed "PocketTtsSynthesizer
// requires a model store context." when there is none.
PocketTtsModelStore& requireModelStore();

namespace detail {

// Binds a store for the calling thread for the guard's life and restores the previous binding
// afterwards, so bindings nest.
class ModelStoreBinding {
public:
    explicit ModelStoreBinding(PocketTtsModelStore& store);
    ~ModelStoreBinding();
    ModelStoreBinding(const ModelStoreBinding&) = delete;
    ModelStoreBinding& operator=(const ModelStoreBinding&) = delete;

private:
    PocketTtsModelStore* previous_;
};

}  // namespace detail

// Runs `operation` with `store` bound for the calling thread and returns its result (or lets its
// error through); the binding ends with the operation. The store must outlive the operation.
template <typename Operation>
decltype(auto) withModelStore(PocketTtsModelStore& store, Operation&& operation) {
    const detail::ModelStoreBinding binding(store);
    return std::forward<Operation>(operation)();
}

}  // namespace aurivox::PocketTtsSynthesizer
