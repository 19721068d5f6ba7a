// The planner's editing actions and the marks its grids draw: refused drops, erasing every class,
// stepping through cached alternatives, cell tints, and the common-core groups' key matching and
// colours.
#include "planner_state_fixture.h"

#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"

#include "core/utils/json_parse.h"

using namespace PlannerFixture;

namespace {

class PlannerEditingTest : public PlannerStateTest {};

// onDrop() takes the class of the grid dropped on, the class the chip comes from, the course, the
// placement it leaves, then the target day and hour, so 102, 203 is Tuesday H3. The grids of A and
// B are compared after the refusals by teacher and by class.
TEST_F(PlannerEditingTest, Drop_RefusedForAnotherTeachersCourseAndForAnotherClassesChip) {
    create();
    const QList<ScheduleProposalPlacement> before = placements(1);

    // Maths (course 11) belongs to t1, so a filter on t2 makes class A's own Maths another
    // teacher's lesson. The target cell is free, which leaves the filter as the reason for the
    // refusal.
    state->setFilterTeacherId(QStringLiteral("t2"));
    EXPECT_FALSE(state->onDrop(1, 1, 11, at(1, 1, 1), 102, 203));
    EXPECT_EQ(messages, QStringList{ScheduleProposalPlannerState::kTeacherFilterRefusal});
    // A cell is not cleared for another teacher's lesson either, silently.
    EXPECT_FALSE(state->clearSlot(1, QStringLiteral("101_201")));
    EXPECT_EQ(messages.size(), 1);

    // The filter has to go first: with t2 still set, the next drop could be refused for its
    // teacher and would prove nothing about the class check.
    state->setFilterTeacherId(std::nullopt);
    // Class B's chip dropped on class A's grid.
    EXPECT_FALSE(state->onDrop(1, 2, 11, at(1, 2, 1), 102, 203));
    EXPECT_EQ(placements(1), before);
    EXPECT_EQ(placements(2), QList<ScheduleProposalPlacement>{at(1, 2, 1)});
    // A lesson dropped on its own cell changes nothing and sends nothing.
    EXPECT_FALSE(state->onDrop(1, 1, 11, at(1, 1, 1), 101, 201));
    // A request reaches the fake server some time after the drop, so the counter is watched for
    // 100 ms rather than read once. The expected count is 0 and not a difference, so create() must
    // not start an analysis either.
    EXPECT_TRUE(TestSupport::staysTrue([this] { return analysisCalls == 0; }, 100));
}

// The steps cover different classes: the confirmation speaks of all 3, the bulk body holds only A
// and B, which had saved slots, and the final loop checks C as well. `confirmAnswer` is true by
// default, so the erasing goes ahead.
TEST_F(PlannerEditingTest, EraseAll_SendsEmptyGridsOnlyForClassesThatHadSlots) {
    create();
    server.onJson("POST", "/schedules/bulk-sync", R"({"success":true,"data":[]})");

    TestSupport::await(state->resetAllSchedules());

    ASSERT_EQ(prompts.confirmations.size(), 1);
    EXPECT_EQ(prompts.confirmations[0].title, QStringLiteral("Effacer tout l’horaire ?"));
    EXPECT_EQ(prompts.confirmations[0].text,
              QStringLiteral("Toutes les cases des 3 classes seront vidées, y compris les horaires déjà enregistrés."));
    // ASSERT rather than EXPECT, because the next check calls first() on these requests and needs
    // a non-empty list.
    ASSERT_EQ(server.count("POST", "/schedules/bulk-sync"), 1);
    // An erased class is sent with an empty `schedules` list rather than left out. The body is
    // compared as text, so the order of classes and keys counts too.
    EXPECT_EQ(text(Json(bodyOf(server.requests("POST", "/schedules/bulk-sync").first()))),
              QStringLiteral(
                  R"({"class_rooms":[{"class_room_id":"%1","schedules":[]},{"class_room_id":"%2","schedules":[]}]})")
                  .arg(uuid(1, 1), uuid(1, 2)));
    EXPECT_TRUE(messages.contains(QStringLiteral("Horaire effacé.")));
    for (qint64 id : {1, 2, 3}) {
        EXPECT_TRUE(placements(id).isEmpty());
        // The planner's copy of the saved slots follows the server: nothing is left to send.
        EXPECT_FALSE(state->classScheduleChanged(*state->classState(id)));
    }
    EXPECT_FALSE(state->isBusy());
    // A lower bound only: erasing must lead to a new analysis, but how many are sent is left open.
    EXPECT_GE(analysisCalls, 1);
}

// The alternatives put class C's Histoire on Monday at H1, H2 and H3 (ranks 1 to 3), so the
// placement tells which one is shown. The planner counts as standing at the first: one call shows
// 2, the next shows 3, and the third, with none left, asks the server to generate.
TEST_F(PlannerEditingTest, AnotherGridForAllClasses_StepsThroughCachedAlternativesThenGenerates) {
    ScheduleProposalPlannerConfig config = baseConfig();
    for (int rank = 1; rank <= 3; ++rank) {
        ScheduleProposalAlternative a;
        a.rank = rank;
        a.tieBreak = QStringLiteral("départage %1").arg(rank);
        a.label = QStringLiteral("Variante %1").arg(rank);
        a.placementsByClass[3] = {at(3, 1, rank)};
        config.initialView.alternatives.append(a);
    }
    create(config);
    // Both answers say "running", so this generation never ends; the test only needs the POST to
    // be counted. The scripted progress sheet returns at once with an empty result instead of
    // waiting for the end.
    server.onJson("POST", "/timetables/generate",
                  R"({"success":true,"data":{"generation_id":"g-7","status":"running","progress":0}})");
    server.onJson("GET", "/timetables/generations/g-7",
                  R"({"success":true,"data":{"generation_id":"g-7","status":"running","progress":5}})");
    // `scopeAnswer` is empty unless a test sets it, so without this line the question about the
    // scope would get no answer.
    prompts.scopeAnswer = PlannerProposalScope{true, {}};

    TestSupport::await(state->shuffleAllClasses());
    ASSERT_EQ(prompts.scopeQuestions.size(), 1);
    ASSERT_EQ(prompts.scopeQuestions[0].size(), 1);  // class C alone has no lesson
    EXPECT_EQ(prompts.scopeQuestions[0][0].id, 3);
    // The message joins the position, the number of alternatives, the `tieBreak` and the `label`:
    // for rank 2 that is "2 / 3", "départage 2" and "Variante 2".
    EXPECT_EQ(messages.last(), QStringLiteral("Grille 2 / 3 — départage 2. Variante 2"));
    EXPECT_EQ(placements(3), QList<ScheduleProposalPlacement>{at(3, 1, 2)});
    // A grid taken from an alternative is a draft until it is saved, and its lessons are counted
    // anew: one Histoire lesson gives 1 for course 13.
    EXPECT_FALSE(state->classState(3)->saved);
    EXPECT_EQ(state->classState(3)->result.assignedSlotsByCourse.value(13), 1);

    TestSupport::await(state->shuffleAllClasses());
    EXPECT_EQ(messages.last(), QStringLiteral("Grille 3 / 3 — départage 3. Variante 3"));
    // Checked before the third call, so the single generation expected below can only come from
    // having run out of alternatives.
    EXPECT_EQ(server.count("POST", "/timetables/generate"), 0);

    TestSupport::await(state->shuffleAllClasses());
    EXPECT_EQ(server.count("POST", "/timetables/generate"), 1);
}

// One row of the table below: anomalies as a JSON template whose $ marks the test fills in, a
// teacher filter (nullopt for none), and the tint expected on class A's Monday H1 cell. `name` is
// printed when the check fails.
struct TintCase {
    const char* name;
    const char* anomalies;
    std::optional<QString> teacherFilter;
    SlotTint expected;
};

class PlannerTintTest : public PlannerStateTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(PlannerTintTest, CellOfMondayFirstHour) {
    const TintCase& c = GetParam();
    create();
    // $D is Monday, $H the first hour, $A and $B the classes A and B. The marks must be replaced
    // before analyzeRemote(), since the fake back end reads `anomaliesJson` when it answers.
    anomaliesJson = QString::fromUtf8(c.anomalies)
                        .replace("$D", uuid(3, 1))
                        .replace("$H", uuid(4, 1))
                        .replace("$A", uuid(1, 1))
                        .replace("$B", uuid(1, 2));
    TestSupport::await(state->analyzeRemote());
    // The filter is set after the analysis, so the tint has to follow the filter in force when it
    // is asked for, not the one in force when the anomalies arrived.
    if (c.teacherFilter) state->setFilterTeacherId(*c.teacherFilter);
    const auto tints = state->slotTintsForClass(1, placements(1));
    // The key is the local day id and hour id, so 101_201 is Monday H1, where class A has t1's
    // Maths. A cell missing from the map counts as `none`.
    EXPECT_EQ(tints.value(QStringLiteral("101_201"), SlotTint::none), c.expected) << c.name;
}

// Works by joining adjacent string literals, so both arguments must be literals, not variables.
// `classes` goes between the brackets as it stands: "" gives [] and R"("$A")" gives ["$A"]. In the
// table below, an anomaly with an empty list still applies to class A.
#define ANOMALY(type, classes) \
    R"({"type":")" type R"(","study_day_id":"$D","study_hour_id":"$H","class_room_ids":[)" classes "]}"

// Conflict with common core, and extra with common core, come in both orders with the same result,
// so the tint follows a precedence and not the order of the anomalies. The rows filtered on t2
// show that a filter hides the common-core tint on t1's lesson but keeps the unavailability.
INSTANTIATE_TEST_SUITE_P(
    Precedence, PlannerTintTest,
    ::testing::Values(
        TintCase{"common core then conflict",
                 "[" ANOMALY("tronc_commun", R"("$A")") "," ANOMALY("teacher_conflict", "") "]", std::nullopt,
                 SlotTint::unavailable},
        TintCase{"conflict then common core", "[" ANOMALY("teacher_conflict", "") "," ANOMALY("tronc_commun", "") "]",
                 std::nullopt, SlotTint::unavailable},
        TintCase{"common core then extra", "[" ANOMALY("tronc_commun", "") "," ANOMALY("tronc_extra", "") "]",
                 std::nullopt, SlotTint::troncSolo},
        TintCase{"extra then common core", "[" ANOMALY("tronc_extra", "") "," ANOMALY("tronc_commun", "") "]",
                 std::nullopt, SlotTint::troncSolo},
        TintCase{"another class's anomaly", "[" ANOMALY("unavailable", R"("$B")") "]", std::nullopt, SlotTint::none},
        TintCase{"common core on another teacher's lesson", "[" ANOMALY("tronc_commun", "") "]", QStringLiteral("t2"),
                 SlotTint::none},
        TintCase{"unavailability on another teacher's lesson", "[" ANOMALY("unavailable", "") "]", QStringLiteral("t2"),
                 SlotTint::unavailable},
        TintCase{"common core on the filtered teacher's lesson", "[" ANOMALY("tronc_commun", "") "]",
                 QStringLiteral("t1"), SlotTint::troncCommun}));

TEST_F(PlannerEditingTest, CommonCoreGroups_MatchUpperCaseAndHashDerivedIds_ConfiguredGroupWinsCaseInsensitively) {
    // Class D is known only by the local id derived from its UUID.
    const QString dUuid = uuid(1, 4);
    // `uuid` stays unset, so a group can reach this class only through the derivedId() of the UUID
    // it carries.
    ClassRoomModel d;
    d.id = JsonParse::derivedId(dUuid);
    d.title = QStringLiteral("6e D");
    ScheduleProposalPlannerConfig config = baseConfig();
    config.classRooms.append(d);
    // baseConfig() has already copied the class list into the view, so D has to be put in both.
    config.initialView.classRooms = config.classRooms;

    ScheduleProposalTroncGroup fromProposal;
    fromProposal.id = QStringLiteral("abc");
    fromProposal.colorIndex = 3;
    fromProposal.label = QStringLiteral("Proposé");
    // An item is a course UUID followed by a class UUID.
    fromProposal.items = {{uuid(2, 1), uuid(1, 1).toUpper()}, {uuid(2, 1), dUuid}};
    ScheduleProposalTroncGroup blank;
    blank.id = QStringLiteral("g2");
    blank.colorIndex = 12;
    // Two items keep this group above the one-item limit, although the second has a blank class
    // id. The check on class C further down shows that the blank does not stand for just any
    // class.
    blank.items = {{uuid(2, 2), uuid(1, 2)}, {uuid(2, 2), QStringLiteral("  ")}};
    ScheduleProposalTroncGroup single;
    single.id = QStringLiteral("one");
    single.items = {{uuid(2, 3), uuid(1, 3)}};
    config.initialView.troncGroups = {fromProposal, blank, single};

    // The configured group's id differs from the proposed one only in case ("ABC" and "abc"); it
    // has another colour (5 against 3) and no course title. It has to be registered before
    // create(), which loads this route and waits for the answer.
    server.onJson("GET", "/schedules/tronc-commun",
                  QStringLiteral(R"({"success":true,"data":{"groups":[{"id":"ABC","teacher_id":"t1","color_index":5,)"
                                 R"("course_title":"","classes":[{"class_room_id":"%1","course_id":"%2"},)"
                                 R"({"class_room_id":"%3","course_id":"%2"}]}]}})")
                      .arg(uuid(1, 1).toUpper(), uuid(2, 1), dUuid)
                      .toUtf8());
    create(config);

    // Three proposed groups and one configured group come in: "abc" and "ABC" become one, "one" is
    // dropped and "g2" stays, which makes 2.
    ASSERT_EQ(state->troncGroups().size(), 2) << "a group of one item is never shown";
    const ScheduleProposalTroncGroup& merged = state->troncGroups()[0];
    EXPECT_EQ(merged.id, QStringLiteral("ABC"));
    EXPECT_EQ(merged.colorIndex, 5);
    // The configured group wins for the id and the colour, but its empty title does not erase the
    // proposal's label.
    EXPECT_EQ(merged.label, QStringLiteral("Proposé"));

    EXPECT_EQ(state->troncGroupId(classRoom(1), course(1)), QStringLiteral("ABC"));
    EXPECT_EQ(state->troncGroupId(d, course(1)), QStringLiteral("ABC"));
    // Class and course must both match: B is grouped for Français, not for Maths.
    EXPECT_EQ(state->troncGroupId(classRoom(2), course(1)), std::nullopt);
    EXPECT_EQ(state->troncColorFor(classRoom(1), course(1)), TroncCommunColors::at(5));
    const std::optional<QColor> colour12 = state->troncColorFor(classRoom(2), course(2));
    ASSERT_TRUE(colour12.has_value());
    EXPECT_EQ(*colour12, TroncCommunColors::at(12));
    // The check against at(12) would follow a change of palette; this one pins the hue itself,
    // turned from the 0 to 1 range of hslHueF() into whole degrees.
    EXPECT_EQ(qRound(colour12->hslHueF() * 360), 204);
    // An item with a blank class id never matches.
    EXPECT_EQ(state->troncGroupId(classRoom(3), course(2)), std::nullopt);
    // Another teacher's lesson under a teacher filter carries no group colour.
    state->setFilterTeacherId(QStringLiteral("t3"));
    EXPECT_EQ(state->troncColorFor(classRoom(1), course(1)), std::nullopt);
}

}  // namespace

// "Résoudre" on a split common-core lesson: the first class's lesson moves to the suggested slot
// (a swap when that slot is taken) and a new analysis starts; an anomaly without a suggestion
// moves nothing.
TEST_F(PlannerEditingTest, SplitCommonCore_LessonMovedToTheSuggestedSlotThenAnalysedAgain) {
    create();
    // Both anomalies concern class A's Maths on Monday H1; only the first carries a suggestion,
    // Monday H2.
    anomaliesJson = QStringLiteral(R"([{"type":"tronc_split","severity":"error","class_room_ids":["%1"],
        "course_ids":["%2"],"study_day_id":"%3","study_hour_id":"%4","suggested_study_day_id":"%5",
        "suggested_study_hour_id":"%6"},{"type":"tronc_split","severity":"error","class_room_ids":["%1"],
        "course_ids":["%2"],"study_day_id":"%3","study_hour_id":"%4"}])")
                        .arg(uuid(1, 1), uuid(2, 1), uuid(3, 1), uuid(4, 1), uuid(3, 1), uuid(4, 2));
    TestSupport::await(state->analyzeRemote());
    // A copy, because resolving starts another analysis, whose answer can replace the state's list
    // while these items are still in use.
    const QList<ScheduleProposalAnomaly> anomalies = state->anomalies();
    ASSERT_EQ(anomalies.size(), 2);
    ASSERT_TRUE(anomalies[0].isResolvable());
    ASSERT_FALSE(anomalies[1].isResolvable());

    // Read after the analysis above, so the later checks measure a difference. The anomaly without
    // a suggestion goes first, while the grid is still as created.
    const int callsBefore = analysisCalls;
    TestSupport::await(state->resolveTroncSplit(anomalies[1]));
    EXPECT_EQ(placements(1), (QList<ScheduleProposalPlacement>{at(1, 1, 1), at(2, 1, 2)}));
    EXPECT_EQ(analysisCalls, callsBefore);

    // Maths goes to Monday H2, where Français was: the two lessons change places.
    TestSupport::await(state->resolveTroncSplit(anomalies[0]));
    QList<ScheduleProposalPlacement> now = placements(1);
    // The order of the lessons after a swap is not part of what is expected, so they are sorted by
    // course id before the comparison.
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.courseId < b.courseId; });
    EXPECT_EQ(now, (QList<ScheduleProposalPlacement>{at(1, 1, 2), at(2, 1, 1)}));
    EXPECT_FALSE(state->classState(1)->saved);
    EXPECT_EQ(analysisCalls, callsBefore + 1);
}

// "Ajouter" on the banner of proposed availabilities: merged into the configured teachers'
// declared weeks, the unconfigured ones counted in the message, then a full generation.
TEST_F(PlannerEditingTest, ProposedAvailabilities_AddedSkippedTeachersCountedThenAFullGeneration) {
    ScheduleProposalPlannerConfig config = baseConfig();
    // An entry holds the teacher's id and name, the day and hour UUIDs, then their labels: t1 on
    // Tuesday H3 and t2 on Monday H3.
    config.initialView.proposedAvailabilities = {{"t1", "Mme Alpha", uuid(3, 2), uuid(4, 3), "Mardi", "H3"},
                                                 {"t2", "M. Beta", uuid(3, 1), uuid(4, 3), "Lundi", "H3"}};
    create(config);
    EXPECT_EQ(state->proposedAvailabilityBannerText(),
              QStringLiteral("Hebdo proposés (les existants restent) : Mme Alpha · Mardi H3 · M. Beta · Lundi H3"));
    // t1 has already declared Monday H1. t2 has no configured week, so that proposal is skipped
    // and gives the count of 1 in the message.
    server.onJson("GET", "/teacher-availabilities/degree-school/ds-1", QStringLiteral(R"({"success":true,"data":[
        {"user_id":"t1","configured":true,"slots":[{"study_day_id":"%1","study_hour_id":"%2"}]},
        {"user_id":"t2","configured":false,"slots":[]}]})")
                                                                        .arg(uuid(3, 1), uuid(4, 1))
                                                                        .toUtf8());
    server.onJson("PUT", "/teacher-availabilities", R"({"success":true,"data":{"user_id":"t1","configured":true}})");
    server.onJson("POST", "/timetables/generate",
                  R"({"success":true,"data":{"generation_id":"g-9","status":"running","progress":0}})");
    server.onJson("GET", "/timetables/generations/g-9",
                  R"({"success":true,"data":{"generation_id":"g-9","status":"running","progress":5}})");

    TestSupport::await(state->applyProposedHebdos());

    ASSERT_EQ(server.count("PUT", "/teacher-availabilities"), 1);
    // The PUT carries t1's whole week, the declared Monday H1 followed by the proposed Tuesday H3;
    // a body with the new slot alone would fail here.
    EXPECT_EQ(text(bodyOf(server.requests("PUT", "/teacher-availabilities").first()).at("slots")),
              QStringLiteral(R"([{"study_day_id":"%1","study_hour_id":"%2"},{"study_day_id":"%3","study_hour_id":"%4"}])")
                  .arg(uuid(3, 1), uuid(4, 1), uuid(3, 2), uuid(4, 3)));
    EXPECT_TRUE(messages.contains(QStringLiteral("Hebdos ajoutés. Les disponibilités déjà déclarées sont inchangées. "
                                                 "1 enseignant(s) sans disponibilités configurées n’ont pas été "
                                                 "modifiés.")))
        << messages.join(" | ").toStdString();
    EXPECT_EQ(server.count("POST", "/timetables/generate"), 1);
}

// A refusal of the server is said, and the proposals stay for another try.
TEST_F(PlannerEditingTest, ProposedAvailabilities_RefusedSaidAndKept) {
    ScheduleProposalPlannerConfig config = baseConfig();
    config.initialView.proposedAvailabilities = {{"t1", "Mme Alpha", uuid(3, 2), uuid(4, 3), "Mardi", "H3"}};
    create(config);
    // The refusal hits the reading of the declared weeks. Without them there is nothing to merge
    // into, so neither a PUT nor a generation may follow.
    server.onJson("GET", "/teacher-availabilities/degree-school/ds-1", R"({"message":"Accès refusé."})", 403);

    TestSupport::await(state->applyProposedHebdos());

    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 0);
    EXPECT_EQ(server.count("POST", "/timetables/generate"), 0);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_FALSE(messages.last().startsWith(QStringLiteral("Hebdos ajoutés"))) << messages.last().toStdString();
    EXPECT_FALSE(state->proposedAvailabilityBannerText().endsWith(QStringLiteral(": ")));
    EXPECT_FALSE(state->isBusy());
}
