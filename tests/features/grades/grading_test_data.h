// The grades fixture of these tests, read as the tab reads it, and the grid as texts.
#pragma once

#include "support/fake_api_server.h"
#include "support/local_store_test.h"

#include "features/courses/data/models/course_model.h"
#include "features/grades/domain/student_grading_grid.h"
#include "features/students/presentation/utils/student_grading_layout.h"

#include "core/utils/json_parse.h"

#include <QStringList>

#include <functional>

namespace GradingTestData {

// Each call gives its caller a fresh copy of the "data" object, so what one test edits never
// reaches another. A fixture without that key throws at once.
inline JsonObject payloadData() {
    return FakeApiServer::fixtureJson(QStringLiteral("grades/student_evaluations.json"))
        .as_object()
        .at("data")
        .as_object();
}

// The edit works on the raw JSON before it is parsed, so a changed payload goes through the same
// fromJson as a real answer. The default is an empty function, which would throw if called, hence
// the check.
inline StudentEvaluationsResponseModel response(const std::function<void(JsonObject&)>& edit = {}) {
    JsonObject data = payloadData();
    if (edit) edit(data);
    return StudentEvaluationsResponseModel::fromJson(data);
}

inline QList<CourseModel> classCourses() {
    QList<CourseModel> out;
    // The parsed answer needs a name: the loop below walks a reference into it, and a temporary
    // could be gone before the first course is read.
    const Json answer = FakeApiServer::fixtureJson(QStringLiteral("grades/class_courses.json"));
    for (const Json& c : answer.as_object().at("data").as_array()) out << CourseModel::fromJson(c);
    return out;
}

// The period (or exam) of the payload with that id: its "is_proclaimed" set to `value`.
inline void setProclaimed(JsonObject& data, qint64 slotId, bool value) {
    // There is no early exit, so a period and an exam sharing the id would both change, and an
    // unknown id changes nothing. Each term must hold both lists, because operator[] adds a null
    // for an absent key and a null is not an array.
    for (Json& term : data["terms"].as_array())
        for (const char* kind : {"periods", "exams"})
            for (Json& slot : term.as_object()[kind].as_array())
                if (slot.as_object().at("id").to_number<qint64>() == slotId) slot.as_object()["is_proclaimed"] = value;
}

// The table as the tab builds it: class courses, the catalogue's domains, Dessin untaught.
inline StudentGradingTableData tableData(const StudentEvaluationsResponseModel& r) {
    const QList<CourseModel> courses = classCourses();
    QHash<qint64, StudentEvaluationCourseMeta> domains;
    for (const CourseModel& c : courses)
        if (c.studyDomain) {
            // The map is keyed by the course's id, not the domain's: two courses of one domain
            // have an entry each, and a course without a domain has none.
            StudentEvaluationCourseMeta meta;
            meta.id = c.studyDomain->id;
            meta.title = c.studyDomain->title;
            meta.order = c.studyDomain->order;
            domains.insert(c.id, meta);
        }
    return StudentGradingLayout::buildTableDataWithFallback(
        r.terms, domains, courses, buildUntaughtCoursesContext({}, courses, {QStringLiteral("104")}));
}

// Rows keep their own length, a domain heading being a single text, and the indexes match the
// grid's: texts(grid)[3][5] is the text of grid.rows[3].cells[5].
inline QList<QStringList> texts(const StudentGradingGrid& grid) {
    QList<QStringList> out;
    for (const GradingRow& row : grid.rows) {
        QStringList line;
        for (const GradingCell& c : row.cells) line << c.text;
        out << line;
    }
    return out;
}

// Physique fails P1 (2/10) and its first term (19/40); Français fails P2 (9/20).
inline const QList<QStringList>& allProclaimedRows() {
    // Tests address these rows by index (3 Physique, 8 Français, 15 to 17 the summary), so a row
    // added or moved shifts their checks. Totals add unrounded scores: the Mathématiques marks
    // shown, 12.3 + 13.0 + 30, would give 55.3, yet its total reads 55.2. MAX GÉN counts the
    // maximum once per course: 10 + 20 + 20 + 10 + 10 = 70 for P1.
    static const QList<QStringList> rows = {
        {"Nº", "COURS", "P1", "P2", "EX1", "TOT", "P3", "EX2", "TOT", "TOT GEN"},
        {"SCIENCES"},
        {"", "MAX", "10", "10", "20", "40", "10", "20", "30", "70"},
        {"01.", "Physique", "2", "7", "10", "19", "5", "15", "20", "39"},
        {"", "MAX", "20", "20", "40", "80", "20", "40", "60", "140"},
        {"02.", "Mathématiques", "12.3", "13.0", "30", "55.2", "14", "22", "36", "91.2"},
        {"LANGUES"},
        {"", "MAX", "20", "20", "40", "80", "20", "40", "60", "140"},
        {"03.", "Français", "15", "9", "20", "44", "12", "28", "40", "84"},
        {"SCIENCES HUMAINES"},
        {"", "MAX", "10", "10", "20", "40", "10", "20", "30", "70"},
        {"04.", "Histoire", "6", "5", "11", "22", "7", "12", "19", "41"},
        {"AUTRE"},
        {"", "MAX", "10", "10", "20", "40", "10", "20", "30", "70"},
        {"05.", "Religion", "9", "8", "16", "33", "9", "17", "26", "59"},
        {"", "MAX GÉN", "70", "70", "140", "280", "70", "140", "210", "490"},
        {"", "OBTENU", "44.3", "42.0", "87", "173.2", "47", "94", "141", "314.2"},
        {"", "%", "63.2%", "59.9%", "62.1%", "61.9%", "67.1%", "67.1%", "67.1%", "64.1%"},
    };
    return rows;
}

}  // namespace GradingTestData
