// The class's period and exam columns: terms in the order their periods first appear (a term of
// exams only after them), periods then exams inside a term, each by label; headings and term keys.
#include "features/class_workspace/domain/class_course_columns.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

PeriodModel period(qint64 id, const char* abbreviation, const Json& term) {
    JsonObject o{{"id", id}, {"term_id", term}};
    if (abbreviation) o["abbreviation"] = abbreviation;
    return PeriodModel::fromJson(o);
}

ExamModel exam(qint64 id, const char* abbreviation, const Json& term) {
    JsonObject o{{"id", id}, {"term_id", term}};
    if (abbreviation) o["abbreviation"] = abbreviation;
    return ExamModel::fromJson(o);
}

QStringList headings(const QList<MaxCoursesColumn>& columns) {
    QStringList out;
    for (const MaxCoursesColumn& c : columns) out << c.title;
    return out;
}

TEST(ClassCourseColumns, TermsByFirstPeriod_PeriodsThenExams_ExamOnlyTermLast) {
    // Term 2's period sorts first by label, so term 2 comes first.
    QList<PeriodModel> periods{period(1, "P3", 1), period(2, "P1", 2), period(3, "P4", 1), period(4, "P2", 2)};
    ClassCourseColumns::sortPeriods(periods);
    const QList<ExamModel> exams{exam(9, "EX3", 3), exam(7, "EX1", 2), exam(8, "EX2", 1)};
    EXPECT_EQ(headings(ClassCourseColumns::build(periods, exams)),
              (QStringList{"P1", "P2", "EX1", "P3", "P4", "EX2", "EX3"}));
}

TEST(ClassCourseColumns, HeadingsWithoutLabel_AndTermKeys) {
    const QList<MaxCoursesColumn> columns =
        ClassCourseColumns::build({period(5, nullptr, Json())}, {exam(6, nullptr, Json())});
    EXPECT_EQ(headings(columns), (QStringList{"P5", "E6"}));
    EXPECT_EQ(ClassCourseColumns::termKeyOf(period(5, nullptr, Json())), "__none__");
    EXPECT_EQ(ClassCourseColumns::termKeyOf(period(5, nullptr, 4)), "4");  // the id as sent
    EXPECT_EQ(ClassCourseColumns::termKey(nullptr, 4, std::nullopt), "id:4");
    EXPECT_EQ(ClassCourseColumns::termKeyOf(period(5, nullptr, "t-uuid")), "t-uuid");
    // The cell key names the course, the column's type and its id.
    EXPECT_EQ(MaxCoursesGrid::cellKey(12, columns.first()), "12_period_5");
}

TEST(ClassCourseColumns, LabelOrder_CaseFolded_ThenById) {
    QList<PeriodModel> periods{period(3, "b", 1), period(2, "A", 1), period(1, "a", 1)};
    ClassCourseColumns::sortPeriods(periods);
    EXPECT_EQ(periods[0].id, 1);
    EXPECT_EQ(periods[1].id, 2);
    EXPECT_EQ(periods[2].id, 3);
}

}  // namespace
