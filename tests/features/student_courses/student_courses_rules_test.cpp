// The rules behind the student's courses table that the journey does not reach: column order
// inside and across terms, header labels, sub-domain bands named by an abbreviation, the school
// year filter of maxima and the teacher's name.
#include "features/student_courses/presentation/utils/student_courses_rules.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

namespace R = StudentCoursesRules;

// The abbreviation is built from the id, so period 6 is headed "P6" and an expected column order
// can be read as a list of ids. Leaving the start as nullopt is how a test asks for an undated
// period.
PeriodModel period(qint64 id, std::optional<qint64> term, std::optional<QString> start,
                   std::optional<QString> end = std::nullopt) {
    PeriodModel p;
    p.id = id;
    p.termId = term;
    p.abbreviation = QStringLiteral("P") + QString::number(id);
    p.startDate = start;
    p.endDate = end;
    return p;
}

// The "E" prefix keeps exams apart from periods when both kinds land in one list of titles.
ExamModel exam(qint64 id, std::optional<qint64> term, std::optional<QString> start) {
    ExamModel e;
    e.id = id;
    e.termId = term;
    e.abbreviation = QStringLiteral("E") + QString::number(id);
    e.startDate = start;
    return e;
}

TermModel term(qint64 id) {
    TermModel t;
    t.id = id;
    return t;
}

QStringList titles(const QList<StudentCourseMaxColumn>& columns) {
    QStringList out;
    for (const auto& c : columns) out << c.title;
    return out;
}

// Goes through fromJson, so nested objects are read the way an answer's are; malformed JSON throws
// and fails the test.
CourseModel course(const char* json) { return CourseModel::fromJson(boost::json::parse(json)); }

TEST(StudentCoursesRules, MaxColumns_DatedFirstInTermOrderInterleavedThenUnknownTerms) {
    StudentCoursesData data;
    // Term 2 stands before term 1, so sorting by term id would give a different order from the
    // expected one.
    data.terms = {term(2), term(1)};
    // Term 1 gives P2 (September), E8 (December), P1 (January), then the undated P3 and P4 by id,
    // though 4 is listed before 3. In term 2 the unreadable start of P5 counts as no start, so it
    // follows P6.
    data.periods = {period(1, 1, QStringLiteral("2024-01-15")), period(2, 1, QStringLiteral("2023-09-01")),
                    period(4, 1, std::nullopt), period(3, 1, std::nullopt),
                    period(5, 2, QStringLiteral("not a date"), QStringLiteral("2024-05-01")),
                    period(6, 2, QStringLiteral("2024-04-01T08:00:00.000000Z")),
                    period(7, 99, QStringLiteral("2020-01-01"))};
    // Term 42, like the 99 of P7, is not in data.terms. P7 starts in 2020, before the others, and
    // still comes after them: a known term outranks any date.
    data.exams = {exam(8, 1, QStringLiteral("2023-12-01")), exam(9, 42, std::nullopt)};

    // term 2 first (the terms' order), inside a term by start date, then end date, then id;
    // the exam between its term's periods; terms known only from a period, then from an exam
    EXPECT_EQ(titles(R::buildMaxColumns(data)),
              (QStringList{"P6", "P5", "P2", "E8", "P1", "P3", "P4", "P7", "E9"}));
}

TEST(StudentCoursesRules, MaxColumns_LabelsAndTooltips) {
    struct Case {
        std::optional<QString> title;
        std::optional<QString> abbreviation;
        QString label;
        QString fullTitle;
    };
    // The label is the trimmed abbreviation, else the trimmed title, else "P" and the id. The
    // tooltip keeps the title untrimmed, and "Période" replaces only an absent title: an empty one
    // stays empty.
    const QList<Case> cases = {
        {QStringLiteral("Première période"), QStringLiteral(" P1 "), QStringLiteral("P1"), QStringLiteral("Première période")},
        {std::nullopt, std::nullopt, QStringLiteral("P7"), QStringLiteral("Période")},  // fetched by term
        {QString(), std::nullopt, QStringLiteral("P7"), QString()},                     // from the payload
        {QStringLiteral(" Math "), std::nullopt, QStringLiteral("Math"), QStringLiteral(" Math ")},
    };
    for (const Case& c : cases) {
        StudentCoursesData data;
        // The helper's own "P7" abbreviation is overwritten below, so in the cases without one the
        // expected "P7" can only come from the id.
        PeriodModel p = period(7, 1, std::nullopt);
        p.title = c.title;
        p.abbreviation = c.abbreviation;
        data.periods = {p};
        const QList<StudentCourseMaxColumn> columns = R::buildMaxColumns(data);
        ASSERT_EQ(columns.size(), 1);
        EXPECT_EQ(columns[0].title, c.label);
        EXPECT_EQ(columns[0].fullTitle, c.fullTitle);
    }
}

TEST(StudentCoursesRules, SubDomains_AbbreviationNamesABandWithoutIdTheCourseGoesToAutre) {
    // Left empty, so the bands can only be named from the sub-domain nested in each course.
    StudentCoursesData data;
    const CourseModel algebra = course(R"({"id": 1, "title": "Algèbre",
        "study_sub_domain": {"id": 31, "uuid": "e0000031-0000-4000-8000-000000000031", "title": "Mathématiques", "order": 2}})");
    // A blank title gives way to the abbreviation, shown in capitals. Order 1 puts this band
    // before Mathématiques (order 2), although algebra is passed first.
    const CourseModel chemistry = course(R"({"id": 2, "title": "Chimie", "study_sub_domain_id": 77,
        "study_sub_domain": {"id": 77, "title": "  ", "abbreviation": "pc", "order": 1}})");
    // With no id in the nested object or beside it, the abbreviation alone does not make a band.
    const CourseModel chemistryWithoutId = course(R"({"id": 2, "title": "Chimie",
        "study_sub_domain": {"title": "  ", "abbreviation": "pc"}})");

    const auto named = R::groupCoursesByStudySubDomain(data, {algebra, chemistry}, {});
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named[0].title, QStringLiteral("PC"));
    EXPECT_EQ(named[1].title, QStringLiteral("MATHÉMATIQUES"));

    // Chemistry is passed first here, yet its "AUTRE" band must come last.
    const auto rest = R::groupCoursesByStudySubDomain(data, {chemistryWithoutId, algebra}, {});
    ASSERT_EQ(rest.size(), 2);
    EXPECT_EQ(rest[0].title, QStringLiteral("MATHÉMATIQUES"));
    EXPECT_EQ(rest[1].title, QStringLiteral("AUTRE"));
    EXPECT_EQ(rest[1].courses.first().title, QStringLiteral("Chimie"));

    // no course with a sub-domain: one band without banner, in the given order
    const auto none = R::groupCoursesByStudySubDomain(data, {chemistryWithoutId}, {});
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0].title.isEmpty());
}

TEST(StudentCoursesRules, MatchesSchoolYear) {
    const QString target = QStringLiteral("3a3a3a3a-0000-4000-8000-000000000003");
    SchoolYearModel nested;
    nested.id = 3;
    nested.uuid = target;
    // This year has an id but no uuid, so it cannot match the target.
    SchoolYearModel other;
    other.id = 9;
    struct Case {
        std::optional<QString> raw;
        std::optional<SchoolYearModel> nested;
        std::optional<QString> target;
        bool expected;
    };
    // The raw reference is trimmed before it is compared, and the nested year is tried when there
    // is no raw one. A missing year or a missing target lets the maximum through; only a year
    // known to differ is refused.
    const QList<Case> cases = {
        {target, std::nullopt, target, true},
        {QStringLiteral(" ") + target + QStringLiteral(" "), std::nullopt, target, true},
        {QStringLiteral("99999999-0000-4000-8000-000000000099"), std::nullopt, target, false},
        {std::nullopt, std::nullopt, target, true},  // no year information at all
        {std::nullopt, nested, target, true},
        {std::nullopt, other, target, false},
        {QStringLiteral("anything"), std::nullopt, std::nullopt, true},  // no target year
    };
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(R::matchesSchoolYear(cases[i].raw, cases[i].nested, cases[i].target), cases[i].expected) << i;
}

TEST(StudentCoursesRules, ProfName_FirstNonEmptyOfNamePersonEmail) {
    // Blank text counts as empty at each step, and a "person" that is not an object is skipped,
    // which leaves the email. When nothing is left the name is a dash.
    const QList<std::pair<const char*, QString>> cases = {
        {R"({"name": " Mme Kabila "})", QStringLiteral("Mme Kabila")},
        {R"({"name": "", "person": {"full_name": "Jean Ilunga", "last_name": "X"}})", QStringLiteral("Jean Ilunga")},
        {R"({"name": "", "person": {"last_name": "Kabila"}})", QStringLiteral("Kabila")},
        {R"({"person": {"first_name": "Amani", "last_name": "Mutombo"}})", QStringLiteral("Amani Mutombo")},
        {R"({"person": "?", "email": "prof@ecole.example"})", QStringLiteral("prof@ecole.example")},
        {R"({"name": "  "})", QStringLiteral("—")},
    };
    const CourseModel c = course(R"({"id": 5, "uuid": "a1050505-0000-4000-8000-000000000105", "title": "Dessin"})");
    for (const auto& [teacher, expected] : cases) {
        StudentCoursesData data;
        CourseHolderModel holder;
        // The holder must be found through the course's uuid, since it carries neither the numeric
        // id 5 nor a nested course.
        holder.courseRef = QStringLiteral("a1050505-0000-4000-8000-000000000105");  // no nested course
        holder.teacher = boost::json::parse(teacher).as_object();
        data.courseHolders = {holder};
        EXPECT_EQ(R::profNameFor(data, c), expected) << teacher;
    }
    // With no holder at all the result is the same dash as for a teacher without a name.
    EXPECT_EQ(R::profNameFor({}, c), QStringLiteral("—"));
}

}  // namespace
