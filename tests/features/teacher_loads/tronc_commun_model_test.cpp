// The common-core overview read from the shapes the server sends, and the group colours.
#include "features/teacher_loads/data/models/tronc_commun_model.h"
#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

// Reads short JSON texts into a TroncCommunOverview and checks how its groups treat wrapped,
// mistyped and missing values, then checks the colours given for a few indexes.
TroncCommunOverview overview(const char* json) { return TroncCommunOverview::fromJson(boost::json::parse(json).as_object()); }

TEST(TroncCommunModel, Lists_WrappedInDataAtAnyDepth_NonObjectsSkipped) {
    EXPECT_EQ(overview(R"({"groups":{"data":{"data":[{"id":1},{"id":2}]}}})").groups.size(), 2);
    EXPECT_TRUE(overview(R"({"groups":"none"})").groups.isEmpty());
    EXPECT_EQ(overview(R"({"groups":[{"id":"g"},7,null]})").groups.size(), 1);
}

TEST(TroncCommunModel, Fields_DefaultsOnlyForAbsentValues) {
    // Numeric text is converted ("3" gives 3, "2.5" gives 2.5), but the text "true" does not set
    // in_group.
    const TroncCommunSavedGroup group = overview(R"({"groups":[{"id":42,"teacher_name":"","color_index":"3",
        "classes":[{"course_id":5,"class_room_id":9,"in_group":"true","study_hours":"2.5"}]}]})").groups.first();
    EXPECT_EQ(group.id, "42");
    // An empty name is a value and stays empty; the course title is absent and so gets its
    // default.
    EXPECT_EQ(group.teacherName, "");
    EXPECT_EQ(group.courseTitle, "Cours");
    EXPECT_EQ(group.colorIndex, 3);
    ASSERT_EQ(group.classes.size(), 1);
    // The pair key joins course and class in that order, here 5 and 9.
    EXPECT_EQ(group.classes[0].pairKey(), "5|9");
    EXPECT_FALSE(group.classes[0].inGroup);
    EXPECT_DOUBLE_EQ(group.classes[0].studyHours, 2.5);
    // A real index is cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(overview(R"({"groups":[{"color_index":2.9}]})").groups.first().colorIndex, 2);
    // A null name counts as absent, unlike the empty one above.
    EXPECT_EQ(overview(R"({"groups":[{"color_index":"x","teacher_name":null}]})").groups.first().teacherName, "Enseignant");
}

TEST(TroncCommunColors, PaletteThenHueWalk) {
    // A negative index still yields a colour.
    EXPECT_EQ(TroncCommunColors::at(-4).name(), "#00897b");
    EXPECT_EQ(TroncCommunColors::at(9).name(), "#8e24aa");
    EXPECT_EQ(TroncCommunColors::at(10).name(), "#42a92d");
}

}  // namespace
