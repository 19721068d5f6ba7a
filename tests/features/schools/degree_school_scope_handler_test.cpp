// The offline scope follows the working degree school under all its keys, and a switch between
// two degree schools (not from or to none) sends the home page back to its dashboard.
#include "schools_test_support.h"

#include "features/schools/presentation/widgets/degree_school_scope_handler.h"

#include <QLabel>

namespace {

// Fills in the identity fields alone. An argument left out stays nullopt, so ds(42) has nothing
// but its numeric id, while ds(7, A, B) carries three different keys.
DegreeSchoolModel ds(qint64 id, std::optional<QString> uuid = {}, std::optional<QString> ref = {}) {
    DegreeSchoolModel d;
    d.id = id;
    d.uuid = std::move(uuid);
    d.degreeSchoolRef = std::move(ref);
    return d;
}

class ScopeHandlerTest : public ::testing::Test {
protected:
    // The sink is reached through the class, not through a handler, and has to be in place before
    // a handler is built, because construction already reports the current scope. The lambda
    // writes into this fixture, which is why TearDown empties the sink again.
    void SetUp() override {
        DegreeSchoolScopeHandler::activeScopeSink() = [this](std::optional<QString> key, QStringList keys) {
            calls.append({std::move(key), std::move(keys)});
        };
    }
    void TearDown() override { DegreeSchoolScopeHandler::activeScopeSink() = {}; }

    QList<std::pair<std::optional<QString>, QStringList>> calls;
    ManualDegreeSchoolCubit cubit;
    int dashboards = 0;
};

TEST_F(ScopeHandlerTest, Start_AppliesCurrentScopeWithoutCallback) {
    cubit.set(ds(7, QString::fromLatin1(kUuidA)));

    DegreeSchoolScopeHandler handler(
        new QLabel(QStringLiteral("contenu")), [this] { ++dashboards; }, nullptr, &cubit);

    // The school was set before the handler existed, so this single entry comes from construction
    // and not from a change.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, QString::fromLatin1(kUuidA));
    EXPECT_EQ(calls[0].second, (QStringList{kUuidA, "7"}));
    EXPECT_EQ(dashboards, 0);
    EXPECT_NE(handler.content(), nullptr);
}

TEST_F(ScopeHandlerTest, Switch_SetsNewScopeThenReturnsToDashboard_SameKeyDoesNothing) {
    cubit.set(ds(7, QString::fromLatin1(kUuidA)));
    DegreeSchoolScopeHandler handler(
        nullptr, [this] { ++dashboards; }, nullptr, &cubit);

    cubit.set(ds(8, QString::fromLatin1(kUuidB)));
    EXPECT_EQ(dashboards, 1);
    EXPECT_EQ(calls.last().first, QString::fromLatin1(kUuidB));

    // The same id and uuid under another title give the same scope key, so neither the sink nor
    // the callback runs: calls stays at 2, one entry from the start and one from the switch to 8.
    DegreeSchoolModel sameAgain = ds(8, QString::fromLatin1(kUuidB));
    sameAgain.title = QStringLiteral("Titre mis à jour");
    cubit.set(sameAgain);
    EXPECT_EQ(dashboards, 1);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(ScopeHandlerTest, ClearThenSelect_ChangesScopeButNeverThePage) {
    cubit.set(ds(7, QString::fromLatin1(kUuidA)));
    DegreeSchoolScopeHandler handler(
        nullptr, [this] { ++dashboards; }, nullptr, &cubit);

    cubit.set(std::nullopt);
    EXPECT_EQ(calls.last().first, std::nullopt);
    EXPECT_TRUE(calls.last().second.isEmpty());

    // From A to none, then from none to B: each step lacks a degree school on one side, so the
    // scope changes twice and the dashboard counter is still 0.
    cubit.set(ds(9, QString::fromLatin1(kUuidB)));
    EXPECT_EQ(calls.last().first, QString::fromLatin1(kUuidB));
    EXPECT_EQ(dashboards, 0);
}

TEST(ScopeKeys, KeysOfADegreeSchool) {
    EXPECT_EQ(DegreeSchoolScopeHandler::scopeKeyFor(std::nullopt), std::nullopt);
    EXPECT_TRUE(DegreeSchoolScopeHandler::allScopeKeys(std::nullopt).isEmpty());
    // Only a numeric id: its routeId.
    EXPECT_EQ(DegreeSchoolScopeHandler::scopeKeyFor(ds(42)), "42");
    EXPECT_EQ(DegreeSchoolScopeHandler::allScopeKeys(ds(42)), QStringList{"42"});
    // Id 0 still yields a key, the text "0", whereas a missing school yields nullopt.
    EXPECT_EQ(DegreeSchoolScopeHandler::scopeKeyFor(ds(0)), "0");
    // A uuid, an id and a different reference: each once, the uuid first.
    const DegreeSchoolModel full = ds(7, QString::fromLatin1(kUuidA), QString::fromLatin1(kUuidB));
    EXPECT_EQ(DegreeSchoolScopeHandler::allScopeKeys(full), (QStringList{kUuidA, "7", kUuidB}));
}

}  // namespace
