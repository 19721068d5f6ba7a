// The complete recorded answer of "/auth/me", read through the real user record.
#include "features/auth/data/models/user_model.h"

#include "support/fake_api_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

// Reads a recorded answer through UserModel::fromJson and compares the resulting fields with the
// values expected from the fixture. It then calls the methods that derive school lists from the
// same record, so a change to the fixture file means changing the expectations here.
TEST(UserFixtures, Me_EveryFieldLands) {
    const Json answer = FakeApiServer::fixtureJson("auth/me.json");

    // Only the inner "data" object is handed over, not the whole answer. A missing key or another
    // kind of value throws here, before the checks below.
    const UserModel u = UserModel::fromJson(answer.at("data").as_object());

    EXPECT_EQ(u.id, "4d5e6f7a-8b9c-4d0e-9f1a-2b3c4d5e6f01");  // the UUID wins over the number
    EXPECT_EQ(u.uuid, u.id);
    EXPECT_EQ(u.name, "Awa Lumbu");
    EXPECT_EQ(u.email, "awa@umoja.cd");
    EXPECT_EQ(u.phone, "+243990000005");
    EXPECT_EQ(u.provider, UserAuthProvider::phone);
    EXPECT_EQ(u.googleId, std::nullopt);
    EXPECT_EQ(u.roleNames(), (QStringList{"admin", "teacher"}));
    EXPECT_EQ(u.permissions, (QStringList{"students.view", "students.create"}));
    EXPECT_EQ(u.student, std::nullopt);
    // Stops the test when the person is absent, since the next line dereferences it.
    ASSERT_TRUE(u.person);
    EXPECT_EQ(u.person->at("first_name"), Json("Awa"));
    ASSERT_TRUE(u.degreeAssignments);
    ASSERT_EQ(u.degreeAssignments->size(), 1);
    EXPECT_EQ(u.isStudent, false);
    EXPECT_EQ(u.canCreateSchool, true);
    EXPECT_EQ(u.registrationComplete, true);
    EXPECT_EQ(u.needsSchool, false);
    EXPECT_EQ(u.actorType, "staff");
    ASSERT_TRUE(u.primaryDegreeSchool);
    EXPECT_EQ(u.primaryDegreeSchool->at("title"), Json("Humanités"));
    EXPECT_TRUE(u.primarySchool);
    EXPECT_TRUE(u.primaryDegree);
    EXPECT_TRUE(u.primaryDegreeAssignment);
    EXPECT_EQ(u.hasCompletedStep1, true);
    EXPECT_EQ(u.hasCompletedStep2, false);
    EXPECT_EQ(u.emailVerifiedAt, "2025-06-01T08:05:00.000000Z");
    EXPECT_EQ(u.createdAt, "2025-06-01T08:00:00.000000Z");
    EXPECT_EQ(u.updatedAt, "2025-06-20T08:00:00.000000Z");

    // the assignment and the primary school name the same school: listed once
    EXPECT_EQ(u.linkedSchoolIds(), (QList<qint64>{1}));
    // The argument 1 is the school id found just above, while the 3 below is the id of the entry
    // itself. The size is asserted first because the next line indexes the list.
    ASSERT_EQ(u.getAssignedDegreeSchoolsData(1).size(), 1);
    EXPECT_EQ(u.getAssignedDegreeSchoolsData(1)[0].at("id"), Json(3));
}
