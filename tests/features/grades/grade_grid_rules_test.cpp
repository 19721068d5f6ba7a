// The grade-grid rules that need the class: untaught courses recognised under any form of their
// id, catalogue ids by title, the proclamation tests, the labels and the number formats.
#include "support/local_store_test.h"

#include "features/courses/data/models/course_model.h"
#include "features/grades/domain/student_grading_grid.h"
#include "features/students/presentation/utils/student_grading_layout.h"

#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kDessinUuid = "d0d0d0d0-0000-4000-8000-000000000104";

// Without a UUID argument the field keeps its default, which stands for a class course known only
// by its number.
CourseModel course(qint64 id, const char* title, const char* uuid = nullptr) {
    CourseModel c;
    c.id = id;
    c.title = QString::fromUtf8(title);
    if (uuid) c.uuid = QString::fromLatin1(uuid);
    return c;
}

// Goes through the real response model, so the tests also cover how ids, flags and missing lists
// are read from the payload.
QList<StudentTermEvaluationModel> terms(const char* json) {
    return StudentEvaluationsResponseModel::fromJson(LocalStoreTest::object(json)).terms;
}

QStringList titles(const QList<StudentGradingCourseData>& rows) {
    QStringList out;
    for (const StudentGradingCourseData& r : rows) out << r.title;
    return out;
}

}  // namespace

// An untaught key in any form names the class course, and the payload may name it in any other form.
TEST(UntaughtCoursesContext, Build_KeyInAnyForm_CourseLeftOutUnderEveryForm) {
    const QList<CourseModel> classCourses{course(101, "Mathématiques", "c1000000-0000-4000-8000-000000000101"),
                                          course(104, "Dessin", kDessinUuid)};
    // The integer that stands in for a course known only by its UUID. A payload naming Dessin by
    // UUID is compared under this value, not under 104.
    const qint64 uuidHash = JsonParse::derivedId(QString::fromLatin1(kDessinUuid));
    struct Case {
        QStringList untaught;
        qint64 payloadId;
        const char* payloadTitle;
    } cases[] = {
        {{"104"}, uuidHash, "Dessin"},                        // numeric key, payload by UUID
        {{QString::fromLatin1(kDessinUuid)}, 104, "Dessin"},  // UUID key, payload by number
        {{" 104 "}, 999, " dessin "},                         // only the title is shared
    };
    for (const Case& c : cases) {
        // The first argument maps course ids to UUIDs resolved elsewhere. It is empty here, so the
        // links can come only from the class courses.
        const UntaughtCoursesContext context = buildUntaughtCoursesContext({}, classCourses, c.untaught);
        // In the third case the id 999 is unknown, and the course is recognised only because "
        // dessin " equals "Dessin" once trimmed and compared without case.
        EXPECT_FALSE(context.isStudied(c.payloadId, QString::fromUtf8(c.payloadTitle)))
            << c.untaught.join(',').toStdString();
        // Leaving one course out must not touch the others of the class.
        EXPECT_TRUE(context.isStudied(101, QStringLiteral("Mathématiques")));
        EXPECT_TRUE(context.untaughtCanonicalIds.contains(104));
        // The title "x" matches no course, so 104 can be reached only through the alias made from
        // the UUID.
        EXPECT_EQ(context.canonicalCourseId(uuidHash, QStringLiteral("x")), 104);
    }
}

TEST(UntaughtCoursesContext, Build_NoKeysGivesEmptyContext_ResolvedUuidCountsAsAReference) {
    const QList<CourseModel> classCourses{course(105, "Histoire")};
    // Blank and null keys are dropped first, so a list made of nothing else behaves like an empty
    // list.
    EXPECT_TRUE(buildUntaughtCoursesContext({}, classCourses, {QStringLiteral("  "), QString()}).isEmpty());
    // Without keys not even the aliases of the class courses are built.
    EXPECT_TRUE(buildUntaughtCoursesContext({}, classCourses, {}).courseIdAliases.isEmpty());

    // Histoire has no UUID of its own: the one resolved for it is how the untaught list names it.
    const QString resolved = QStringLiteral("e5000000-0000-4000-8000-000000000105");
    const UntaughtCoursesContext context = buildUntaughtCoursesContext({{105, resolved}}, classCourses, {resolved});
    EXPECT_TRUE(context.untaughtCanonicalIds.contains(105));
    // The title matches nothing, so the course is recognised by the integer derived from the
    // resolved UUID alone.
    EXPECT_FALSE(context.isStudied(JsonParse::derivedId(resolved), QStringLiteral("autre")));
    // A 32-digit UUID without dashes has no integer form.
    EXPECT_FALSE(UntaughtCoursesContext::integerFormOf(QStringLiteral("0123456789abcdef0123456789abcdef")));
}

TEST(UntaughtCoursesContext, CanonicalId_AliasThenClassCourseTitleThenOwnId) {
    const QList<CourseModel> classCourses{course(101, "Mathématiques"), course(102, "Physique")};
    // The key 999 fits no class course, but it is not blank, so the aliases are still built. An
    // empty list would leave nothing to test in the first step.
    const UntaughtCoursesContext context = buildUntaughtCoursesContext({}, classCourses, {QStringLiteral("999")});
    EXPECT_EQ(context.canonicalCourseId(102, QStringLiteral("Mathématiques"), &classCourses), 102);  // alias first
    // Id 7 has no alias, so the trimmed, case-insensitive title decides and leads to 102. When the
    // title is unknown as well, as on the next line, 7 is kept.
    EXPECT_EQ(context.canonicalCourseId(7, QStringLiteral("  physique "), &classCourses), 102);
    EXPECT_EQ(context.canonicalCourseId(7, QStringLiteral("Chimie"), &classCourses), 7);
    EXPECT_EQ(UntaughtCoursesContext::empty().canonicalCourseId(7, QStringLiteral("Physique")), 7);
}

// Without class courses the payload ids stay; with them a course listed under another id lands
// in its catalogue row, and its cells are found there.
TEST(StudentGradingLayout, CollectAndFind_ClassCoursesMatchByTitle) {
    // The same course comes as 501 in the first period and as 102 in the second, with a trailing
    // space and a lower-case initial in one of the titles.
    const auto t = terms(R"({"terms":[{"id":1,"periods":[
        {"id":1,"courses":[{"id":501,"title":"physique ","max_period":10,"evaluations":[{"id":1,"max":10,"score":{"score_obtained":6}}]}]},
        {"id":2,"courses":[{"id":102,"title":"Physique","max_period":20}]}]}]})");
    EXPECT_EQ(StudentGradingLayout::collectCourseData(t).size(), 2);
    const QList<CourseModel> classCourses{course(102, "Physique")};
    // Both entries fall into row 102, and the maxima are stored by period id: 10 for period 1 and
    // 20 for period 2.
    const auto rows = StudentGradingLayout::collectCourseData(t, &classCourses, UntaughtCoursesContext::empty());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, 102);
    EXPECT_EQ(rows[0].periodMaxes.value(1), 10);
    EXPECT_EQ(rows[0].periodMaxes.value(2), 20);
    // The row now has id 102 while this period still lists the course as 501. The lookup therefore
    // needs the same class courses and context as the collection, or it would come back empty.
    const auto cell = StudentGradingLayout::findPeriodCourseOrEmpty(t[0].periods[0], rows[0], &classCourses,
                                                                    UntaughtCoursesContext::empty());
    // The score of 6 out of 10 stays 6 because the course's maximum for the period is also 10.
    EXPECT_EQ(cell.getTotalNormalizedScore(), 6);
}

TEST(StudentGradingLayout, WithFallback_DomainFromCatalogue_UntaughtExamOnlyCourseLeavesNoRow) {
    // Each course covers one case: Histoire has no domain in the payload, Religion brings its own,
    // and Dessin appears only in the exam.
    const auto t = terms(R"({"terms":[{"id":1,
        "periods":[{"id":1,"courses":[{"id":105,"title":"Histoire","max_period":10},
                                       {"id":106,"title":"Religion","max_period":10,"study_domain":{"id":9,"title":"autre"}}]}],
        "exams":[{"id":2,"courses":[{"id":104,"title":"Dessin","max_exam":20}]}]}]})");
    const QList<CourseModel> classCourses{course(104, "Dessin"), course(105, "Histoire"), course(106, "Religion")};
    StudentEvaluationCourseMeta humaines;
    humaines.id = 3;
    humaines.title = QStringLiteral("Sciences humaines");
    humaines.order = 3;
    // Histoire takes its domain from the map under id 105, while Dessin is declared untaught by
    // its number.
    const auto data = StudentGradingLayout::buildTableDataWithFallback(
        t, {{105, humaines}}, classCourses, buildUntaughtCoursesContext({}, classCourses, {QStringLiteral("104")}));
    // Dessin must leave neither a row nor an empty group of its own, so exactly two groups remain.
    ASSERT_EQ(data.groups.size(), 2);
    EXPECT_EQ(data.groups[0].title, QStringLiteral("SCIENCES HUMAINES"));
    EXPECT_EQ(data.groups[1].title, QStringLiteral("AUTRE"));  // a domain named autre closes the list
    EXPECT_EQ(titles(StudentGradingLayout::allRows(data)), (QStringList{"Histoire", "Religion"}));
    // The table keeps the class courses it was built with, so later cell lookups can match by the
    // same rules.
    ASSERT_TRUE(data.classCourses);
    EXPECT_FALSE(data.groups[0].isEmpty());
}

TEST(StudentGradingLayout, Proclaimed_TermNeedsEveryPeriodAndExam_EmptyTermNever) {
    // The flag comes once as a boolean and once as the text "1", and both count as proclaimed.
    // Exam 4 has no flag at all.
    const auto t = terms(R"({"terms":[
        {"id":1,"periods":[{"id":1,"is_proclaimed":true}],"exams":[{"id":2,"is_proclaimed":"1"}]},
        {"id":2,"periods":[{"id":3,"is_proclaimed":true}],"exams":[{"id":4}]},
        {"id":3}]})");
    EXPECT_TRUE(StudentGradingLayout::isTermFullyProclaimed(t[0], true));
    EXPECT_FALSE(StudentGradingLayout::isTermFullyProclaimed(t[1], true));  // undetermined is not proclaimed
    EXPECT_FALSE(StudentGradingLayout::isTermFullyProclaimed(t[2], true));
    // With false as the second argument proclamation is not required, so even a term without
    // periods or exams passes.
    EXPECT_TRUE(StudentGradingLayout::isTermFullyProclaimed(t[2], false));
    // An empty list is not taken as proclaimed, although a plain check over all its items would be
    // true.
    EXPECT_FALSE(StudentGradingLayout::areAllTermsFullyProclaimed({}, true));
    EXPECT_TRUE(StudentGradingLayout::areAllTermsFullyProclaimed({t[0]}, true));
    EXPECT_FALSE(StudentGradingLayout::areAllTermsFullyProclaimed(t, true));
    EXPECT_TRUE(StudentGradingLayout::areAllTermsFullyProclaimed(t, false));
}

// Whole values without decimals, one decimal with halves upwards, the whole test on the exact value.
TEST(StudentGradingLayout, NumberFormats_OneDecimalHalfUp_DashForZeroAndNone) {
    // 12.25 and 44.25 are exact in binary, so they are real ties and show that halves go up;
    // rounding to even would give 12.2. 12.96 keeps its decimal as "13.0" because it was not whole
    // before rounding.
    const struct {
        double value;
        const char* text;
    } numbers[] = {{0, "-"},        {12, "12"},      {14.0, "14"},    {12.5, "12.5"},  {12.25, "12.3"},
                   {12.96, "13.0"}, {12.34, "12.3"}, {44.25, "44.3"}, {19.74, "19.7"}, {7.24, "7.2"}};
    for (const auto& n : numbers)
        EXPECT_EQ(StudentGradingLayout::formatGradingNumber(n.value), QString::fromLatin1(n.text)) << n.value;
    EXPECT_EQ(StudentGradingLayout::formatOptionalScore(std::nullopt), QStringLiteral("-"));
    // 2 / 3 is 66.67 percent, shown with one decimal. A missing score or a maximum of 0 gives the
    // dash, so nothing is divided by zero.
    EXPECT_EQ(StudentGradingGridBuilder::formatPercent(2, 3), QStringLiteral("66.7%"));
    EXPECT_EQ(StudentGradingGridBuilder::formatPercent(std::nullopt, 3), QStringLiteral("-"));
    EXPECT_EQ(StudentGradingGridBuilder::formatPercent(2, 0), QStringLiteral("-"));
    // Numbers are padded to two digits, and longer ones are kept whole.
    EXPECT_EQ(StudentGradingGridBuilder::courseNumber(7), QStringLiteral("07."));
    EXPECT_EQ(StudentGradingGridBuilder::courseNumber(123), QStringLiteral("123."));
    // The failing test is on the exact ratio: 9.99 of 20 fails, 10 of 20 does not.
    EXPECT_TRUE(StudentGradingLayout::isFailingScore(9.99, 20));
    EXPECT_FALSE(StudentGradingLayout::isFailingScore(10, 20));
    EXPECT_FALSE(StudentGradingLayout::isFailingScore(std::nullopt, 20));
    // A course without a maximum has no ratio to judge, so it is not marked as failing.
    EXPECT_FALSE(StudentGradingLayout::isFailingScore(0, 0));
}

TEST(StudentGradingLayout, Labels_SchoolYearTitleElseYears_ClassFromItsTitles) {
    const auto withTitle = StudentEvaluationsResponseModel::fromJson(LocalStoreTest::object(
        R"({"school_year":{"id":1,"title":"2024-2025","start_date":"2024-09-02","end_date":"2025-07-02"},
            "class_room":{"id":3,"title":"A","level":{"id":1,"title":"6e"},"option":{"id":2,"title":""}}})"));
    // The title wins even though both dates are present.
    EXPECT_EQ(StudentGradingLayout::schoolYearLabel(withTitle), QStringLiteral("2024-2025"));
    // The level comes before the class title, and the empty option is skipped without leaving a
    // second space.
    EXPECT_EQ(StudentGradingLayout::classLabel(withTitle), QStringLiteral("6e A"));
    const auto untitled = StudentEvaluationsResponseModel::fromJson(
        LocalStoreTest::object(R"({"school_year":{"id":1,"start_date":"2024-09-02","end_date":"2025-07-02"}})"));
    // Only the years of the two dates are used, joined by a spaced dash, which sets this form
    // apart from a stored title.
    EXPECT_EQ(StudentGradingLayout::schoolYearLabel(untitled), QStringLiteral("2024 - 2025"));
    EXPECT_EQ(StudentGradingLayout::classLabel(untitled), QString());
}
