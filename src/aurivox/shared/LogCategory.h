/*
 * Supplies logger categories as compile-time views over string literals, so a logger can keep one
 * without copying the text or minding its lifetime. Being inline, each constant is a single object
 * shared by all sources that include it. The first group spells the type's name out, and the
 * second holds shorter or different texts, which have to be looked up here when tracing a log line
 * back to its type. Some texts occur more than once, so a category alone does not always identify
 * one type.
 */
#pragma once

#include <string_view>

// The category of every logger of the speech package, one constant per owning type. A logger
// belongs to the type whose value holds it: every AudioConverter logs under "AudioConverter",
// whoever made it. Types that hold a second logger (profilingLogger of
// OfflineEmbeddingExtractor and OfflineSegmentationProcessor, constraintLogger of
// VBxClustering) give it the same category.
//
// G2PModel, MultilingualG2PModel and PocketTtsModelStore make their loggers with
// AppLogger::speechSynthesisSubsystem; every other logger takes AppLogger::defaultSubsystem().
namespace aurivox::LogCategory {

// Types that log under their own name.
inline constexpr std::string_view audioConverter = "AudioConverter";
inline constexpr std::string_view audioSourceFactory = "AudioSourceFactory";
inline constexpr std::string_view modelRegistry = "ModelRegistry";
// A leading acronym is lower-cased in the constant but keeps its capitals in the text, so a
// case-sensitive search for one does not find the other.
inline constexpr std::string_view hfTreeLister = "HFTreeLister";
inline constexpr std::string_view vocabularyRescorer = "VocabularyRescorer";
inline constexpr std::string_view ctcKeywordSpotter = "CtcKeywordSpotter";
inline constexpr std::string_view ctcModels = "CtcModels";
inline constexpr std::string_view chunkProcessor = "ChunkProcessor";
inline constexpr std::string_view asrModels = "AsrModels";
inline constexpr std::string_view arpaLanguageModel = "ARPALanguageModel";
inline constexpr std::string_view canaryManager = "CanaryManager";
inline constexpr std::string_view canaryModels = "CanaryModels";
inline constexpr std::string_view paraformerManager = "ParaformerManager";
inline constexpr std::string_view paraformerModels = "ParaformerModels";
inline constexpr std::string_view senseVoiceManager = "SenseVoiceManager";
inline constexpr std::string_view senseVoiceModels = "SenseVoiceModels";
inline constexpr std::string_view speakerManager = "SpeakerManager";
inline constexpr std::string_view speakerUtilities = "SpeakerUtilities";
inline constexpr std::string_view embeddingExtractor = "EmbeddingExtractor";
inline constexpr std::string_view diarizerModels = "DiarizerModels";
inline constexpr std::string_view lseendDiarizer = "LSEENDDiarizer";
// The prefix "Nemotron3" selects this pair alone; the shorter "Nemotron" also brings in the two
// streaming recognizers of the second group.
inline constexpr std::string_view nemotron3Diarizer = "Nemotron3Diarizer";
inline constexpr std::string_view nemotron3Models = "Nemotron3Models";
inline constexpr std::string_view kMeansClustering = "KMeansClustering";
inline constexpr std::string_view speakerCountConstraints = "SpeakerCountConstraints";
inline constexpr std::string_view offlineDiarizerModels = "OfflineDiarizerModels";
inline constexpr std::string_view offlineReconstruction = "OfflineReconstruction";
// The offline pair begins with "Offline", so a search by the prefix "Sortformer" misses it and
// finds only the models, the state updater and the diarizer pipeline. Matching "Sortformer"
// anywhere in the text finds all five.
inline constexpr std::string_view offlineSortformerDiarizer = "OfflineSortformerDiarizer";
inline constexpr std::string_view offlineSortformerModels = "OfflineSortformerModels";
inline constexpr std::string_view sortformerModels = "SortformerModels";
inline constexpr std::string_view sortformerStateUpdater = "SortformerStateUpdater";
inline constexpr std::string_view campPlusModels = "CampPlusModels";
inline constexpr std::string_view vadManager = "VadManager";
inline constexpr std::string_view fsmnVadModels = "FsmnVadModels";
// These four texts share the prefix "ZeziduDod" with the cache migration category of the second
// group, so one prefix search gathers all five.
inline constexpr std::string_view zeziduDodManager = "ZeziduDodManager";
inline constexpr std::string_view zeziduDodModelStore = "ZeziduDodModelStore";
inline constexpr std::string_view zeziduDodResourceDownloader = "ZeziduDodResourceDownloader";
inline constexpr std::string_view zeziduDodEnglishPhonemizer = "ZeziduDodEnglishPhonemizer";
inline constexpr std::string_view mandarinG2P = "MandarinG2P";
inline constexpr std::string_view lexiconAssetCache = "LexiconAssetCache";
inline constexpr std::string_view pocketTtsManager = "PocketTtsManager";
// This store logs under the speech synthesis subsystem while the other PocketTts types use the
// default one. A log view limited to either subsystem therefore shows only part of a PocketTts
// run; select by category prefix across both to follow it whole.
inline constexpr std::string_view pocketTtsModelStore = "PocketTtsModelStore";
inline constexpr std::string_view pocketTtsConstantsLoader = "PocketTtsConstantsLoader";
inline constexpr std::string_view pocketTtsResourceDownloader = "PocketTtsResourceDownloader";
inline constexpr std::string_view pocketTtsSession = "PocketTtsSession";
inline constexpr std::string_view pocketTtsSynthesizer = "PocketTtsSynthesizer";
inline constexpr std::string_view pocketTtsVoiceCloner = "PocketTtsVoiceCloner";
// The capitals differ between families: "StyleTTS2" here, but "PocketTts", "NeuTts" and "TarnTts"
// elsewhere. A case-sensitive search for "Tts" passes over the five StyleTTS2 categories.
inline constexpr std::string_view styleTTS2Manager = "StyleTTS2Manager";
inline constexpr std::string_view styleTTS2ModelStore = "StyleTTS2ModelStore";
inline constexpr std::string_view styleTTS2Synthesizer = "StyleTTS2Synthesizer";
inline constexpr std::string_view styleTTS2Phonemizer = "StyleTTS2Phonemizer";
inline constexpr std::string_view styleTTS2ResourceDownloader = "StyleTTS2ResourceDownloader";
inline constexpr std::string_view supertonic3Manager = "Supertonic3Manager";
inline constexpr std::string_view supertonic3ModelStore = "Supertonic3ModelStore";
inline constexpr std::string_view supertonic3Synthesizer = "Supertonic3Synthesizer";
inline constexpr std::string_view supertonic3ResourceDownloader = "Supertonic3ResourceDownloader";
inline constexpr std::string_view chatterboxManager = "ChatterboxManager";
inline constexpr std::string_view chatterboxModels = "ChatterboxModels";
// Both Wisp texts also begin with "Chatterbox", so a prefix search for that word returns four
// categories; use "ChatterboxWisp" for these two alone.
inline constexpr std::string_view chatterboxWispManager = "ChatterboxWispManager";
inline constexpr std::string_view chatterboxWispModels = "ChatterboxWispModels";
inline constexpr std::string_view neuTtsManager = "NeuTtsManager";
inline constexpr std::string_view neuTtsModels = "NeuTtsModels";
inline constexpr std::string_view plivetManager = "PlivetManager";
inline constexpr std::string_view plivetModelStore = "PlivetModelStore";
inline constexpr std::string_view plivetResourceDownloader = "PlivetResourceDownloader";
inline constexpr std::string_view tarnTtsManager = "TarnTtsManager";
inline constexpr std::string_view tarnTtsModelStore = "TarnTtsModelStore";
inline constexpr std::string_view tarnTtsSynthesizer = "TarnTtsSynthesizer";
inline constexpr std::string_view tarnTtsTokenizer = "TarnTtsTokenizer";
inline constexpr std::string_view tarnTtsResourceDownloader = "TarnTtsResourceDownloader";
// Neither of these two texts contains "Tts", so their lines have to be selected separately when
// following speech synthesis.
inline constexpr std::string_view g2pModel = "G2PModel";
inline constexpr std::string_view multilingualG2PModel = "MultilingualG2PModel";

// Types whose category is not their name.
inline constexpr std::string_view asrManager = "ASR";
// Both decoder versions write under "TDT", so the category cannot tell which one produced a line;
// the message has to say so if it matters.
inline constexpr std::string_view tdtDecoderV2 = "TDT";
inline constexpr std::string_view tdtDecoderV3 = "TDT";
// This text contains "ASR", the whole category of asrManager. Match that one exactly, or lines
// from the sliding window manager are mixed in.
inline constexpr std::string_view slidingWindowAsrManager = "SlidingWindowASR";
inline constexpr std::string_view slidingWindowAsrSession = "SlidingWindowSession";
inline constexpr std::string_view streamingEouAsrManager = "StreamingEOU";
inline constexpr std::string_view streamingNemotronAsrManager = "NemotronStreaming";
inline constexpr std::string_view streamingNemotronMultilingualAsrManager = "NemotronMultilingualStreaming";
inline constexpr std::string_view streamingUnifiedAsrManager = "UnifiedStreaming";
// Here "Offline" comes last, so a search by that prefix, which finds the offline diarization
// categories, does not find this one.
inline constexpr std::string_view unifiedAsrManager = "UnifiedOffline";
inline constexpr std::string_view vocabularyBoostingSession = "VocabBoosting";
inline constexpr std::string_view customVocabularyContext = "CustomVocabulary";
inline constexpr std::string_view coherePipeline = "CoherePipeline";  // the Cohere recognizer's pipeline
// "Diarizer" is also part of longer categories such as "DiarizerModels" and "OfflineDiarizer", so
// only an exact match isolates this manager.
inline constexpr std::string_view diarizerManager = "Diarizer";
inline constexpr std::string_view segmentationProcessor = "Segmentation";
inline constexpr std::string_view offlineDiarizerManager = "OfflineDiarizer";
// From here to vbxClustering the constants have no "offline" in their names, but their texts do,
// which groups them with offlineDiarizerManager under one prefix.
inline constexpr std::string_view pldaTransform = "OfflinePLDA";
inline constexpr std::string_view ahcClustering = "OfflineAHC";
inline constexpr std::string_view vbxClustering = "OfflineVBx";
inline constexpr std::string_view offlineEmbeddingExtractor = "OfflineEmbedding";
inline constexpr std::string_view offlineSegmentationProcessor = "OfflineSegmentation";
// The only text with spaces or a hyphen, so quote it in a search expression. It does not share the
// prefix "LSEEND" with lseendDiarizer, and finding both takes two searches.
inline constexpr std::string_view lseendModel = "LS-EEND Model";
inline constexpr std::string_view sortformerDiarizer = "SortformerDiarizerPipeline";
inline constexpr std::string_view zeziduDodModelCacheMigrationCoordinator = "ZeziduDodModelCacheMigration";
// These four constants hold the same text, so downloading, caching and hub access read as one
// stream in the log. Changing one of them alone would split that stream.
inline constexpr std::string_view fileDownloader = "DownloadUtils";
inline constexpr std::string_view streamingDownloadDelegate = "DownloadUtils";
inline constexpr std::string_view modelCache = "DownloadUtils";
inline constexpr std::string_view modelHub = "DownloadUtils";

}  // namespace aurivox::LogCategory
