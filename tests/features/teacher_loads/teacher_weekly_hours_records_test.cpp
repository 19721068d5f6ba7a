// The weekly-loads records: tolerant readers, the totals filled from the assignments, the
// fallbacks on the nested course and class, and the display order of teachers.
#include "features/teacher_loads/data/models/teachers_weekly_hours_response.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

namespace {

JsonObject obj(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    EXPECT_TRUE(parsed && parsed->is_object()) << text;
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject{};
}

TeacherWeeklyHoursModel teacher(const char* json) { return TeacherWeeklyHoursModel::fromJson(obj(json)); }
TeacherWeeklyHoursAssignmentModel assignment(const char* json) {
    return TeacherWeeklyHoursAssignmentModel::fromJson(obj(json));
}

}  // namespace

TEST(TeacherWeeklyHoursModel, Totals_FilledFromAssignmentsWhenMissing) {
    // Given: no total, counted hours 2 and 3.5, one assignment without counted hours.
    const TeacherWeeklyHoursModel t = teacher(R"({"user_id":"u1","name":"Awa","total_weekly_hours":"0",
        "assignments":[{"study_hours":4,"counted_hours":2},{"study_hours":"3.5"},{"study_hours":0},5]})");

    // Then: the total sums counted hours, the gross sums study hours, every object counts as a course.
    EXPECT_EQ(t.id, "u1");
    EXPECT_DOUBLE_EQ(t.totalWeeklyHours, 5.5);
    EXPECT_DOUBLE_EQ(t.grossWeeklyHours, 7.5);
    EXPECT_EQ(t.coursesCount, 3);
    EXPECT_DOUBLE_EQ(t.assignments[1].countedHours, 3.5);  // copied from study_hours

    // A present total, gross and count stay as sent, also a gross of 0.
    const TeacherWeeklyHoursModel sent = teacher(R"({"id":7,"total_weekly_hours":"12.5","gross_weekly_hours":0,
        "courses_count":"9","assignments":[{"counted_hours":2}]})");
    EXPECT_EQ(sent.id, "7");
    EXPECT_EQ(sent.name, "Enseignant");
    EXPECT_DOUBLE_EQ(sent.totalWeeklyHours, 12.5);
    EXPECT_DOUBLE_EQ(sent.grossWeeklyHours, 0);
    EXPECT_EQ(sent.coursesCount, 9);

    // Without assignments a zero total stays 0; text that is no number counts as absent.
    const TeacherWeeklyHoursModel none = teacher(R"({"total_weekly_hours":"beaucoup","schedule_priority":"2",
        "email":null,"tronc_commun_groups":[{"id":5,"hours":"3","gross_hours":6,"hours_differ":"true"}]})");
    EXPECT_EQ(none.id, "");
    EXPECT_DOUBLE_EQ(none.totalWeeklyHours, 0);
    EXPECT_EQ(none.schedulePriority, 2);
    EXPECT_FALSE(none.email);
    ASSERT_TRUE(none.hasTroncCommun());
    EXPECT_EQ(none.troncCommunGroups[0].id, "5");
    EXPECT_DOUBLE_EQ(none.troncCommunGroups[0].hours, 3);
    EXPECT_DOUBLE_EQ(none.troncCommunGroups[0].grossHours, 6);
    EXPECT_FALSE(none.troncCommunGroups[0].hoursDiffer);  // only JSON true sets a flag
}

TEST(TeacherWeeklyHoursAssignmentModel, NestedCourseAndClass_FillTheGaps) {
    struct Case {
        const char* json;
        QString courseId, courseTitle;
        std::optional<QString> classRoomId, label, title, levelId, optionId;
    };
    const Case cases[] = {
        // The class's code becomes label and title; the course's id before its uuid; the class's
        // uuid before its id; relation ids from the class, else its nested records.
        {R"({"course_title":"  ","course":{"uuid":"cu","id":3,"name":"Maths"},"class_room_label":"x",
             "class_room":{"code":"6A","id":9,"uuid":"cr","level":{"id":2},"option":{"uuid":"ou","id":1}}})",
         "3", "Maths", "cr", "6A", "6A", "2", "ou"},
        // A title of its own stays; only the label becomes the class's name.
        {R"({"course_id":"c1","course_title":"Physique","class_room_title":" 6e B ","class_room_label":"a b c",
             "level_id":"","class_room":{"title":"6e B bis","level_id":"L"}})",
         "c1", "Physique", std::nullopt, "6e B bis", "6e B", "L", std::nullopt},
        // A blank course title without a course object is kept; no class object takes nothing.
        {R"({"course_title":" ","class_room_label":"Classe 1","class_room_id":12,"level_id":"","option_id":4})",
         "", " ", "12", "Classe 1", std::nullopt, "", "4"},
        // A class object without title, code or name gives nothing of its name.
        {R"({"course":{"title":"Chimie"},"class_room":{"id":4},"class_room_label":"L"})",
         "", "Chimie", "4", "L", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const TeacherWeeklyHoursAssignmentModel a = assignment(c.json);
        EXPECT_EQ(a.courseId, c.courseId) << c.json;
        EXPECT_EQ(a.courseTitle, c.courseTitle) << c.json;
        EXPECT_EQ(a.classRoomId, c.classRoomId) << c.json;
        EXPECT_EQ(a.classRoomLabel, c.label) << c.json;
        EXPECT_EQ(a.classRoomTitle, c.title) << c.json;
        EXPECT_EQ(a.levelId, c.levelId) << c.json;
        EXPECT_EQ(a.optionId, c.optionId) << c.json;
    }
}

TEST(TeacherWeeklyHoursAssignmentModel, ClassTitleDisplayAndCommonCore) {
    EXPECT_EQ(assignment(R"({"class_room_label":"1ère  Sciences   A"})").classTitleDisplay(), "A");
    EXPECT_EQ(assignment(R"({"class_room_label":" 6A "})").classTitleDisplay(), "6A");
    EXPECT_EQ(assignment(R"({"class_room_title":"6e A","class_room_label":"x y"})").classTitleDisplay(), "6e A");
    EXPECT_FALSE(assignment(R"({"class_room_label":"  "})").classTitleDisplay());
    EXPECT_FALSE(assignment(R"({"tronc_commun_id":"   "})").isTroncCommun());
    const auto tc = assignment(R"({"tronc_commun_id":4,"tronc_commun_label":"TC 6e","is_override":true})");
    EXPECT_TRUE(tc.isTroncCommun());
    EXPECT_EQ(tc.troncCommunId, "4");
    EXPECT_TRUE(tc.isOverride);
    EXPECT_FALSE(assignment(R"({"is_override":1})").isOverride);
}

TEST(TeacherWeeklyHoursModel, DisplayOrder_PriorityThenHoursThenName) {
    // Given: priorities 2, none, 1 and 0; equal hours on the last two.
    const QList<TeacherWeeklyHoursModel> input = {
        teacher(R"({"name":"P2","schedule_priority":2,"total_weekly_hours":1})"),
        teacher(R"({"name":"bruno","total_weekly_hours":10})"),
        teacher(R"({"name":"P1","schedule_priority":1,"total_weekly_hours":1})"),
        teacher(R"({"name":"Alice","schedule_priority":0,"total_weekly_hours":10})"),
        teacher(R"({"name":"Zoé","total_weekly_hours":20})"),
    };

    const QList<TeacherWeeklyHoursModel> sorted = TeacherWeeklyHoursModel::sortedForDisplay(input);

    QStringList names;
    for (const auto& t : sorted) names << t.name;
    EXPECT_EQ(names, (QStringList{"P1", "P2", "Zoé", "Alice", "bruno"}));
    EXPECT_EQ(input[0].name, "P2");  // the given list is unchanged
}

TEST(TeachersWeeklyHoursResponse, Lists_SummaryAndDefaults) {
    const TeachersWeeklyHoursResponse r = TeachersWeeklyHoursResponse::fromJson(obj(R"({
        "school_year_id":"y","teachers":[{"name":"A"},"x"],
        "class_filters":[{"id":3,"assigned_hours":"12","exceeds_capacity":true},{}],
        "classes":[{"id":"c"}],"courses":[{},{}],
        "summary":{"teacher_count":"4","teacher_hours":30.5,"overflow_count":1,"overflow_message":"Trop",
                   "grid":{"study_days_count":5,"study_hours_count":"7","capacity":35}}})"));
    EXPECT_EQ(r.teachers.size(), 1);
    ASSERT_EQ(r.classFilters.size(), 2);
    EXPECT_EQ(r.classFilters[0].id, "3");
    EXPECT_DOUBLE_EQ(r.classFilters[0].assignedHours, 12);
    EXPECT_TRUE(r.classFilters[0].exceedsCapacity);
    EXPECT_EQ(r.classFilters[1].label, "Classe");
    EXPECT_EQ(r.classes[0].id, "c");
    EXPECT_EQ(r.courses.size(), 2);
    EXPECT_EQ(r.summary.teacherCount, 4);
    EXPECT_DOUBLE_EQ(r.summary.teacherHours, 30.5);
    EXPECT_EQ(r.summary.studyDaysCount, 5);
    EXPECT_EQ(r.summary.studyHoursCount, 7);
    EXPECT_EQ(r.summary.capacity, 35);
    EXPECT_EQ(r.summary.overflowMessage, "Trop");

    // A summary that is a list gives the zero summary; an absent grid gives zeros.
    for (const char* json : {R"({"summary":[1]})", R"({"summary":"x"})", R"({"summary":{"teacher_count":2}})"}) {
        const TeachersWeeklyHoursResponse z = TeachersWeeklyHoursResponse::fromJson(obj(json));
        EXPECT_EQ(z.summary.capacity, 0) << json;
        EXPECT_EQ(z.summary.studyDaysCount, 0) << json;
        EXPECT_FALSE(z.summary.overflowMessage) << json;
        EXPECT_TRUE(z.teachers.isEmpty());
    }
}
