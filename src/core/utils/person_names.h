// How a person known by a user account is named wherever the app lists people to choose from or
// shows who holds a role (a class's titular, a course's holder, the teacher pickers): one rule, so
// the same teacher reads the same in the classes list, the titular tab and the drop-downs.
#pragma once

#include "core/utils/json.h"

#include <QString>

namespace PersonNames {

// The account's "name" (the name the person goes by); else the person's first, middle and last
// names joined by blanks; else the person's "full_name" (or "name"); else the account's e-mail
// when `withEmail`. Each trimmed; a name reading "N/A" counts as none. Empty when nothing is found.
QString userDisplayName(const JsonObject& user, bool withEmail = true);

}  // namespace PersonNames
