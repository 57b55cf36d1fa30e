/*
 * Builds, duplicates and clears the six tensors that an LS-EEND model carries between predictions.
 * make() takes the shapes from a validated metadata record; after that, both copy() overloads and
 * reset() work from the arrays the state already holds. The in-place copy pairs arrays by their
 * position in arrays(), so source and target need matching shapes at each position.
 */
#include "aurivox/diarizer/lseend/LSEENDState.h"

#include <cstring>
#include <vector>

#include "aurivox/shared/ANEMemoryUtils.h"

namespace aurivox {

namespace {

using platform::coreml::MLMultiArrayDataType;

LSEENDState::Array zeroed(const std::vector<std::int64_t>& shape) {
    return ANEMemoryUtils::createAlignedArray(shape, MLMultiArrayDataType::float32, true);
}

// Clears the storage by byte count rather than element by element, so any padding within it is
// zeroed too; all-zero bytes read as 0.0f in a float32 array. An empty array is skipped before its
// pointer is used.
void fillZero(platform::coreml::MLMultiArray& array) {
    if (array.storageByteCount() > 0) std::memset(array.dataPointer(), 0, array.storageByteCount());
}

}  // namespace

LSEENDState::LSEENDState(Array encRetKv, Array encRetScale, Array encConvCache, Array cnnWindow, Array decRetKv,
                         Array decRetScale)
    : encRetKv(std::move(encRetKv)),
      encRetScale(std::move(encRetScale)),
      encConvCache(std::move(encConvCache)),
      cnnWindow(std::move(cnnWindow)),
      decRetKv(std::move(decRetKv)),
      decRetScale(std::move(decRetScale)) {}

LSEENDState LSEENDState::make(const LSEENDMetadata& m) {
    m.validate();
    const std::int64_t head = m.headDim();
    // One statement per array keeps the allocations in field order.
    Array encKv = zeroed({m.encNLayers, 1, m.nHeads, head, head});
    Array encScale = zeroed({m.encNLayers, 1});
    Array encConv = zeroed({m.encNLayers, 1, m.convKernelSize, m.nUnits});
    Array window = zeroed({1, m.nUnits, 2 * m.convDelay});
    Array decKv = zeroed({m.decNLayers, m.maxNspks, m.nHeads, head, head});
    Array decScale = zeroed({m.decNLayers, 1});
    LSEENDState state(std::move(encKv), std::move(encScale), std::move(encConv), std::move(window),
                      std::move(decKv), std::move(decScale));
    state.reset();
    return state;
}

LSEENDState LSEENDState::copy() const {
    const auto copied = [](const Array& source) {
        // The new array may be laid out with other strides than its source, so the values go
        // through the stride-aware copy and not a plain memcpy.
        auto target = ANEMemoryUtils::createAlignedArray(source->shape(), source->dataType(), true);
        ANEMemoryUtils::strideAwareCopy(*source, *target);
        return target;
    };
    // In field order, each before the record exists, so a failure leaves no partial copy.
    Array a = copied(encRetKv);
    Array b = copied(encRetScale);
    Array c = copied(encConvCache);
    Array d = copied(cnnWindow);
    Array e = copied(decRetKv);
    Array f = copied(decRetScale);
    return LSEENDState(std::move(a), std::move(b), std::move(c), std::move(d), std::move(e), std::move(f));
}

void LSEENDState::copy(LSEENDState& to) const {
    // arrays() copies the shared pointers, not the tensors, so writing through targets changes the
    // memory seen by `to` and by every record sharing its arrays.
    const auto sources = arrays();
    const auto targets = to.arrays();
    for (std::size_t i = 0; i < sources.size(); ++i) ANEMemoryUtils::strideAwareCopy(*sources[i], *targets[i]);
}

void LSEENDState::reset() {
    for (const auto& array : arrays()) fillZero(*array);
}

}  // namespace aurivox
