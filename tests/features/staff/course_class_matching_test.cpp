// The rules that match classes, courses, levels and options across the shapes the server sends.
#include "features/staff/domain/course_class_matching.h"
#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace CourseClassMatching;

namespace {


// Both helpers go through fromJson, so the matching rules are tested on models read from
// server-shaped JSON, including ids that come as numbers or as text.
ClassRoomModel classOf(const char* json) { return ClassRoomModel::fromJson(boost::json::parse(json)); }
CourseModel courseOf(const char* json) { return CourseModel::fromJson(boost::json::parse(json)); }

TEST(CourseClassMatching, PreferredKey_TakesTheFirstUuidLikeKeyElseTheFirst) {
    EXPECT_EQ(preferredKey({}), std::nullopt);
    // The uuid wins although it comes second. On the next line "a-b" has a hyphen but is not
    // uuid-like, so the first key is taken.
    EXPECT_EQ(preferredKey({"3", "1e000000-0000-4000-8000-000000000003"}), QString("1e000000-0000-4000-8000-000000000003"));
    EXPECT_EQ(preferredKey({"3", "a-b"}), QString("3"));
}

// Five additions leave one key. The zero is recognised after trimming, blank and absent values are
// skipped, and " 12 " and the number 12 become the same text "12".
TEST(CourseClassMatching, RelationKeys_SkipZeroBlankAndDuplicates) {
    KeySet keys;
    addRelationKey(keys, QString(" 0 "));
    addRelationKey(keys, QString("  "));
    addRelationKey(keys, std::nullopt);
    addRelationKey(keys, QString(" 12 "));
    addRelationKey(keys, qint64(12));
    EXPECT_EQ(keys, KeySet{"12"});
}

// One row of the table below; the name is printed when its case fails, since the loop has a single
// expectation for all of them.
struct FitCase {
    const char* name;
    const char* course;
    const char* classRoom;
    bool fits;
};

TEST(CourseClassMatching, CourseFitsClass_ByLevelThenOptionWhenBothHaveOne) {
    // A level fits when the two sides share at least one key. In the last two cases the course
    // knows its level by uuid only. A class with just the number 3 shares nothing with it, while a
    // class with a nested level holds both "3" and the uuid and so matches. The option is compared
    // only when both sides have one.
    const FitCase cases[] = {
        {"same level uuid, same option", R"({"id":1,"title":"A","level_id":"L-UUID-0000000000000000000000000000","option_id":"7"})",
         R"({"id":9,"title":"7A","level_id":"L-UUID-0000000000000000000000000000","option_id":"7"})", true},
        {"other option", R"({"id":1,"title":"A","level_id":"3","option_id":"8"})",
         R"({"id":9,"title":"7A","level_id":"3","option_id":"7"})", false},
        {"course without option fits every option", R"({"id":1,"title":"A","level_id":"3"})",
         R"({"id":9,"title":"7A","level_id":"3","option_id":"7"})", true},
        {"class without option takes every course", R"({"id":1,"title":"A","level_id":"3","option_id":"8"})",
         R"({"id":9,"title":"7A","level_id":"3"})", true},
        {"level 0 never fits", R"({"id":1,"title":"A","level_id":"0"})", R"({"id":9,"title":"7A","level_id":"3"})", false},
        {"numeric against uuid only", R"({"id":1,"title":"A","level_id":"1e000000-0000-4000-8000-000000000003"})",
         R"({"id":9,"title":"7A","level_id":3})", false},
        {"nested level carries both forms",
         R"({"id":1,"title":"A","level_id":"1e000000-0000-4000-8000-000000000003"})",
         R"({"id":9,"title":"7A","level_id":3,"level":{"id":3,"uuid":"1e000000-0000-4000-8000-000000000003","title":"7e"}})",
         true},
    };
    for (const FitCase& c : cases) EXPECT_EQ(courseFitsClass(courseOf(c.course), classOf(c.classRoom)), c.fits) << c.name;
}

// All three models share level 3, so the level never decides here and only the index of untaught
// courses can exclude one.
TEST(CourseClassMatching, CourseIsValidForClass_ExcludesUntaughtIdsWhateverTheirCase) {
    const ClassRoomModel c = classOf(R"({"id":41,"uuid":"c4000000-0000-4000-8000-000000000041","title":"7e A","level_id":"3"})");
    // The uuid starts with a capital C, while the index below lists it in lower case.
    const CourseModel french = courseOf(R"({"id":61,"uuid":"C0000000-0000-4000-8000-000000000061","title":"Français","level_id":"3"})");
    // Course 62 is listed under class 99 only, so it stays valid for class 41.
    const CourseModel maths = courseOf(R"({"id":62,"title":"Maths","level_id":"3"})");
    // The answer names the class by its numeric id: the index also finds it under its uuid.
    const UntaughtIndex index = AgentTeachingAssignmentSectionState::indexInvalidCoursesByClass(
        {c}, {{"41", {"c0000000-0000-4000-8000-000000000061", " "}}, {"99", {"62"}}});
    EXPECT_TRUE(index.contains("c4000000-0000-4000-8000-000000000041"));
    EXPECT_TRUE(index.contains("99"));  // the answer's own keys are kept
    EXPECT_FALSE(courseIsValidForClass(french, c, index));
    EXPECT_TRUE(courseIsValidForClass(maths, c, index));
    // An empty index excludes nothing: a course is valid unless the index says otherwise.
    EXPECT_TRUE(courseIsValidForClass(french, c, {}));
}

TEST(CourseClassMatching, IdentityKeys_CarryLowerCaseTwins) {
    const CourseModel course = courseOf(R"({"id":61,"uuid":"C0000000-0000-4000-8000-000000000061","title":"F"})");
    // The uuid is kept as received and also in lower case. "61" reads the same in both forms, so
    // the set has three keys and not four.
    EXPECT_EQ(courseIdentityKeys(course),
              (KeySet{"C0000000-0000-4000-8000-000000000061", "c0000000-0000-4000-8000-000000000061", "61"}));
}

TEST(CourseClassMatching, Choices_SortedByLabelFirstClassNamesTheKey) {
    // The input starts with level 8 to show that the result is sorted. Class 7B has no nested
    // level, so the label "7e" for key 7 has to come from 7A.
    const QList<ClassRoomModel> classes{
        classOf(R"({"id":1,"title":"8A","level_id":"8","option_id":"1","level":{"id":8,"title":"8e"}})"),
        classOf(R"({"id":2,"title":"7A","level_id":"7","option_id":"1","level":{"id":7,"title":"7e"}})"),
        classOf(R"({"id":3,"title":"7B","level_id":"7","option_id":"2"})"),
    };
    // In each choice, first is the key to filter by and second is the label to show. Three classes
    // give two levels because 7A and 7B share one.
    const QList<Choice> levels = levelChoicesFromClasses(classes);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[0].second, "7e");
    EXPECT_EQ(levels[1].second, "8e");
    // Options of level 7 only.
    EXPECT_EQ(optionChoicesFromClasses(classes, levels[0].first).size(), 2);
    // No option means no filter on it, so 7A and 7B both remain.
    EXPECT_EQ(filteredClassRooms(classes, levels[0].first, std::nullopt).size(), 2);
}

TEST(CourseClassMatching, IdsMatch_TrimsAndIgnoresCase) {
    EXPECT_TRUE(idsMatch(" ABC-1 ", QString("abc-1")));
    // Two empty ids do not match, nor does an absent one; otherwise records without an id would
    // all be taken for the same one.
    EXPECT_FALSE(idsMatch("", QString("")));
    EXPECT_FALSE(idsMatch("a", std::nullopt));
}

}  // namespace
