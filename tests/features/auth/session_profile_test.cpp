// The sign-in's profile offered to the first screens: taken by one reader whose relations it
// covers, in the session it came in; any other reader asks the server.
#include "auth_test_fixture.h"

#include "features/auth/data/datasources/session_profile.h"

#include "core/utils/json.h"

using namespace AuthTestData;

namespace {

class SessionProfileTest : public AuthTest {};

TEST(SessionProfileRelations, Covers_ARelationCoversThoseItLeadsThrough) {
    struct Case {
        const char* asked;
        const char* offered;
        bool covered;
    };
    const Case cases[] = {
        {"primary_school,primary_degree_school.degree", "roles,primary_school,primary_degree_school.degree", true},
        {"degree_assignments.degree_school", "degree_assignments.degree_school.degree", true},
        {"degree_assignments.degree_school.degree", "degree_assignments.degree_school", false},
        {"primary_school", "primary_school_logo", false},
        {"", "roles", true},
        {"roles", "", false},
    };
    for (const Case& c : cases) {
        const QStringList asked = SessionProfile::relationsOf(QString::fromLatin1(c.asked));
        const QStringList offered = SessionProfile::relationsOf(QString::fromLatin1(c.offered));
        EXPECT_EQ(SessionProfile::covers(asked, offered), c.covered) << c.asked << " / " << c.offered;
    }
}

TEST_F(SessionProfileTest, SignInProfile_OneCoveredReaderTakesIt_OthersAskTheServer) {
    seedSession(kToken, std::nullopt);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
    const UserModel offered = UserModel::fromJson(JsonText::parse(userJson())->as_object());
    SessionProfile::offer(offered, QStringLiteral("roles,primary_school,primary_degree_school.degree"));
    AuthRemoteDataSource source;

    // A reader that needs more than was asked does not take it, and leaves it for the next one.
    TestSupport::await(source.getSignInProfile(QStringLiteral("student")));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 1);
    const UserModel taken = TestSupport::await(source.getSignInProfile(QStringLiteral("primary_school")));
    EXPECT_EQ(taken.id, offered.id);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 1);
    // Taken once: the next reader (a retry, another screen) asks the server.
    TestSupport::await(source.getSignInProfile(QStringLiteral("primary_school")));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 2);

    // Offered in another session: not given.
    SessionProfile::offer(offered, QStringLiteral("roles"));
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("another-token")));
    TestSupport::await(source.getSignInProfile(QStringLiteral("roles")));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 3);
}

}  // namespace
