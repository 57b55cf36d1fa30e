#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "aurivox/ParakeetEncoderPrecision.h"
#include "aurivox/Repo.h"
#include "aurivox/modelnames/ASR.h"
#include "aurivox/modelnames/CTC.h"
#include "aurivox/modelnames/CampPlus.h"
#include "aurivox/modelnames/Canary.h"
#include "aurivox/modelnames/Chatterbox.h"
#include "aurivox/modelnames/ChatterboxWisp.h"
#include "aurivox/modelnames/CohereTranscribe.h"
#include "aurivox/modelnames/Diarizer.h"
#include "aurivox/modelnames/FsmnVad.h"
#include "aurivox/modelnames/G2P.h"
#include "aurivox/modelnames/LSEEND.h"
#include "aurivox/modelnames/MultilingualG2P.h"
#include "aurivox/modelnames/Nemotron3.h"
#include "aurivox/modelnames/NemotronMultilingualStreaming.h"
#include "aurivox/modelnames/NemotronStreaming.h"
#include "aurivox/modelnames/NeuTts.h"
#include "aurivox/modelnames/OfflineDiarizer.h"
#include "aurivox/modelnames/ParaformerZh.h"
#include "aurivox/modelnames/ParakeetEOU.h"
#include "aurivox/modelnames/ParakeetUnified.h"
#include "aurivox/modelnames/Plivet.h"
#include "aurivox/modelnames/PocketTTS.h"
#include "aurivox/modelnames/SelvixS1Forms.h"
#include "aurivox/modelnames/SenseVoice.h"
#include "aurivox/modelnames/Sortformer.h"
#include "aurivox/modelnames/StyleTTS2.h"
#include "aurivox/modelnames/Supertonic3.h"
#include "aurivox/modelnames/TDTJa.h"
#include "aurivox/modelnames/TarnTts.h"
#include "aurivox/modelnames/VAD.h"
#include "aurivox/modelnames/ZeziduDod.h"
#include "platform/foundation/Environment.h"

// The file names that model loaders and the model cache share: one nested namespace per
// model family (in "aurivox/modelnames/"), with name constants, required sets and a few
// name-building functions. A file name is a path relative to the repository's cache folder
// and may hold "/"; names ending in ".mlmodelc" are compiled model bundles (folders).
// Required sets are the caller's own copies; the fixed ones are built once, on first use.
namespace aurivox::ModelNames {

// The names that must all be present in the repository's cache folder before its models
// count as present. The variant refines the set for the repositories that hold several
// (a precision, a file name, a model stem, a set name); it is compared exactly, and one that
// is not recognised falls back to the repository's default set. Never fails. Only tarntts
// reads the environment (AURIVOX_TARNTTS_VARIANT, when no variant is given).
std::set<std::string> getRequiredModelNames(
    Repo repo, std::optional<std::string_view> variant,
    const platform::foundation::Environment& env = platform::foundation::Environment::process());

}  // namespace aurivox::ModelNames
