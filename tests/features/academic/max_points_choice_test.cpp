// One maximum per course, period (or exam) and year: the school's own over the catalogue's,
// whatever shape the records name their course and period by.
#include "features/academic/domain/max_points_choice.h"
#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

#define PERIOD_UUID "3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"

QList<MaxPeriodModel> periods(const char* list) {
    QList<MaxPeriodModel> out;
    // The parsed document is kept by name: a range-for over a member of a temporary reads freed memory.
    const std::optional<Json> parsed = JsonText::parse(QByteArray(list));
    for (const Json& item : parsed->as_array())
        out << MaxPeriodModel::fromJson(item.as_object());
    return out;
}

QList<qint64> idsOf(const QList<MaxPeriodModel>& records) {
    QList<qint64> ids;
    for (const MaxPeriodModel& r : records) ids << r.id;
    return ids;
}

struct Case {
    const char* name;
    const char* records;
    QList<qint64> kept;
};

TEST(MaxPointsChoiceTest, OnePerCoursePeriodAndYear_TheSchoolsOwnOverTheCatalogues) {
    const Case cases[] = {
        {"the school's own replaces the catalogue's at its place",
         R"([{"id":1,"max":20,"course_id":7,"period_id":3,"school_year_id":1},
             {"id":2,"max":20,"course_id":7,"period_id":4,"school_year_id":1},
             {"id":9,"max":25,"course_id":7,"period_id":3,"school_year_id":1,"degree_school_id":2}])",
         {9, 2}},
        {"a catalogue record after the school's own does not take its place",
         R"([{"id":9,"max":25,"course_id":7,"period_id":3,"degree_school_id":2},
             {"id":1,"max":20,"course_id":7,"period_id":3}])",
         {9}},
        {"two of the same kind: the later one",
         R"([{"id":5,"max":25,"course_id":7,"period_id":3,"degree_school_id":2},
             {"id":6,"max":30,"course_id":7,"period_id":3,"degree_school_id":2}])",
         {6}},
        {"the same course and period named by text, by number and by nested record",
         R"([{"id":1,"max":20,"course_id":"7","period_id":3},
             {"id":2,"max":25,"course_id":7,"period":{"id":3,"title":"P1"},"degree_school_id":"2"}])",
         {2}},
        {"a period named by its uuid, nested or flat",
         R"([{"id":1,"max":20,"course_id":7,"period_id":")" PERIOD_UUID R"("},
             {"id":2,"max":25,"course_id":7,"period":{"uuid":")" PERIOD_UUID R"("},"degree_school_id":2}])",
         {2}},
        {"other courses, periods and years stay apart",
         R"([{"id":1,"course_id":7,"period_id":3,"school_year_id":1},
             {"id":2,"course_id":8,"period_id":3,"school_year_id":1,"degree_school_id":2},
             {"id":3,"course_id":7,"period_id":3,"school_year_id":2,"degree_school_id":2}])",
         {1, 2, 3}},
        {"a record naming no period is kept as it is",
         R"([{"id":1,"course_id":7},{"id":2,"course_id":7,"degree_school_id":2}])",
         {1, 2}},
        {"an empty or zero degree school is the catalogue's",
         R"([{"id":1,"course_id":7,"period_id":3,"degree_school_id":""},
             {"id":2,"course_id":7,"period_id":3,"degree_school_id":0},
             {"id":3,"course_id":7,"period_id":3}])",
         {3}},
    };
    for (const Case& c : cases) EXPECT_EQ(idsOf(MaxPointsChoice::onePerTarget(periods(c.records))), c.kept) << c.name;
}

TEST(MaxPointsChoiceTest, AnEvaluationsCatalogueMaximum_StandsInForTheSchoolsOwnOfItsPeriod) {
    const QList<MaxPeriodModel> chosen = MaxPointsChoice::onePerTarget(periods(
        R"([{"id":1,"max":20,"course_id":7,"period_id":3},{"id":2,"max":20,"course_id":7,"period_id":4},
            {"id":9,"max":25,"course_id":7,"period_id":3,"degree_school_id":2}])"));
    const MaxPeriodModel catalogue = periods(R"([{"id":1,"max":20,"course_id":7,"period_id":3}])").first();
    const auto standIn = MaxPointsChoice::standIn(catalogue, chosen);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->id, 9);
    EXPECT_EQ(standIn->max, 25);
    EXPECT_FALSE(MaxPointsChoice::standIn(periods(R"([{"id":4,"course_id":7,"period_id":5}])").first(), chosen));
}

TEST(MaxPointsChoiceTest, Exams_FollowTheSameRule) {
    QList<MaxExamModel> exams;
    const std::optional<Json> parsed = JsonText::parse(QByteArrayLiteral(
        R"([{"id":1,"max":40,"course_id":7,"exam_id":3},
            {"id":2,"max":50,"course_id":7,"exam_id":3,"degree_school_id":2}])"));
    for (const Json& item : parsed->as_array())
        exams << MaxExamModel::fromJson(item.as_object());
    const QList<MaxExamModel> kept = MaxPointsChoice::onePerTarget(exams);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().max, 50);
    EXPECT_TRUE(MaxPointsChoice::isSchoolOwn(kept.first()));
}

}  // namespace
