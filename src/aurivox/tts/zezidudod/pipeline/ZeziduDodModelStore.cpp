/*
 * Loads, caches and hands out what synthesis needs: the stage models, the vocabulary, voice packs
 * and the language front ends. The loaders look in the cache under the mutex, release it for
 * downloads and parsing, then take it again to publish, so slow work does not block other callers.
 * Two threads that miss together may both build, and the later one replaces the cached result.
 * loadIfNeeded sets the repository folder that voice packs and the Mandarin front end require; the
 * French, Spanish and Japanese ones work without it. cleanup returns the store to its unloaded
 * state.
 */
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/g2p/MultilingualG2PModel.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmTables.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDict.h"
#include "platform/foundation/FileIO.h"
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

// Measured on the steady clock, so a change of the system time cannot distort the result.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// An empty clock is replaced by the steady clock, so clock_ can be called without a check. It
// times the pause after a failed Spanish lexicon load.
ZeziduDodModelStore::ZeziduDodModelStore(std::optional<fs::path> directory, ZeziduDodComputeUnits computeUnits,
                                         ZeziduDodVariant variant, RetryClock clock)
    : directory_(std::move(directory)),
      computeUnits_(computeUnits),
      variant_(variant),
      clock_(clock ? std::move(clock) : RetryClock([] { return std::chrono::steady_clock::now(); })) {}

void ZeziduDodModelStore::loadIfNeeded(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        // The map is filled in one step after all stages have loaded, so a non-empty map means a
        // complete load.
        if (!models_.empty()) return;
    }
    const fs::path folder = ZeziduDodResourceDownloader::ensureModels(variant_, directory_, {}, stop);

    logger_.info("Loading 7 ZeziduDod CoreML models from " + folder.string() + "...");
    const auto start = Clock::now();
    // Collected in a local map: if a stage or the vocabulary throws, the store stays unloaded and
    // a later call starts over.
    std::map<ZeziduDodStage::Case, std::shared_ptr<platform::coreml::MLModel>> loaded;
    for (ZeziduDodStage stage : ZeziduDodStage::allCases()) {
        const std::string bundleName(stage.bundleName());
        const fs::path bundle = folder / bundleName;
        std::error_code error;
        // With the error_code overload a failed file check counts as a missing bundle, so the
        // caller gets modelNotLoaded and not a filesystem error.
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
        // Published under one lock, so a reader never sees models of this load without its
        // vocabulary and folder.
        std::lock_guard lock(mutex_);
        models_ = std::move(loaded);
        vocab_ = std::move(vocab);
        repoDirectory_ = folder;
    }
    // Runs after the block above because voicePack takes the mutex itself and needs the folder
    // just stored. If it throws, the models stay loaded and the voice is fetched when it is next
    // asked for.
    voicePack(std::string(variant_.defaultVoice()), std::move(stop));
}

// Voice packs and language front ends do not count: the answer can be true while the default voice
// is still being fetched.
bool ZeziduDodModelStore::isLoaded() const {
    std::lock_guard lock(mutex_);
    return models_.size() == ZeziduDodStage::allCases().size() && vocab_.has_value();
}

// The caller shares ownership, so a model in use outlives a cleanup on another thread.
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

// Serves a cached pack by name, or fetches and parses it with the mutex released. A name not yet
// cached needs the repository folder, so loadIfNeeded must have run first. Failures are not
// cached: the next call for that name tries again.
ZeziduDodVoicePack ZeziduDodModelStore::voicePack(const std::string& name, std::stop_token stop) {
    fs::path repoDirectory;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = voicePacks_.find(name); found != voicePacks_.end()) return found->second;
        if (!repoDirectory_) throw ZeziduDodError::modelNotLoaded("voice pack (repo not initialized)");
        repoDirectory = *repoDirectory_;
    }
    const fs::path file = ZeziduDodResourceDownloader::ensureVoicePack(name, repoDirectory, variant_, std::move(stop));
    ZeziduDodVoicePack pack = ZeziduDodVoicePack::load(file);
    {
        std::lock_guard lock(mutex_);
        // Another thread may have stored the same name meanwhile; insert_or_assign then replaces
        // that entry.
        voicePacks_.insert_or_assign(name, pack);
    }
    logger_.info("Loaded voice pack '" + name + "'");
    return pack;
}

// Builds the French front end from its cached lexicon and a fallback that phonemizes a single word
// with the multilingual model. Callers share the one cached object.
std::shared_ptr<FrenchG2P> ZeziduDodModelStore::frenchG2PPipeline(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        if (frenchG2P_) return frenchG2P_;
    }
    if (variant_ != ZeziduDodVariant::french)
        throw ZeziduDodError::inputProcessingFailed("French G2P requested on a non-french store");
    auto lexicon = ZeziduDodLexicon::load(
        ZeziduDodResourceDownloader::ensureLexiconCache("fr_lexicon_cache.json", std::nullopt, std::move(stop)));
    // Counted before the lexicon is moved into the front end, since the log line below still needs
    // the number.
    const auto entries = lexicon.lower.size();
    // Captures nothing from the store, so the front end may outlive it. The model assets are
    // ensured when a word is passed in, not while the front end is built.
    auto built = std::make_shared<FrenchG2P>(std::move(lexicon), [](const std::string& word,
                                                                    const std::stop_token& wordStop) -> std::optional<std::string> {
        ZeziduDodResourceDownloader::ensureMultilingualG2PAssets(std::nullopt, {}, wordStop);
        const auto pieces = MultilingualG2PModel::shared().phonemize(word, MultilingualG2PLanguage::french);
        if (!pieces) return std::nullopt;
        std::string joined;
        // The pieces are joined without a separator: "b" and "o" give "bo".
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

// Falls back to an empty lexicon when loading fails, since Spanish can still be phonemized by
// spelling rules. Only cancellation reaches the caller as an error. Unlike the other front ends,
// it does not check the variant.
ZeziduDodLexicon ZeziduDodModelStore::spanishLexicon(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        // Looked up before the retry time, so a time left over from an earlier failure cannot hide
        // a lexicon loaded since.
        if (spanishLexiconCache_) return *spanishLexiconCache_;
        // After a failure at time t, calls before t + spanishLexiconRetryDelay get the empty
        // lexicon at once; the first call from then on tries the download again.
        if (spanishLexiconRetryAfter_ && clock_() < *spanishLexiconRetryAfter_) return ZeziduDodLexicon::empty();
    }
    try {
        auto lexicon = ZeziduDodLexicon::load(
            ZeziduDodResourceDownloader::ensureLexiconCache("es_lexicon_cache.json", std::nullopt, std::move(stop)));
        {
            std::lock_guard lock(mutex_);
            spanishLexiconCache_ = lexicon;
        }
        logger_.info("Loaded Spanish lexicon (" + std::to_string(lexicon.lower.size()) + " exceptions)");
        return lexicon;
    } catch (...) {
        // A cancelled load says nothing about whether the lexicon can be had, so it sets no retry
        // time and the next call may try straight away.
        if (RetryPolicy::isCancellation(std::current_exception())) throw;
        logger_.warning("Spanish lexicon unavailable (" + platform::foundation::localizedDescription(std::current_exception()) +
                        "); using spelling rules only");
        std::lock_guard lock(mutex_);
        spanishLexiconRetryAfter_ = clock_() + spanishLexiconRetryDelay;
        return ZeziduDodLexicon::empty();
    }
}

// Builds the Mandarin front end from the pinyin dictionaries, which are required, and two optional
// parts: the jieba tables and the g2pW model. A failure in the dictionaries throws, while an
// optional part that cannot be used is left out.
MandarinG2P ZeziduDodModelStore::mandarinG2PPipeline(std::stop_token stop) {
    fs::path repoDirectory;
    {
        std::lock_guard lock(mutex_);
        if (mandarinG2P_) return *mandarinG2P_;
        // Checked before the folder, so a store of another variant reports the wrong language even
        // when nothing has been loaded yet.
        if (variant_ != ZeziduDodVariant::mandarin)
            throw ZeziduDodError::inputProcessingFailed("Mandarin G2P requested on a non-mandarin store");
        if (!repoDirectory_) throw ZeziduDodError::modelNotLoaded("Mandarin G2P (repo not initialized)");
        repoDirectory = *repoDirectory_;
    }
    using platform::foundation::FileIO;
    const fs::path pinyin = ZeziduDodResourceDownloader::ensureMandarinG2P(repoDirectory, {}, stop);
    auto singles = MandarinPinyinDict::parseSingles(FileIO::read(pinyin / ZeziduDodConstants::g2pPinyinSingleFile));
    auto phrases = MandarinPinyinDict::parsePhrases(FileIO::read(pinyin / ZeziduDodConstants::g2pPinyinPhrasesFile));
    MandarinPinyinDict dict(std::move(phrases), std::move(singles));
    // Both counts are taken here because dict is moved into the front end before the log line is
    // written.
    const auto phraseCount = dict.phrases().size();
    const auto singleCount = dict.singles().size();

    auto jieba = loadJiebaHmm(repoDirectory, stop);
    auto g2pw = loadG2pw(repoDirectory, stop);
    // Noted before the moves below: a moved-from shared_ptr is null and would log g2pw as off.
    const bool withJieba = jieba.has_value();
    const bool withG2pw = g2pw != nullptr;
    MandarinG2P built(std::move(dict), std::move(jieba), std::move(g2pw));
    {
        std::lock_guard lock(mutex_);
        // The lexicon is taken at publication, so one set while the pipeline was built is kept.
        built.setCustomLexicon(mandarinCustomLexicon_);
        mandarinG2P_ = built;
    }
    logger_.info("Loaded Mandarin G2P (phrases=" + std::to_string(phraseCount) + ", singles=" +
                 std::to_string(singleCount) + ", jieba=" + (withJieba ? "true" : "false") +
                 ", g2pw=" + (withG2pw ? "on" : "off") + ")");
    return built;
}

// Gives nothing when the folder is absent or the tables cannot be read or parsed. The fetch stands
// outside the try block, so an error it throws, unlike a parse error, goes on to the caller.
std::optional<MandarinJiebaHmm> ZeziduDodModelStore::loadJiebaHmm(const fs::path& repoDirectory,
                                                                  const std::stop_token& stop) {
    const auto folder = ZeziduDodResourceDownloader::ensureMandarinJiebaHmm(repoDirectory, stop);
    if (!folder) return std::nullopt;
    try {
        using platform::foundation::FileIO;
        auto tables = MandarinJiebaHmmTables::parse(FileIO::read(*folder / ZeziduDodConstants::jiebaHmmStartFile),
                                                    FileIO::read(*folder / ZeziduDodConstants::jiebaHmmTransFile),
                                                    FileIO::read(*folder / ZeziduDodConstants::jiebaHmmEmitFile));
        const auto characters = tables.emit().size();
        MandarinJiebaHmm hmm(std::move(tables));
        logger_.info("Loaded jieba HMM tables (emit chars=" + std::to_string(characters) + ")");
        return hmm;
    } catch (...) {
        logger_.warning("Jieba HMM tables failed to parse (" +
                        platform::foundation::localizedDescription(std::current_exception()) +
                        "); HMM segmentation disabled.");
        return std::nullopt;
    }
}

// Gives null when the folder is absent or when the tokenizer, catalog or model fails to load. As
// with the jieba tables, errors thrown by the fetch itself pass through.
std::shared_ptr<MandarinG2pwModel> ZeziduDodModelStore::loadG2pw(const fs::path& repoDirectory,
                                                                  const std::stop_token& stop) {
    const auto folder = ZeziduDodResourceDownloader::ensureMandarinG2pw(repoDirectory, stop);
    if (!folder) return nullptr;
    try {
        auto tokenizer = MandarinBertTokenizer::load(*folder / ZeziduDodConstants::g2pwVocabFile);
        MandarinPolyphoneCatalog catalog(
            platform::foundation::FileIO::read(*folder / ZeziduDodConstants::g2pwPolyphonicCharsFile));
        platform::coreml::MLModelConfiguration configuration;
        // Fixed for this model: the per-stage units given to the store do not apply to it.
        configuration.computeUnits = platform::coreml::MLComputeUnits::cpuAndNeuralEngine;
        auto model = platform::coreml::MLModel::load(*folder / ZeziduDodConstants::g2pwModelBundle, configuration);
        return std::make_shared<MandarinG2pwModel>(std::move(model), std::move(tokenizer), std::move(catalog),
                                                   MandarinBertTokenizer::defaultMaxLength);
    } catch (...) {
        logger_.info("g2pW load failed (" + platform::foundation::localizedDescription(std::current_exception()) +
                     ") \u2014 Mandarin G2P will run dict-only");
        return nullptr;
    }
}

// Can be called before or after loadIfNeeded. A folder stored by a finished load is preferred;
// otherwise the path is derived from the variant and the given directory, and repoDirectory_ is
// left unset.
std::shared_ptr<JapaneseG2P> ZeziduDodModelStore::japaneseG2PPipeline(std::stop_token stop) {
    std::optional<fs::path> repoDirectory;
    {
        std::lock_guard lock(mutex_);
        if (japaneseG2P_) return japaneseG2P_;
        if (variant_ != ZeziduDodVariant::japanese)
            throw ZeziduDodError::inputProcessingFailed("Japanese G2P requested on a non-japanese store");
        repoDirectory = repoDirectory_;
    }
    // The Japanese front end fetches its own files, so it needs no model load first.
    if (!repoDirectory) repoDirectory = ZeziduDodResourceDownloader::repositoryDirectory(variant_, directory_);
    auto built =
        std::make_shared<JapaneseG2P>(ZeziduDodResourceDownloader::ensureJapaneseG2P(*repoDirectory, std::move(stop)));
    {
        std::lock_guard lock(mutex_);
        japaneseG2P_ = built;
    }
    logger_.info("Loaded Japanese G2P (MeCab + Cutlet)");
    return built;
}

// Works with the publication step of mandarinG2PPipeline under the same mutex: a lexicon set
// before publication is picked up there, and one set afterwards is passed to the cached front end
// here.
void ZeziduDodModelStore::setMandarinCustomLexicon(MandarinCustomLexicon lexicon) {
    std::lock_guard lock(mutex_);
    // Must come before the move below, which would leave nothing to hand over.
    if (mandarinG2P_) mandarinG2P_->setCustomLexicon(lexicon);
    mandarinCustomLexicon_ = std::move(lexicon);
}

MandarinCustomLexicon ZeziduDodModelStore::mandarinCustomLexicon() const {
    std::lock_guard lock(mutex_);
    return mandarinCustomLexicon_;
}

// Keeps the custom Mandarin lexicon, so a front end built later gets it again. Clearing the retry
// time lets the next Spanish call try its download at once, and the empty model map makes
// loadIfNeeded load afresh. Shared objects that callers still hold stay alive until they let go.
void ZeziduDodModelStore::cleanup() {
    std::lock_guard lock(mutex_);
    mandarinG2P_.reset();
    japaneseG2P_.reset();
    frenchG2P_.reset();
    spanishLexiconCache_.reset();
    spanishLexiconRetryAfter_.reset();
    models_.clear();
    voicePacks_.clear();
    vocab_.reset();
    repoDirectory_.reset();
}

}  // namespace aurivox
