/*
 * Checks that the real page factories build the right first screen for a session still in
 * registration. The fixture registers the feature's own pages after the shared set-up, and the
 * test then gives the fake server a user and a status, refreshes the session until the bloc holds
 * the expected state, and asks the factory for its page. The page is judged by what it shows of
 * that state, so the order is always answers, refresh, create.
 */
#include "registration_pages_fixture.h"

#include "features/auth/auth_feature.h"
#include "features/auth/presentation/pages/registration_email_verification_page.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

using namespace AuthTestData;
using namespace AccountPagesData;

namespace {

// Adds to the shared registration fixture the feature's real registrations and a saved token.
class AccountPagesRegistrationTest : public RegistrationPagesTest {
protected:
    void SetUp() override {
        RegistrationPagesTest::SetUp();
        // Must follow the base set-up: registered last, the feature's factories are the ones the
        // test gets.
        AuthFeature::registerAll();
        server.onJson("GET", "/customer-support", envelope("{}"));
        TestSupport::await(TokenStorage::saveToken(kToken));
    }
    void TearDown() override {
        // What registerAll put in place is shared by the whole process, so it is emptied here,
        // before the base is taken down.
        AuthWrapper::emailVerificationPage().set({});
        AuthWrapper::registrationPendingPage().set({});
        DegreeSchoolProfileSources::setUsersLookup({});
        RegistrationPagesTest::TearDown();
    }
    // The session brought to the state that the server's user and status give.
    template <typename State>
    const State* sessionAfterRefresh() {
        // The event is handled later, hence the wait. The wait ends at once if the session already
        // holds State, so this proves a change only when coming from another state. The pointer
        // goes into the bloc's current state: null if State was not reached, and not to be kept
        // past the next change.
        bloc()->add(RefreshRegistrationStatusEvent{});
        EXPECT_TRUE(TestSupport::waitUntil([this] { return std::holds_alternative<State>(bloc()->state()); }));
        return std::get_if<State>(&bloc()->state());
    }
};

}  // namespace

TEST_F(AccountPagesRegistrationTest, FirstScreenFactories_BuildThePagesForTheSessionsUserAndStatus) {
    // given a school waiting for approval: the first screen's pending page shows that school
    server.onJson("GET", "/auth/me", envelope(userJson(R"("degree_assignments":[{"id":1}])")));
    server.onJson("GET", "/register/status", statusAnswer("pending", "EP Lumière"));
    ASSERT_NE(sessionAfterRefresh<AuthSchoolRegistrationPending>(), nullptr);
    // create hands over a page without an owner, so the test holds it and deletes it.
    std::unique_ptr<QWidget> pending(AuthWrapper::registrationPendingPage().create());
    auto* pendingPage = qobject_cast<SchoolRegistrationPendingPage*>(pending.get());
    ASSERT_NE(pendingPage, nullptr);
    EXPECT_EQ(pendingPage->schoolName(), "EP Lumière");
    EXPECT_FALSE(pendingPage->isRefused());
    // The first page is gone before the session moves on, so it does not react to the second
    // state.
    pending.reset();

    // given an address still to confirm: the verification page names the session user's address
    server.onJson("GET", "/register/status", statusAnswer("pending", "EP Lumière", false));
    ASSERT_NE(sessionAfterRefresh<AuthEmailVerificationRequired>(), nullptr);
    std::unique_ptr<QWidget> verify(AuthWrapper::emailVerificationPage().create());
    ASSERT_NE(qobject_cast<RegistrationEmailVerificationPage*>(verify.get()), nullptr);
    // The address is shown masked: its first two letters and the domain stay readable.
    EXPECT_TRUE(verify->findChild<QLabel*>("verificationExplanation")->text().contains("aw•••@ecole.example"));
}
