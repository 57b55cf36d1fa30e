#pragma once

#include <random>

#include "platform/foundation/Json.h"

namespace mirelo::testing {

// One element or member of each file the app reads back that no longer decodes, as a slip of
// the hand leaves it: what FileDamage's "one bad element" applies to a good document of that
// file. Each changes the document (a call that finds nothing to spoil leaves it as it was).
namespace FileSpoilers {

using platform::foundation::Json;

// routing.json: a session or destination that does not decode, or a member of the wrong kind.
inline void routing(Json& json, std::mt19937& random) {
    switch (random() % 6) {
    case 0: json["sessions"][random() % json["sessions"].size()]["id"] = 7; break;
    case 1: json["sessions"][random() % json["sessions"].size()].erase("id"); break;
    case 2: json["destinations"][random() % json["destinations"].size()]["path"] = 3; break;
    case 3: json["destinations"][random() % json["destinations"].size()].erase("keywords"); break;
    case 4: json["mode"] = random() % 2 ? Json("sideways") : Json(7); break;
    default: json["confidenceThreshold"] = "high"; break;
    }
}

// config.json: one setting that does not decode.
inline void settings(Json& json, std::mt19937& random) {
    switch (random() % 4) {
    case 0: json["destinations"]["knowledgeRoot"] = 5; break;
    case 1: json["destinations"] = "elsewhere"; break;
    case 2: json["recentsLimit"] = "lots"; break;
    default: json["autoRecordOnMicActivation"] = "yes"; break;
    }
}

// history.json: one row that does not decode.
inline void history(Json& rows, std::mt19937& random) {
    Json& row = rows[random() % rows.size()];
    switch (random() % 3) {
    case 0: row["status"] = "lost"; break;
    case 1: row.erase("title"); break;
    default: row["recordedAt"] = "yesterday"; break;
    }
}

// speakers.json: a list of voices that does not read.
inline void voices(Json& json, std::mt19937& random) {
    if (random() % 2)
        json["profiles"][random() % json["profiles"].size()]["samples"] = "many";
    else
        json["profiles"] = "all of them";
}

// attributions.json: one meeting that does not decode.
inline void attributions(Json& records, std::mt19937& random) {
    Json& record = records[random() % records.size()];
    if (random() % 2)
        record["meetingDate"] = "today";
    else
        record["speakers"][0].erase("label");
}

// relaunch.json or fragments.json: the marker, or one held piece, that does not decode.
inline void relaunch(Json& json, std::mt19937& random) {
    Json& object = json.is_array() ? json[random() % json.size()] : json;
    const bool piece = object.contains("micAudioPath");
    switch (random() % 3) {
    case 0: object["startedAt"] = "soon"; break;
    case 1: object.erase(piece ? "micAudioPath" : "heartbeatAt"); break;
    default: object[piece ? "micAudioPath" : "title"] = 5; break;
    }
}

}  // namespace FileSpoilers

}  // namespace mirelo::testing
