/*
 * Keeps each language's code, token id and English name in one table and builds the decoder prompt
 * from it. The accessors index that table directly by the enum value.
 */
#include "aurivox/asr/cohere/CohereAsrConfig.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {
namespace {

// Only its position ties a row to a language: a case inserted mid-enum needs its row at the same
// place.
struct LanguageRow {
    std::string_view code;
    int tokenId;
    std::string_view englishName;
};

// In the order of Language::Case.
constexpr std::array<LanguageRow, 14> languageRows{{
    {"en", 62, "English"},
    {"fr", 69, "French"},
    {"de", 76, "German"},
    {"es", 169, "Spanish"},
    {"it", 97, "Italian"},
    {"pt", 149, "Portuguese"},
    {"nl", 60, "Dutch"},
    {"pl", 148, "Polish"},
    {"el", 77, "Greek"},
    {"ar", 28, "Arabic"},
    {"ja", 98, "Japanese"},
    {"zh", 50, "Chinese"},
    {"vi", 194, "Vietnamese"},
    {"ko", 110, "Korean"},
}};

}  // namespace

// Unchecked index: japanese is case 10, so it reads row 10, "ja".
std::string_view CohereAsrConfig::Language::rawValue() const { return languageRows[value_].code; }

std::optional<CohereAsrConfig::Language> CohereAsrConfig::Language::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<Language>(text);
}

int CohereAsrConfig::Language::tokenId() const { return languageRows[value_].tokenId; }

std::string_view CohereAsrConfig::Language::englishName() const { return languageRows[value_].englishName; }

std::vector<int> CohereAsrConfig::Language::promptSequence() const {
    using T = SpecialTokens;
    // French gives 13764, 7, 4, 16, 69, 69, 5, 9, 11, 13, which leaves 98 of maxSeqLen's 108
    // positions.
    return {T::wordBoundary, T::startOfContext, T::startToken, T::emoUndefined, tokenId(), tokenId(),
            T::pnc,          T::noitn,          T::notimestamp, T::nodiarize};
}

}  // namespace aurivox
