// Where the rows of a course or course-holder list answer stand: in a paginator object's "data",
// beside its last page and the page size the server applied, or as a bare list (one page).
#pragma once

#include "core/utils/json.h"

#include <QtGlobal>

#include <optional>

struct CourseListRows {
    const Json* rows = nullptr;  // none when the answer is neither
    qint64 lastPage = 1;
    std::optional<qint64> perPage;  // when the server says, and above 0

    static CourseListRows of(const Json& data);
};
