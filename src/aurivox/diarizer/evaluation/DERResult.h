#pragma once

#include <map>
#include <string>

namespace aurivox {

// A diarization error rate with its parts. The times are speaker-seconds: a second in which
// two reference speakers talk counts twice.
struct DERResult {
    double der = 0;  // (confusion + falseAlarm + miss) / totalRefSpeech; 0 without reference speech
    double confusion = 0;
    double falseAlarm = 0;
    double miss = 0;
    double totalRefSpeech = 0;
    // Hypothesis label → reference label, for the hypothesis speakers that got a partner.
    std::map<std::string, std::string> mapping;

    bool operator==(const DERResult&) const = default;
};

}  // namespace aurivox
