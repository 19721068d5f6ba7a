/*
 * Finds the rows and paging values in a list answer without copying: `rows` points into `data`,
 * which must outlive the result.
 */
#include "features/courses/data/datasources/course_list_rows.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

CourseListRows CourseListRows::of(const Json& data) {
    CourseListRows out;
    if (const JsonObject* paged = data.if_object(); paged && paged->contains("data")) {
        out.rows = &JsonParse::field(*paged, "data");
        // Without a readable last_page the list counts as one page.
        out.lastPage = JsonParse::asIntOr(JsonParse::field(*paged, "last_page"), 1);
        if (auto size = JsonParse::asInt(JsonParse::field(*paged, "per_page")); size && *size > 0) out.perPage = size;
    } else if (data.is_array()) {
        out.rows = &data;
    }
    return out;
}
