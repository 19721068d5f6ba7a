// A student's grades payload and the grade-grid rules built on it.
#include "support/local_store_test.h"

#include "core/utils/json_parse.h"
#include "features/students/data/models/student_evaluations_response_model.h"
#include "features/students/data/models/student_grades_json.h"
#include "features/students/presentation/utils/student_grading_layout.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// Checks how a grades payload becomes typed records and how the grading grid is built from them.
// JSON text goes through obj and payload, or through periodTerms when only one period matters,
// into StudentEvaluationsResponseModel. The first tests look at the reader: defaults, lenient
// flags, refused kinds and the way back to JSON. The later ones pass the terms to
// StudentGradingLayout, whose collected course rows are then grouped by study domain or by
// maximum. Nothing is shared between tests, so they can run in any order.
JsonObject obj(const char* text) { return LocalStoreTest::object(text); }

// Lets the exceptions of fromJson through, which the tests of refused payloads count on.
StudentEvaluationsResponseModel payload(const char* text) { return StudentEvaluationsResponseModel::fromJson(obj(text)); }

// One term whose single period (id 1) lists the given courses.
QList<StudentTermEvaluationModel> periodTerms(const char* coursesJson) {
    // The caller supplies the whole course array; the tail closes the period, the period list, the
    // term, the term list and the root, in that order. The head is wrapped in a QByteArray because
    // two plain character pointers cannot be added.
    const QByteArray text = QByteArray(R"({"terms":[{"id":1,"periods":[{"id":1,"courses":)") + coursesJson + "}]}]}";
    return StudentEvaluationsResponseModel::fromJson(LocalStoreTest::object(text.constData())).terms;
}

// Keeps the order of the rows, so comparing the result with a list checks the sorting as well as
// the content.
QStringList titles(const QList<StudentGradingCourseData>& rows) {
    QStringList out;
    for (const StudentGradingCourseData& r : rows) out << r.title;
    return out;
}

}  // namespace

TEST(StudentEvaluationsResponseModel, FromJson_MissingKeys_Defaults) {
    // The id is sent as text and still reads as the number 12, while the keys left out fall back
    // to empty or false.
    const StudentEvaluationsResponseModel r = payload(R"({"student_id":"12"})");
    EXPECT_EQ(r.studentId, 12);
    EXPECT_TRUE(r.terms.isEmpty());
    EXPECT_FALSE(r.usesProclamations);
    EXPECT_FALSE(r.schoolYear);
    EXPECT_FALSE(r.classRoom);
}

TEST(StudentEvaluationsResponseModel, Flags_TrueOnlyForTrueOneAndTheirTexts) {
    // Each entry is parsed as a JSON document of its own, so 1 is a number, "1" in quotes is a
    // string and 1.0 is a floating-point number.
    for (const char* flag : {"true", "1", "\"true\"", "\"1\"", "1.0"})
        EXPECT_TRUE(StudentGradesJson::flag(*JsonText::parse(QByteArray(flag)))) << flag;
    // The text form is case-sensitive, and a number other than one is not true: 2 reads false just
    // as 0 does.
    for (const char* flag : {"\"TRUE\"", "\"True\"", "\"yes\"", "0", "null", "false", "2"})
        EXPECT_FALSE(StudentGradesJson::flag(*JsonText::parse(QByteArray(flag)))) << flag;
}

TEST(StudentEvaluationsResponseModel, IsProclaimed_AbsentStaysUndetermined_NullReadsFalse) {
    const StudentEvaluationsResponseModel r = payload(R"({"terms":[{"periods":[
        {"id":1},{"id":2,"is_proclaimed":"1"},{"id":3,"is_proclaimed":null}]}]})");
    const QList<StudentPeriodModel>& p = r.terms.first().periods;
    // The optional has three states. Comparing it with false passes only when it really holds
    // false, so p[2] could not pass by being empty.
    EXPECT_EQ(p[0].isProclaimed, std::nullopt);
    EXPECT_EQ(p[1].isProclaimed, true);
    EXPECT_EQ(p[2].isProclaimed, false);
    // The difference survives writing: an undetermined period leaves the key out, while one that
    // was null writes it.
    EXPECT_FALSE(p[0].toJson().contains("is_proclaimed"));
    EXPECT_TRUE(p[2].toJson().contains("is_proclaimed"));
}

TEST(StudentEvaluationsResponseModel, Courses_TextNumbersUuidIdsAndStudyDomain) {
    const char* uuid = "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b";
    const StudentEvaluationsResponseModel r = payload(R"({"terms":[{"periods":[{"id":1,"courses":[
        {"id":"3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b","max_period":"20","proclaimed":1,"proclaimed_score":"12.5",
         "study_domain":{"id":4}},
        {"id":2,"max_period":"vingt","proclaimed":"True","study_domain":{"id":null,"title":"Sciences"}},
        {"id":3,"proclaimed":"true","study_domain":null}]}]}]})");
    const QList<StudentPeriodCourseModel>& c = r.terms.first().periods.first().courses;
    // A UUID cannot be stored in a numeric id, so the expected number comes from the same
    // derivation the reader is held to.
    EXPECT_EQ(c[0].id, JsonParse::derivedId(QString::fromLatin1(uuid)));
    EXPECT_EQ(c[0].maxPeriod, 20);
    EXPECT_TRUE(c[0].proclaimed);
    EXPECT_EQ(c[0].proclaimedScore, 12.5);
    ASSERT_TRUE(c[0].studyDomain);
    // A domain with an id but no title is kept and gets the title "Autre".
    EXPECT_EQ(c[0].studyDomain->title, QStringLiteral("Autre"));
    // Text that is not a number gives 0 instead of an error, unlike "20" above, which is
    // converted.
    EXPECT_EQ(c[1].maxPeriod, 0);
    EXPECT_FALSE(c[1].proclaimed);
    // A domain whose id is null is dropped, even though it has a title.
    EXPECT_FALSE(c[1].studyDomain);
    EXPECT_EQ(c[2].maxPeriod, 0);
    EXPECT_TRUE(c[2].proclaimed);
    // The score stays empty when the key is missing, so a proclaimed course without a score
    // differs from one with a score of 0.
    EXPECT_EQ(c[2].proclaimedScore, std::nullopt);
}

TEST(StudentEvaluationsResponseModel, FromJson_WrongKinds_FailWholePayload_LenientOnesDropped) {
    // The wrong kinds sit at different depths, from the root down to a score inside an evaluation.
    // One of them is enough to refuse the whole payload; the reader does not skip the bad element
    // and keep the rest.
    const char* failing[] = {
        R"({"terms":{}})",
        R"({"terms":[1]})",
        R"({"terms":[{"periods":[{"courses":[{"evaluations":[{"score":5}]}]}]}]})",
        R"({"terms":[{"exams":[{"courses":[{"study_domain":"Sciences"}]}]}]})",
        R"({"school_year":"2024"})",
        R"({"degree_school":[]})",
        R"({"degree":3})",
    };
    for (const char* json : failing) EXPECT_THROW(payload(json), std::invalid_argument) << json;

    // Here the class room is a text and the student a number, yet both are merely left empty, and
    // the well-formed degree beside them is still read.
    const StudentEvaluationsResponseModel r = payload(R"({"class_room":"6A","student":5,"degree":{"id":2}})");
    EXPECT_FALSE(r.classRoom);
    EXPECT_FALSE(r.student);
    ASSERT_TRUE(r.degree);
}

TEST(StudentEvaluationsResponseModel, SchoolYear_RejectedByFullReader_ReducedWhenBothDates) {
    // The numeric title is what sets this year apart. With both dates present it is still
    // accepted, and 2025 becomes the text "2025".
    const StudentEvaluationsResponseModel reduced =
        payload(R"({"school_year":{"id":3,"title":2025,"start_date":"2024-09-02","end_date":"2025-07-02"}})");
    ASSERT_TRUE(reduced.schoolYear);
    EXPECT_EQ(reduced.schoolYear->id, 3);
    EXPECT_EQ(reduced.schoolYear->title, QStringLiteral("2025"));
    EXPECT_EQ(reduced.schoolYear->startDate.date(), QDate(2024, 9, 2));
    EXPECT_EQ(reduced.schoolYear->endDate.date(), QDate(2025, 7, 2));

    // The same numeric title without an end date gives no year at all, but no exception either.
    EXPECT_FALSE(payload(R"({"school_year":{"title":2025,"start_date":"2024-09-02"}})").schoolYear);
    // Both dates are present but "hier" is not a date, and this time the payload is refused
    // instead of the year being dropped.
    EXPECT_THROW(payload(R"({"school_year":{"title":2025,"start_date":"hier","end_date":"2025-07-02"}})"),
                 std::invalid_argument);
    // With a text title the end date may be missing: the year is read and keeps its id.
    EXPECT_EQ(payload(R"({"school_year":{"id":4,"title":"2024-2025","start_date":"2024-09-02"}})").schoolYear->id, 4);
}

TEST(StudentPeriodCourseModel, GetTotalNormalizedScore_ScoresScaledToTheCourseMaximum) {
    struct Case {
        const char* course;
        double expected;
    };
    // The score is the sum of obtained marks over the sum of evaluation maxima, times the course
    // maximum. First case: 7 / (10 + 20) * 20 = 4.67, so an evaluation without a score still
    // weighs in the divisor. Second: (5 + 10) / (10 + 10) * 40 = 30. No evaluation, a maxima sum
    // of 0 or a course maximum of 0 gives 0, with no division by zero.
    const Case cases[] = {
        {R"({"max_period":20,"evaluations":[{"max":10,"score":{"score_obtained":7}},{"max":20}]})", 7.0 / 1.5},
        {R"({"max_period":40,"evaluations":[{"max":10,"score":{"score_obtained":5}},{"max":10,"score":{"score_obtained":10}}]})", 30},
        {R"({"max_period":20,"evaluations":[{"max":20}]})", 0},
        {R"({"max_period":20,"evaluations":[{"max":0,"score":{"score_obtained":5}}]})", 0},
        {R"({"max_period":0,"evaluations":[{"max":10,"score":{"score_obtained":5}}]})", 0},
        {R"({"max_period":20,"evaluations":[]})", 0},
    };
    // EXPECT_DOUBLE_EQ allows a few units of rounding, since 7.0 / 1.5 and the method may reach
    // the same value by different operations.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StudentPeriodCourseModel::fromJson(obj(c.course)).getTotalNormalizedScore(), c.expected)
            << c.course;
}

// Only the abbreviation is trimmed. When it is blank the title is returned as it stands, which is
// why the second expectation keeps its leading space.
TEST(StudentPeriodModel, ShortLabel_TrimmedAbbreviationElseTitle) {
    EXPECT_EQ(StudentPeriodModel::fromJson(obj(R"({"title":"1re période","abbreviation":"  P1 "})")).shortLabel(),
              QStringLiteral("P1"));
    EXPECT_EQ(StudentPeriodModel::fromJson(obj(R"({"title":" 1re période","abbreviation":"   "})")).shortLabel(),
              QStringLiteral(" 1re période"));
}

TEST(StudentEvaluationsResponseModel, ToJson_ReadsBackTheSameRecords) {
    const StudentEvaluationsResponseModel r = payload(R"({"student_id":5,"uses_proclamations":"1","message":"ok",
        "terms":[{"id":1,"title":"T1","periods":[{"id":"3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b","title":"P1",
            "courses":[{"id":7,"title":"Maths","max_period":20,"proclaimed_max":20,"study_domain":{"id":2,"title":"Sciences","order":1},
                "evaluations":[{"id":1,"title":"Interro","max":10,"score":{"id":9,"score_obtained":7.5}}]}]}],
          "exams":[{"id":2,"is_proclaimed":true,"courses":[{"id":7,"max_exam":40}]}]}]})");
    // The period came with a UUID as its id, and that text is what must be written, not the number
    // derived from it. Writing the number would lose the identifier for whoever reads the JSON
    // next.
    const JsonObject out = r.toJson();
    EXPECT_EQ(JsonParse::asText(out.at("terms").as_array()[0].as_object().at("periods").as_array()[0].as_object(), "id"),
              QStringLiteral("3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b"));
    const StudentEvaluationsResponseModel again = StudentEvaluationsResponseModel::fromJson(out);
    // Compares whole term records, so a nested value lost on the way out or back in fails here
    // without being listed.
    EXPECT_EQ(again.terms, r.terms);
    EXPECT_EQ(again.studentId, 5);
    EXPECT_TRUE(again.usesProclamations);
    EXPECT_EQ(again.message, QStringLiteral("ok"));
}

TEST(StudentGradingLayout, PreprocessTerms_DuplicateCourseMergedAtFirstPosition) {
    const QList<StudentTermEvaluationModel> terms = StudentGradingLayout::preprocessTerms(periodTerms(R"([
        {"id":7,"title":"Maths","max_period":10,"evaluations":[{"id":1,"max":10}],"proclaimed":true,"proclaimed_score":4},
        {"id":8,"title":"Français","max_period":20},
        {"id":7,"title":"Maths bis","max_period":20,"evaluations":[{"id":2,"max":10}],"study_domain":{"id":3},
         "proclaimed_max":20}])"));
    // The two entries of course 7 become one. The first gives the place, the title and the
    // proclaimed score; the second fills in the proclaimed maximum and the domain the first
    // lacked. The maximum goes from 10 to 20, and the evaluations are joined in the order met, 1
    // then 2.
    const QList<StudentPeriodCourseModel>& c = terms.first().periods.first().courses;
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].id, 7);
    EXPECT_EQ(c[0].title, QStringLiteral("Maths"));
    EXPECT_EQ(c[0].maxPeriod, 20);
    ASSERT_EQ(c[0].evaluations.size(), 2);
    EXPECT_EQ(c[0].evaluations[1].id, 2);
    EXPECT_TRUE(c[0].proclaimed);
    EXPECT_EQ(c[0].proclaimedScore, 4);
    EXPECT_EQ(c[0].proclaimedMax, 20);
    EXPECT_TRUE(c[0].studyDomain);
    EXPECT_EQ(c[1].id, 8);
}

TEST(StudentGradingLayout, CollectCourseData_OneRowPerCourseAcrossPeriodsAndExams) {
    const StudentEvaluationsResponseModel r = payload(R"({"terms":[
        {"periods":[{"id":1,"courses":[{"id":1,"title":"Maths","max_period":10}]},
                    {"id":2,"courses":[{"id":2,"title":"Chimie","max_period":20},{"id":1,"max_period":15}]}],
         "exams":[{"id":9,"courses":[{"id":3,"title":"Dessin","max_exam":40},{"id":1,"max_exam":30}]}]}]})");
    const QList<StudentGradingCourseData> rows = StudentGradingLayout::collectCourseData(r.terms);
    // Rows follow the first meeting of a course, with the periods of the term before its exams:
    // Maths in period 1, Chimie in period 2, Dessin only in the exam. Later entries of Maths have
    // no title and do not blank the one already taken.
    EXPECT_EQ(titles(rows), (QStringList{"Maths", "Chimie", "Dessin"}));
    // Maxima are keyed by the id of the period or exam, so one row holds 10, 15 and 30 for Maths
    // side by side.
    EXPECT_EQ(rows[0].periodMaxes.value(1), 10);
    EXPECT_EQ(rows[0].periodMaxes.value(2), 15);
    EXPECT_EQ(rows[0].examMaxes.value(9), 30);
    EXPECT_EQ(StudentGradingLayout::studiedGradingCourses(rows).size(), 3);
}

TEST(StudentGradingLayout, CollectCourseData_UntaughtCoursesLeaveNoRow) {
    // The three ways a course can be recognised as untaught. Id 555 is another id of course 10, so
    // the period entry is caught through the variants and the exam entry through id 10 itself.
    // Course 4 has an unlisted id and is caught by its title: " Dessin " matches the key "dessin"
    // once blanks and case are set aside.
    UntaughtCoursesContext untaught;
    untaught.untaughtCanonicalIds = {10};
    untaught.untaughtIdVariants = {10, 555};
    untaught.untaughtTitleKeys = {QStringLiteral("dessin")};
    untaught.courseIdAliases = {{555, 10}, {10, 10}};
    const StudentEvaluationsResponseModel r = payload(R"({"terms":[
        {"periods":[{"id":1,"courses":[{"id":555,"title":"Musique"},{"id":1,"title":"Maths"},{"id":4,"title":" Dessin "}]}],
         "exams":[{"id":2,"courses":[{"id":10,"title":"Musique"}]}]}]})");
    EXPECT_EQ(titles(StudentGradingLayout::collectCourseData(r.terms, untaught)), (QStringList{"Maths"}));
    // With the empty context the same course counts as studied, so callers without such data lose
    // no course to it.
    EXPECT_TRUE(UntaughtCoursesContext::empty().isStudied(10, QStringLiteral("Musique")));
}

TEST(StudentGradingLayout, GroupByStudyDomain_OrderThenTitle_AutreLast) {
    const QList<StudentTermEvaluationModel> terms = periodTerms(R"([
        {"id":1,"title":"Sans domaine"},
        {"id":2,"title":"Zéro","study_domain":{"id":0,"title":"Zéro"}},
        {"id":3,"title":"Histoire","study_domain":{"id":5,"title":"Humanités","order":2}},
        {"id":4,"title":"Maths","study_domain":{"id":6,"title":"Sciences","order":1}},
        {"id":5,"title":"Dessin","study_domain":{"id":7,"title":"autre","order":0}},
        {"id":6,"title":"Vide","study_domain":{"id":8,"title":"  ","order":0}},
        {"id":7,"title":"Latin","study_domain":{"id":9,"title":"Arts","order":2}}])");
    // The terms are passed again beside the rows, because the split by maximum inside a domain
    // depends on them.
    const QList<StudentGradingDomainGroup> groups =
        StudentGradingLayout::groupCoursesByStudyDomain(StudentGradingLayout::collectCourseData(terms), terms);
    QStringList order;
    for (const StudentGradingDomainGroup& g : groups) order << g.title;
    // Order 1 comes before order 2, and a tie goes by title: Arts precedes Humanités although it
    // was listed later. Titles are shown in capitals. A domain named "autre" and one with a blank
    // title go to the end despite their order of 0.
    EXPECT_EQ(order, (QStringList{"SCIENCES", "ARTS", "HUMANITÉS", "AUTRE", "AUTRE", "AUTRE"}));
    // Of the closing groups, the domains of order 0 come before the bucket without a domain.
    EXPECT_EQ(groups[5].order, 100000);
    // A domain with id 0 counts as no domain, so "Zéro" joins "Sans domaine". Neither course has a
    // maximum, which puts both in the same first group.
    EXPECT_EQ(titles(groups[5].maxGroups.first().courses), (QStringList{"Sans domaine", "Zéro"}));
}

TEST(StudentGradingLayout, GroupByPrimaryMax_FirstPeriodOfFirstTermWithPeriods) {
    const StudentEvaluationsResponseModel r = payload(R"({"terms":[{"exams":[{"id":5,"courses":[{"id":9,"title":"e","max_exam":99}]}]},
        {"periods":[{"id":1,"courses":[{"id":1,"title":"b","max_period":20},{"id":2,"title":"A","max_period":10},
                                       {"id":3,"title":"a","max_period":20}]},
                    {"id":2,"courses":[{"id":4,"title":"Seconde","max_period":30}]}]}]})");
    const QList<StudentGradingCourseData> rows = StudentGradingLayout::collectCourseData(r.terms);
    // The exam of the first term is met before the periods of the second, so "e" leads. The
    // indexes used below rely on this order, hence the ASSERT.
    ASSERT_EQ(titles(rows), (QStringList{"e", "b", "A", "a", "Seconde"}));
    // The first term has no periods and is passed over; the first period of the second term sets
    // the value.
    EXPECT_EQ(StudentGradingLayout::primaryMaxForCourse(rows[1], r.terms), 20);
    EXPECT_EQ(StudentGradingLayout::primaryMaxForCourse(rows[0], r.terms), 0);  // exams never count
    EXPECT_EQ(StudentGradingLayout::primaryMaxForCourse(rows[4], r.terms), 0);  // only in the second period
    // Groups come in rising order of maximum, 0, 10 and 20, and courses inside a group by title:
    // "a" comes before "b" although the rows had them the other way round. Courses without a
    // primary maximum share the group of 0.
    const QList<StudentGradingMaxGroup> groups = StudentGradingLayout::groupCoursesByPrimaryMax(rows, r.terms);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(titles(groups[0].courses), (QStringList{"e", "Seconde"}));
    EXPECT_EQ(titles(groups[1].courses), (QStringList{"A"}));
    EXPECT_EQ(titles(groups[2].courses), (QStringList{"a", "b"}));
}

TEST(StudentGradingLayout, FindCourse_TitleBeforeLaterIdMatch_EmptyWhenMissing) {
    const QList<StudentTermEvaluationModel> terms = periodTerms(R"([
        {"id":50,"title":" maths ","max_period":10},{"id":1,"title":"Autre titre","max_period":20}])");
    StudentGradingCourseData row;
    row.id = 1;
    row.title = QStringLiteral("Maths");
    const StudentPeriodModel& period = terms.first().periods.first();
    // Course 1 has the id asked for but stands second. The earlier entry already matches by title,
    // blanks and case aside, and is the one returned.
    EXPECT_EQ(StudentGradingLayout::findPeriodCourseOrEmpty(period, row).id, 50);

    row.id = 77;
    row.title = QStringLiteral("Géographie");
    // A row with no match gets an empty course instead of an error. It carries the id and title of
    // the row, and its total is 0, so the caller can treat it like a found one.
    const StudentPeriodCourseModel empty = StudentGradingLayout::findPeriodCourseOrEmpty(period, row);
    EXPECT_EQ(empty.id, 77);
    EXPECT_EQ(empty.title, QStringLiteral("Géographie"));
    EXPECT_EQ(empty.maxPeriod, 0);
    EXPECT_TRUE(empty.evaluations.isEmpty());
    EXPECT_FALSE(empty.proclaimed);
    EXPECT_EQ(empty.getTotalNormalizedScore(), 0);
}

TEST(StudentGradingLayout, FormatGradingNumber_DashWholeOrOneDecimal) {
    // Zero is shown as a dash, so in the printed text a real score of 0 looks the same as no
    // score.
    EXPECT_EQ(StudentGradingLayout::formatGradingNumber(0), QStringLiteral("-"));
    EXPECT_EQ(StudentGradingLayout::formatGradingNumber(12), QStringLiteral("12"));
    EXPECT_EQ(StudentGradingLayout::formatGradingNumber(12.5), QStringLiteral("12.5"));
    // More decimals are cut to one: 12.34 gives 12.3.
    EXPECT_EQ(StudentGradingLayout::formatGradingNumber(12.34), QStringLiteral("12.3"));
}
