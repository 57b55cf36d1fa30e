/*
 * Writes the four lists of the voice file as one JSON text and reads them back, each list
 * independently of the others. Encoding is all or nothing, since a value that cannot be written
 * throws. Decoding goes through readList, which turns a JsonError into a line in `unreadable` and
 * an empty list, so damage in one list leaves the others intact.
 */
#include "core/speakers/detail/FileShape.h"

#include "core/speakers/detail/SpeakerJson.h"
#include "platform/foundation/JsonError.h"

namespace mirelo::detail {

using platform::foundation::Date;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;

namespace {

// Reads one list element by element; the first element that fails empties the whole list.
template <typename Element, typename ReadOne>
std::vector<Element> readList(const Json& object, const char* key, std::vector<std::string>& unreadable,
                              ReadOne readOne) {
    const auto member = object.find(key);
    if (member == object.end()) return {};
    if (!member->is_array()) {
        // A null member also ends up here and counts as a loss, unlike a missing one.
        unreadable.push_back(std::string(key) + " (not a list)");
        return {};
    }
    std::vector<Element> list;
    list.reserve(member->size());
    for (size_t i = 0; i < member->size(); ++i) {
        try {
            list.push_back(readOne((*member)[i]));
        } catch (const JsonError& error) {
            // Elements are numbered from 1, so a failure at i = 2 is reported as "element 3".
            unreadable.push_back(std::string(key) + " (element " + std::to_string(i + 1) + ": " + error.what() + ")");
            // Elements already read are dropped too, so a caller sees either the complete list or
            // an empty one. Only JsonError is handled this way; other exceptions leave decode.
            return {};
        }
    }
    return list;
}

}  // namespace

std::string FileShape::encode() const {
    Json json = Json::object();
    Json embeddings = Json::array();
    // Throws on a non-finite value, before any text has been produced.
    for (const auto& embedding : declinedEmbeddings) embeddings.push_back(SpeakerJson::encodeEmbedding(embedding));
    json["declinedEmbeddings"] = std::move(embeddings);
    json["declinedNames"] = declinedNames;
    Json profileList = Json::array();
    for (const auto& profile : profiles) profileList.push_back(profile.toJson());
    json["profiles"] = std::move(profileList);
    Json suggestionList = Json::array();
    for (const auto& suggestion : suggestions) suggestionList.push_back(suggestion.toJson());
    json["suggestions"] = std::move(suggestionList);
    return JsonText::write(json, {.escapeSlashes = true});
}

FileShape FileShape::decode(const Json& object, Date readAt, std::vector<std::string>& unreadable) {
    FileShape shape;
    // Collected apart from `unreadable` because whether these losses are reported depends on how
    // the whole list turns out.
    std::vector<std::string> profileLosses;
    shape.profiles = readList<SpeakerProfile>(object, "profiles", unreadable, [&](const Json& element) {
        return SpeakerProfile::fromJson(element, readAt, &profileLosses);
    });
    // If a later element failed, the list is empty and readList has already named that failure, so
    // losses inside the discarded profiles are not added.
    if (!shape.profiles.empty()) unreadable.insert(unreadable.end(), profileLosses.begin(), profileLosses.end());
    shape.suggestions = readList<SpeakerSuggestion>(object, "suggestions", unreadable, SpeakerSuggestion::fromJson);
    shape.declinedNames = readList<std::string>(object, "declinedNames", unreadable, [](const Json& element) {
        if (!element.is_string()) throw JsonError("not a string");
        return element.get<std::string>();
    });
    shape.declinedEmbeddings =
        readList<std::vector<float>>(object, "declinedEmbeddings", unreadable, [](const Json& element) {
            auto embedding = SpeakerJson::decodeEmbedding(element);
            // decodeEmbedding reports failure by returning no value, while readList notices only
            // JsonError, so the one is turned into the other.
            if (!embedding) throw JsonError("not an array of numbers");
            return std::move(*embedding);
        });
    return shape;
}

}  // namespace mirelo::detail
