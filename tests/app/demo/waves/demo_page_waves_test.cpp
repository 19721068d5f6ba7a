// What each page of every demo role costs on a slow link, held as counts: the app against the
// demo back end with a latency added to every answer, each menu of the role opened as the user
// clicks it, then the pages behind (a class's workspace and tabs, a course's, a student's, an
// agent's). No page may take more waves of requests (requests that wait for an earlier answer)
// than it takes today, nor ask the same GET twice, and no 404 is asked twice in the session.
// Counts, not times: the latency only keeps the waves apart, so a loaded machine changes nothing.
#include "support/demo_app_session.h"
#include "support/page_openings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

using Role = DemoAccount::Role;

// Longer than the app's own pauses (a search waits 300 ms), so that a request the app makes
// without waiting for an answer is not taken for one that waited, even when a sanitiser slows the
// app down.
constexpr int kLatencyMs = 400;
// A page not listed below: the most waves any page may take.
constexpr int kMostWaves = 3;

struct RoleWaves {
    Role role;
    const char* test;
    // The waves each opening takes today, by its name in the walk ("connexion", "menu 4 Classes",
    // "  première classe", "    onglet Frais", ...).
    QHash<QString, int> waves;
};

const QList<RoleWaves>& roles() {
    static const QList<RoleWaves> all = {
        // The sign-in ("connexion") of every role takes the common most: the login, then what
        // needs only the token (the profile, the registration status, the flow's first reads),
        // then the home page's data.
        {Role::administrator, "Administrator", {}},
        // A course's workspace: the course, its classes, the class's students, evaluations and
        // scores at once (the roll call waits for its tab); the timetable: its filters, the
        // counts, the teacher's context and the course holders at once.
        {Role::teacher, "Teacher", {{QStringLiteral("  premier cours"), 1}, {QStringLiteral("menu 7 Horaire"), 1}}},
        {Role::cashier, "Cashier", {}},
        // The student's situation: the record's tabs, then what the class's courses need (one
        // holders read for the courses and the timetable), then the weekly-hours scale.
        {Role::student, "Student", {{QStringLiteral("menu 30 Ma situation"), 3}}},
        {Role::superAdministrator, "SuperAdministrator", {}},
    };
    return all;
}

class DemoPageWaves : public ::testing::TestWithParam<RoleWaves> {
protected:
    DemoAppSession app{QStringLiteral(VELTRA_DEMO_SERVER_BINARY)};
};

TEST_P(DemoPageWaves, EveryPage_NoMoreWavesThanToday_NoRepeatedGet) {
    const RoleWaves& expected = GetParam();
    ASSERT_TRUE(app.start(kLatencyMs));

    QList<PageOpening> openings;
    openings << app.signIn(expected.role);
    ASSERT_TRUE(openings.last().settled) << ScreenState::describe().toStdString();
    openings << PageOpenings::walkEveryPage(app.walk(), app.wire(), app.server(), expected.role);

    QList<WireExchange> session;
    for (const PageOpening& o : openings) {
        session << o.exchanges;
        const int most = expected.waves.value(o.name, kMostWaves);
        EXPECT_LE(o.cost.waves, most) << qPrintable(o.name.trimmed()) << "\n"
                                      << qPrintable(PageOpenings::table(o.name, {o}, kLatencyMs, true));
        EXPECT_TRUE(o.cost.repeatedGets.isEmpty())
            << qPrintable(o.name.trimmed()) << ": " << qPrintable(o.cost.repeatedGets.join(QStringLiteral(", ")));
    }
    EXPECT_EQ(PageOpenings::notFoundTwice(session), QStringList());
    // The whole walk, for whoever changes the counts above.
    std::printf("%s\n", qPrintable(PageOpenings::table(DemoAccounts::of(expected.role).name, openings, kLatencyMs)));
}

INSTANTIATE_TEST_SUITE_P(EveryDemoRole, DemoPageWaves, ::testing::ValuesIn(roles()),
                         [](const ::testing::TestParamInfo<RoleWaves>& info) { return info.param.test; });

}  // namespace
