// What an owner still has to set up: who counts as the owner, the checks per degree school in
// their order, failures counted as missing, the postponement flag and the controller.
#include "schools_test_support.h"

#include "features/schools/presentation/state/school_essential_setup_controller.h"
#include "features/schools/presentation/utils/school_essential_setup_status.h"
#include "features/schools/presentation/utils/school_essential_setup_storage.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/preferences.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The owner is filled in every time, with an empty email kept as a present but blank value; a test
// that needs a school without an owner resets the field itself.
SchoolModel school(qint64 ownerId, const char* ownerEmail) {
    SchoolModel s;
    s.id = 1;
    s.uuid = QString::fromLatin1(kUuidA);
    s.name = QStringLiteral("Lycée Umoja");
    OwnerModel owner;
    owner.id = ownerId;
    owner.email = QString::fromUtf8(ownerEmail);
    s.owner = owner;
    return s;
}

// The id is text here while the owner's id is a number, which is why the comparison needs a common
// form. A null email leaves the field unset, whereas "" sets it to a blank value.
UserModel user(const char* id, const char* email) {
    UserModel u;
    u.id = QString::fromUtf8(id);
    if (email) u.email = QString::fromUtf8(email);
    return u;
}

DegreeSchoolModel degreeSchool(qint64 id, const char* uuid, const char* title) {
    DegreeSchoolModel d;
    d.id = id;
    d.uuid = QString::fromLatin1(uuid);
    d.title = QString::fromUtf8(title);
    return d;
}

TEST(EssentialSetupOwner, EmailsIgnoreCaseAndSpaces_BlankNeverMatches_IdsCompareAsText) {
    using L = SchoolEssentialSetupStatusLoader;
    // The ids 9 and 44 differ, so only the email can match, once its outer spaces and its case are
    // ignored.
    EXPECT_TRUE(L::isSchoolOwner(school(9, " Owner@Ecole.cd "), user("44", "owner@ecole.cd")));
    // Two blank emails are equal as text, but must not make an owner of a user whose id differs.
    EXPECT_FALSE(L::isSchoolOwner(school(9, ""), user("44", "")));
    // With no email on the user the id decides: " 9 " is trimmed and equals the number 9 written
    // as text.
    EXPECT_TRUE(L::isSchoolOwner(school(9, ""), user(" 9 ", nullptr)));
    // A user id may be a UUID; compared as text it simply differs from "9", with no conversion to
    // a number that could fail.
    EXPECT_FALSE(L::isSchoolOwner(school(9, "a@b.cd"), user(kUuidB, "c@d.cd")));
    EXPECT_FALSE(L::isSchoolOwner(school(9, "a@b.cd"), std::nullopt));
    SchoolModel noOwner = school(9, "a@b.cd");
    // The user below carries the very id and email the owner had, so the refusal can only come
    // from the absent owner.
    noOwner.owner.reset();
    EXPECT_FALSE(L::isSchoolOwner(noOwner, user("9", "a@b.cd")));
}

TEST(EssentialSetupStatus, LabelsAndFlags) {
    SchoolEssentialSetupStatus status;
    status.isOwner = true;
    // One item of each kind. The sections item concerns the whole school and has no degree school
    // reference, so the last field is empty.
    status.missing = {{SchoolEssentialMissingKind::sections, QStringLiteral("École"), std::nullopt},
                      {SchoolEssentialMissingKind::options, QStringLiteral("Primaire"), QStringLiteral("x")},
                      {SchoolEssentialMissingKind::studyDays, QStringLiteral("Primaire"), QStringLiteral("x")},
                      {SchoolEssentialMissingKind::studyHours, QStringLiteral("Primaire"), QStringLiteral("x")}};
    // The sections label leaves out its title "École", while the three other kinds append theirs
    // after a dash.
    EXPECT_EQ(status.missing[0].label(), "Sections organisées");
    EXPECT_EQ(status.missing[1].label(), "Options — Primaire");
    EXPECT_EQ(status.missing[2].label(), "Jours d'étude — Primaire");
    EXPECT_EQ(status.missing[3].label(), "Heures d'étude — Primaire");
    EXPECT_TRUE(status.shouldShowWizard());
    // The missing items stay as they are; postponing changes only whether the wizard is shown.
    status.skipped = true;
    EXPECT_FALSE(status.shouldShowWizard());
    EXPECT_TRUE(status.shouldShowAlertBadge());  // a postponed set-up keeps its badge
}

class EssentialSetupLoadTest : public ::testing::Test {
protected:
    // The controller is one shared instance, so it is reset for each test; a status left by an
    // earlier test would break the check that it starts empty. The base address must point at the
    // fake server before anything is loaded.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        SchoolEssentialSetupController::instance().resetForTests();
    }
    FakeApiServer server;
};

TEST_F(EssentialSetupLoadTest, NotOwner_NothingMissingAndNothingAsked) {
    // Neither the id (5 against 9) nor the email matches, so this user is not the owner.
    const auto status = TestSupport::await(SchoolEssentialSetupStatusLoader::load(
        {degreeSchool(1, kUuidA, "Primaire")}, school(9, "o@e.cd"), user("5", "x@e.cd")));
    EXPECT_FALSE(status.isOwner);
    EXPECT_TRUE(status.missing.isEmpty());
    // Ownership is settled before any check is sent, so other users cost no request even when
    // degree schools are given.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(EssentialSetupLoadTest, OwnerWithoutDegreeSchools_OneSectionsItem) {
    // The user has no email, so ownership comes from the id 9 alone.
    const auto status =
        TestSupport::await(SchoolEssentialSetupStatusLoader::load({}, school(9, "o@e.cd"), user("9", nullptr)));
    ASSERT_EQ(status.missing.size(), 1);
    EXPECT_EQ(status.missing[0].label(), "Sections organisées");
    EXPECT_EQ(status.missing[0].degreeSchoolTitle, "École");
    // The checks belong to degree schools; with an empty list there is nothing to ask, and the
    // single item comes from the list being empty.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(EssentialSetupLoadTest, Owner_ChecksEachDegreeSchoolInOrder_FailuresCountAsMissing) {
    // The second degree school cannot be reached at all.
    server.onJson("GET", QStringLiteral("/**"), R"({"message":"Panne"})", 500);
    // The first has options, days only through its own list, and no hours.
    server.onJson("GET", QStringLiteral("/option-degree-schools/degree-school/") + kUuidA,
                  R"({"success":true,"data":[{"id":1,"option_id":2,"degree_school_id":3}]})");
    // The catalogue and the selected ids are empty, yet one entry in "study_days" is enough for
    // the days to count as set up. The paths of the first degree school must win over the
    // catch-all failure registered before them.
    server.onJson(
        "GET", QStringLiteral("/study-days/degree-school/") + kUuidA,
        R"({"success":true,"data":{"catalog":[],"study_days":[{"id":1,"title":"Lundi"}],"selected_ids":[]}})");
    server.onJson("GET", QStringLiteral("/study-hours/degree-school/") + kUuidA, R"({"success":true,"data":[]})");

    const auto status = TestSupport::await(
        SchoolEssentialSetupStatusLoader::load({degreeSchool(1, kUuidA, "Primaire"), degreeSchool(2, kUuidB, "   ")},
                                               school(9, "o@e.cd"), user("9", nullptr)));

    // The first degree school lacks only its hours (1), and the second fails all three checks (3),
    // which makes 4.
    ASSERT_EQ(status.missing.size(), 4);
    EXPECT_EQ(status.missing[0].label(), "Heures d'étude — Primaire");
    EXPECT_EQ(status.missing[1].label(), "Options — Section");  // a blank title reads "Section"
    // Within one degree school the order is options, days, hours, whatever the reason an item is
    // missing.
    EXPECT_EQ(status.missing[2].kind, SchoolEssentialMissingKind::studyDays);
    EXPECT_EQ(status.missing[3].kind, SchoolEssentialMissingKind::studyHours);
    // The reference keeps the UUID, so the item still points to its degree school when the title
    // is blank.
    EXPECT_EQ(status.missing[1].degreeSchoolRef, QString::fromLatin1(kUuidB));
}

TEST_F(EssentialSetupLoadTest, CheckWithoutAnswer_StatusUnknown_NoWizardNoBadge) {
    // Given: the server takes the request and drops the connection (offline, cloud unreachable).
    server.on("GET", QStringLiteral("/**"), [](const RecordedRequest&) {
        FakeResponse r;
        // A dropped connection gives no HTTP status at all, unlike the 500 of the previous test,
        // which is an answer and counts as missing.
        r.dropConnection = true;
        return r;
    });

    // When
    const auto status = TestSupport::await(SchoolEssentialSetupStatusLoader::load(
        {degreeSchool(1, kUuidA, "Primaire"), degreeSchool(2, kUuidB, "Secondaire")}, school(9, "o@e.cd"),
        user("9", nullptr)));

    // Then: nothing is claimed missing, for neither degree school (all were asked at once).
    EXPECT_TRUE(status.isOwner);
    // Unknown is kept apart from complete: the missing list is empty in both cases, so a reader of
    // the status has to look at this flag before concluding that the set-up is done.
    EXPECT_TRUE(status.unknown);
    EXPECT_TRUE(status.missing.isEmpty());
    EXPECT_FALSE(status.shouldShowWizard());
    EXPECT_FALSE(status.shouldShowAlertBadge());
}

TEST_F(EssentialSetupLoadTest, OtherDegreeSchools_AskedTogether_ResultInTheirOrder) {
    const char* kUuidC = "33333333-3333-4333-8333-333333333333";
    // Everything is set up, but B has no options (its answer is held) and C has no hours.
    const QByteArray some = R"({"success":true,"data":[{"id":1}]})";
    const QByteArray none = R"({"success":true,"data":[]})";
    // Here only "selected_ids" is filled and "study_days" is empty, the reverse of the earlier
    // test; either list alone means the days are set up.
    const QByteArray days = R"({"success":true,"data":{"catalog":[],"study_days":[],"selected_ids":["1"]}})";
    // These wildcards answer for A and for B's days and hours; the exact paths registered below
    // replace them for B's options and all of C.
    server.onJson("GET", QStringLiteral("/option-degree-schools/degree-school/*"), some);
    server.onJson("GET", QStringLiteral("/study-days/degree-school/*"), days);
    server.onJson("GET", QStringLiteral("/study-hours/degree-school/*"), some);
    // B's answer is held until C's three checks have arrived (or 10 s pass): asked one after the
    // other, C would only be asked once B had answered.
    std::atomic<int> askedOfC{0};
    // Starts at -1 so that a handler that never ran can be told from one that ran and saw no
    // request for C.
    std::atomic<int> askedOfCBeforeBAnswered{-1};
    server.on("GET", QStringLiteral("/option-degree-schools/degree-school/") + kUuidB, [&](const RecordedRequest&) {
        QElapsedTimer waited;
        waited.start();
        // This blocks B's answer while C's handlers raise the counter, so requests must be served
        // concurrently and the counters must be atomic. The time limit turns a one-by-one loader
        // into a failed check instead of an endless wait.
        while (askedOfC.load() < 3 && waited.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        askedOfCBeforeBAnswered = askedOfC.load();
        return FakeApiServer::json(none);
    });
    const std::pair<const char*, QByteArray> ofC[] = {{"/option-degree-schools/degree-school/", some},
                                                      {"/study-days/degree-school/", days},
                                                      {"/study-hours/degree-school/", none}};
    for (const auto& [path, body] : ofC) {
        // Each handler keeps its own copy of the body, as the loop's binding ends with the pass;
        // the counter is shared by reference and outlives the awaited load.
        server.on("GET", QLatin1String(path) + QLatin1String(kUuidC), [&, answer = body](const RecordedRequest&) {
            ++askedOfC;
            return FakeApiServer::json(answer);
        });
    }

    const auto status = TestSupport::await(SchoolEssentialSetupStatusLoader::load(
        {degreeSchool(1, kUuidA, "Primaire"), degreeSchool(2, kUuidB, "Secondaire"),
         degreeSchool(3, kUuidC, "Maternelle")},
        school(9, "o@e.cd"), user("9", nullptr)));

    EXPECT_FALSE(status.unknown);
    // B's options are answered last, yet B's item comes before C's: the result follows the order
    // of the given list and not the order of arrival.
    ASSERT_EQ(status.missing.size(), 2);
    EXPECT_EQ(status.missing[0].label(), "Options — Secondaire");
    EXPECT_EQ(status.missing[1].label(), "Heures d'étude — Maternelle");
    // C was asked while B's answer was still awaited
    EXPECT_EQ(askedOfCBeforeBAnswered.load(), 3);
}

TEST_F(EssentialSetupLoadTest, Skip_PerSchoolUntilCleared_AndReadForEveryUser) {
    const SchoolModel s = school(9, "o@e.cd");
    // The flag is stored under the school's route id, which is its UUID here, as the preference
    // key read next shows.
    TestSupport::await(SchoolEssentialSetupStorage::setSkipped(s.apiRouteId()));
    EXPECT_TRUE(
        Preferences::instance().getBool(QStringLiteral("school_essential_setup_skipped_") + kUuidA).value_or(false));

    auto status = TestSupport::await(SchoolEssentialSetupStatusLoader::load({}, s, user("9", nullptr)));
    EXPECT_TRUE(status.skipped);
    EXPECT_FALSE(status.shouldShowWizard());
    // User 1 is not the owner, but the flag is still filled in, so it must be read before the load
    // returns early for other users.
    status = TestSupport::await(SchoolEssentialSetupStatusLoader::load({}, s, user("1", nullptr)));
    EXPECT_TRUE(status.skipped);

    TestSupport::await(SchoolEssentialSetupStorage::clearSkipped(s.apiRouteId()));
    EXPECT_FALSE(TestSupport::await(SchoolEssentialSetupStorage::isSkipped(s.apiRouteId())));
}

TEST_F(EssentialSetupLoadTest, Load_WithoutUser_UsesTheCachedUser) {
    // The cached id is the number 9 and the load below is given no user, so the match with the
    // owner can only come from this record.
    TokenStorage::saveUserData(obj(R"({"id":9,"email":"o@e.cd"})"));
    const auto status = TestSupport::await(SchoolEssentialSetupStatusLoader::load({}, school(9, "o@e.cd")));
    EXPECT_TRUE(status.isOwner);
}

TEST_F(EssentialSetupLoadTest, Controller_KeepsSchoolListAndStatus_AndNotifies) {
    auto& controller = SchoolEssentialSetupController::instance();
    EXPECT_FALSE(controller.status());
    EXPECT_FALSE(controller.school());
    EXPECT_TRUE(controller.degreeSchools().isEmpty());
    // The spy has to be attached before the refresh, or it would miss the signal.
    QSignalSpy changed(&controller, &SchoolEssentialSetupController::changed);

    const auto status = TestSupport::await(controller.refresh(user("9", nullptr), {}, school(9, "o@e.cd")));

    // One refresh notifies once; a second signal would make listeners redraw for nothing.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(controller.status());
    // The controller keeps the same status that the refresh returns, so callers may use either
    // one.
    EXPECT_EQ(*controller.status(), status);
    EXPECT_EQ(controller.school()->id, 1);
}

}  // namespace
