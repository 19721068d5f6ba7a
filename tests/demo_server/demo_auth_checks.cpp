// The demo back end's sign-in secrets. Password hashes: the credentials a data folder already
// holds were derived with Qt's PBKDF2 (SHA-256, 20 000 rounds, 32 bytes); the hash the sign-in
// computes now must be the same bytes, or every stored account stops signing in. Mailed codes and
// passwords cannot be guessed: a code dies after five wrong tries and after 15 minutes, an
// account whose password was wrong five times in 15 minutes waits.
#include "demo_server/demo_auth.h"
#include "demo_server_fixture.h"
#include "demo_sign_up.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPasswordDigestor>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both sides get the same salt and password, so a difference can come only from the derivation.
// The rounds and length written out here describe hashes already on disk: changing them together
// with hashPassword would keep this check green while stored accounts stopped signing in.
TEST(DemoAuth, HashPassword_SameBytesAsTheStoredCredentials) {
    const QByteArray salt = DemoAuth::newSalt();
    // Besides a plain password, the list holds an empty one, one whose UTF-8 form is longer than
    // its character count, and one of 200 bytes, above SHA-256's 64-byte block, which HMAC
    // shortens by hashing it first.
    for (const QString& password : {QStringLiteral("demo-admin"), QString(), QStringLiteral("mot de passé ü 👋"),
                                    QString(200, QLatin1Char('x'))}) {
        // The password is hashed as UTF-8. Another encoding such as Latin-1 would agree on the
        // plain ASCII passwords and differ on the one with the emoji.
        const QByteArray stored =
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 20'000, 32);
        const QByteArray computed = DemoAuth::hashPassword(password, salt);
        // The length is checked on its own so that a short or empty hash is reported as such, not
        // merely as a mismatch.
        EXPECT_EQ(computed.size(), 32) << password.toStdString();
        EXPECT_TRUE(DemoAuth::sameHash(computed, stored)) << password.toStdString();
    }
}

// One input changes at a time. The first expectation also needs two calls of newSalt() to return
// different bytes: with a constant salt both hashes would be equal.
TEST(DemoAuth, HashPassword_OtherSaltOrPassword_OtherHash) {
    const QByteArray salt = DemoAuth::newSalt();
    const QByteArray hash = DemoAuth::hashPassword(QStringLiteral("demo-admin"), salt);
    EXPECT_FALSE(DemoAuth::sameHash(hash, DemoAuth::hashPassword(QStringLiteral("demo-admin"), DemoAuth::newSalt())));
    // One letter in another case must give another hash: passwords keep their case, unlike the
    // e-mail addresses in the checks below.
    EXPECT_FALSE(DemoAuth::sameHash(hash, DemoAuth::hashPassword(QStringLiteral("demo-Admin"), salt)));
}

}  // namespace

// --- mailed codes and wrong passwords ------------------------------------------------------------

namespace {

// A clock the checks move by hand.
struct ManualClock {
    // A fixed instant in UTC, so that adding seconds crosses no daylight-saving change and the
    // limits below can be tested to the second.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    // The returned function keeps the address of this object and reads `now` at each call, so
    // moving `now` takes effect at once. The clock must therefore outlive whatever holds the
    // function and must not be moved; the checks declare it first.
    DemoAuth::Clock clock() {
        return [this] { return now; };
    }
};

using Outcome = DemoAuth::MailedCodes::Outcome;

// Gives a six-digit guess that is certain to be wrong: "482913" yields "000000", and the code
// "000000" itself yields "111111". A fixed guess alone would now and then be the right code.
QString otherThan(const QString& code) { return code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"); }

TEST(DemoMailedCodes, TheRightCode_AfterWrongTriesOrTime_IsAcceptedOnlyWithinTheLimits) {
    // A case makes its wrong tries first, then lets time pass, then gives the right code;
    // `expected` is the answer to that last try. An expired code answers `wrong`, a spent one
    // `tooManyTries`.
    struct Case {
        const char* what;
        int wrongTries;
        int secondsLater;
        Outcome expected;
    } cases[] = {
        {"at once", 0, 0, Outcome::accepted},
        {"after four wrong tries", 4, 0, Outcome::accepted},
        {"after five wrong tries", 5, 0, Outcome::tooManyTries},
        {"after six wrong tries", 6, 0, Outcome::tooManyTries},
        {"just before fifteen minutes", 0, 15 * 60 - 1, Outcome::accepted},
        {"after fifteen minutes", 0, 15 * 60 + 1, Outcome::wrong},
    };
    for (const Case& c : cases) {
        // A new clock and a new set of codes for each case, so that neither tries nor elapsed time
        // carry over to the next.
        ManualClock time;
        DemoAuth::MailedCodes codes(time.clock());
        const QString code = codes.issue(QStringLiteral("email"), QStringLiteral("rose@ecole.test"));
        // These answers are dropped here; the next test checks them one by one. The clock has not
        // moved yet, so the tries all fall within the life of the code.
        for (int i = 0; i < c.wrongTries; ++i) codes.take(QStringLiteral("email"), QStringLiteral("rose@ecole.test"), otherThan(code));
        time.now = time.now.addSecs(c.secondsLater);
        // The code was issued to the address in small letters and is tried with capitals and a
        // trailing space. It is accepted only if both spellings lead to the same entry.
        EXPECT_EQ(codes.take(QStringLiteral("email"), QStringLiteral("Rose@Ecole.test "), code), c.expected) << c.what;
    }
}

TEST(DemoMailedCodes, TheFifthWrongTry_SaysTheCodeIsSpent_AndANewCodeServesAgain) {
    DemoAuth::MailedCodes codes;
    const QString email = QStringLiteral("rose@ecole.test");
    const QString first = codes.issue(QStringLiteral("email"), email);
    // Issued before the wrong tries, so that a count kept per address alone, without the purpose,
    // would spend this code too and fail the check below.
    const QString reset = codes.issue(QStringLiteral("reset"), email);
    QList<Outcome> answers;
    for (int i = 0; i < 5; ++i) answers << codes.take(QStringLiteral("email"), email, otherThan(first));
    EXPECT_EQ(answers, (QList<Outcome>{Outcome::wrong, Outcome::wrong, Outcome::wrong, Outcome::wrong, Outcome::tooManyTries}));
    // the code of another purpose is untouched; a new code of this one serves once
    EXPECT_EQ(codes.take(QStringLiteral("reset"), email, reset), Outcome::accepted);
    // Issuing has to clear the count of wrong tries along with the old code; otherwise the next
    // line would still be answered `tooManyTries`.
    const QString second = codes.issue(QStringLiteral("email"), email);
    EXPECT_EQ(codes.take(QStringLiteral("email"), email, second), Outcome::accepted);
    // A code that has served answers like a wrong one, not like a spent one.
    EXPECT_EQ(codes.take(QStringLiteral("email"), email, second), Outcome::wrong);
}

// attempt() both asks and records: 0 lets the sign-in go on and counts it as a wrong password
// until succeeded() is called, while a positive result is the number of seconds to wait.
TEST(DemoSignInLimits, FiveWrongPasswords_WaitUntilTheOldestIsFifteenMinutesOld) {
    ManualClock time;
    DemoAuth::SignInLimits limits(time.clock());
    const QString login = QStringLiteral("admin@ecole-demo.test");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(limits.attempt(login), 0);
        time.now = time.now.addSecs(60);
    }
    EXPECT_EQ(limits.attempt(QStringLiteral(" ADMIN@ecole-demo.test")), 0);  // the same account, however typed
    // The five tries stand at 0, 60, 120, 180 and 240 seconds and the clock is at 240, so the
    // oldest leaves the window in 900 - 240 = 660 seconds.
    EXPECT_EQ(limits.attempt(login), 15 * 60 - 4 * 60);
    EXPECT_EQ(limits.attempt(login), 15 * 60 - 4 * 60);  // a try refused counts for nothing
    EXPECT_EQ(limits.attempt(QStringLiteral("caisse@ecole-demo.test")), 0);
    // The clock goes to 240 + 661 = 901 seconds. The try at 0 has left the window and four remain,
    // so exactly one more passes and the one after it waits for the try made at 60.
    time.now = time.now.addSecs(11 * 60 + 1);  // the first wrong password is now 15 minutes old
    EXPECT_EQ(limits.attempt(login), 0);
    EXPECT_GT(limits.attempt(login), 0);
    // The clock does not move between the refused try and the next one, so only succeeded() can
    // have emptied the record.
    limits.succeeded(login);
    EXPECT_EQ(limits.attempt(login), 0);
    EXPECT_EQ(DemoAuth::SignInLimits::waitMessage(900), QStringLiteral("Trop de tentatives de connexion : réessayez dans 15 minutes."));
    // Half a minute is told as one minute, in the singular, and not as zero.
    EXPECT_EQ(DemoAuth::SignInLimits::waitMessage(30), QStringLiteral("Trop de tentatives de connexion : réessayez dans 1 minute."));
}

// --- the same over HTTP ------------------------------------------------------------------------------

const QString kTooManyTries = QStringLiteral("Trop d'essais : demandez un nouveau code");

// Reads the first text under errors[key]. A body of another shape, a missing key or an empty list
// gives an empty string, so the caller's comparison fails with a readable message. The entry
// itself is taken to be a string.
QString firstError(const Answer& a, const char* key) {
    const JsonObject* o = a.body.if_object();
    const Json* errors = o ? o->if_contains("errors") : nullptr;
    const Json* list = errors && errors->is_object() ? errors->as_object().if_contains(key) : nullptr;
    if (!list || !list->is_array() || list->as_array().empty()) return {};
    return JsonValue::toQString(list->as_array().front().as_string());
}

class DemoCodesTest : public DemoServerTest {
protected:
    // Signs up a new school; its owner's token.
    std::string signUp(const QString& email, const QString& schoolName = QStringLiteral("École Les Palmiers")) {
        const Answer a = call("POST", "/register", signUpBody(m_server->store(), email, schoolName));
        // ASSERT macros cannot be used in a function that returns a value. The failure is recorded
        // here and an empty token returned, which is why callers assert that the token is not
        // empty.
        if (a.status != 201) {
            ADD_FAILURE() << a.status << ' ' << a.raw.left(300).toStdString();
            return {};
        }
        return DemoJson::text(data(a), "access_token").toStdString();
    }
    // The tests take the mailed codes from here, by address, and no response is read for them.
    // lastCode() has to be called after the request that asks for the code.
    Mailbox m_mail;
};

// The three codes the demo mails, each asked and tried as its page does.
TEST_F(DemoCodesTest, EveryMailedCode_DiesAfterFiveWrongTries_EvenTheRightOne_UntilANewOneIsAsked) {
    // `askPath` has a code mailed and `tryPath` uses it. `tryBody` is a function because the body
    // contains a code known only once the mail has been read.
    struct Route {
        const char* what;
        QString email;
        std::string token;
        std::string askPath, askBody, tryPath;
        std::function<std::string(const QString& code)> tryBody;
    };
    const QString owner = QStringLiteral("rose.mwika@ecole-nouvelle.test");
    const std::string ownerToken = signUp(owner);
    ASSERT_FALSE(ownerToken.empty());
    const QString teacher = QStringLiteral("enseignant@ecole-demo.test");
    const std::string teacherToken = signIn(teacher.toStdString(), "demo-prof");
    // The three routes work on three accounts, so tries or a new password on one leave the others
    // alone. The last has no token: the person is not signed in, and the address travels in the
    // body instead.
    const std::vector<Route> routes{
        {"l'adresse d'une inscription", owner, ownerToken, "/auth/email/send-verification-code", "", "/auth/email/confirm-verification",
         [](const QString& code) { return R"({"otp_code":")" + code.toStdString() + R"("})"; }},
        {"le changement de mot de passe", teacher, teacherToken, "/auth/change-password/send-code", "", "/auth/change-password",
         [](const QString& code) {
             // The new password and its confirmation already agree in the wrong tries, so what is
             // refused is the code.
             return R"({"otp_code":")" + code.toStdString() + R"(","new_password":"Nouveau-2026","new_password_confirmation":"Nouveau-2026"})";
         }},
        {"le mot de passe oublié", QStringLiteral("caisse@ecole-demo.test"), "", "/forgot-password",
         R"({"email":"caisse@ecole-demo.test"})", "/reset-password", [](const QString& code) {
             return R"({"email":"caisse@ecole-demo.test","otp_code":")" + code.toStdString() +
                    R"(","password":"Caisse-2026","password_confirmation":"Caisse-2026"})";
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(call("POST", r.askPath, r.askBody, r.token).status, 200);
        const QString code = m_mail.lastCode(r.email);
        // The wrong guesses have six digits as well, so they are refused for their value and not
        // for their length.
        ASSERT_EQ(code.size(), 6);
        // four wrong codes are refused as wrong, the fifth spends the code
        for (int i = 1; i <= 5; ++i) {
            const Answer wrong = call("POST", r.tryPath, r.tryBody(otherThan(code)), r.token);
            EXPECT_EQ(wrong.status, 422) << i;
            EXPECT_EQ(firstError(wrong, "otp_code"), i < 5 ? DemoAuth::wrongCodeMessage() : kTooManyTries) << i;
        }
        // the right code is refused all the same
        const Answer right = call("POST", r.tryPath, r.tryBody(code), r.token);
        EXPECT_EQ(right.status, 422);
        EXPECT_EQ(firstError(right, "otp_code"), kTooManyTries);
        // until a new code is asked: that one serves
        ASSERT_EQ(call("POST", r.askPath, r.askBody, r.token).status, 200);
        // Read only after the second request, since the mailbox gives the latest code sent to the
        // address.
        const QString fresh = m_mail.lastCode(r.email);
        const Answer accepted = call("POST", r.tryPath, r.tryBody(fresh), r.token);
        EXPECT_EQ(accepted.status, 200) << accepted.raw.left(300).toStdString();
    }
}

TEST_F(DemoCodesTest, FiveWrongPasswords_TheSixthSignInWaits_EvenWithTheRightPassword) {
    httplib::Client client("127.0.0.1", m_server->port());
    // Posts directly instead of through call(), because the response headers are needed further
    // down and an Answer does not carry them. The path is therefore written with its /api/v1
    // prefix.
    const auto login = [&](const std::string& email, const std::string& password) {
        return client.Post("/api/v1/login", R"({"email":")" + email + R"(","password":")" + password + R"("})",
                           "application/json");
    };
    for (int i = 0; i < 5; ++i) ASSERT_EQ(login("admin@ecole-demo.test", "mauvais-mot")->status, 401) << i;
    // The password is right this time, so the 429 shows that the wait is applied whatever the
    // password.
    const httplib::Result waiting = login("admin@ecole-demo.test", "demo-admin");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->status, 429);
    const Json body = JsonText::parse(QByteArray::fromStdString(waiting->body)).value_or(Json());
    const QString message = DemoJson::text(body.as_object(), "message");
    EXPECT_EQ(message, QStringLiteral("Trop de tentatives de connexion : réessayez dans 15 minutes."));
    // the message stands under the e-mail the person typed, and the wait is said in seconds too
    EXPECT_EQ(firstError(Answer{429, body, {}, {}}, "email"), message);
    ASSERT_TRUE(waiting->has_header("Retry-After"));
    const int retryAfter = std::stoi(waiting->get_header_value("Retry-After"));
    // The real clock runs here, so the wait is 900 seconds less what has passed since the first
    // wrong password. The message must still say 15 minutes at, say, 897 seconds.
    EXPECT_GT(retryAfter, 14 * 60);
    EXPECT_LE(retryAfter, 15 * 60);
    // another account signs in as before; an address the demo does not know waits the same way
    EXPECT_EQ(login("caisse@ecole-demo.test", "demo-caisse")->status, 200);
    // The address belongs to no account and still ends in a wait, so the 429 does not tell known
    // addresses from unknown ones.
    for (int i = 0; i < 5; ++i) login("personne@ecole-demo.test", "mauvais-mot");
    EXPECT_EQ(login("personne@ecole-demo.test", "mauvais-mot")->status, 429);
    // twenty wrong passwords sent at once get no more than five tries
    std::vector<std::thread> guesses;
    // Atomic, since twenty threads add to them at once. A request that gets no response is counted
    // in neither, and the two totals then miss 5 and 15.
    std::atomic<int> refused{0}, tried{0};
    for (int i = 0; i < 20; ++i)
        guesses.emplace_back([&, i] {
            // Each thread has its own client and connection, so the requests really overlap
            // instead of queueing on one.
            httplib::Client c("127.0.0.1", m_server->port());
            const auto r = c.Post("/api/v1/login", R"({"email":"enseignant@ecole-demo.test","password":"essai-)" +
                                                       std::to_string(i) + R"("})", "application/json");
            if (r && r->status == 429) ++refused;
            if (r && r->status == 401) ++tried;
        });
    for (std::thread& t : guesses) t.join();
    // Looking up the count and recording the try must be one step on the server. If they were
    // separate, several threads could pass the check before the first was counted, and more than
    // five would be tried.
    EXPECT_EQ(tried.load(), 5);
    EXPECT_EQ(refused.load(), 15);
}

TEST_F(DemoCodesTest, ARejectionsReason_IsReadByTheNewSchoolsOwner_InHisRegistrationStatus) {
    const std::string owner = signUp(QStringLiteral("rose.mwika@ecole-nouvelle.test"), QStringLiteral("École Les Palmiers"));
    ASSERT_FALSE(owner.empty());
    const std::vector<JsonObject> schools = m_server->store().select(QStringLiteral("schools"), [](const JsonObject& s) {
        return DemoJson::text(s, "name") == QStringLiteral("École Les Palmiers");
    });
    // One match shows both that the sign-up made the school and that no other school bears this
    // name, so front() is the right one.
    ASSERT_EQ(schools.size(), 1u);
    const std::string school = DemoJson::text(schools.front(), "uuid").toStdString();
    const std::string platform = signIn("superadmin@ecole-demo.test", "demo-super");
    // The first reason has spaces at both ends and must come back trimmed. The second case runs on
    // the same school, so its null also shows that a new rejection replaces the earlier reason.
    struct Case {
        const char* what;
        std::string body;
        Json reason;
    } cases[] = {
        {"un motif", R"({"reason":"  Pièces du dossier incomplètes  "})", Json("Pièces du dossier incomplètes")},
        {"sans motif", "", Json(nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(call("POST", "/schools/" + school + "/reject", c.body, platform).status, 200);
        const Answer status = call("GET", "/register/status", {}, owner);
        ASSERT_EQ(status.status, 200) << status.raw.left(300).toStdString();
        EXPECT_EQ(DemoJson::text(data(status), "registration_status"), QStringLiteral("rejected"));
        EXPECT_EQ(data(status).at("school").as_object().at("rejection_reason"), c.reason);
    }
    // approved at last: no reason is left, and the owner is let in
    ASSERT_EQ(call("POST", "/schools/" + school + "/reject", R"({"reason":"Dossier à compléter"})", platform).status, 200);
    // The rejection just before puts a reason back. The last case had left it null, so without
    // that step the final check would pass even if approval cleared nothing.
    ASSERT_EQ(call("POST", "/schools/" + school + "/approve", "", platform).status, 200);
    const Answer status = call("GET", "/register/status", {}, owner);
    EXPECT_EQ(DemoJson::text(data(status), "registration_status"), QStringLiteral("approved"));
    EXPECT_EQ(data(status).at("can_access"), Json(true));
    EXPECT_EQ(data(status).at("school").as_object().at("rejection_reason"), Json(nullptr));
}

}  // namespace
