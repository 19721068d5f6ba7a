// One page of students, read from the whole answer of the list endpoint (envelope included).
#pragma once

#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"
#include "features/students/data/models/student_model.h"

#include <QList>

#include <optional>

struct StudentsResponseModel {
    QList<StudentModel> data;
    std::optional<PaginationMeta> meta;

    // "data" as a list (paging under "meta") or as a paginator object; throws
    // std::invalid_argument for a list element that is not an object.
    static StudentsResponseModel fromJson(const JsonObject& body);
    JsonObject toJson() const;

    bool operator==(const StudentsResponseModel&) const = default;
};
