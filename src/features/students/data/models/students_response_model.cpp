/*
 * Reads a page of students from either of two answer shapes and writes back only the first, a list
 * under "data" with "meta" beside it. A null "meta" reads back as none.
 */
#include "features/students/data/models/students_response_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

StudentsResponseModel StudentsResponseModel::fromJson(const JsonObject& body) {
    StudentsResponseModel out;
    const Json& data = JsonParse::field(body, "data");
    if (const JsonArray* list = data.if_array()) {
        out.data = JsonRecords::strictList<StudentModel>(*list, "data");
        if (const JsonObject* meta = JsonParse::field(body, "meta").if_object())
            out.meta = PaginationMeta::fromJson(*meta);
    } else if (const JsonObject* page = data.if_object()) {
        // A paginator without an inner list leaves no students, yet its paging is still read, from
        // the object itself since the counters sit beside its "data".
        if (const JsonArray* inner = JsonParse::field(*page, "data").if_array())
            out.data = JsonRecords::strictList<StudentModel>(*inner, "data");
        out.meta = PaginationMeta::fromJson(*page);
    }
    return out;
}

JsonObject StudentsResponseModel::toJson() const {
    JsonArray list;
    list.reserve(size_t(data.size()));
    for (const StudentModel& s : data) list.emplace_back(s.toJson());
    JsonObject out;
    out["data"] = std::move(list);
    out["meta"] = meta ? Json(meta->toJson()) : Json(nullptr);
    return out;
}
