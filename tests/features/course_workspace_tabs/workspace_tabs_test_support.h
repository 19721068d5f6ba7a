// What the course workspace tab tests share: a workspace context of one course in two classes of
// a section, periods and exams of the degree with the course's maxima, and record builders.
#pragma once

#include "features/academic_pages/academic_pages_test_support.h"

#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"

#include <QApplication>

namespace WorkspaceTabs {

using namespace AcademicPages;

// These ids are fixed because tests compare against them. The holder JSON of the schedule tests
// spells out the class A and class B values by hand, so changing one here means changing it there.
inline const QString kCourseUuid = QStringLiteral("c0000000-0000-4000-8000-000000000001");
inline const QString kDegreeSchoolUuid = QStringLiteral("d0000000-0000-4000-8000-000000000001");
inline const QString kClassAUuid = QStringLiteral("a0000000-0000-4000-8000-00000000000a");
inline const QString kClassBUuid = QStringLiteral("a0000000-0000-4000-8000-00000000000b");
inline const QString kYearUuid = QStringLiteral("e0000000-0000-4000-8000-000000002025");
inline const QString kMaxP1Uuid = QStringLiteral("f0000000-0000-4000-8000-0000000000a1");

// The text must have a JSON object at its top level; a list or a bare value doesn't fit
// as_object().
inline JsonObject object(const char* json) { return parse(QByteArray(json)).as_object(); }

// Level and option are the same for each class built here, so two classes differ only by id, uuid
// and title.
inline ClassRoomModel classRoom(qint64 id, const QString& uuid, const char* title) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(uuid);
    o["title"] = title;
    o["level"] = object(R"({"id":3,"title":"Troisième"})");
    o["option"] = object(R"({"id":4,"title":"Scientifique"})");
    return ClassRoomModel::fromJson(o);
}

// Returns a new value on each call, so a test can lock it, drop the selection or empty the class
// list without touching another test's context.
inline CourseWorkspaceContext context() {
    CourseWorkspaceContext c;
    JsonObject course;
    course["id"] = 7;
    course["uuid"] = JsonValue::fromQString(kCourseUuid);
    course["title"] = "Mathématiques";
    c.course = CourseModel::fromJson(course);
    JsonObject ds;
    ds["id"] = 2;
    ds["uuid"] = JsonValue::fromQString(kDegreeSchoolUuid);
    ds["title"] = "Humanités scientifiques";
    c.degreeSchool = DegreeSchoolModel::fromJson(ds);
    c.school = SchoolModel::fromJson(object(R"({"id":1,"name":"Institut Mwinda"})"));
    JsonObject year;
    year["id"] = 2025;
    year["uuid"] = JsonValue::fromQString(kYearUuid);
    year["title"] = "2025-2026";
    year["start_date"] = "2025-09-01";
    year["end_date"] = "2026-07-02";
    c.currentSchoolYear = SchoolYearModel::fromJson(year);
    c.classRooms = {classRoom(11, kClassAUuid, "A"), classRoom(12, kClassBUuid, "B")};
    // Must follow the line that fills classRooms, as first() needs a non-empty list. The selection
    // is a copy: emptying classRooms later leaves it set, so a test for "no class" has to reset
    // both.
    c.selectedClassRoom = c.classRooms.first();
    return c;
}

// The start text is passed on as given, with or without a time of day, which lets tests feed both
// forms to the parser.
inline PeriodModel period(qint64 id, const char* title, const char* start) {
    JsonObject o;
    o["id"] = id;
    o["title"] = title;
    o["start_date"] = start;
    o["term"] = object(R"({"id":1,"title":"Trimestre 1"})");
    return PeriodModel::fromJson(o);
}

// Without a start the key is left out altogether, not set to null or to an empty string; this is
// how a test gets an undated exam.
inline ExamModel exam(qint64 id, const char* title, std::optional<const char*> start) {
    JsonObject o;
    o["id"] = id;
    o["title"] = title;
    if (start) o["start_date"] = *start;
    return ExamModel::fromJson(o);
}

// The first id is the record's own and the second is the period it applies to. Callers keep them
// apart, as in maxPeriod(101, 1, 20), so code that mixes them up finds no match. The uuid key is
// absent unless one is passed.
inline MaxPeriodModel maxPeriod(qint64 id, qint64 periodId, qint64 max, std::optional<QString> uuid = std::nullopt) {
    JsonObject o;
    o["id"] = id;
    if (uuid) o["uuid"] = JsonValue::fromQString(*uuid);
    o["max"] = max;
    o["period_id"] = periodId;
    return MaxPeriodModel::fromJson(o);
}

// Here too the record's id comes before the id it points to: maxExam(105, 5, 60) gives exam 5 a
// maximum of 60.
inline MaxExamModel maxExam(qint64 id, qint64 examId, qint64 max) {
    JsonObject o;
    o["id"] = id;
    o["max"] = max;
    o["exam_id"] = examId;
    return MaxExamModel::fromJson(o);
}

// The visible widget of that type now, without waiting.
template <typename T>
T* visibleNow() {
    // Returns the first visible match at this instant, or null; use topLevel() when the widget may
    // still be about to appear.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Polls until a visible widget of the type exists, and returns null if none turns up before the
// wait ends, so check the result before using it. It searches every widget, children included, and
// an empty name accepts any object name.
template <typename T>
T* topLevel(const QString& name = {}) {
    T* found = nullptr;
    TestSupport::waitUntil([&] {
        // The loop doesn't stop at a match, so with several candidates the last one listed is
        // returned.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (name.isEmpty() || t->objectName() == name))
                found = t;
        return found != nullptr;
    });
    return found;
}

// Sorting lets a test compare the set of keys in a request body without depending on the order
// they were written in.
inline QStringList sortedKeys(const QByteArray& body) {
    QStringList keys = keysOf(parse(body));
    keys.sort();
    return keys;
}

}  // namespace WorkspaceTabs
