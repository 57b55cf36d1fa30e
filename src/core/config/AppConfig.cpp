/*
 * Builds the default settings and converts settings to and from JSON. Reading starts from a
 * default-constructed AppConfig and overwrites a field only when its key can be used, so one bad
 * entry does not cost the user the others. LenientRead carries the list of unreadable keys through
 * the whole pass, and the two helper templates add enums and nested records to what it reads.
 * toJson and fromJson name each key separately, so a new setting has to be added to both, spelled
 * alike.
 */
#include "core/config/AppConfig.h"

#include "core/config/HexColor.h"
#include "core/config/Locations.h"
#include "core/config/detail/JsonMaps.h"
#include "core/config/detail/LenientRead.h"
#include "platform/foundation/JsonError.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

namespace {

// The handoff command only reports what it received. The audio path reaches the script
// through the environment and is expanded as one quoted word, never pasted into its text.
constexpr const char* handoffScript = "printf 'mirelo handoff received: %s\\n' \"$MIRELO_AUDIOURL\"";

// Reads an enum stored as text. `parse` returns an empty optional for an unknown word; the field
// then keeps its default and the key is reported as lost.
template <typename Enum, typename Parse>
void readEnum(const detail::LenientRead& read, Enum& field, std::string_view key, Parse parse) {
    if (auto raw = read.value<std::string>(key)) {
        if (auto value = parse(*raw))
            field = *value;
        else
            read.lost(key);
    }
}

// Reads a nested record as a whole. The assignment happens only once fromJson has returned, so a
// JsonError leaves the field at its complete default, never half filled. Other exceptions pass
// through to the caller.
template <typename Record>
void readStrict(const detail::LenientRead& read, Record& field, std::string_view key) {
    const Json* member = read.member(key);
    if (!member) return;
    try {
        field = Record::fromJson(*member);
    } catch (const JsonError&) {
        read.lost(key);
    }
}

}  // namespace

PipelineConfig AppConfig::defaultPipeline() {
    PipelineConfig pipeline;
    pipeline.mode = PipelineMode::bakedIn;
    ExternalCommand handoff;
    handoff.executable = "/bin/bash";
    // With "-c", bash takes the next argument as the script itself.
    handoff.arguments = {"-c", handoffScript};
    pipeline.handoffCommand = std::move(handoff);
    // Follows the order of allStageIDs, so that list decides the order of the default stages.
    for (const StageID id : allStageIDs) pipeline.stages.push_back(StageConfig{id, StageProvider::native()});
    return pipeline;
}

AppConfig AppConfig::defaultConfig() {
    AppConfig config;
    // Set here rather than as field defaults, so fromJson does not fill in these locations for a
    // file that lacks them.
    config.destinations.knowledgeRoot = Locations::defaultKnowledgeRoot();
    config.destinations.deviceInbox = Locations::defaultDeviceInbox();
    return config;
}

Json AppConfig::toJson() const {
    Json json = Json::object();
    json["autoRecordOnMicActivation"] = autoRecordOnMicActivation;
    json["captureSystemAudio"] = captureSystemAudio;
    // Enums are stored as their raw text, which fromJson hands to the matching parse function.
    json["consentMode"] = std::string(rawValue(consentMode));
    json["menuBarIcon"] = std::string(rawValue(menuBarIcon));
    json["recordingColorHex"] = recordingColorHex;
    json["archiveCodec"] = archiveCodec;
    json["favoriteInputUIDs"] = favoriteInputUIDs;
    json["favoriteInputNamesByUID"] = Json(favoriteInputNamesByUID);
    // An absent optional writes no key at all, and a missing key reads back as absent, so the
    // difference from an empty text survives a round trip.
    if (overrideInputUID) json["overrideInputUID"] = *overrideInputUID;
    if (preferredInputUID) json["preferredInputUID"] = *preferredInputUID;
    if (dockedInputUID) json["dockedInputUID"] = *dockedInputUID;
    json["recentsLimit"] = recentsLimit;
    json["backupRetentionDays"] = backupRetentionDays;
    json["promptedLaunchAtLogin"] = promptedLaunchAtLogin;
    json["autoRecordAppAllowlist"] = autoRecordAppAllowlist;
    json["pipeline"] = pipeline.toJson();
    json["micRecordsARoom"] = micRecordsARoom;
    json["roomVoiceSensitivity"] = roomVoiceSensitivity;
    json["rememberVoices"] = rememberVoices;
    json["homeOrganization"] = homeOrganization;
    json["nameMatchConfidence"] = nameMatchConfidence;
    json["includePrereleases"] = includePrereleases;
    json["llmProvider"] = std::string(rawValue(llmProvider));
    json["ollama"] = ollama.toJson();
    json["whisper"] = whisper.toJson();
    json["destinations"] = destinations.toJson();
    json["overlay"] = overlay.toJson();
    if (openCommand) json["openCommand"] = *openCommand;
    return json;
}

AppConfig AppConfig::fromJson(const Json& json, std::vector<std::string>* unreadable) {
    // Comes first because every later read looks up members; this is the one check that rejects
    // the input as a whole.
    JsonRead::requireObject(json, "AppConfig");
    const detail::LenientRead read(json, unreadable);
    AppConfig config;
    read.into(config.autoRecordOnMicActivation, "autoRecordOnMicActivation");
    read.into(config.captureSystemAudio, "captureSystemAudio");
    // The mirelo:: prefix is needed: inside this class the bare name means the data member, not
    // the parse function.
    readEnum(read, config.consentMode, "consentMode", mirelo::consentMode);
    readEnum(read, config.menuBarIcon, "menuBarIcon", mirelo::menuBarIconStyle);
    if (auto colour = read.value<std::string>("recordingColorHex")) {
        // Text that is not a colour is reported and leaves the default in place.
        if (HexColor::components(*colour))
            config.recordingColorHex = std::move(*colour);
        else
            read.lost("recordingColorHex");
    }
    // Runs on either outcome, so the stored colour has one spelling however the user wrote it.
    config.recordingColorHex = HexColor::normalize(config.recordingColorHex, defaultRecordingColorHex);
    read.into(config.archiveCodec, "archiveCodec");
    read.into(config.favoriteInputUIDs, "favoriteInputUIDs");
    if (const Json* names = read.member("favoriteInputNamesByUID")) {
        if (auto map = detail::stringMap(*names))
            config.favoriteInputNamesByUID = std::move(*map);
        else
            read.lost("favoriteInputNamesByUID");
    }
    // Assigned directly, as an empty optional is both the result of a missing key and the default.
    config.overrideInputUID = read.value<std::string>("overrideInputUID");
    config.preferredInputUID = read.value<std::string>("preferredInputUID");
    config.dockedInputUID = read.value<std::string>("dockedInputUID");
    read.into(config.recentsLimit, "recentsLimit");
    read.into(config.backupRetentionDays, "backupRetentionDays");
    read.into(config.promptedLaunchAtLogin, "promptedLaunchAtLogin");
    read.into(config.autoRecordAppAllowlist, "autoRecordAppAllowlist");
    readStrict(read, config.pipeline, "pipeline");
    read.into(config.micRecordsARoom, "micRecordsARoom");
    read.into(config.roomVoiceSensitivity, "roomVoiceSensitivity");
    read.into(config.rememberVoices, "rememberVoices");
    read.into(config.homeOrganization, "homeOrganization");
    read.into(config.nameMatchConfidence, "nameMatchConfidence");
    read.into(config.includePrereleases, "includePrereleases");
    readEnum(read, config.llmProvider, "llmProvider", mirelo::llmProvider);
    readStrict(read, config.ollama, "ollama");
    readStrict(read, config.whisper, "whisper");
    if (const Json* destinations = read.member("destinations")) {
        // Unlike the records read by readStrict, this one receives the list too, so it can report
        // its own keys one by one. Only a value that is no object loses the whole section.
        if (destinations->is_object())
            config.destinations = DestinationsConfig::fromJson(*destinations, unreadable);
        else
            read.lost("destinations");
    }
    readStrict(read, config.overlay, "overlay");
    config.openCommand = read.value<std::string>("openCommand");
    return config;
}

}  // namespace mirelo
