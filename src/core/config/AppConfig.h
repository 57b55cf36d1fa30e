#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ConsentMode.h"
#include "core/config/DestinationsConfig.h"
#include "core/config/LLMProvider.h"
#include "core/config/MenuBarIconStyle.h"
#include "core/config/OllamaConfig.h"
#include "core/config/OverlayConfig.h"
#include "core/config/PipelineConfig.h"
#include "core/config/WhisperConfig.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// The whole of the user's settings: the content of config.json.
//
// A default-constructed AppConfig holds the decoder defaults (what an empty JSON object
// decodes to); defaultConfig() differs from it only in the knowledge root and device inbox,
// which it takes from Locations. No value is range-checked.
struct AppConfig {
    static constexpr std::string_view defaultRecordingColorHex = "#FF453B";

    bool autoRecordOnMicActivation = true;  // watch for the microphone going live and for calls
    bool captureSystemAudio = true;         // also capture the other side of a call
    ConsentMode consentMode = ConsentMode::oneParty;
    MenuBarIconStyle menuBarIcon = MenuBarIconStyle::transport;
    std::string recordingColorHex{defaultRecordingColorHex};  // "#" and six upper-case hex digits
    std::string archiveCodec = "m4a-aac-256";                 // handed to the built-in encode stage
    std::vector<std::string> favoriteInputUIDs;               // highest priority first
    std::map<std::string, std::string> favoriteInputNamesByUID;
    std::optional<std::string> overrideInputUID;   // an input forced for now; beats the favourites
    std::optional<std::string> preferredInputUID;  // older single-input preference
    std::optional<std::string> dockedInputUID;     // older docked-input preference
    std::int64_t recentsLimit = 10;                // recent recordings listed in the menu
    std::int64_t backupRetentionDays = 30;         // above 0 older backups are pruned; 0 or less keeps them
    bool promptedLaunchAtLogin = false;
    std::vector<std::string> autoRecordAppAllowlist;  // kept and written back
    PipelineConfig pipeline = defaultPipeline();
    bool micRecordsARoom = false;       // split the microphone track by voice
    double roomVoiceSensitivity = 0;    // above 0: the speaker-separation threshold; else the stage's default
    bool rememberVoices = false;
    std::string homeOrganization;       // default affiliation of colleagues' voices
    double nameMatchConfidence = 0.65;  // voice-match threshold before a speaker is named
    bool includePrereleases = false;
    LLMProvider llmProvider = LLMProvider::appleOnDevice;
    OllamaConfig ollama;
    WhisperConfig whisper;
    DestinationsConfig destinations;
    OverlayConfig overlay;
    std::optional<std::string> openCommand;  // absent or blank: the built-in viewer

    bool operator==(const AppConfig&) const = default;

    // The settings of a first launch: the decoder defaults with the knowledge root and the
    // device inbox of Locations, computed now.
    static AppConfig defaultConfig();
    // A fresh copy of the default pipeline: the five stages in order, each native, in bakedIn
    // mode, with a handoff command that only reports what it received.
    static PipelineConfig defaultPipeline();

    // Every key; the four optional texts only when present.
    platform::foundation::Json toJson() const;

    // Decodes key by key: a key that is missing, null or unreadable takes its decoder default.
    // pipeline, ollama, whisper and overlay fall back as a whole; destinations key by key;
    // unknown keys are ignored; the colour is normalised. Throws JsonError only when the value
    // is not an object. When `unreadable` is given, every key that was present but could not
    // be read is appended to it ("pipeline", "destinations.vaultMirror", ...).
    static AppConfig fromJson(const platform::foundation::Json& json, std::vector<std::string>* unreadable = nullptr);
};

}  // namespace mirelo
