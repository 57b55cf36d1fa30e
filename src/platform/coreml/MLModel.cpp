#include "platform/coreml/MLModel.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <opencv2/dnn.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "platform/coreml/MLArrayBatchProvider.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelError.h"
#include "platform/coreml/detail/BundleDescription.h"
#include "platform/coreml/detail/TensorBridge.h"
#include "platform/foundation/Folders.h"

namespace platform::coreml {

namespace fs = std::filesystem;
using detail::BundleDescription;
using detail::TensorBridge;

namespace {

constexpr const char* kDescriptionFile = "metadata.json";

std::string modelShapeText(const std::vector<std::int64_t>& shape) {
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

std::vector<std::int64_t> withoutUnitDimensions(const std::vector<std::int64_t>& shape) {
    std::vector<std::int64_t> kept;
    for (auto extent : shape)
        if (extent != 1) kept.push_back(extent);
    return kept;
}

// The runtime may drop or add dimensions of extent 1 (a rank-1 tensor comes back as [n, 1]);
// such shapes name the same values in the same order.
bool sameValuesLayout(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    return a == b || withoutUnitDimensions(a) == withoutUnitDimensions(b);
}

// The network file's bytes, read once at load: every further network instance is made from
// them, so a bundle removed after loading keeps serving.
std::vector<uchar> readNetworkBytes(const fs::path& folder, const std::string& networkFile) {
    const fs::path file = folder / networkFile;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw MLModelError(MLModelError::Code::io,
                           "The model at " + folder.string() + " holds no runnable model: " + networkFile + " is missing");
    std::ifstream in(file, std::ios::binary);
    std::vector<uchar> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        throw MLModelError(MLModelError::Code::io, "The model at " + folder.string() +
                                                       " holds no runnable model: " + networkFile + " could not be read");
    return bytes;
}

// What identifies a bundle for its states: the same folder, however it was named.
std::string bundleKey(const fs::path& bundle) {
    std::error_code ec;
    fs::path key = fs::weakly_canonical(bundle, ec);
    if (ec) key = fs::absolute(bundle, ec).lexically_normal();
    return key.string();
}

// A network instance; every failure of the runtime becomes one clear error about the bundle.
cv::dnn::Net makeNetwork(const fs::path& folder, const std::vector<uchar>& bytes, const std::string& networkFile) {
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes);
        if (net.empty()) throw MLModelError(MLModelError::Code::io, "The model at " + folder.string() +
                                                                        " holds no runnable model: the network is empty");
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return net;
    } catch (const cv::Exception& error) {
        throw MLModelError(MLModelError::Code::io, "The model at " + folder.string() +
                                                       " holds no runnable model: " + networkFile +
                                                       " could not be read (" + error.err + ")");
    }
}

void requireCompiledBundle(const fs::path& bundle) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec))
        throw MLModelError(MLModelError::Code::io, "No compiled model bundle exists at " + bundle.string());
    const auto extension = bundle.extension();
    if (extension == ".mlpackage" || extension == ".mlmodel")
        throw MLModelError(MLModelError::Code::io, "The model at " + bundle.string() +
                                                       " is not compiled; compile it with MLModel::compileModel first");
}

}  // namespace

struct MLModel::Impl {
    fs::path bundle;
    MLModelConfiguration configuration;
    std::string key;
    BundleDescription described;
    // The loaded function's description; `described` keeps the states every function shares.
    BundleDescription::Function function;
    std::vector<uchar> networkBytes;
    // A network keeps per-run buffers, so each concurrent prediction runs on an instance of its
    // own: a caller takes an idle one, or makes a new one when none is idle, and gives it back
    // afterwards for the next caller. The instance keeps the arrays its outputs are copied
    // into, so a run of the same shapes reuses their memory instead of faulting in new pages.
    struct Instance {
        cv::dnn::Net network;
        std::vector<cv::Mat> outputs;
    };
    mutable std::mutex poolLock;
    mutable std::vector<Instance> idleNetworks;
    mutable std::size_t networksMade = 0;

    Instance takeNetwork() const;
    void giveBack(Instance instance) const;

    std::shared_ptr<MLFeatureProvider> run(const MLFeatureProvider& input, MLState* state,
                                           const MLPredictionOptions& options) const;
    // run() timed into the statistics, failures included.
    std::shared_ptr<MLFeatureProvider> timedRun(const MLFeatureProvider& input, MLState* state,
                                                const MLPredictionOptions& options) const;

    mutable std::atomic<std::uint64_t> predictionCount{0};
    mutable std::atomic<std::int64_t> predictionNanoseconds{0};
};

std::shared_ptr<MLModel> MLModel::load(const fs::path& bundle, const MLModelConfiguration& configuration) {
    requireCompiledBundle(bundle);
    auto impl = std::make_unique<Impl>();
    impl->bundle = bundle;
    impl->configuration = configuration;
    impl->key = bundleKey(bundle);
    impl->described = BundleDescription::read(bundle);
    impl->function = impl->described.function(bundle, configuration.functionName);
    impl->networkBytes = readNetworkBytes(bundle, impl->function.networkFile);
    impl->idleNetworks.push_back({makeNetwork(bundle, impl->networkBytes, impl->function.networkFile), {}});
    impl->networksMade = 1;
    return std::make_shared<MLModel>(Passkey{}, std::move(impl));
}

fs::path MLModel::compileModel(const fs::path& package) {
    std::error_code ec;
    if (!fs::is_directory(package, ec))
        throw MLModelError(MLModelError::Code::io, "No model package exists at " + package.string());
    const auto described = BundleDescription::read(package);
    std::vector<std::string> files{kDescriptionFile};
    for (const auto& function : described.functions) {
        // Functions may share one network file: each file is checked once.
        if (std::find(files.begin(), files.end(), function.networkFile) != files.end()) continue;
        makeNetwork(package, readNetworkBytes(package, function.networkFile), function.networkFile);
        files.push_back(function.networkFile);
    }

    std::string pattern = (platform::foundation::Folders::temporary() / "coreml-compiled-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw MLModelError(MLModelError::Code::io, "Could not make a folder for the compiled model of " + package.string() +
                                                       ": " + std::generic_category().message(errno));
    const fs::path compiled = fs::path(pattern) / (package.stem().string() + ".mlmodelc");
    fs::create_directory(compiled, ec);
    for (const auto& file : files) {
        if (ec) break;
        if (fs::exists(package / file)) fs::copy_file(package / file, compiled / file, ec);
    }
    if (ec) {
        fs::remove_all(pattern, ec);
        throw MLModelError(MLModelError::Code::io,
                           "Could not write the compiled model of " + package.string() + ": " + ec.message());
    }
    return compiled;
}

MLModel::MLModel(Passkey, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MLModel::~MLModel() = default;

std::size_t MLModel::networkInstanceCount() const {
    const std::lock_guard lock(impl_->poolLock);
    return impl_->networksMade;
}

MLModel::Impl::Instance MLModel::Impl::takeNetwork() const {
    {
        const std::lock_guard lock(poolLock);
        if (!idleNetworks.empty()) {
            Instance instance = std::move(idleNetworks.back());
            idleNetworks.pop_back();
            return instance;
        }
    }
    Instance instance{makeNetwork(bundle, networkBytes, function.networkFile), {}};
    const std::lock_guard lock(poolLock);
    ++networksMade;
    return instance;
}

void MLModel::Impl::giveBack(Instance instance) const {
    const std::lock_guard lock(poolLock);
    idleNetworks.push_back(std::move(instance));
}

const MLModelDescription& MLModel::modelDescription() const { return impl_->function.description; }
const MLModelConfiguration& MLModel::configuration() const { return impl_->configuration; }

std::shared_ptr<MLFeatureProvider> MLModel::prediction(const MLFeatureProvider& input,
                                                       const MLPredictionOptions& options) const {
    return impl_->timedRun(input, nullptr, options);
}

std::shared_ptr<MLFeatureProvider> MLModel::prediction(const MLFeatureProvider& input, MLState& state,
                                                       const MLPredictionOptions& options) const {
    return impl_->timedRun(input, &state, options);
}

std::shared_ptr<MLBatchProvider> MLModel::predictions(const MLBatchProvider& batch,
                                                      const MLPredictionOptions& options) const {
    if (!options.outputBackings.empty())
        throw MLModelError(MLModelError::Code::generic, "Output backings cannot be used with a batch prediction");
    std::vector<std::shared_ptr<const MLFeatureProvider>> results;
    for (std::int64_t i = 0; i < batch.count(); ++i) {
        auto item = batch.features(i);
        if (!item) throw MLModelError(MLModelError::Code::featureType, "Batch item " + std::to_string(i) + " is empty");
        results.push_back(impl_->timedRun(*item, nullptr, options));
    }
    return std::make_shared<MLArrayBatchProvider>(std::move(results));
}

namespace {

// Zero-filled storage of `bytes` for a model state, released with the last buffer that views it.
// A state of 2 MiB and more gets a mapping of its own that starts on a 2 MiB boundary, with huge
// pages asked for, so that its first writes fault a page per 2 MiB instead of one per 4 KiB
// (hundreds of thousands of faults for the caches of a language model, a large cost on a virtual
// machine); without huge pages it is mapped in 4 KiB pages, as the C library would map it.
std::shared_ptr<void> zeroedStateStorage(std::size_t bytes) {
    constexpr std::size_t hugePage = std::size_t{1} << 21;
    constexpr std::size_t page = std::size_t{1} << 12;
    if (bytes >= hugePage) {
        const std::size_t length = (bytes + page - 1) & ~(page - 1);
        void* mapped = ::mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            // The aligned part is kept, the rest given back.
            const auto start = reinterpret_cast<std::uintptr_t>(mapped);
            const std::uintptr_t aligned = (start + hugePage - 1) & ~(std::uintptr_t{hugePage} - 1);
            if (aligned > start) ::munmap(mapped, aligned - start);
            ::munmap(reinterpret_cast<void*>(aligned + length), start + hugePage - aligned);
            void* memory = reinterpret_cast<void*>(aligned);
            (void)::madvise(memory, length, MADV_HUGEPAGE);  // a hint: refused, 4 KiB pages serve
            return {memory, [length](void* p) { ::munmap(p, length); }};
        }
    }
    void* memory = std::calloc(1, std::max<std::size_t>(bytes, 1));
    if (!memory)
        throw MLModelError(MLModelError::Code::generic, "Could not allocate a multi-array of [" + std::to_string(bytes) + "]");
    return {memory, [](void* p) { std::free(p); }};
}

}  // namespace

std::unique_ptr<MLState> MLModel::makeState() const {
    // All buffers in one zero-filled block, each from a 64-byte boundary, so that a state of
    // many caches is backed by huge pages nearly whole.
    struct Layout {
        const std::string* name;
        std::vector<std::int64_t> shape;
        std::vector<std::int64_t> strides;
        MLMultiArrayDataType dataType;
        std::size_t offset;
    };
    std::vector<Layout> layouts;
    std::size_t total = 0;
    const auto& declared = impl_->function.description.stateDescriptionsByName;
    for (const auto& binding : impl_->described.states) {
        const auto& constraint = *declared.at(binding.name).stateConstraint;
        auto strides = binding.strides.empty() ? MLMultiArray::packedStrides(constraint.bufferShape) : binding.strides;
        // The bytes an array of this layout spans, padding included, as a view over a probe
        // address learns them (a view reads nothing when made).
        std::byte probe{};
        const std::size_t bytes =
            MLMultiArray::make(&probe, constraint.bufferShape, constraint.dataType, strides)->storageByteCount();
        layouts.push_back({&binding.name, constraint.bufferShape, std::move(strides), constraint.dataType, total});
        total += (bytes + 63) & ~std::size_t{63};
    }
    const auto block = zeroedStateStorage(total);
    auto* base = static_cast<std::byte*>(block.get());
    std::map<std::string, std::shared_ptr<MLMultiArray>> buffers;
    for (auto& layout : layouts) {
        buffers[*layout.name] = MLMultiArray::make(base + layout.offset, std::move(layout.shape), layout.dataType,
                                                   std::move(layout.strides), {}, block);
    }
    return std::unique_ptr<MLState>(new MLState(impl_->key, std::move(buffers)));
}

MLModel::PredictionStatistics MLModel::predictionStatistics() const {
    return {impl_->predictionCount.load(), std::chrono::nanoseconds(impl_->predictionNanoseconds.load())};
}

std::shared_ptr<MLFeatureProvider> MLModel::Impl::timedRun(const MLFeatureProvider& input, MLState* state,
                                                           const MLPredictionOptions& options) const {
    struct Timer {
        const Impl& impl;
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~Timer() {
            const auto spent = std::chrono::steady_clock::now() - start;
            impl.predictionNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
            ++impl.predictionCount;
        }
    } timer{*this};
    return run(input, state, options);
}

std::shared_ptr<MLFeatureProvider> MLModel::Impl::run(const MLFeatureProvider& input, MLState* state,
                                                      const MLPredictionOptions& options) const {
    const auto& description = function.description;
    if (state && state->bundle_ != key)
        throw MLModelError(MLModelError::Code::featureType,
                           "The state was made by a model of another bundle than " + bundle.filename().string());
    if (!state && !described.states.empty())
        throw MLModelError(MLModelError::Code::featureType,
                           "The model " + bundle.filename().string() + " keeps state; predict with a state from makeState()");

    // Inputs, packed into the network's tensors before anything runs, so that output backings
    // may share storage with them.
    std::vector<std::pair<std::string, cv::Mat>> tensors;
    if (description.inputDescriptionsByName.empty()) {
        for (const auto& name : input.featureNames()) {
            auto value = input.featureValue(name);
            if (value && value->multiArrayValue()) tensors.emplace_back(name, TensorBridge::pack(*value->multiArrayValue()));
        }
    } else {
        for (const auto& [name, feature] : description.inputDescriptionsByName) {
            auto value = input.featureValue(name);
            if (!value) {
                if (feature.isOptional) continue;
                throw MLModelError(MLModelError::Code::featureType,
                                   "Required input feature \"" + name + "\" was not provided");
            }
            const auto& array = value->multiArrayValue();
            if (!array)
                throw MLModelError(MLModelError::Code::featureType, "Input feature \"" + name + "\" is not a multi-array");
            const auto& constraint = *feature.multiArrayConstraint;
            if (!constraint.shapeConstraint.allows(array->shape(), constraint.shape))
                throw MLModelError(MLModelError::Code::featureType,
                                   "Input feature \"" + name + "\" has the shape " + modelShapeText(array->shape()) +
                                       ", which the model does not accept (expected " +
                                       constraint.shapeConstraint.describe(constraint.shape) + ")");
            tensors.emplace_back(name, TensorBridge::pack(*array));
        }
    }
    if (state) {
        for (const auto& binding : described.states) {
            auto buffer = state->buffers_.find(binding.name);
            if (buffer == state->buffers_.end())
                throw MLModelError(MLModelError::Code::featureType, "The state holds no buffer \"" + binding.name + "\"");
            tensors.emplace_back(binding.networkInput, binding.window.empty()
                                                           ? TensorBridge::pack(*buffer->second)
                                                           : TensorBridge::packLeading(*buffer->second, binding.window));
        }
    }

    std::vector<cv::String> outputNames;
    for (const auto& [name, feature] : description.outputDescriptionsByName) outputNames.push_back(name);
    for (const auto& [name, array] : options.outputBackings) {
        if (!array) throw MLModelError(MLModelError::Code::generic, "The output backing for \"" + name + "\" is empty");
        if (!description.outputDescriptionsByName.empty() && !description.outputDescriptionsByName.contains(name))
            throw MLModelError(MLModelError::Code::generic,
                               "An output backing names \"" + name + "\", which is no output of the model");
    }

    // The instance stays leased until its outputs are written: they are its own arrays, which its
    // next run overwrites, and copying them out first would cost a second copy (and fresh pages)
    // of every output and state on each step. Given back however the run ends, so a failed run
    // does not cost an instance.
    struct Lease {
        const Impl& owner;
        Instance instance;
        ~Lease() { owner.giveBack(std::move(instance)); }
    } lease{*this, takeNetwork()};
    std::vector<cv::Mat> results;
    std::vector<cv::Mat> stateResults;
    try {
        cv::dnn::Net& network = lease.instance.network;
        if (outputNames.empty()) outputNames = network.getUnconnectedOutLayersNames();
        std::vector<cv::String> wanted = outputNames;
        if (state)
            for (const auto& binding : described.states) wanted.push_back(binding.networkOutput);
        for (const auto& [name, tensor] : tensors) network.setInput(tensor, name);
        std::vector<cv::Mat>& produced = lease.instance.outputs;
        network.forward(produced, wanted);
        for (std::size_t i = 0; i < produced.size(); ++i)
            (i < outputNames.size() ? results : stateResults).push_back(produced[i]);
    } catch (const cv::Exception& error) {
        throw MLModelError(MLModelError::Code::generic,
                           "The prediction of " + bundle.filename().string() + " failed: " + error.err);
    }

    // Every output's array is settled (and every backing checked) before any is written, so a
    // refused backing leaves the caller's arrays untouched.
    std::vector<std::shared_ptr<MLMultiArray>> arrays;
    for (std::size_t i = 0; i < outputNames.size() && i < results.size(); ++i) {
        const std::string name = outputNames[i];
        std::vector<std::int64_t> shape = TensorBridge::shapeOf(results[i]);
        auto dataType = MLMultiArrayDataType::float32;
        if (auto it = description.outputDescriptionsByName.find(name); it != description.outputDescriptionsByName.end()) {
            const auto& constraint = *it->second.multiArrayConstraint;
            dataType = constraint.dataType;
            if (!constraint.shape.empty() && sameValuesLayout(constraint.shape, shape)) shape = constraint.shape;
        }
        if (auto backing = options.outputBackings.find(name); backing != options.outputBackings.end()) {
            if (!sameValuesLayout(backing->second->shape(), shape))
                throw MLModelError(MLModelError::Code::generic, "The output backing for \"" + name + "\" has the shape " +
                                                                    modelShapeText(backing->second->shape()) +
                                                                    " but the model produced " + modelShapeText(shape));
            arrays.push_back(backing->second);
        } else {
            // Every value is written below, so the storage is not cleared first (on every step,
            // clearing the caches and states a model hands back costs as much as writing them).
            auto strides = MLMultiArray::packedStrides(shape);
            std::int64_t elements = 1;
            for (const auto extent : shape) elements *= extent;
            void* storage = std::malloc(std::max<std::size_t>(1, static_cast<std::size_t>(elements) * elementByteCount(dataType)));
            if (!storage)
                throw MLModelError(MLModelError::Code::generic, "Could not allocate the output \"" + name + "\"");
            arrays.push_back(MLMultiArray::make(storage, std::move(shape), dataType, std::move(strides),
                                                [](void* p) { std::free(p); }));
        }
    }
    if (state) {
        for (std::size_t i = 0; i < described.states.size() && i < stateResults.size(); ++i) {
            const auto& binding = described.states[i];
            const std::int64_t expected =
                binding.window.empty() ? state->buffers_.at(binding.name)->count() : binding.windowCount;
            if (static_cast<std::int64_t>(stateResults[i].total()) != expected)
                throw MLModelError(MLModelError::Code::generic,
                                   "The network's state output \"" + binding.networkOutput + "\" has " +
                                       std::to_string(stateResults[i].total()) + " values for a state " +
                                       (binding.window.empty() ? "of " : "window of ") + std::to_string(expected));
        }
    }

    std::map<std::string, MLFeatureValue> outputs;
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        TensorBridge::unpack(results[i], *arrays[i]);
        outputs.emplace(outputNames[i], MLFeatureValue(arrays[i]));
    }
    if (state) {
        for (std::size_t i = 0; i < described.states.size() && i < stateResults.size(); ++i) {
            auto& buffer = *state->buffers_.at(described.states[i].name);
            if (described.states[i].window.empty())
                TensorBridge::unpack(stateResults[i], buffer);
            else
                TensorBridge::unpackLeading(stateResults[i], buffer);
        }
    }
    return std::make_shared<MLDictionaryFeatureProvider>(std::move(outputs));
}

}  // namespace platform::coreml
