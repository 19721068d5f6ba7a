/*
 * Signs students in by matricule through the real page widgets and a fake server, then checks the
 * request sent, the routes left and what the page shows. The helpers type into the page and press
 * its button; the page works through the bloc, whose state the tests wait for when the server
 * refuses. After an accepted sign-in the profile and the registration status are read too, so a
 * test that expects home must serve all three answers. Each answer has to be set on the server
 * before the form is submitted.
 */
#include "account_pages_fixture.h"

#include "features/auth/presentation/pages/sign_in_matricule_page.h"

#include <boost/json.hpp>

using namespace AuthTestData;

namespace {

class SignInMatriculePageTest : public AccountPagesTest {
protected:
    // The matricule page opened from the sign-in page, as the user reaches it.
    SignInMatriculePage* openFromSignIn() {
        // The page is reached by its button so that the sign-in route really lies beneath it: the
        // depth is 2 before the sign-in, and a home that replaced only the top route would leave 2
        // instead of 1.
        auto* signIn = open(new SignInPage);
        click(find<CustomButton>(signIn, "matriculeButton"));
        // The cast gives null when the button opened some other page.
        return qobject_cast<SignInMatriculePage*>(navigator->top());
    }
    CustomTextField* field(QWidget* page) const { return find<CustomTextField>(page, "matriculeField"); }
    void submit(QWidget* page) { click(find<CustomButton>(page, "matriculeSignInButton")); }
    // Reads the last login request. With no request it returns a text that no test expects, so the
    // comparison fails with a readable value instead of reading an empty list. A body without a
    // textual matricule throws.
    QString sentMatricule() const {
        const auto requests = server.requests(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"));
        if (requests.isEmpty()) return QStringLiteral("(aucune requête)");
        const auto body = boost::json::parse(requests.last().body.toStdString()).as_object();
        return QString::fromStdString(std::string(body.at("matricule").as_string()));
    }
    // Answers every matricule with a 404 and a message, for the tests where the page has to stay
    // open.
    void refuseMatricules() {
        server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"),
                      R"({"success":false,"message":"Matricule inconnu"})", 404);
    }
};

}  // namespace

TEST_F(SignInMatriculePageTest, MatriculeSignIn_Accepted_OneHomeReplacesBothSignInPages) {
    // given the matricule page above the sign-in page and a server that knows the student
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"),
                  loginAnswer(R"({"id":55,"name":"Élève Kanku"})"));
    // The approved status below is what leads to home; the login answer alone does not choose the
    // page.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(R"({"id":55,"name":"Élève Kanku"})"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    SignInMatriculePage* page = openFromSignIn();
    ASSERT_TRUE(page);

    // when the student signs in with a matricule typed between spaces
    type(field(page), QStringLiteral("  MAT-55 "));
    submit(page);

    // then the matricule is sent trimmed, and a single home page is left, with nothing beneath
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String("testHome"); }));
    // Leaves time for a late second navigation to show itself before the depth and the number of
    // homes are read below.
    TestSupport::staysTrue([&] { return navigator->depth() == 1 && homesCreated == 1; });  // no second home
    EXPECT_EQ(sentMatricule(), QStringLiteral("MAT-55"));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(homesCreated, 1);
    // Stops here when no user was handed over, because the next line dereferences it. The server
    // sends the id as the number 55 and the model holds it as text.
    ASSERT_TRUE(Scope::of<UserCubit>(nullptr)->user());
    EXPECT_EQ(Scope::of<UserCubit>(nullptr)->user()->id, QStringLiteral("55"));
}

// The same sign-in with no page beneath: the depth goes from 1 to 1, so home takes the place of
// the matricule route instead of being pushed above it.
TEST_F(SignInMatriculePageTest, MatriculeSignIn_OpenedAlone_ReplacesItsOwnRouteByHome) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"),
                  loginAnswer(R"({"id":56,"name":"Élève"})"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(R"({"id":56,"name":"Élève"})"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    auto* page = open(new SignInMatriculePage);

    type(field(page), QStringLiteral("MAT-56"));
    submit(page);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String("testHome"); }));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(SignInMatriculePageTest, MatriculeField_EmptyOrSpaces_EmptyRefusedSpacesSentEmpty) {
    refuseMatricules();
    SignInMatriculePage* page = openFromSignIn();

    // The field is still untouched here, so the required-field message comes from the press alone.
    submit(page);
    EXPECT_EQ(field(page)->errorText(), QStringLiteral("Matricule requis"));
    // A request could leave a moment after the click, so its absence is watched for a while rather
    // than read once.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.requests().isEmpty(); }));

    // the check does not trim: spaces pass and go out as an empty matricule
    type(field(page), QStringLiteral("   "));
    submit(page);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login")) == 1; }));
    // An empty text differs from the helper's placeholder for no request, so this also proves that
    // a body with an empty matricule was sent.
    EXPECT_EQ(sentMatricule(), QString());
}

TEST_F(SignInMatriculePageTest, MatriculeSignIn_Refused_RedBarOnThisPageAndTheFormBack) {
    refuseMatricules();
    SignInMatriculePage* page = openFromSignIn();

    type(field(page), QStringLiteral("MAT-404"));
    submit(page);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthError>(bloc()->state()); }));
    EXPECT_EQ(snackText(), QStringLiteral("Matricule inconnu"));
    EXPECT_EQ(snackKind(), QStringLiteral("error"));
    // Compares the page object itself: a new matricule page opened in its place would fail here.
    EXPECT_EQ(navigator->top(), page);
    EXPECT_TRUE(field(page)->lineEdit()->isEnabled());
    EXPECT_TRUE(find<CustomButton>(page, "matriculeSignInButton")->isVisible());
}

TEST_F(SignInMatriculePageTest, EmailSwitch_WhileSigningIn_StillReplacesThePageByASignInPage) {
    FakeResponse slow = FakeApiServer::json(R"({"message":"Matricule inconnu"})", 404);
    // The delay keeps the request running long enough to look at the loading form and to leave the
    // page before the answer comes.
    slow.delayMs = 300;
    server.on(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"),
              [slow](const RecordedRequest&) { return slow; });
    SignInMatriculePage* page = openFromSignIn();
    type(field(page), QStringLiteral("MAT-1"));
    submit(page);
    // Checked without waiting: the bloc is already loading when the click returns.
    ASSERT_TRUE(std::holds_alternative<AuthLoading>(bloc()->state()));
    EXPECT_FALSE(field(page)->lineEdit()->isEnabled());
    EXPECT_TRUE(find(page, "matriculeLoading")->isVisible());

    click(find<CustomButton>(page, "emailSignInButton"));

    // the route stack now holds two sign-in pages; the matricule typed is gone with its page
    EXPECT_TRUE(qobject_cast<SignInPage*>(navigator->top()));
    // The first sign-in page plus the one that took the matricule page's place; a push would have
    // given 3.
    EXPECT_EQ(navigator->depth(), 2);
    // The refusal arrives after its page was replaced. Waiting for it shows that the bloc still
    // ends in the error state, and keeps the request from outliving the test.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthError>(bloc()->state()); }));
}
