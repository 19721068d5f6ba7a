// The current school year as the pages that filter by it read it, where a failure only leaves the
// filter without a year.
#pragma once

#include "features/academic/data/models/school_year_model.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace CurrentSchoolYearRead {

// None, the failure logged after `logPrefix`, when the year cannot be read.
QCoro::Task<std::optional<SchoolYearModel>> orLog(QString logPrefix);

}  // namespace CurrentSchoolYearRead
