// A student's timetable context: the answer's level, option and section laid over the class, the
// section's title, the school year and tolerant lists.
#include "features/students/data/models/student_schedules_context_model.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

StudentSchedulesContextModel context(const char* text) {
    return StudentSchedulesContextModel::fromJson(*JsonText::parse(QByteArray(text)));
}

}  // namespace

TEST(StudentSchedulesContextModel, FullAnswer_ReadsEveryPart) {
    const StudentSchedulesContextModel c = context(R"({
        "class_room":{"id":5,"title":"A","level":{"id":1,"title":"Ancien"}},
        "level":{"id":2,"title":"6e"},"option":"ignored","degree_school":{"id":3,"title":"Secondaire"},
        "school_year":{"id":8,"title":"2025-2026"},
        "schedules":[{"id":1,"study_day_id":1},{"id":2},7],
        "study_days":[{"id":1,"title":"Lundi"}],"study_hours":[{"id":1,"title":"1re","start_time":"07:30"}]})");
    ASSERT_TRUE(c.classRoom);
    EXPECT_EQ(c.classRoom->title, QStringLiteral("A"));
    // The answer's own level and section replace the class's; an option that is not a record does not.
    ASSERT_TRUE(c.classRoom->level);
    EXPECT_EQ(c.classRoom->level->title, QStringLiteral("6e"));
    ASSERT_TRUE(c.classRoom->degreeSchool);
    EXPECT_EQ(c.classRoom->degreeSchool->id, 3);
    EXPECT_FALSE(c.classRoom->option);
    EXPECT_EQ(c.degreeSchoolTitle, QStringLiteral("Secondaire"));
    ASSERT_TRUE(c.schoolYear);
    EXPECT_EQ(c.schedules.size(), 2);
    EXPECT_EQ(c.studyDays.size(), 1);
    EXPECT_EQ(c.studyHours.size(), 1);
    EXPECT_EQ(c.studyHours.first().startTime, QStringLiteral("07:30"));
}

TEST(StudentSchedulesContextModel, MissingParts_GiveNothingAndNonObjectFails) {
    const StudentSchedulesContextModel c = context(R"({"class_room":"6e A","degree_school":{"id":3},
                                                       "schedules":{"data":[]}})");
    EXPECT_FALSE(c.classRoom);
    EXPECT_FALSE(c.degreeSchoolTitle);
    EXPECT_FALSE(c.schoolYear);
    EXPECT_TRUE(c.schedules.isEmpty());
    EXPECT_THROW(context("null"), std::invalid_argument);
}
