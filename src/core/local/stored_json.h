// JSON objects as the local stores keep them: one object per text column.
#pragma once

#include "core/utils/json.h"

#include <optional>
#include <string_view>

class QString;

namespace StoredJson {

// The object in `text`; none when the text is empty, not JSON, or not an object.
std::optional<JsonObject> object(std::string_view text);
std::optional<JsonObject> object(const QString& text);

}  // namespace StoredJson
