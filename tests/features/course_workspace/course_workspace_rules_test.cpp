// The rules behind the grade grid: cell validation (short and save-time texts), the number
// format, the grading-sheet file name, who may grade, holders of a class, and what a save sends
// and tells the user first.
#include "features/course_workspace/domain/course_workspace_rules.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace R = CourseWorkspaceRules;

namespace {

// One raw cell text tried against one maximum, with the error expected from each of the two
// validators. An absent expectation means the text is accepted, which is not the same as an empty
// error string.
struct ValidationCase {
    const char* text;
    double max;
    std::optional<const char*> cell;
    std::optional<const char*> save;
};

// Both validators get the same text and maximum, so a cell can't accept what the save then
// refuses. The form is judged before the range: "-1" is a well-formed number and gets the range
// error, while "12." and ".5" fail as numbers because digits are wanted on both sides of the
// separator.
TEST(ScoreValidation, CellAndSaveTexts_FollowTheSameSteps) {
    // Outer spaces are ignored, comma and point both separate decimals, and an empty cell is no
    // error. The maximum itself is allowed (20 out of 20), and it is written without a useless
    // decimal: 20.0 gives "≤ 20", 12.5 gives "≤ 12.5".
    const QList<ValidationCase> cases{
        {"12,5", 20, {}, {}},
        {" 12.5 ", 20, {}, {}},
        {"", 20, {}, {}},
        {"1e3", 20, "Nombre", "Entrez un nombre (pas de lettres)"},
        {"12.", 20, "Nombre", "Entrez un nombre (pas de lettres)"},
        {".5", 20, "Nombre", "Entrez un nombre (pas de lettres)"},
        {"abc", 20, "Nombre", "Entrez un nombre (pas de lettres)"},
        {"-1", 20, "≥ 0", "La cote ne peut pas être négative"},
        {"21", 20, "≤ 20", "La cote ne peut pas dépasser 20"},
        {"20.5", 12.5, "≤ 12.5", "La cote ne peut pas dépasser 12.5"},
        {"1", 0, "≤ 0", "La cote ne peut pas dépasser 0"},
        {"20", 20, {}, {}},
    };
    for (const ValidationCase& c : cases) {
        const auto cell = R::validateRaw(QString::fromUtf8(c.text), c.max);
        const auto save = R::scoreInputError(QString::fromUtf8(c.text), c.max);
        // Comparing optionals, not strings, makes an accepted text fail the test if the validator
        // answers with an empty string instead of no value.
        EXPECT_EQ(cell, c.cell ? std::optional(QString::fromUtf8(*c.cell)) : std::nullopt) << c.text;
        EXPECT_EQ(save, c.save ? std::optional(QString::fromUtf8(*c.save)) : std::nullopt) << c.text;
    }
}

TEST(ScoreFormat, OneDecimalAtMost_StoredTextReadsBack) {
    // Halves round away from zero: 12.25 gives "12.3" and -0.25 gives "-0.3", where rounding half
    // to even would give 12.2 and -0.2. The zero decimal is dropped after rounding, so 12.04
    // becomes "12".
    const QList<std::pair<std::optional<double>, QString>> cases{
        {12, "12"}, {12.0, "12"}, {12.25, "12.3"}, {12.04, "12"}, {-0.25, "-0.3"}, {std::nullopt, "-"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(R::formatNumber(value), text);
    // Unlike a cell, the header keeps its decimal even when it is zero.
    EXPECT_EQ(R::formatMaxHeader(20), "20.0");
    EXPECT_EQ(R::formatMaxHeader(12.5), "12.5");
    // The equality is exact, so the stored text must carry enough digits to rebuild the same
    // double: 0.1 + 0.2 is not 0.3, and a text shortened to "0.3" would read back as another
    // value.
    for (double stored : {15.0, 12.5, 13.75, 0.1 + 0.2})
        EXPECT_EQ(R::readScore(R::storedScoreText(stored)), stored) << stored;
}

TEST(GradingSheet, FileName_SlashesBecomeDashes_ForbiddenCharactersGo) {
    EXPECT_EQ(R::gradingSheetFileName("Math/Physique: TP?", false), "Fiche cotation Math-Physique TP.pdf");
    EXPECT_EQ(R::gradingSheetFileName("Math/Physique: TP?", true), "Fiche cotation examen Math-Physique TP.pdf");
    // One bound is enough for a label, and a text that is no date gives an empty one.
    EXPECT_EQ(R::dateRangeLabel(QString("2025-09-01"), std::nullopt), "Dès 01/09/2025");
    // The day is kept as written: midnight UTC converted to a local time west of Greenwich would
    // show 30/10.
    EXPECT_EQ(R::dateRangeLabel(std::nullopt, QString("2025-10-31T00:00:00.000000Z")), "Jusqu'au 31/10/2025");
    EXPECT_EQ(R::dateRangeLabel(QString("x"), std::nullopt), "");
}

CourseHolderModel holder(const char* json) { return CourseHolderModel::fromJson(boost::json::parse(json).as_object()); }
// Only the identifiers vary between classes; title and code are fixed because no expectation here
// depends on them.
ClassRoomModel classRoom(const char* uuid, qint64 id) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = uuid;
    o["title"] = "7e A";
    o["code"] = "7A";
    return ClassRoomModel::fromJson(o);
}

TEST(GradingRight, ActiveHolderOfTheClassMatchedByAnyIdentifier) {
    const char* a = "ca000000-0000-4000-8000-00000000000a";
    const ClassRoomModel classA = classRoom(a, 11);
    // One person under three identifiers; a single match with the holder is enough. The e-mail is
    // in mixed case here and in another mixed case in the holder below, so the comparison has to
    // ignore case on both sides.
    const QSet<QString> user{"7e000000-0000-4000-8000-000000000009", "9", "Prof@Ecole.example"};
    struct Case {
        const char* holder;
        bool grants;
    };
    // Each refused row fails for one reason: inactive status, another class, another person. The
    // second row shows that spaces and case around the class identifier and the status don't
    // matter.
    const QList<Case> cases{
        {R"({"id":1,"user_id":"7e000000-0000-4000-8000-000000000009","class_room_id":"ca000000-0000-4000-8000-00000000000a","status":"Active"})", true},
        {R"({"id":1,"user_id":"7e000000-0000-4000-8000-000000000009","class_room_id":" CA000000-0000-4000-8000-00000000000A ","status":"ACTIVE"})", true},
        {R"({"id":1,"user_id":"7e000000-0000-4000-8000-000000000009","class_room_id":"ca000000-0000-4000-8000-00000000000a","status":"inactive"})", false},
        {R"({"id":1,"user_id":"7e000000-0000-4000-8000-000000000009","class_room_id":"cb000000-0000-4000-8000-00000000000b","status":"active"})", false},
        {R"({"id":1,"user_id":"7e000000-0000-4000-8000-000000000009","status":"active"})", true},  // every class
        {R"({"id":1,"user_id":"x","teacher":{"email":"prof@ecole.EXAMPLE"},"status":"active"})", true},
        {R"({"id":1,"user_id":"someone-else","status":"active"})", false},
    };
    for (const Case& c : cases) EXPECT_EQ(R::canGradeCourse(classA, {holder(c.holder)}, {}, user), c.grants) << c.holder;
    // Without user identifiers, or without a class, even the holder accepted in the first row
    // grants nothing.
    EXPECT_FALSE(R::canGradeCourse(classA, {holder(cases[0].holder)}, {}, {}));
    EXPECT_FALSE(R::canGradeCourse(std::nullopt, {holder(cases[0].holder)}, {}, user));
    // The number becomes text, the uuid is trimmed and the empty e-mail is left out, so a blank
    // field does not count as an identity.
    EXPECT_EQ(R::currentUserKeys(boost::json::parse(R"({"id":9,"uuid":" u ","email":""})").as_object()),
              (QSet<QString>{"9", "u"}));
}

// Status outranks date: holder 1 has the latest update but is inactive, so it comes last. Holders
// 4 and 2 are both active and the newer one leads; holder 3 belongs to another class and is
// dropped.
TEST(ClassHolders, NoClassHoldersIncluded_ActiveFirstThenNewest) {
    const ClassRoomModel classA = classRoom("ca000000-0000-4000-8000-00000000000a", 11);
    const QList<CourseHolderModel> all{
        holder(R"({"id":1,"class_room_id":"ca000000-0000-4000-8000-00000000000a","status":"inactive","updated_at":"2025-12-01"})"),
        holder(R"({"id":2,"status":"active","updated_at":"2025-09-01"})"),
        holder(R"({"id":3,"class_room_id":"cb000000-0000-4000-8000-00000000000b","status":"active"})"),
        holder(R"({"id":4,"class_room_id":"ca000000-0000-4000-8000-00000000000a","status":"active","updated_at":"2025-10-01"})"),
    };
    QList<qint64> ids;
    for (const CourseHolderModel& h : R::holdersOfClass(all, classA)) ids << h.id;
    EXPECT_EQ(ids, (QList<qint64>{4, 2, 1}));
}

// Builds save inputs over a small invented grid, with the texts map playing the part of the cells.
class ScoreSavePlanTest : public ::testing::Test {
protected:
    R::ScoreSaveInput input(int students, int evaluations) {
        R::ScoreSaveInput in;
        for (int s = 0; s < students; ++s)
            in.students.append({s + 1, QStringLiteral("st-%1").arg(s + 1), QStringLiteral("Élève %1").arg(s + 1), "N/A"});
        for (int e = 0; e < evaluations; ++e)
            in.evaluations.append({e + 10, QStringLiteral("ev-%1").arg(e + 10), QStringLiteral("Éval %1").arg(e + 1),
                                   20.0, std::nullopt, false});
        // Must stay equal to the 31 used in key(); otherwise the plan would ask for keys that the
        // tests never filled.
        in.tabKey = 31;
        // The map is read at each call, so a test may change texts after building the input and
        // plan again. A key never filled reads as an empty cell. The lambda holds the fixture, so
        // the input must not outlive it.
        in.cellText = [this](const QString& key) { return texts.value(key); };
        return in;
    }
    // Takes positions from zero and applies the same offsets as input(): key(0, 0) is evaluation
    // 10 of student 1.
    QString key(int student, int evaluation) { return R::scoreMapKey(evaluation + 10, false, 31, student + 1); }
    QHash<QString, QString> texts;
};

TEST_F(ScoreSavePlanTest, InvalidLines_CappedAtTwelveWithEllipsisOnlyBeyond) {
    // The cap itself and the first count beyond it: 12 errors give 12 bullets and no ellipsis, 13
    // give 12 bullets and one "…" line.
    for (int n : {12, 13}) {
        texts.clear();
        R::ScoreSaveInput in = input(n, 1);
        for (int s = 0; s < n; ++s) texts[key(s, 0)] = "abc";
        const R::ScoreSavePlan plan = R::planScoreSave(in);
        EXPECT_TRUE(plan.rows.isEmpty());
        const QStringList lines = R::invalidScoresMessage(plan.errors).split('\n');
        EXPECT_EQ(lines.count(QStringLiteral("…")), n == 13 ? 1 : 0) << n;
        EXPECT_EQ(lines.filter(QRegularExpression("^• ")).size(), 12) << n;
    }
}

TEST_F(ScoreSavePlanTest, MissingLines_CappedAtFifteen_TitlesInBrackets) {
    for (int n : {15, 16}) {
        texts.clear();
        R::ScoreSaveInput in = input(n, 2);
        // The first student still lacks the second evaluation, so all n students remain in the
        // missing list and n alone decides whether the cap of 15 is passed.
        texts[key(0, 0)] = "10";  // one mark to send
        const R::ScoreSavePlan plan = R::planScoreSave(in);
        ASSERT_EQ(plan.rows.size(), 1);
        EXPECT_EQ(plan.missing.value(0), "Élève 1 (Éval 2)");
        EXPECT_EQ(plan.missing.value(1), "Élève 2 (Éval 1, Éval 2)");
        const QStringList lines = R::missingScoresMessage(plan.missing).split('\n');
        EXPECT_EQ(lines.filter(QRegularExpression("^• ")).size(), 15) << n;
        EXPECT_EQ(lines.count(QStringLiteral("…")), n == 16 ? 1 : 0) << n;
        // The question has to follow the ellipsis, so capping the list must not cut it off.
        EXPECT_EQ(lines.last(), "Voulez-vous continuer sans les coter ?");
    }
}

TEST_F(ScoreSavePlanTest, LockedMarks_SkippedForTeacher_UnchangedSkippedForHeadOfSchool) {
    R::ScoreSaveInput in = input(2, 1);
    in.lockedKeys = {key(0, 0)};
    in.storedScores[key(0, 0)] = 12.0;
    texts[key(0, 0)] = "12";
    texts[key(1, 0)] = "";
    EXPECT_TRUE(R::planScoreSave(in).rows.isEmpty());
    EXPECT_EQ(R::planScoreSave(in).missing, QStringList{"Élève 2 (Éval 1)"});  // the saved one is not "missing"

    // With this right the lock no longer excludes the cell; its text is compared with the stored
    // score instead, and "12" equals 12.0.
    in.canModifyLocked = true;
    EXPECT_TRUE(R::planScoreSave(in).rows.isEmpty());  // unchanged saved mark
    texts[key(0, 0)] = "12,5";
    texts[key(1, 0)] = "7";
    const R::ScoreSavePlan plan = R::planScoreSave(in);
    ASSERT_EQ(plan.rows.size(), 2);
    // The body names the evaluation and the student by uuid, not by number, and "12,5" is sent as
    // 12.5. Comparing bytes also fixes the order of the fields.
    EXPECT_EQ(JsonText::toBytes(Json(plan.rows[0].body)), R"({"period_evaluation_id":"ev-10","student_id":"st-1","score":12.5})");
    // An emptied saved mark is kept on the server and the user is told so.
    texts[key(0, 0)] = "";
    const R::ScoreSavePlan emptied = R::planScoreSave(in);
    EXPECT_EQ(emptied.emptiedSaved, QStringList{key(0, 0)});
    EXPECT_TRUE(R::missingScoresMessage(emptied.missing, emptied.emptiedSaved).contains("reste enregistrée"));
}

// Only typed cells are sent, each with the stored score it was typed over; a teacher's typed cell
// that someone else saved meanwhile still goes to the check with the server (which tells her).
TEST_F(ScoreSavePlanTest, TypedCellsOnly_EachWithItsBase) {
    R::ScoreSaveInput in = input(3, 1);
    in.lockedKeys = {key(0, 0), key(2, 0)};
    in.storedScores[key(0, 0)] = 12.0;
    in.storedScores[key(2, 0)] = 15.0;  // saved by someone else after she typed over an empty cell
    texts[key(0, 0)] = "12";            // shown, not typed
    texts[key(1, 0)] = "9";
    texts[key(2, 0)] = "11";
    // A key with an empty base means typed over an empty cell, while a missing key means not typed
    // at all. The tests above leave bases unset, and there filled cells are planned without having
    // been marked as typed.
    in.bases = {{key(1, 0), std::nullopt}, {key(2, 0), std::nullopt}};
    const R::ScoreSavePlan plan = R::planScoreSave(in);
    ASSERT_EQ(plan.rows.size(), 2);
    EXPECT_EQ(plan.rows[0].scoreKey, key(1, 0));
    EXPECT_FALSE(plan.rows[0].base.has_value());
    EXPECT_EQ(plan.rows[1].scoreKey, key(2, 0));
    EXPECT_FALSE(plan.rows[1].base.has_value());

    // A head of school who typed back the mark he saw sends nothing for it.
    in.canModifyLocked = true;
    // The typed text equals both its base and the stored score, so there is nothing to send. The
    // third cell holds a text too but has no base any more, so it counts as not typed.
    in.bases = {{key(0, 0), 12.0}};
    texts[key(1, 0)] = "";
    texts[key(2, 0)] = "15";
    EXPECT_TRUE(R::planScoreSave(in).rows.isEmpty());
}

// Each row is judged by the server's present score. Equal to the base: sent (a has neither, b has
// 10 and 10). Equal to the typed score: already saved (d, 8). Otherwise a conflict: c was typed
// over 10 but the server now has 13.
TEST(ScoreServerCheck, StillWhatWasTypedOver_Sent_AlreadyMine_Saved_ElseConflict) {
    const auto row = [](const char* key, double score, std::optional<double> base) {
        R::ScoreRow r;
        r.scoreKey = key;
        r.score = score;
        r.base = base;
        return r;
    };
    const QList<R::ScoreRow> rows{row("a", 12, std::nullopt), row("b", 14, 10.0), row("c", 9, 10.0),
                                  row("d", 8, std::nullopt), row("e", 7, 6.0)};
    // A key absent from this map means the server has no score, which matches an empty base (a)
    // but not a base of 6 (e).
    const QHash<QString, double> server{{"b", 10.0}, {"c", 13.0}, {"d", 8.0}};  // "e" removed meanwhile
    const R::ScoreServerCheck check = R::checkWithServer(rows, server);
    QStringList sent, saved;
    for (const auto& r : check.send) sent << r.scoreKey;
    for (const auto& r : check.alreadySaved) saved << r.scoreKey;
    EXPECT_EQ(sent, (QStringList{"a", "b"}));
    EXPECT_EQ(saved, QStringList{"d"});
    ASSERT_EQ(check.conflicts.size(), 2);
    EXPECT_EQ(check.conflicts[0], (R::ScoreConflict{"c", 9, 13.0}));
    // A removed score is reported as a conflict with no server value, so it can be told apart from
    // a changed one such as c.
    EXPECT_EQ(check.conflicts[1], (R::ScoreConflict{"e", 7, std::nullopt}));
    EXPECT_EQ(R::conflictsMessage(1),
              "1 cote modifiée par une autre personne depuis l'ouverture de la fiche : elle n'a pas été enregistrée. "
              "Choisissez dans sa case orange.");
}

// Noun and participle both take the plural: "cote enregistrée" becomes "cotes enregistrées".
TEST(ScoreSaveMessages, CountAgreesWithNumber) {
    EXPECT_EQ(R::savedCountMessage(1), "1 cote enregistrée.");
    EXPECT_EQ(R::savedCountMessage(2), "2 cotes enregistrées.");
}

}  // namespace
