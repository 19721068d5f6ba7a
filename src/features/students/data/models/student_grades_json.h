// Readers shared by the records of a student's grades payload: its flags and its lists, which
// fail the whole payload when a list or a list item has the wrong kind.
#pragma once

#include "core/utils/json.h"

#include <QList>

#include <string_view>

namespace StudentGradesJson {

// true, 1, "true" and "1" are true; every other value (TRUE, yes, 0, null) is false.
bool flag(const Json& value);
// The objects of the list under `key`; empty when absent or null. Throws std::invalid_argument
// for a value that is not a list or an item that is not an object.
QList<const JsonObject*> objectList(const JsonObject& json, std::string_view key);

}  // namespace StudentGradesJson
