#include "core/speakers/AttributionStore.h"

#include <algorithm>
#include <exception>

#include "core/config/detail/JsonProblem.h"
#include "core/speakers/detail/SharedStores.h"
#include "core/speakers/detail/SpeakerJson.h"
#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace mirelo {

using detail::SpeakerJson;
using detail::SpeakerText;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;

std::shared_ptr<AttributionStore> AttributionStore::shared(const std::filesystem::path& url, LogSink log) {
    return detail::SharedStores<AttributionStore>::get(url, std::move(log));
}

namespace {

// The records the bytes of attributions.json hold; throws JsonError when they do not decode.
// All or nothing: one record or speaker that does not decode fails the whole list.
std::vector<MeetingAttribution> decodeRecords(const std::string& bytes) {
    Json json;
    try {
        json = JsonText::parse(bytes);
    } catch (const JsonError& error) {
        throw JsonError(detail::jsonProblem(bytes, error));  // where the text goes wrong, in words
    }
    if (!json.is_array()) throw JsonError("not a list of attributions");
    std::vector<MeetingAttribution> records;
    records.reserve(json.size());
    for (const auto& element : json) records.push_back(MeetingAttribution::fromJson(element));
    return records;
}

}  // namespace

AttributionStore::AttributionStore(std::filesystem::path url, LogSink log, Clock now)
    : file_(std::move(url), "attributions", std::move(log), std::move(now), lossOf) {
    load();
}

void AttributionStore::load() {
    const auto bytes = file_.read();
    if (!bytes) return;
    try {
        records_ = decodeRecords(*bytes);
    } catch (const JsonError& error) {
        file_.markLoss(error.what());
    }
}

std::optional<std::string> AttributionStore::lossOf(const std::string& bytes) {
    try {
        decodeRecords(bytes);
        return std::nullopt;
    } catch (const JsonError& error) {
        return std::string(error.what());
    }
}

void AttributionStore::save() {
    Json list = Json::array();
    try {
        for (const auto& attribution : records_) list.push_back(attribution.toJson());
    } catch (const std::exception& error) {
        file_.logSaveFailure(error.what());
        return;
    }
    file_.write(JsonText::write(list, {.escapeSlashes = true}));
}

void AttributionStore::dropNonFiniteEmbeddings(MeetingAttribution& attribution) const {
    for (auto& speaker : attribution.speakers) {
        if (SpeakerJson::isFinite(speaker.embedding)) continue;
        speaker.embedding.clear();
        file_.log("attributions: speaker \"" + speaker.label + "\" of recording " + attribution.recordingID +
                  " has an embedding value that is not a finite number; stored without its embedding");
    }
}

std::vector<MeetingAttribution> AttributionStore::all() const {
    std::lock_guard guard(lock_);
    return records_;
}

std::optional<MeetingAttribution> AttributionStore::attribution(std::string_view recordingID) const {
    std::lock_guard guard(lock_);
    for (const auto& record : records_)
        if (SpeakerText::sameText(record.recordingID, recordingID)) return record;
    return std::nullopt;
}

void AttributionStore::record(MeetingAttribution attribution) {
    std::lock_guard guard(lock_);
    dropNonFiniteEmbeddings(attribution);
    std::erase_if(records_, [&](const MeetingAttribution& record) {
        return SpeakerText::sameText(record.recordingID, attribution.recordingID);
    });
    records_.insert(records_.begin(), std::move(attribution));
    if (records_.size() > maxRecords) records_.resize(maxRecords);
    save();
}

void AttributionStore::update(std::string_view recordingID, const std::function<void(MeetingAttribution&)>& change) {
    std::lock_guard guard(lock_);
    auto found = std::find_if(records_.begin(), records_.end(), [&](const MeetingAttribution& record) {
        return SpeakerText::sameText(record.recordingID, recordingID);
    });
    if (found == records_.end()) return;
    change(*found);
    dropNonFiniteEmbeddings(*found);
    save();
}

}  // namespace mirelo
