#pragma once

#include <QString>

namespace mirelo {

// The text for a control that reads "&" as its shortcut marker (group-box titles, push
// buttons), so that an ampersand shows as one and no letter is underlined.
QString literalLabel(const QString& text);

}  // namespace mirelo
