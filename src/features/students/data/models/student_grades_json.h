// The flag reader shared by the records of a student's grades payload. Their lists are read with
// JsonRecords::strictList: a list or a list item of the wrong kind fails the whole payload.
#pragma once

#include "core/utils/json.h"

namespace StudentGradesJson {

// true, 1, "true" and "1" are true; every other value (TRUE, yes, 0, null) is false.
bool flag(const Json& value);

}  // namespace StudentGradesJson
