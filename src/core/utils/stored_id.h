// Record ids kept in the preferences. Ids derived from UUIDs take up to 53 bits, more than the
// store's int holds: such ids are kept as decimal text, smaller ones as integers.
#pragma once

#include <QString>

#include <optional>

namespace StoredId {

std::optional<qint64> read(const QString& key);
// False when the store could not be written.
bool write(const QString& key, qint64 id);

}  // namespace StoredId
