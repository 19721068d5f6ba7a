// The display label of a class room read from its JSON object (the class-room record itself
// belongs to the classes feature).
#pragma once

#include "core/utils/json.h"

#include <QString>

namespace ClassRoomLabel {

// The level's title, the option's title and the class's title, each trimmed, the non-empty ones
// joined by one blank; "-" when all three are empty.
QString displayClassLabel(const JsonObject& classRoom);

}  // namespace ClassRoomLabel
