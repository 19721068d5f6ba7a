// The device's copy of a section's teacher priority: per section, in order, keyed by the trimmed id.
#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"

#include "core/utils/preferences.h"

#include <gtest/gtest.h>

// Saved lists are read back through the store and also straight from Preferences, which pins the
// key format as well as the behaviour. The first check needs storage that holds nothing for s1
// yet.
TEST(TeacherPriorityLocalStore, SaveLoad_PerSectionInOrderReplacing) {
    EXPECT_TRUE(TeacherPriorityLocalStore::load("s1").isEmpty());

    ASSERT_TRUE(TeacherPriorityLocalStore::save(" s1 ", {"t3", "t1", "t2"}));
    ASSERT_TRUE(TeacherPriorityLocalStore::save("s2", {"t9"}));
    EXPECT_EQ(TeacherPriorityLocalStore::load("s1"), (QStringList{"t3", "t1", "t2"}));
    EXPECT_EQ(TeacherPriorityLocalStore::key(" s1 "), "teacher_schedule_priority_s1");
    EXPECT_EQ(Preferences::instance().getStringList("teacher_schedule_priority_s1"), (QStringList{"t3", "t1", "t2"}));

    // Saving replaces the list and does not merge: t3 and t2 disappear, while s2 keeps its own
    // list.
    ASSERT_TRUE(TeacherPriorityLocalStore::save("s1", {"t1"}));
    EXPECT_EQ(TeacherPriorityLocalStore::load("s1"), QStringList{"t1"});
    EXPECT_EQ(TeacherPriorityLocalStore::load("s2"), QStringList{"t9"});
    // Saving an empty list succeeds, and load then answers as it does for a section that was never
    // saved.
    ASSERT_TRUE(TeacherPriorityLocalStore::save("s1", {}));
    EXPECT_TRUE(TeacherPriorityLocalStore::load("s1").isEmpty());
}

TEST(TeacherPriorityLocalStore, IdWithSeparators_StaysOneKey) {
    // The C++ literal holds one slash and one backslash. Neither may split the key, so loading "a"
    // finds nothing.
    ASSERT_TRUE(TeacherPriorityLocalStore::save("a/b\\c", {"t1"}));
    EXPECT_EQ(TeacherPriorityLocalStore::load("a/b\\c"), QStringList{"t1"});
    EXPECT_TRUE(TeacherPriorityLocalStore::load("a").isEmpty());
    // This exact list also requires that no key of another section is left in storage.
    EXPECT_EQ(Preferences::instance().keysWithPrefix("teacher_schedule_priority_"),
              QStringList{"teacher_schedule_priority_a/b\\c"});
}

// The fields get distinctive values first, so one forgotten by the copy shows up as a default.
TEST(TeacherWeeklyHoursModel, WithSchedulePriority_KeepsEveryOtherField) {
    TeacherWeeklyHoursModel t;
    t.id = "u1";
    t.name = "Awa";
    t.email = QString("a@b.cd");
    t.totalWeeklyHours = 12.5;
    t.grossWeeklyHours = 14;
    t.coursesCount = 3;
    t.schedulePriority = 2;
    t.assignments = {TeacherWeeklyHoursAssignmentModel{.courseId = "c1"}};
    t.troncCommunGroups = {TeacherTroncCommunLoad{.id = "g1", .hours = 2}};

    const auto copy = t.withSchedulePriority(5);
    EXPECT_EQ(copy.schedulePriority, 5);
    EXPECT_EQ(copy.id, "u1");
    EXPECT_EQ(copy.name, "Awa");
    EXPECT_EQ(copy.email, t.email);
    EXPECT_DOUBLE_EQ(copy.totalWeeklyHours, 12.5);
    EXPECT_DOUBLE_EQ(copy.grossWeeklyHours, 14);
    EXPECT_EQ(copy.coursesCount, 3);
    ASSERT_EQ(copy.assignments.size(), 1);
    EXPECT_EQ(copy.assignments[0].courseId, "c1");
    ASSERT_EQ(copy.troncCommunGroups.size(), 1);
    EXPECT_EQ(t.schedulePriority, 2);  // the original is untouched
    // Passing nullopt clears the priority; it does not mean "keep the old 2".
    EXPECT_FALSE(t.withSchedulePriority(std::nullopt).schedulePriority.has_value());
}
