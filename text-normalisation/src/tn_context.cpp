#include "tn_context.h"

#include "tn/de/context.h"
#include "tn/en/context.h"
#include "tn/es/context.h"
#include "tn/fr/context.h"

namespace veve {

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
    case Language::hi:
    case Language::ja:
    case Language::zh:
        break;
    }
    return nullptr;
}

}  // namespace veve
