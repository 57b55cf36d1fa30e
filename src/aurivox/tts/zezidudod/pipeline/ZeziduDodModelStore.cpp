#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/g2p/MultilingualG2PModel.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

ZeziduDodModelStore::ZeziduDodModelStore(std::optional<fs::path> directory, ZeziduDodComputeUnits computeUnits,
                                         ZeziduDodVariant variant, RetryClock clock)
    : directory_(std::move(directory)),
      computeUnits_(computeUnits),
      variant_(variant),
      clock_(clock ? std::move(clock) : RetryClock([] { return std::chrono::steady_clock::now(); })) {}

void ZeziduDodModelStore::loadIfNeeded() {
    {
        std::lock_guard lock(mutex_);
        if (!models_.empty()) return;
    }
    const fs::path folder = ZeziduDodResourceDownloader::ensureModels(variant_, directory_);

    logger_.info("Loading 7 ZeziduDod CoreML models from " + folder.string() + "...");
    const auto start = Clock::now();
    std::map<ZeziduDodStage::Case, std::shared_ptr<platform::coreml::MLModel>> loaded;
    for (ZeziduDodStage stage : ZeziduDodStage::allCases()) {
        const std::string bundleName(stage.bundleName());
        const fs::path bundle = folder / bundleName;
        std::error_code error;
        if (!fs::exists(bundle, error)) throw ZeziduDodError::modelNotLoaded(bundleName);
        const auto configuration = MLModelConfigurationUtils::defaultConfiguration(computeUnits_.units(stage));
        const auto stageStart = Clock::now();
        loaded[stage] = platform::coreml::MLModel::load(bundle, configuration);
        logger_.info("  loaded " + bundleName + " in " + formatted("%.0f", millisecondsSince(stageStart)) + " ms");
    }
    logger_.info("All 7 ZeziduDod models loaded in " + formatted("%.2f", millisecondsSince(start) / 1000.0) + "s");

    ZeziduDodVocab vocab = ZeziduDodVocab::load(folder / ModelNames::ZeziduDod::vocab);
    logger_.info("Loaded vocab (" + std::to_string(vocab.map().size()) + " entries)");

    {
        std::lock_guard lock(mutex_);
        models_ = std::move(loaded);
        vocab_ = std::move(vocab);
        repoDirectory_ = folder;
    }
    voicePack(std::string(variant_.defaultVoice()));
}

bool ZeziduDodModelStore::isLoaded() const {
    std::lock_guard lock(mutex_);
    return models_.size() == ZeziduDodStage::allCases().size() && vocab_.has_value();
}

std::shared_ptr<platform::coreml::MLModel> ZeziduDodModelStore::model(ZeziduDodStage stage) const {
    std::lock_guard lock(mutex_);
    const auto found = models_.find(stage);
    if (found == models_.end()) throw ZeziduDodError::modelNotLoaded(std::string(stage.bundleName()));
    return found->second;
}

ZeziduDodVocab ZeziduDodModelStore::vocabulary() const {
    std::lock_guard lock(mutex_);
    if (!vocab_) throw ZeziduDodError::modelNotLoaded(std::string(ModelNames::ZeziduDod::vocab));
    return *vocab_;
}

ZeziduDodVoicePack ZeziduDodModelStore::voicePack(const std::string& name) {
    fs::path repoDirectory;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = voicePacks_.find(name); found != voicePacks_.end()) return found->second;
        if (!repoDirectory_) throw ZeziduDodError::modelNotLoaded("voice pack (repo not initialized)");
        repoDirectory = *repoDirectory_;
    }
    const fs::path file = ZeziduDodResourceDownloader::ensureVoicePack(name, repoDirectory, variant_);
    ZeziduDodVoicePack pack = ZeziduDodVoicePack::load(file);
    {
        std::lock_guard lock(mutex_);
        voicePacks_.insert_or_assign(name, pack);
    }
    logger_.info("Loaded voice pack '" + name + "'");
    return pack;
}

std::shared_ptr<FrenchG2P> ZeziduDodModelStore::frenchG2PPipeline() {
    {
        std::lock_guard lock(mutex_);
        if (frenchG2P_) return frenchG2P_;
    }
    if (variant_ != ZeziduDodVariant::french)
        throw ZeziduDodError::inputProcessingFailed("French G2P requested on a non-french store");
    auto lexicon = ZeziduDodLexicon::load(ZeziduDodResourceDownloader::ensureLexiconCache("fr_lexicon_cache.json", std::nullopt));
    const auto entries = lexicon.lower.size();
    auto built = std::make_shared<FrenchG2P>(std::move(lexicon), [](const std::string& word) -> std::optional<std::string> {
        ZeziduDodResourceDownloader::ensureMultilingualG2PAssets(std::nullopt);
        const auto pieces = MultilingualG2PModel::shared().phonemize(word, MultilingualG2PLanguage::french);
        if (!pieces) return std::nullopt;
        std::string joined;
        for (const auto& piece : *pieces) joined += piece;
        return joined;
    });
    {
        std::lock_guard lock(mutex_);
        frenchG2P_ = built;
    }
    logger_.info("Loaded French G2P (" + std::to_string(entries) + " lexicon entries)");
    return built;
}

ZeziduDodLexicon ZeziduDodModelStore::spanishLexicon() {
    {
        std::lock_guard lock(mutex_);
        if (spanishLexiconCache_) return *spanishLexiconCache_;
        if (spanishLexiconRetryAfter_ && clock_() < *spanishLexiconRetryAfter_) return ZeziduDodLexicon::empty();
    }
    try {
        auto lexicon = ZeziduDodLexicon::load(ZeziduDodResourceDownloader::ensureLexiconCache("es_lexicon_cache.json", std::nullopt));
        {
            std::lock_guard lock(mutex_);
            spanishLexiconCache_ = lexicon;
        }
        logger_.info("Loaded Spanish lexicon (" + std::to_string(lexicon.lower.size()) + " exceptions)");
        return lexicon;
    } catch (...) {
        logger_.warning("Spanish lexicon unavailable (" + platform::foundation::localizedDescription(std::current_exception()) +
                        "); using spelling rules only");
        std::lock_guard lock(mutex_);
        spanishLexiconRetryAfter_ = clock_() + spanishLexiconRetryDelay;
        return ZeziduDodLexicon::empty();
    }
}

void ZeziduDodModelStore::cleanup() {
    std::lock_guard lock(mutex_);
    frenchG2P_.reset();
    spanishLexiconCache_.reset();
    spanishLexiconRetryAfter_.reset();
    models_.clear();
    voicePacks_.clear();
    vocab_.reset();
    repoDirectory_.reset();
}

}  // namespace aurivox
