/*
 * Gives Qt D-Bus the conversion of one list row to and from a structure of two strings, and
 * declares the row and list types to the metatype system so that they can be registered.
 */
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

namespace mirelo::detail {

// One row of ListSessions' a(ss): the profile's identifier and name.
struct SessionListEntry {
    QString id;
    QString name;
};

using SessionList = QList<SessionListEntry>;

inline QDBusArgument& operator<<(QDBusArgument& argument, const SessionListEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.name;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order the writer above puts them; both are strings, so a swap would
// still match the signature.
inline const QDBusArgument& operator>>(const QDBusArgument& argument, SessionListEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.name;
    argument.endStructure();
    return argument;
}

}  // namespace mirelo::detail

Q_DECLARE_METATYPE(mirelo::detail::SessionListEntry)
Q_DECLARE_METATYPE(mirelo::detail::SessionList)
