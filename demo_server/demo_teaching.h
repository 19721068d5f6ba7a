// What the teaching routes of the demo back end compute alike: a class's taught courses, the
// maximum a section uses for a course in one period or exam, and a class's evaluations and scores
// of one period or exam with each student's course total. The deliberation, the proclamation and
// the student's grades payload all read them, so the totals of one student agree everywhere.
#pragma once

#include "demo_server/demo_store.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace DemoTeaching {

enum class Kind { period, exam };

// A course holder that teaches: not made inactive (by its status or its flag).
bool holderIsActive(const JsonObject& holder);

struct KindKeys {
    QString units;              // "periods"
    QString maxima;             // "max_periods"
    QString evaluations;        // "period_evaluations"
    QString scores;             // "period_evaluation_scores"
    const char* unitKey;        // "period_id"
    const char* evaluationKey;  // "period_evaluation_id"
    const char* maxKey;         // "max_period_id"
};
const KindKeys& keys(Kind kind);

// A period's or an exam's title and abbreviation: "title" and "abbreviation" as the app writes
// them, else "name" and "code", which an exam may carry instead.
QString unitTitle(const JsonObject& unit);
QString unitAbbreviation(const JsonObject& unit);

// The class's untaught and hidden course ids, as the last PUT sent them (texts, ids or uuids).
inline const QString kCourseFlags = QStringLiteral("class_course_flags");

// A class's course flags as the last PUT sent them, each a set of course references (ids or uuids).
struct CourseFlags {
    QSet<QString> untaught;  // "course_ids": the courses the class does not take
    QSet<QString> hidden;    // "hidden_course_ids": the courses left off its report cards
    static bool names(const QSet<QString>& references, qint64 courseId, const QString& courseUuid);
    static bool names(const QSet<QString>& references, const JsonObject& course);
};
CourseFlags courseFlags(const DemoStore& store, qint64 room);

// The courses of the class's level and option that the class takes, in store order.
std::vector<JsonObject> classCourses(const DemoStore& store, const JsonObject& room);

// A maximum record is seen by a section when it is the catalogue's (no degree school) or its own.
bool seenBy(const JsonObject& maximum, qint64 degreeSchool);
// The maximum a section uses for a course in one period or exam: its own record, else the
// catalogue's; none when neither exists.
std::optional<JsonObject> courseMaximum(const DemoStore& store, Kind kind, qint64 course, qint64 unit,
                                        qint64 degreeSchool);

struct Evaluation {
    qint64 id = 0;
    JsonObject row;
    double max = 0;
};

// One course of a class in one period or exam: its maximum, its evaluations and the scores.
struct CourseSheet {
    JsonObject course;
    double max = 0;  // the section's maximum; 0 when none is set
    std::vector<Evaluation> evaluations;

    // The student's total on `max`, as the score grid shows it: the entered scores over those
    // evaluations' maxima, scaled to the course's maximum (an evaluation without the student's
    // score counts neither way); none while no score of the student is entered.
    std::optional<double> total(const QHash<QPair<qint64, qint64>, double>& scores, qint64 student) const;
    // Whether every evaluation of the course holds a score of the student.
    bool complete(const QHash<QPair<qint64, qint64>, double>& scores, qint64 student) const;
};

struct UnitSheet {
    std::vector<CourseSheet> courses;
    QHash<QPair<qint64, qint64>, double> scores;  // (evaluation, student) -> score
    QHash<qint64, qint64> courseOfEvaluation;
};

// The class's taught courses in one period or exam, with their evaluations and scores.
UnitSheet unitSheet(const DemoStore& store, Kind kind, const JsonObject& room, qint64 unit);

// A student's results for the grades payload: the terms of the class's degree, each with its
// periods and exams, each listing every course the class takes with the section's maximum, its
// evaluations and the student's score in each.
JsonArray studentTerms(const DemoStore& store, const JsonObject& student);

// The scores of a sheet as a proclamation keeps them: "<evaluation>:<student>" -> score.
JsonObject scoresSnapshot(const UnitSheet& sheet);
// What a proclamation keeps of a sheet beside its scores: each course with its maximum and its
// evaluations (id, title, maximum, date).
JsonArray sheetSnapshot(const UnitSheet& sheet);

// The current proclamation of a class for one period or exam; none while it was never proclaimed.
std::optional<JsonObject> currentProclamation(const DemoStore& store, Kind kind, qint64 room, qint64 unit);
// `live` as `proclamation` froze it: the scores it kept, and the courses' maxima and evaluations it
// kept. A proclamation that kept only its scores (as the seeded ones) is read with the current
// maxima and the evaluations it scored.
UnitSheet frozenSheet(UnitSheet live, const JsonObject& proclamation);

}  // namespace DemoTeaching
