// Reading the server's deliberation answers: the grade matrix (strict about list and number
// types, tolerant about missing keys), the check result's counters, the class label, and the
// narrowing of a degree's periods and exams to the working section.
#include "support/fake_api_server.h"

#include "features/deliberation/data/models/deliberation_matrix_model.h"
#include "features/deliberation/domain/class_check_result.h"
#include "features/deliberation/domain/deliberation_scope.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// Feeds JSON, written inline or read from a fixture, to the deliberation models and compares what
// they expose with expected values. The small helpers below turn text into the objects that the
// models' fromJson, parseMatrix and fromAnswer take, so the tests pass through the same readers as
// a server answer. The first half covers the matrix and its cells, then the check result built
// around it, and the rest covers the scope rules that label, filter, sort and deduplicate classes
// and periods. No server is started and no state is shared between tests, so they can run in any
// order.
JsonObject parse(const char* text) { return boost::json::parse(text).as_object(); }

// The fixture holds the whole envelope, while the readers expect its inner "data" object. The
// journey tests serve the same fixture as the blocked class's answer, so changing it affects the
// cards and the table expected there too.
JsonObject blockedAnswer() {
    return FakeApiServer::fixtureJson(QStringLiteral("deliberation/check_blocked.json"))
        .as_object()
        .at("data")
        .as_object();
}

// Goes through fromJson instead of setting fields, so that absent keys are handled by the model's
// own rules.
ClassRoomModel classRoom(const char* json) { return ClassRoomModel::fromJson(parse(json)); }

}  // namespace

TEST(DeliberationMatrix, Fixture_ReadsCoursesStudentsAndCellsAsSent) {
    const DeliberationMatrixModel m = ClassCheckResult::parseMatrix(blockedAnswer());
    // Fatal on a wrong size, because the lines below index the list directly.
    ASSERT_EQ(m.courses.size(), 3);  // the member that is not an object is skipped
    EXPECT_EQ(m.courses[1].title, "Français");
    EXPECT_EQ(DeliberationMatrixModel::formatNumber(*m.courses[0].max), "20");
    EXPECT_EQ(DeliberationMatrixModel::formatNumber(*m.courses[1].max), "7.5");
    // A whole number past the integer range is written out, never cast.
    EXPECT_EQ(DeliberationMatrixModel::formatNumber(1e300), QString::number(1e300, 'f', 1));
    // An absent maximum stays empty instead of becoming 0; the matrix table shows "—" for it.
    EXPECT_FALSE(m.courses[2].max);
    // The two maxima read above add up to 27.5, so 47.5 is not recomputed from them: the total is
    // the one the answer gives.
    EXPECT_EQ(m.coursesMaxSumDisplay, "47.5");
    ASSERT_EQ(m.students.size(), 2);
    const DeliberationMatrixStudent& first = m.students[0];
    EXPECT_EQ(first.place, 1);
    EXPECT_EQ(first.statusLabel, "Réussi");
    // two cells of one course: the first one stands
    ASSERT_TRUE(first.cellForCourse("c-3"));
    // The dereference relies on the assertion just before it: a lookup that finds no cell converts
    // to false, as for "c-404" below.
    EXPECT_EQ(first.cellForCourse("c-3")->displayText(), "8");
    EXPECT_EQ(first.cellForCourse("c-1")->displayText(), "14");
    EXPECT_FALSE(first.cellForCourse("c-404"));
    const DeliberationMatrixStudent& second = m.students[1];
    EXPECT_EQ(second.place, 2);  // a real place is truncated
    EXPECT_EQ(second.statusLabel, "En attente");
    // A missing total stays absent, which lets the table leave the square blank instead of showing
    // a 0 that nobody obtained.
    EXPECT_EQ(second.obtainedTotalDisplay, std::nullopt);
}

TEST(DeliberationMatrix, Cells_StatusDrivesTextIssueInteractivityAndTitle) {
    // One row per status. The text falls back to "—" for the ungraded and missing-evaluation or
    // missing-maximum statuses, but to nothing for "missing_score". A cell is interactive when it
    // has a non-blank message and is either an issue or modified after the proclamation:
    // "missing_score" with three spaces is an issue that cannot be opened, and "whatever" has a
    // message but is neither.
    struct Case {
        const char* json;
        const char* text;
        bool issue;
        bool interactive;
        const char* title;
    };
    const Case cases[] = {
        {R"({"status":"ok","display":12.5})", "12.5", false, false, "Détail"},
        {R"({"display":14.0})", "14", false, false, "Détail"},
        {R"({"status":"not_graded","message":"Pas de cote"})", "—", true, true, "Aucune cotation"},
        {R"({"status":"missing_evaluation","message":"x"})", "—", true, true, "Évaluation manquante"},
        {R"({"status":"missing_max","message":"x"})", "—", true, true, "Barème manquant"},
        {R"({"status":"incomplete","display":3,"message":"x"})", "3", true, true, "Cotation incomplète"},
        {R"({"status":"missing_score","message":"Cote absente"})", "", true, true, "Détail"},
        {R"({"status":"missing_score","message":"   "})", "", true, false, "Détail"},
        {R"({"status":"ok","is_modified_after_proclamation":true,"message":"Changée"})", "", false, true, "Détail"},
        {R"({"status":"modified_after_proclamation","display":6})", "6", false, false,
         "Cote modifiée après proclamation"},
        {R"({"status":"whatever","display":2,"message":"x"})", "2", false, false, "Détail"},
    };
    // The checks are non-fatal and print the row's JSON, so one run reports the failing rows by
    // name.
    for (const Case& c : cases) {
        const DeliberationMatrixCell cell = DeliberationMatrixCell::fromJson(parse(c.json));
        EXPECT_EQ(cell.displayText(), QString::fromUtf8(c.text)) << c.json;
        EXPECT_EQ(cell.hasIssue(), c.issue) << c.json;
        EXPECT_EQ(cell.isInteractive(), c.interactive) << c.json;
        EXPECT_EQ(cell.detailTitle(), QString::fromUtf8(c.title)) << c.json;
    }
    // The status alone raises the flag, without the separate is_modified_after_proclamation key.
    EXPECT_TRUE(DeliberationMatrixCell::fromJson(parse(R"({"status":"modified_after_proclamation"})"))
                    .isModifiedAfterProclamation);
}

TEST(DeliberationMatrix, Emptiness_NeedsCoursesAndStudents) {
    // One list alone is not enough: a matrix with courses but no students has nothing to show, and
    // the reverse below is treated the same.
    EXPECT_TRUE(DeliberationMatrixModel::fromJson(parse(R"({"courses":[{"id":"c"}]})")).isEmpty());
    EXPECT_TRUE(DeliberationMatrixModel::fromJson(parse(R"({"students":[{"student_id":"s"}]})")).isEmpty());
    // A "matrix" that is an array or null counts as absent and gives an empty matrix. The
    // strictness about types starts inside the matrix object, as the next test shows.
    EXPECT_TRUE(ClassCheckResult::parseMatrix(parse(R"({"matrix":[1,2]})")).isEmpty());
    EXPECT_TRUE(ClassCheckResult::parseMatrix(parse(R"({"matrix":null})")).isEmpty());
}

TEST(DeliberationMatrix, WrongTypes_MakeTheCheckAFailureWithAFrenchReason) {
    // Each row is an answer with one unusable value, at a different depth: the course list, a
    // course's maximum, a student's cells, a top-level counter, then the two out-of-range numbers.
    const char* broken[] = {
        R"({"students_count":3,"matrix":{"courses":{"id":"c"}}})",
        R"({"students_count":3,"matrix":{"courses":[{"id":"c","max":"20"}]}})",
        R"({"students_count":3,"matrix":{"students":[{"cells":"none"}]}})",
        R"({"students_count":"3","matrix":{}})",
        // numbers beyond what the fields hold: never cast, never an infinity
        R"({"students_count":3,"matrix":{"courses_max_sum":1e999}})",
        R"({"students_count":3,"matrix":{"students":[{"place":1e30}]}})",
    };
    const ClassRoomModel room = classRoom(R"({"id":4,"title":"6e A"})");
    for (const char* json : broken) {
        const ClassCheckResult result = ClassCheckResult::fromAnswer(room, parse(json));
        // Fatal, because the next line dereferences the optional error.
        ASSERT_TRUE(result.error()) << json;
        EXPECT_FALSE(result.error()->isEmpty());
        EXPECT_FALSE(result.ready());
        // Five of the six answers carry a readable count of 3, yet 0 is expected: a failure
        // discards the whole answer, so no half-read counters can appear beside an error.
        EXPECT_EQ(result.studentsCount(), 0);
        EXPECT_TRUE(result.matrix().isEmpty());
    }
}

TEST(ClassCheckResultTest, Getters_ReadTheAnswerAsTheServerDecided) {
    const ClassRoomModel room = classRoom(R"({"id":4,"title":"6e A"})");
    const ClassCheckResult blocked = ClassCheckResult::fromAnswer(room, blockedAnswer());
    EXPECT_FALSE(blocked.error());
    EXPECT_FALSE(blocked.ready());
    EXPECT_EQ(blocked.anomaliesCount(), 2);
    EXPECT_EQ(blocked.modifiedAfterProclamationCount(), 1);
    EXPECT_TRUE(blocked.hasPostProclamationChanges());  // from the summary, the flag being false
    EXPECT_EQ(blocked.studentsCount(), 2);
    EXPECT_EQ(blocked.coursesCount(), 3);
    EXPECT_EQ(blocked.scopeLabel(), "Période P1 · 1re période");

    const ClassCheckResult listed = ClassCheckResult::fromAnswer(
        room, parse(R"({"ready":true,"students_count":4.9,"anomalies":[{},{},{}],"summary":{}})"));
    // Ready although three anomalies are listed: the flag is taken from the answer and is not
    // derived from the anomaly count.
    EXPECT_TRUE(listed.ready());
    // The summary has no count here, so the length of the anomalies list, 3, is used instead.
    EXPECT_EQ(listed.anomaliesCount(), 3);
    // 4.9 is truncated to 4, not rounded to 5.
    EXPECT_EQ(listed.studentsCount(), 4);
    EXPECT_FALSE(listed.hasPostProclamationChanges());
    EXPECT_EQ(listed.scopeLabel(), "");

    // Only the boolean true counts.
    const ClassCheckResult lenient = ClassCheckResult::fromAnswer(
        room, parse(R"({"ready":"true","already_proclaimed":1,"period_or_exam_label":"P2"})"));
    // A flag of the wrong type reads as false without spoiling the rest, since the label "P2" is
    // still read below; a counter of the wrong type makes the whole check fail.
    EXPECT_FALSE(lenient.ready());
    EXPECT_FALSE(lenient.alreadyProclaimed());
    EXPECT_EQ(lenient.scopeLabel(), "P2");

    // Builds a result without any answer, for a check that brought none back; its getters must
    // still give harmless defaults.
    const ClassCheckResult failed = ClassCheckResult::failed(room, QStringLiteral("Serveur indisponible"));
    EXPECT_FALSE(failed.ready());
    EXPECT_EQ(failed.anomaliesCount(), 0);
    EXPECT_TRUE(failed.matrix().isEmpty());
}

TEST(DeliberationScopeTest, ClassLabel_DropsLeadingLevelAndOptionNames) {
    // The label is the title, else the code, else "-". Leading level and option names are then
    // dropped, by title or abbreviation and whatever their case: "1RE sc B" loses "1RE" and "sc"
    // and leaves "B". A name is kept when dropping it would leave nothing, so "1re Sciences" ends
    // as "Sciences", and only whole words count, so "1reA" stays.
    struct Case {
        const char* json;
        const char* label;
    };
    const Case cases[] = {
        {R"({"id":1,"title":"-"})", "-"},
        {R"({"id":1,"title":"  ","code":" "})", "-"},
        {R"({"id":1,"title":"","code":"C7"})", "C7"},
        {R"({"id":1,"title":"1re Sciences A","level":{"id":1,"title":"1re"},"option":{"id":2,"title":"Sciences"}})",
         "A"},
        {R"({"id":1,"title":"1RE sc B","level":{"id":1,"title":"Première","abbreviation":"1re"},
            "option":{"id":2,"title":"Scientifique","abbreviation":"SC"}})",
         "B"},
        {R"({"id":1,"title":"Première","level":{"id":1,"title":"Première"}})", "Première"},
        {R"({"id":1,"title":"1re Sciences","level":{"id":1,"title":"1re"},"option":{"id":2,"title":"Sciences"}})",
         "Sciences"},
        {R"({"id":1,"title":"1reA","level":{"id":1,"title":"1re"}})", "1reA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeliberationScope::classLevelOptionLabel(classRoom(c.json)), QString::fromUtf8(c.label)) << c.json;
}

// Classes of two levels of one option read the same once their level is dropped ("EB"): in a list
// of both, each keeps its whole title; alone in its level it keeps the short label.
TEST(DeliberationScopeTest, ClassLabelAmong_SameShortLabelsKeepTheirWholeTitles) {
    const ClassRoomModel seventh = classRoom(R"({"id":1,"title":"7e année EB","registrations_count":20,
        "level":{"id":7,"title":"7e année"},"option":{"id":2,"title":"Éducation de base","abbreviation":"EB"}})");
    const ClassRoomModel eighth = classRoom(R"({"id":2,"title":"8e année EB","registrations_count":20,
        "level":{"id":8,"title":"8e année"},"option":{"id":2,"title":"Éducation de base","abbreviation":"EB"}})");
    const ClassRoomModel science = classRoom(R"({"id":3,"title":"1re Sciences A","registrations_count":20,
        "level":{"id":1,"title":"1re"},"option":{"id":4,"title":"Sciences"}})");
    const QList<ClassRoomModel> all{seventh, eighth, science};
    // "7e année" is dropped; "EB" also matches the option's abbreviation but is the last word
    // left, so it stays.
    EXPECT_EQ(DeliberationScope::classLevelOptionLabel(seventh), "EB");
    EXPECT_EQ(DeliberationScope::classLabelAmong(seventh, all), "7e année EB");
    EXPECT_EQ(DeliberationScope::classLabelAmong(eighth, all), "8e année EB");
    EXPECT_EQ(DeliberationScope::classLabelAmong(science, all), "A");
    EXPECT_EQ(DeliberationScope::classLabelAmong(seventh, {seventh, science}), "EB");
    QStringList order;
    for (const ClassRoomModel& r : DeliberationScope::deliberableClasses({eighth, science, seventh}))
        order << DeliberationScope::classLabelAmong(r, all);
    // The sort uses the labels as shown in the list. By short labels "A" would come before both
    // "EB"; with whole titles the digits 7 and 8 come first.
    EXPECT_EQ(order, (QStringList{"7e année EB", "8e année EB", "A"}));
}

TEST(DeliberationScopeTest, Classes_OnlyEnrolledOnesSortedByLabel) {
    // Enrolment can come from registrations_count or from the length of registrations. Room 2
    // counts 0 and room 4 has no count at all, so both are left out.
    const QList<ClassRoomModel> rooms{classRoom(R"({"id":1,"title":"b","registrations_count":3})"),
                                      classRoom(R"({"id":2,"title":"A","students_count":0})"),
                                      classRoom(R"({"id":3,"title":"C","registrations":[{}]})"),
                                      classRoom(R"({"id":4,"title":"Z"})")};
    QList<qint64> ids;
    for (const ClassRoomModel& r : DeliberationScope::deliberableClasses(rooms)) ids << r.id;
    EXPECT_EQ(ids, (QList<qint64>{3, 1}));  // "C" < "b" in character order
}

TEST(DeliberationScopeTest, Periods_OfTheSectionOnceEachUndatedFirst) {
    // The same degree is known by this uuid and by the number 12 in the section; a row may refer
    // to it either way, directly or in a nested "degree" object.
    const char* kDegree = "d0000000-0000-4000-8000-000000000001";
    DegreeSchoolModel ds;
    ds.id = 7;
    ds.degreeId = 12;
    const JsonArray rows = boost::json::parse(R"([
        {"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","title":"P2","start_date":"2026-01-10","degree_id":"d0000000-0000-4000-8000-000000000001"},
        {"id":2,"uuid":"a0000000-0000-4000-8000-000000000002","title":"P1","start_date":"2025-09-01","degree":{"id":12}},
        {"id":3,"uuid":"a0000000-0000-4000-8000-000000000003","title":"Autre","start_date":"2025-09-01","degree_id":"99"},
        {"id":4,"title":"Sans dates"},
        {"id":5,"title":" sans DATES ","term_id":null},
        {"id":6,"title":"Sans dates","term_id":"t-2"},
        {"id":7,"uuid":"a0000000-0000-4000-8000-000000000001","title":"Doublon","degree_id":12},
        {"id":8,"uuid":"a0000000-0000-4000-8000-000000000008","title":"a","start_date":"2025-09-01","degree_id":12}
    ])")
                               .as_array();
    QList<PeriodModel> periods;
    for (const Json& row : rows) periods << PeriodModel::fromJson(row);
    QStringList titles;
    for (const PeriodModel& p : DeliberationScope::scopedPeriods(periods, ds, QString::fromLatin1(kDegree)))
        titles << p.title.value_or(QString());
    // Row 3 belongs to another degree. Row 5 repeats row 4 once spaces and case are ignored, while
    // row 6 has its own term and stays. Row 7 repeats row 1's uuid, and the first stands. "a" and
    // "P1" share a date, and "a" comes first, so the tie does not follow plain character order,
    // which puts capitals before small letters.
    EXPECT_EQ(titles, (QStringList{"Sans dates", "Sans dates", "a", "P1", "P2"}));
}

TEST(DeliberationScopeTest, SamePeriod_ByUuidWhenBothHaveOneElseById) {
    const auto period = [](const char* json) { return PeriodModel::fromJson(boost::json::parse(json)); };
    EXPECT_TRUE(DeliberationScope::isSamePeriod(period(R"({"id":1,"uuid":"b0000000-0000-4000-8000-00000000000a"})"),
                                                period(R"({"id":2,"uuid":"b0000000-0000-4000-8000-00000000000a"})")));
    // Equal ids do not make up for different uuids; ids decide only when a side has no uuid, as in
    // the next case.
    EXPECT_FALSE(DeliberationScope::isSamePeriod(period(R"({"id":1,"uuid":"b0000000-0000-4000-8000-00000000000a"})"),
                                                 period(R"({"id":1,"uuid":"b0000000-0000-4000-8000-00000000000b"})")));
    EXPECT_TRUE(DeliberationScope::isSamePeriod(period(R"({"id":1,"uuid":"b0000000-0000-4000-8000-00000000000a"})"),
                                                period(R"({"id":1})")));
    // A blank abbreviation is passed over for the title, which is trimmed; with neither, the
    // generic word remains.
    EXPECT_EQ(DeliberationScope::periodLabel(period(R"({"id":1,"title":" T ","abbreviation":" "})")), "T");
    EXPECT_EQ(DeliberationScope::periodLabel(period(R"({"id":1})")), "Période");
}
