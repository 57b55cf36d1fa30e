/*
 * Maps a language to the functions that read its text in context. Each of the three switches
 * returns a plain function pointer and calls nothing itself, so the caller runs the reading and
 * must test for null where a language has none.
 */
#include "tn_context.h"

#include "tn/de/context.h"
#include "tn/de/first_readings.h"
#include "tn/en/context.h"
#include "tn/en/first_readings.h"
#include "tn/es/context.h"
#include "tn/es/first_readings.h"
#include "tn/fr/context.h"
#include "tn/fr/first_readings.h"
#include "tn/hi/first_readings.h"
#include "tn/ja/context.h"
#include "tn/ja/first_readings.h"
#include "tn/zh/context.h"
#include "tn/zh/first_readings.h"

namespace veve {

// Null for Hindi, which leaves the switch and reaches the last return. With no default label,
// compilers that warn about unhandled enumerators point here when a language is added.
tn::ContextRules context_rules(Language language) {
    switch (language) {
    case Language::en:
        return &tn::en::context::say_in_context;
    case Language::de:
        return &tn::de::context::say_in_context;
    case Language::es:
        return &tn::es::context::say_in_context;
    case Language::fr:
        return &tn::fr::context::say_in_context;
    case Language::ja:
        return &tn::ja::context::say_in_context;
    case Language::zh:
        return &tn::zh::context::say_in_context;
    case Language::hi:
        break;
    }
    return nullptr;
}

tn::FirstReadings first_readings(Language language) {
    switch (language) {
    case Language::en:
        return &tn::en::first_readings::read;
    case Language::de:
        return &tn::de::first_readings::read;
    case Language::es:
        return &tn::es::first_readings::read;
    case Language::fr:
        return &tn::fr::first_readings::read;
    case Language::hi:
        return &tn::hi::first_readings::read;
    case Language::ja:
        return &tn::ja::first_readings::read;
    case Language::zh:
        // Chinese leaves the switch for the return below, so the result is never null; a value
        // outside the enumerators would get the Chinese readings too.
        break;
    }
    return &tn::zh::first_readings::read;
}

tn::FirstReadingsOfEach first_readings_of_each(Language language) {
    switch (language) {
    case Language::en:
        return &tn::en::first_readings::read_each;
    case Language::de:
        return &tn::de::first_readings::read_each;
    case Language::es:
        return &tn::es::first_readings::read_each;
    case Language::fr:
        return &tn::fr::first_readings::read_each;
    // These three have no reader for many sentences here and yield null; first_readings still
    // gives each of them one for a single call.
    case Language::hi:
    case Language::ja:
    case Language::zh:
        break;
    }
    return nullptr;
}

}  // namespace veve
