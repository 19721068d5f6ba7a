// What the sign-in costs on a slow link, against the fake back end with a latency on every answer:
// from the click to the home content, the login first, then everything that needs only the token
// together (the profile, the registration status, the flow's first reads), then the home's data.
// The profile is asked once: the school flow, the header's sections and the student's enrolment
// read the sign-in's answer.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/fake_api_server.h"
#include "support/page_openings.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "features/home/presentation/widgets/home_content_router.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace {

// Longer than the app's own pauses, so that a request made without waiting for an answer is
// never taken for one that waited.
constexpr int kLatencyMs = 300;

const QByteArray kSchoolUuid = "aaaaaaaa-1111-4111-8111-111111111111";
const QByteArray kDegreeSchoolUuid = "d1d1d1d1-1111-4111-8111-111111111111";
const QByteArray kStudentUuid = "5e5e5e5e-1111-4111-8111-111111111111";

QByteArray envelope(const QByteArray& data) { return R"({"success":true,"message":"OK","data":)" + data + '}'; }

QByteArray school() {
    return R"({"id":1,"uuid":")" + kSchoolUuid +
           R"(","name":"Lycée Umoja","owner":{"id":900,"email":"proprietaire@ecole.example"}})";
}
QByteArray degreeSchool() {
    return R"({"id":10,"uuid":")" + kDegreeSchoolUuid + R"(","title":"EP Umoja","school_id":1,"school":)" + school() +
           R"(,"degree":{"id":110,"title":"Primaire"}})";
}

// A teacher of one section: the flow takes its only school and section without asking.
QByteArray teacher() {
    return R"({"id":21,"uuid":"0c0c0c0c-1111-4111-8111-111111111111","name":"Marie Kabila",)"
           R"("email":"marie@ecole.example","email_verified_at":"2024-03-01T10:00:00Z","roles":[{"name":"teacher"}],)"
           R"("degree_assignments":[{"id":5,"degree_school_id":10,"degree_school":)" +
           degreeSchool() + R"(}],"primary_school":)" + school() + R"(,"primary_degree_school":)" + degreeSchool() +
           "}";
}

// A student: no degree assignment, the school and section of the enrolment, the student record.
QByteArray student() {
    return R"({"id":44,"uuid":"7d6c5b4a-3e2f-4a1b-9c8d-7e6f5a4b3c2d","name":"Jean Kabila",)"
           R"("email_verified_at":"2024-03-01T10:00:00Z","is_student":true,"roles":[{"name":"student"}],)"
           R"("degree_assignments":[],"student":{"id":7,"uuid":")" +
           kStudentUuid + R"("},"primary_school":)" + school() + R"(,"primary_degree_school":)" + degreeSchool() +
           "}";
}

struct SignInCase {
    const char* test;
    DemoAccount account;
    QByteArray user;
    // Asked beside the profile, in the second wave.
    QStringList withTheProfile;
    // Never asked by this sign-in.
    QStringList neverAsked;
    // Asked in the third wave, with the home's data.
    QStringList withTheHome;
};

const QList<SignInCase>& cases() {
    static const QList<SignInCase> all = {
        {"Teacher",
         {DemoAccount::Role::teacher, QStringLiteral("enseignant"), QStringLiteral("marie@ecole.example"),
          QStringLiteral("S3cret-pass!"), QString()},
         teacher(),
         {QStringLiteral("/auth/me"), QStringLiteral("/register/status"), QStringLiteral("/schools/my-schools"),
          QStringLiteral("/schools/") + QString::fromLatin1(kSchoolUuid) + QStringLiteral("/degrees"),
          QStringLiteral("/school-years/current")},
         {QStringLiteral("/user-degree-assignments")},
         {QStringLiteral("/course-holders")}},
        {"Student",
         {DemoAccount::Role::student, QStringLiteral("élève"), QString(), QString(), QStringLiteral("DEMO-0001")},
         student(),
         {QStringLiteral("/auth/me"), QStringLiteral("/register/status")},
         {QStringLiteral("/user-degree-assignments")},
         // The student's id is the profile's: the student's own reads do not wait for /students/me.
         {QStringLiteral("/students/my-class"), QStringLiteral("/students/me"),
          QStringLiteral("/students/") + QString::fromLatin1(kStudentUuid) + QStringLiteral("/evaluations")}},
    };
    return all;
}

class SignInRequestsTest : public ::testing::TestWithParam<SignInCase> {
protected:
    void SetUp() override {
        AppRun::begin(server.baseUrl());
        // Whatever a screen asks that the sign-in does not care about: an empty list.
        serve(QStringLiteral("GET"), QStringLiteral("/**"), envelope("[]"));
        serve(QStringLiteral("GET"), QStringLiteral("/degree-schools/*/logo"), R"({"success":false})", 404);
        serve(QStringLiteral("GET"), QStringLiteral("/register/status"),
              envelope(R"({"registration_status":"approved"})"));
        serve(QStringLiteral("GET"), QStringLiteral("/schools/my-schools"), envelope("[" + school() + "]"));
        serve(QStringLiteral("GET"), QStringLiteral("/schools/*/degrees"), envelope("[" + degreeSchool() + "]"));
        serve(QStringLiteral("GET"), QStringLiteral("/school-years/current"),
              envelope(R"({"id":3,"uuid":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","title":"2025-2026",)"
                       R"("start_date":"2025-09-01","end_date":"2026-06-30"})"));
        // The teacher's classes and courses (an empty home would look further for them).
        serve(QStringLiteral("GET"), QStringLiteral("/class-rooms"),
              envelope(R"([{"id":4,"uuid":"c4c4c4c4-1111-4111-8111-111111111111","title":"1A","degree_school_id":10}])"));
        serve(QStringLiteral("GET"), QStringLiteral("/course-holders"),
              envelope(R"([{"id":8,"uuid":"c8c8c8c8-1111-4111-8111-111111111111","course":{"id":3,"title":"Maths"},)"
                       R"("class_room":{"id":4,"uuid":"c4c4c4c4-1111-4111-8111-111111111111","title":"1A"}}])"));
        serve(QStringLiteral("GET"), QStringLiteral("/students/me"),
              envelope(R"({"id":7,"uuid":")" + kStudentUuid + R"("})"));
        const QByteArray signedIn = envelope(R"({"user":)" + GetParam().user + R"(,"access_token":"jeton-du-parcours"})");
        serve(QStringLiteral("POST"), QStringLiteral("/login"), signedIn);
        serve(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"), signedIn);
        serve(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(GetParam().user));
        wire = std::make_unique<WireRecorder>(server.baseUrl());
        window.resize(1280, 800);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override {
        wire.reset();
        AppRun::end(window);
        server.stop();
    }

    void serve(const QString& method, const QString& path, const QByteArray& body, int status = 200) {
        server.on(method, path, [body, status](const RecordedRequest&) {
            FakeResponse response = FakeApiServer::json(body, status);
            response.delayMs = kLatencyMs;
            return response;
        });
    }

    FakeApiServer server;
    QMainWindow window;
    DemoMenuWalk walk{window};
    std::unique_ptr<WireRecorder> wire;
};

// The waves of the requests whose path is `path` (the query aside).
QList<int> wavesOf(const PageOpening& opening, const QString& path) {
    QList<int> waves;
    for (const WireExchange& e : opening.exchanges)
        if (e.key.section(u'?', 0, 0) == path) waves << e.wave;
    return waves;
}

TEST_P(SignInRequestsTest, SignIn_TokenReadsTogether_ProfileAskedOnce_ThreeWaves) {
    const SignInCase& c = GetParam();

    const PageOpening opening = PageOpenings::measure(QStringLiteral("connexion"), *wire, [&]() -> QWidget* {
        if (!walk.signIn(c.account)) return nullptr;
        return walk.router() ? walk.router()->currentPage() : nullptr;
    });

    ASSERT_TRUE(opening.settled) << ScreenState::describe().toStdString();
    const QString table = PageOpenings::table(QString::fromLatin1(c.test), {opening}, kLatencyMs, true);
    EXPECT_LE(opening.cost.waves, 3) << qPrintable(table);
    EXPECT_EQ(wavesOf(opening, QStringLiteral("/auth/me")), QList<int>{2}) << qPrintable(table);
    for (const QString& path : c.withTheProfile) EXPECT_EQ(wavesOf(opening, path), QList<int>{2}) << qPrintable(path);
    for (const QString& path : c.neverAsked) EXPECT_TRUE(wavesOf(opening, path).isEmpty()) << qPrintable(path);
    for (const QString& path : c.withTheHome) EXPECT_EQ(wavesOf(opening, path), QList<int>{3}) << qPrintable(path);
    EXPECT_TRUE(opening.cost.repeatedGets.isEmpty()) << qPrintable(opening.cost.repeatedGets.join(u','));
}

INSTANTIATE_TEST_SUITE_P(SchoolRoles, SignInRequestsTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SignInCase>& info) { return info.param.test; });

}  // namespace
