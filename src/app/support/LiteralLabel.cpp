#include "app/support/LiteralLabel.h"

namespace mirelo {

QString literalLabel(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace mirelo
