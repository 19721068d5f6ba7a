// The app's JSON writer appending to a buffer the caller keeps, for writing many records in a
// row (the local store's bulk writes) without a new string per record.
#pragma once

#include "core/utils/json.h"

#include <string>

namespace JsonText {

// As serialize, appended to `out`.
void serializeTo(const Json& value, std::string& out);
// A record written as it is held: a JsonObject given to the Json overload would first be
// deep-copied into a temporary value.
void serializeTo(const JsonObject& object, std::string& out);

}  // namespace JsonText
