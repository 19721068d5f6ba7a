// What the tests of the term-dated catalogues (periods, exams) share: a section, a term row of the
// HTTP fake, the routes that list one section's terms or records, and a day picked in the calendar
// (date_picker_steps.h).
#pragma once

#include "academic_pages_test_support.h"
#include "date_picker_steps.h"

#include "features/academic/data/models/degree_model.h"

#include <functional>

namespace AcademicPages {

inline DegreeModel section(const char* uuid) {
    JsonObject o;
    o["uuid"] = uuid;
    o["title"] = "Section";
    return DegreeModel::fromJson(o);
}

inline JsonObject termRow(qint64 id, const QString& title, const char* start, const char* end, const char* degree) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(QStringLiteral("70000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    o["start_date"] = start;
    o["end_date"] = end;
    o["degree_id"] = degree;
    return o;
}

// Answers GET "<path>/degree/<uuid>" with the rows of `rows()` whose "degree_id" is that uuid.
inline void serveByDegree(FakeApiServer& server, const QString& path, std::function<QList<JsonObject>()> rows) {
    server.on("GET", path + QStringLiteral("/degree/*"), [rows = std::move(rows)](const RecordedRequest& r) {
        const QString degree = r.relativePath.section(u'/', -1);
        JsonArray out;
        for (const JsonObject& row : rows())
            if (text(row, "degree_id") == degree) out.push_back(Json(row));
        return FakeApiServer::json(envelope(Json(out)));
    });
}

}  // namespace AcademicPages
