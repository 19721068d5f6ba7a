// The calendar records (school years, terms, periods, exams, maximum points) and the completed
// level and study-domain records: key lists of toJson, round trips of recorded answers, and the
// reading rules that screens and the server rely on.
#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"
#include "features/academic/data/models/term_model.h"

#include "support/fake_api_server.h"

#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace {

// Macros instead of constants, because the JSON rows splice them between raw string literals:
// adjacent literals are joined at compile time, so the uuid and the text around it form one JSON
// string. An empty u"" placed before U1 makes the joined literal UTF-16, the form derivedId is
// given here. A QString constant would fit neither use.
#define U1 "3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"
#define U2 "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"

// The argument must be one valid JSON object: the parse result is dereferenced directly, and
// as_object throws for an array or a plain value.
JsonObject object(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

// A Boost JSON object iterates in insertion order, so the list shows the order in which toJson
// wrote the keys, not a sorted one. The key is a view with its own length, hence the explicit size
// in the conversion to QString.
QStringList keysOf(const JsonObject& o) {
    QStringList keys;
    for (const auto& e : o) keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    return keys;
}

// Reading an empty object leaves every field absent, so whatever toJson then writes is written
// even without a value. It also requires the strict readers to accept a row without any key.
template <typename Model>
QStringList emptyKeys() {
    return keysOf(Model::fromJson(JsonObject()).toJson());
}

// QStringList equality looks at position as well as content: a key that is added, dropped or moved
// in a toJson fails here. A new field therefore needs its key in the expected list at the same
// place.
TEST(AcademicCalendarRecords, ToJson_WritesEveryKeyInTheServersOrder) {
    const QList<std::pair<QStringList, QStringList>> cases{
        {emptyKeys<LevelModel>(),
         {"id", "uuid", "title", "abbreviation", "order", "degree_id", "created_at", "updated_at", "deleted_at",
          "degree", "courses", "courses_count", "option_ids", "options"}},
        {emptyKeys<SchoolYearModel>(),
         {"id", "uuid", "title", "start_date", "end_date", "created_at", "updated_at"}},
        {emptyKeys<TermModel>(),
         {"id", "uuid", "title", "start_date", "end_date", "degree_id", "created_at", "updated_at", "deleted_at",
          "periods", "periods_count", "exams", "exams_count", "degree"}},
        {emptyKeys<PeriodModel>(),
         {"id", "uuid", "title", "abbreviation", "start_date", "end_date", "evaluations_count", "degree_id",
          "term_id", "created_at", "updated_at", "deleted_at", "term", "max_periods", "max_periods_count"}},
        {emptyKeys<ExamModel>(),
         {"id", "uuid", "title", "abbreviation", "start_date", "end_date", "evaluations_count", "degree_id",
          "term_id", "created_at", "updated_at", "deleted_at", "term", "max_exams", "max_exams_count"}},
        {emptyKeys<MaxPeriodModel>(),
         {"id", "uuid", "max", "school_year_id", "course_id", "period_id", "created_at", "updated_at", "deleted_at",
          "school_year", "course", "period", "period_evaluations", "period_evaluations_count"}},
        {emptyKeys<MaxExamModel>(),
         {"id", "uuid", "max", "school_year_id", "course_id", "exam_id", "created_at", "updated_at", "deleted_at",
          "school_year", "course", "exam", "exam_evaluations", "exam_evaluations_count"}},
        {emptyKeys<StudyDomainModel>(),
         {"id", "uuid", "title", "abbreviation", "order", "degree_id", "level_id", "option_id", "created_at",
          "updated_at", "deleted_at", "degree", "level", "option", "courses_count", "assignments"}},
        {emptyKeys<StudySubDomainModel>(),
         {"id", "uuid", "study_domain_id", "title", "abbreviation", "order", "study_domain"}},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);

    // An empty domain has no assignment to look at. This one gives only level_id, and the writer
    // still has to produce all four keys of the item.
    const JsonObject assignment =
        StudyDomainModel::fromJson(object(R"({"assignments":[{"level_id":1}]})")).toJson().at("assignments").as_array()[0].as_object();
    EXPECT_EQ(keysOf(assignment), (QStringList{"level_id", "option_id", "level", "option"}));
}

// What a record writes reads back to the same record, nested records included.
template <typename Model>
void expectRoundTrip(const Json& row) {
    const Model first = Model::fromJson(row.as_object());
    const JsonObject written = first.toJson();
    const Model second = Model::fromJson(written);
    EXPECT_TRUE(second == first) << JsonText::serialize(Json(written));
    // Comparing the texts adds what model equality need not see: key order and JSON type. The
    // number 0 and the text "0" can stand for the same id but serialize differently.
    EXPECT_EQ(JsonText::serialize(Json(second.toJson())), JsonText::serialize(Json(written)));
}

// Levels and terms go straight from the recorded row. The other records lose or reshape something
// on their first write, so they are read and written once beforehand and only the result has to
// stay stable.
TEST(AcademicCalendarRecords, RecordedAnswers_RoundTripThroughToJson) {
    expectRoundTrip<LevelModel>(FakeApiServer::fixtureJson("academic/levels.json").at("data").as_array()[0]);
    expectRoundTrip<TermModel>(FakeApiServer::fixtureJson("academic/terms.json").at("data").as_array()[0]);
    const Json period = FakeApiServer::fixtureJson("academic/periods.json").at("data").as_array()[0];
    // The nested degree is read but never written: compare from the first written form on.
    expectRoundTrip<PeriodModel>(Json(PeriodModel::fromJson(period.as_object()).toJson()));
    // A relation the answer left out is written as the number 0 and read back as the text "0":
    // the same id, so these compare from the first written form on.
    const Json domain = FakeApiServer::fixtureJson("academic/study_domains.json").at("data").as_array()[0];
    // With a relation missing from the raw row the first model holds no reference, toJson writes 0
    // and the next read gives "0", so the two models would differ. Starting from the written 0,
    // both reads end at "0".
    expectRoundTrip<StudyDomainModel>(Json(StudyDomainModel::fromJson(domain).toJson()));
    const Json subDomain = FakeApiServer::fixtureJson("academic/study_sub_domains.json").at("data").as_array()[0];
    expectRoundTrip<StudySubDomainModel>(Json(StudySubDomainModel::fromJson(subDomain).toJson()));
    // A school year writes its days only: from the first written form on it stays the same.
    const SchoolYearModel year =
        SchoolYearModel::fromJson(FakeApiServer::fixtureJson("academic/current_school_year.json").at("data").as_object());
    const JsonObject once = year.toJson();
    EXPECT_EQ(JsonText::serialize(Json(SchoolYearModel::fromJson(once).toJson())), JsonText::serialize(Json(once)));
    // Stability alone would also hold if the date were lost on both passes, so the day itself is
    // checked.
    EXPECT_EQ(once.at("start_date"), Json("2025-09-01"));
}

TEST(AcademicCalendarRecords, RecordedTerm_NestedPeriodsExamsAndMaximumPointsLand) {
    const TermModel t =
        TermModel::fromJson(FakeApiServer::fixtureJson("academic/terms.json").at("data").as_array()[0].as_object());
    EXPECT_EQ(t.id, 31);
    EXPECT_EQ(t.title, "Trimestre 1");
    EXPECT_EQ(t.startDate, "2025-09-01");
    EXPECT_EQ(t.degreeId, std::nullopt);  // a UUID reference is no integer
    EXPECT_EQ(t.degreeRef, "0c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e41");
    EXPECT_EQ(t.periodsCount, 1);
    ASSERT_TRUE(t.periods);
    ASSERT_EQ(t.periods->size(), 1);
    EXPECT_EQ(t.periods->at(0).abbreviation, "P1");
    EXPECT_EQ(t.periods->at(0).termId, 31);
    ASSERT_TRUE(t.exams);
    const ExamModel& exam = t.exams->at(0);
    EXPECT_EQ(exam.title, "Examen du premier trimestre");  // from "name"
    EXPECT_EQ(exam.abbreviation, "EX1");                   // from "code"
    EXPECT_EQ(exam.termId, std::nullopt);
    EXPECT_EQ(exam.termRef, "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81");
    ASSERT_TRUE(exam.maxExams);
    EXPECT_EQ(exam.maxExams->at(0).max, 40);
    EXPECT_EQ(exam.maxExams->at(0).schoolYearId, 0);  // a UUID reference gives 0 here
    EXPECT_TRUE(exam.maxExams->at(0).referencesExam(exam));
    ASSERT_TRUE(t.degree);
    EXPECT_EQ(t.degree->code, "SEC");
}

TEST(AcademicCalendarRecords, RecordedPeriod_TermMaximumPointsAndDroppedDegree) {
    const JsonObject row = FakeApiServer::fixtureJson("academic/periods.json").at("data").as_array()[0].as_object();
    const PeriodModel p = PeriodModel::fromJson(row);
    ASSERT_TRUE(p.term);
    EXPECT_EQ(p.term->title, "Trimestre 1");
    EXPECT_EQ(p.termRef, "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81");
    ASSERT_TRUE(p.degree);
    EXPECT_FALSE(p.toJson().contains("degree"));
    ASSERT_TRUE(p.maxPeriods);
    const MaxPeriodModel& m = p.maxPeriods->at(0);
    EXPECT_EQ(m.max, 20);  // "20" as text
    // A course UUID becomes a derived integer, whereas a school year's UUID gives 0 in the term
    // test. The expected number is computed with the same function, since equal text must give an
    // equal id.
    EXPECT_EQ(m.courseId, JsonParse::derivedId(u"a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c31"));
    EXPECT_EQ(m.periodId, 42);
    ASSERT_TRUE(m.schoolYear);
    EXPECT_EQ(m.schoolYear->title, "2025-2026");
    ASSERT_TRUE(m.course);
    EXPECT_EQ(m.course->at("title"), Json("Mathématiques"));
    ASSERT_TRUE(m.periodEvaluations);
    EXPECT_EQ(m.periodEvaluations->size(), 1);
    EXPECT_EQ(m.periodEvaluationsCount, 1);
    EXPECT_TRUE(m.referencesPeriod(p));
}

// Each text breaks one field and leaves the others out. Absent keys are accepted, as the empty
// records above show, so the exception comes from the named field. The readers throw
// std::invalid_argument both for a wrong type and for a date text in another format, such as
// 01/09/2024, and one bad item is enough to reject a whole list.
TEST(AcademicCalendarRecords, StrictRecords_FailOnWrongTypes) {
    const QList<std::pair<const char*, std::function<void()>>> cases{
        {"level title", [] { LevelModel::fromJson(object(R"({"title":5})")); }},
        {"level course item", [] { LevelModel::fromJson(object(R"({"courses":[{"id":1},"x"]})")); }},
        {"school year date text", [] { SchoolYearModel::fromJson(object(R"({"start_date":"01/09/2024"})")); }},
        {"school year date type", [] { SchoolYearModel::fromJson(object(R"({"end_date":20240901})")); }},
        {"term count as text", [] { TermModel::fromJson(object(R"({"periods_count":"3"})")); }},
        {"term periods object", [] { TermModel::fromJson(object(R"({"periods":{}})")); }},
        {"term period item", [] { TermModel::fromJson(object(R"({"periods":[1]})")); }},
        {"term degree", [] { TermModel::fromJson(object(R"({"degree":"x"})")); }},
        {"period term", [] { PeriodModel::fromJson(object(R"({"term":[]})")); }},
        {"period evaluations count", [] { PeriodModel::fromJson(object(R"({"evaluations_count":"2"})")); }},
        {"max period course", [] { MaxPeriodModel::fromJson(object(R"({"course":"x"})")); }},
        {"max period evaluations", [] { MaxPeriodModel::fromJson(object(R"({"period_evaluations":[1]})")); }},
        {"max period count", [] { MaxPeriodModel::fromJson(object(R"({"period_evaluations_count":"1"})")); }},
        {"exam term", [] { ExamModel::fromJson(object(R"({"term":3})")); }},
        {"exam max exams", [] { ExamModel::fromJson(object(R"({"max_exams":{}})")); }},
    };
    for (const auto& [name, read] : cases) EXPECT_THROW(read(), std::invalid_argument) << name;
}

TEST(AcademicCalendarRecords, TolerantStudyDomains_SkipWhatIsNoObject) {
    // Here a wrong type is dropped instead of thrown. Of the three assignments only the object
    // survives, 3 and null are skipped, which gives a size of 1; the text degree and the number
    // level leave their fields empty.
    const StudyDomainModel d = StudyDomainModel::fromJson(
        object(R"({"level_id":"12","option_id":")" U1 R"(","degree":"x","level":5,"assignments":[{"level_id":"abc"},3,null]})"));
    EXPECT_EQ(d.levelId, 12);
    EXPECT_EQ(d.optionId, JsonParse::derivedId(u"" U1));
    EXPECT_FALSE(d.degree);
    EXPECT_FALSE(d.level);
    ASSERT_EQ(d.assignments.size(), 1);
    EXPECT_EQ(d.assignments[0].levelId, 0);
    // Writing uses the reference as it was received, not the integer made from it: "abc" reads as
    // level 0 yet goes back as "abc", and the UUID goes back unchanged in place of its derived id.
    // Only a reference that was absent becomes the number 0.
    const JsonObject written = d.toJson();
    EXPECT_EQ(written.at("level_id"), Json("12"));
    EXPECT_EQ(written.at("option_id"), Json(U1));
    EXPECT_EQ(written.at("assignments").as_array()[0].at("level_id"), Json("abc"));
    EXPECT_EQ(written.at("assignments").as_array()[0].at("option_id"), Json(0));

    const StudySubDomainModel s = StudySubDomainModel::fromJson(object(R"({"title":null,"name":"N","study_domain":"x"})"));
    EXPECT_EQ(s.title, "N");
    EXPECT_FALSE(s.studyDomain);
    EXPECT_EQ(StudySubDomainModel::fromJson(object(R"({"title":"T","name":"N"})")).title, "T");
}

TEST(AcademicCalendarRecords, Level_DegreeIdOptionIdsAndOrder) {
    const LevelModel byUuid = LevelModel::fromJson(object(R"({"degree_id":")" U2 R"("})"));
    // A level gives 0 for a UUID degree, where a study domain derives an integer from its option's
    // UUID. The text itself is kept and written back.
    EXPECT_EQ(byUuid.degreeId, 0);
    EXPECT_EQ(byUuid.toJson().at("degree_id"), Json(U2));
    EXPECT_EQ(LevelModel::fromJson(object(R"({"degree_id":7})")).toJson().at("degree_id"), Json("7"));
    EXPECT_EQ(LevelModel::fromJson(object(R"({"degree_id":"7"})")).degreeId, 7);
    EXPECT_EQ(LevelModel::fromJson(object("{}")).toJson().at("degree_id"), Json(0));
    EXPECT_EQ(LevelModel::fromJson(object(R"({"option_ids":[5,""," a"]})")).optionIds, (QStringList{"5", " a"}));

    QList<LevelModel> levels{LevelModel::fromJson(object(R"({"order":2,"title":"B"})")),
                             LevelModel::fromJson(object(R"({"title":"C"})")),
                             LevelModel::fromJson(object(R"({"order":1,"title":"b"})")),
                             LevelModel::fromJson(object(R"({"order":1,"title":"B"})"))};
    // std::sort does not keep the order of equal elements, so compareByOrder has to settle ties
    // itself. The level without an order comes first, then the two with order 1, "B" before "b"
    // although they were listed the other way round, then order 2.
    std::sort(levels.begin(), levels.end(),
              [](const LevelModel& a, const LevelModel& b) { return LevelModel::compareByOrder(a, b) < 0; });
    QStringList titles;
    for (const LevelModel& l : levels) titles << l.title;
    EXPECT_EQ(titles, (QStringList{"C", "B", "b", "B"}));
    EXPECT_EQ(levels[3].order, 2);
}

TEST(AcademicCalendarRecords, SchoolYear_MissingDateShowsNowButIsWrittenAsNull) {
    const SchoolYearModel y = SchoolYearModel::fromJson(object(R"({"id":3,"end_date":"2026-07-02T23:00:00Z"})"));
    // The flag separates today's date, which is only a display value, from a date the server sent.
    // toJson writes null for such a date, so saving the year does not store today as its start.
    EXPECT_TRUE(y.startDateAbsent);
    EXPECT_EQ(y.startDate.date(), QDate::currentDate());
    // The end is 23:00 UTC on 2 July, already 3 July at 01:00 in a zone two hours ahead. The
    // written day must stay the 2nd wherever the test runs.
    const JsonObject written = y.toJson();
    EXPECT_TRUE(written.at("start_date").is_null());
    EXPECT_EQ(written.at("end_date"), Json("2026-07-02"));  // the written day, no conversion
    EXPECT_TRUE(SchoolYearModel::fromJson(written).startDateAbsent);

    // The route id of a school year is a real UUID or empty: the numeric 4 is no fallback and
    // "abc" is not accepted as a UUID.
    EXPECT_EQ(SchoolYearModel::fromJson(object(R"({"uuid":")" U1 R"("})")).apiRouteId(), U1);
    EXPECT_EQ(SchoolYearModel::fromJson(object(R"({"id":4,"school_year_uuid":"abc"})")).apiRouteId(), "");
}

TEST(AcademicCalendarRecords, Term_IdentityNeverTakenFromItsDegree) {
    // The only UUID in this row belongs to the degree. Taking it as the term's own would make
    // requests address the wrong record, so uuid stays empty and the route falls back to the
    // number 9.
    const TermModel t = TermModel::fromJson(object(R"({"id":9,"degree_id":")" U2 R"(","name":"Trimestre 2"})"));
    EXPECT_EQ(t.uuid, std::nullopt);
    EXPECT_EQ(t.routeId(), "9");
    EXPECT_EQ(t.title, "Trimestre 2");
    EXPECT_EQ(TermModel::fromJson(object(R"({"term_uuid":")" U1 R"("})")).uuid, U1);
    EXPECT_EQ(TermModel::fromJson(object(R"({"periods_count":3})")).periodsCount, 3);
}

TEST(AcademicCalendarRecords, Period_TitleAbbreviationAndReferences) {
    const PeriodModel noTitle = PeriodModel::fromJson(object(R"({"id":12,"code":"P1"})"));
    EXPECT_EQ(noTitle.title, std::nullopt);
    EXPECT_EQ(noTitle.abbreviation, "P1");
    EXPECT_EQ(PeriodModel::fromJson(object(R"({"abbreviation":"A","code":"B"})")).abbreviation, "A");
}

TEST(AcademicCalendarRecords, MaxPoints_ReadingRulesAndPeriodMatching) {
    // The number 12.5 is cut to 12, but the text "12.5" is not a whole number and gives 0, while
    // "20" reads as 20.
    EXPECT_EQ(MaxPeriodModel::fromJson(object(R"({"max":"20"})")).max, 20);
    EXPECT_EQ(MaxPeriodModel::fromJson(object(R"({"max":12.5})")).max, 12);
    EXPECT_EQ(MaxPeriodModel::fromJson(object(R"({"max":"12.5"})")).max, 0);
    EXPECT_EQ(MaxPeriodModel::fromJson(object(R"({"uuid":")" U1 R"("})")).id, JsonParse::derivedId(u"" U1));
    EXPECT_EQ(MaxPeriodModel::fromJson(object(R"({"max_period_uuid":"mp-1"})")).uuid, "mp-1");
    EXPECT_EQ(MaxPeriodModel::fromJson(object(R"({"course_id":7})")).toJson().at("course_id"), Json("7"));

    const PeriodModel period = PeriodModel::fromJson(object(R"({"id":5,"uuid":")" U1 R"(","abbreviation":"P2"})"));
    // The integer cannot match, 0 against 5, so referencesPeriod has to succeed on the UUID text.
    const MaxPeriodModel byUuid = MaxPeriodModel::fromJson(object(R"({"period_id":")" U1 R"("})"));
    EXPECT_EQ(byUuid.periodId, 0);
    EXPECT_TRUE(byUuid.referencesPeriod(period));
    // No nested period: a stub from the flat keys, matched by its abbreviation (case, blanks).
    const MaxPeriodModel stub = MaxPeriodModel::fromJson(object(R"({"period_title":"Deux","period_abbreviation":" p2 "})"));
    ASSERT_TRUE(stub.period);
    EXPECT_EQ(stub.period->title, "Deux");
    EXPECT_EQ(stub.period->uuid, std::nullopt);
    EXPECT_TRUE(stub.referencesPeriod(period));
    // Blank or empty flat keys count as absent; otherwise this row would get a stub period with
    // nothing in it.
    EXPECT_FALSE(MaxPeriodModel::fromJson(object(R"({"period_id":" ","period_title":""})")).period);
    const MaxPeriodModel other = MaxPeriodModel::fromJson(object(R"({"period":{"id":8,"title":"X"}})"));
    EXPECT_FALSE(other.referencesPeriod(period));  // no id matches and no abbreviation

    // The nested degree's id 1 does not fill degreeId, and the outer UUID is what gets written.
    // Unlike a school year, an exam without a UUID is routed by its number.
    const ExamModel exam = ExamModel::fromJson(object(R"({"id":3,"degree_id":")" U2 R"(","degree":{"id":1}})"));
    EXPECT_EQ(exam.degreeId, std::nullopt);
    EXPECT_EQ(exam.toJson().at("degree_id"), Json(U2));
    EXPECT_FALSE(exam.toJson().contains("degree"));
    EXPECT_EQ(exam.apiRouteId(), "3");
}

}  // namespace
