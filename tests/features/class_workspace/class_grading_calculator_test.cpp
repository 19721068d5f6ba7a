// The grading grid's arithmetic as a table of cases, each checked against a computation written
// here from the rule (obtained over the evaluations' maxima, scaled to the column's maximum and
// clamped; an evaluation without the student's score counts 0; one decimal, halves up).
#include "features/class_workspace/domain/class_grading_calculator.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <cmath>
#include <optional>

namespace {

// The score key "p_7_901" further down embeds this id, so changing it means changing that key too.
constexpr qint64 kStudent = 7;
const QString kStudentUuid = QStringLiteral("5a000000-0000-4000-8000-000000000007");

// An empty score is not a zero: it stands for an evaluation that this student never sat, which
// counts 0 only if another evaluation has a score.
struct Evaluation {
    double max;
    std::optional<double> score;  // the student's, embedded
};

// One term, one period of id 1 whose record (id 50, `max`) holds the evaluations.
QList<TermModel> termsWith(const QList<Evaluation>& evaluations, qint64 max, bool scoreByUuid = false) {
    JsonArray list;
    // The counter moves on once per evaluation, so evaluations get ids 901, 902 and so on. A
    // student's score is built before the step, which gives 1900 for the first.
    int id = 900;
    for (const Evaluation& e : evaluations) {
        JsonArray scores;
        if (e.score) {
            JsonObject score{{"id", id + 1000}, {"score_obtained", *e.score}};
            // With `scoreByUuid` the score carries no numeric student id at all, so it can be
            // matched only through the UUID.
            if (scoreByUuid)
                score["student_id"] = kStudentUuid.toStdString();
            else
                score["student_id"] = kStudent;
            scores.push_back(score);
        } else {
            // Another student's score, so the list is embedded and this student has none.
            scores.push_back(JsonObject{{"id", id + 2000}, {"student_id", 99}, {"score_obtained", 1.0}});
        }
        // `++id` must stay after the scores are built, because they derive their own ids from the
        // value before the step.
        list.push_back(JsonObject{{"id", ++id}, {"title", "Interro"}, {"max", e.max}, {"scores", scores}});
    }
    // `course_id` 11 has to equal the course set in `inputWith`, and `period_id` 1 the period that
    // encloses the record.
    JsonObject record{{"id", 50}, {"max", max}, {"course_id", 11}, {"period_id", 1}, {"period_evaluations", list}};
    JsonObject period{{"id", 1},
                      {"title", "1ère période"},
                      {"abbreviation", "P1"},
                      {"term_id", 3},
                      {"max_periods", JsonArray{record}}};
    // With no exam the grid has a single scored column, so the term total and the grand total rest
    // on P1 alone.
    JsonObject term{{"id", 3}, {"title", "Trimestre 1"}, {"periods", JsonArray{period}}, {"exams", JsonArray{}}};
    return {TermModel::fromJson(Json(term))};
}

ClassGradingInput inputWith(QList<TermModel> terms) {
    ClassGradingInput input;
    input.terms = std::move(terms);
    CourseModel course;
    course.id = 11;
    course.title = QStringLiteral("Maths");
    input.course = course;
    // Row order follows this list: student 7 lands in row 1 and student 99 in row 2. The second
    // one has an empty name, which the grid shows as "N/A", and its id is the one used for scores
    // that belong to somebody else.
    input.students = {GradingStudent{kStudent, kStudentUuid, QStringLiteral("KABILA JEAN"), QStringLiteral("M1")},
                      GradingStudent{99, QStringLiteral("s-99"), QString(), QStringLiteral("N/A")}};
    return input;
}

// The rule, written again: none without a score or without evaluation points; else S / E × T in
// [0, T]; printed as an integer when whole, else to one decimal with halves going up.
QString expected(const QList<Evaluation>& evaluations, double target) {
    double e = 0, s = 0;
    bool found = false;
    for (const Evaluation& ev : evaluations) {
        // The maximum is added before looking for a score, so a missing score still weighs on the
        // result: 8 of 10 with an unsat 20 gives 8 / 30, not 8 / 10.
        e += ev.max;
        if (ev.score) {
            found = true;
            s += *ev.score;
        }
    }
    if (!found || e <= 0) return QStringLiteral("-");
    // Multiplying before dividing and then clamping turns 12 + 10 over 20 points into 22, then 20.
    // With a target of 0 there is no scale to apply, so the raw sum is returned.
    const double value = target > 0 ? std::min(target, std::max(0.0, s * target / e)) : s;
    // A decimal half such as 9.95 has no exact binary form and can sit just under the half. The
    // small addition pushes it over, so that 99.5 tenths round to 100 and not to 99.
    const long long tenths = std::llround(value * 10 + 1e-9);
    // Wholeness is tested on the value before rounding. An exact 10 prints "10", while 9.95 is not
    // whole and prints "10.0" from its 100 tenths.
    if (std::fabs(value - std::round(value)) < 1e-12) return QString::number(std::llround(value));
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

struct Case {
    // Used twice: in the failure message, and as the base of the generated test name.
    const char* name;
    QList<Evaluation> evaluations;
    qint64 max;
};

class GradingArithmetic : public ::testing::TestWithParam<Case> {};

TEST_P(GradingArithmetic, CellValue_MatchesTheRuleWrittenIndependently) {
    const Case& c = GetParam();
    ClassGradingInput input = inputWith(termsWith(c.evaluations, c.max));
    const ClassGradingTable table = ClassGrading::build(input);
    // These two checks are assertions because the lines after them index into the rows, which
    // would be out of range on an empty table.
    ASSERT_TRUE(table.emptyText.isEmpty());
    ASSERT_EQ(table.rows.size(), 3);  // MAX, then the two students
    // Columns: Nº, name, P1, TOT 1, T.G.
    EXPECT_EQ(table.rows[1][2].text, expected(c.evaluations, double(c.max))) << c.name;
    // With one column in one term, the total must repeat the cell exactly, including the "-" of a
    // student with nothing to add up.
    EXPECT_EQ(table.rows[1][3].text, table.rows[1][2].text) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GradingArithmetic,
                         ::testing::Values(Case{"two scores", {{10, 8}, {20, 15}}, 20},        // 23/30 × 20 = 15.3
                                           Case{"one score of two", {{10, 8}, {20, {}}}, 20},  // 8/30 × 20 = 5.3
                                           Case{"over the maxima", {{10, 12}, {10, 10}}, 20},  // clamped to 20
                                           Case{"whole", {{10, 5}, {10, 5}}, 20},              // 10
                                           Case{"half up", {{8, 1}}, 10},                      // 1.25 → 1.3
                                           Case{"no score at all", {{10, {}}, {10, {}}}, 20},  // -
                                           Case{"evaluations of no points", {{0, 5}}, 20},     // -
                                           Case{"zero obtained", {{10, 0}}, 20},               // 0
                                           Case{"nine nine five", {{200, 199}}, 10}),          // 9.95 → 10.0
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "two scores" becomes "two_scores". Case names must still differ
                             // from one another after this replacement.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(GradingTable, HeadersMaxRowTotalsAndTints) {
    // Two terms: T1 with P1 (max 20) and an exam (max 40), T2 with P2 (max 20) where the student has nothing.
    auto record = [](int id, const char* columnKey, int column, int max, double score, const char* evaluationsKey) {
        // Each evaluation is worth 10 points whatever the column's maximum, so a cell is score /
        // 10 × max: 4.95 gives 9.9 on 20, and 5 gives 20 on 40.
        JsonObject evaluation{{"id", 700 + id},
                              {"max", 10.0},
                              {"scores", JsonArray{JsonObject{{"student_id", kStudent}, {"score_obtained", score}}}}};
        return JsonObject{
            {"id", id}, {"max", max}, {"course_id", 11}, {columnKey, column}, {evaluationsKey, JsonArray{evaluation}}};
    };
    JsonObject p1{{"id", 1},
                  {"abbreviation", "P1"},
                  {"term_id", 3},
                  {"max_periods", JsonArray{record(51, "period_id", 1, 20, 4.95, "period_evaluations")}}};
    JsonObject ex{{"id", 5},
                  {"title", "Examen 1"},
                  {"term_id", 3},
                  {"max_exams", JsonArray{record(61, "exam_id", 5, 40, 5, "exam_evaluations")}}};
    // P2 has neither title nor abbreviation, which forces the fallback header "Période 2". Its
    // record has no evaluations, yet its maximum of 20 still counts in the MAX row.
    JsonObject p2{{"id", 2},
                  {"term_id", 4},
                  {"max_periods", JsonArray{JsonObject{{"id", 52}, {"max", 20}, {"course_id", 11}, {"period_id", 2}}}}};
    const JsonObject t1{{"id", 3}, {"periods", JsonArray{p1}}, {"exams", JsonArray{ex}}};
    const JsonObject t2{{"id", 4}, {"periods", JsonArray{p2}}, {"exams", JsonArray{}}};
    ClassGradingInput input = inputWith({TermModel::fromJson(Json(t1)), TermModel::fromJson(Json(t2))});
    const ClassGradingTable table = ClassGrading::build(input);
    // The totals are numbered by the term's position, not its id: terms 3 and 4 give TOT 1 and TOT
    // 2. Each total follows the columns of its own term.
    EXPECT_EQ(table.headers,
              (QStringList{"Nº", "NOM, POST-NOM ET PRENOM", "P1", "Examen 1", "TOT 1", "Période 2", "TOT 2", "T.G"}));
    EXPECT_EQ(table.widths, (QList<int>{50, 240, 70, 70, 70, 70, 70, 70}));
    const auto& max = table.rows[0];
    EXPECT_EQ(max[1].text, "MAX");
    // The sums run 20 + 40 = 60 for the first term, 20 for the second and 60 + 20 = 80 for the
    // whole.
    EXPECT_EQ((QStringList{max[2].text, max[3].text, max[4].text, max[5].text, max[6].text, max[7].text}),
              (QStringList{"20", "40", "60", "20", "20", "80"}));
    const auto& row = table.rows[1];
    EXPECT_EQ(row[0].text, "1");
    EXPECT_EQ(row[1].text, "KABILA JEAN");
    EXPECT_EQ(row[2].text, "9.9");  // 4.95 / 10 × 20
    EXPECT_EQ(row[2].tint, GradingTint::failing);
    EXPECT_EQ(row[3].text, "20");  // 5 / 10 × 40: exactly half, not failing
    EXPECT_EQ(row[3].tint, GradingTint::none);
    EXPECT_EQ(row[4].text, "29.9");
    EXPECT_EQ(row[4].tint, GradingTint::failing);  // 29.9 of 60
    EXPECT_EQ(row[5].text, "-");                   // no evaluation in P2
    EXPECT_EQ(row[6].text, "-");
    // A total without any score keeps the plain total tint: "-" is not treated as a failure,
    // although the term has a maximum of 20.
    EXPECT_EQ(row[6].tint, GradingTint::termTotal);
    EXPECT_EQ(row[7].text, "29.9");
    EXPECT_EQ(row[7].tint, GradingTint::grandFailing);  // judged against 80, P2's maximum included
    EXPECT_EQ(table.rows[2][1].text, "N/A");
}

TEST(GradingTable, ScoreNamingTheStudentByUuid_CountsForThatStudent) {
    ClassGradingInput input = inputWith(termsWith({{10, 8}, {20, 15}}, 20, true));
    const ClassGradingTable table = ClassGrading::build(input);
    EXPECT_EQ(table.rows[1][2].text, "15.3");
    // Student 99 has no score in these evaluations, so the UUID match must not spill over to the
    // other row.
    EXPECT_EQ(table.rows[2][2].text, "-");
}

TEST(GradingTable, CachedScores_UsedWhenTheEvaluationEmbedsNone_KeyedByStudentAndEvaluation) {
    JsonObject evaluation{{"id", 901}, {"max", 10.0}};
    JsonObject record{
        {"id", 50}, {"max", 20}, {"course_id", 11}, {"period_id", 1}, {"period_evaluations", JsonArray{evaluation}}};
    JsonObject period{{"id", 1}, {"abbreviation", "P1"}, {"max_periods", JsonArray{record}}};
    ClassGradingInput input =
        inputWith({TermModel::fromJson(Json(JsonObject{{"id", 3}, {"periods", JsonArray{period}}}))});
    // The key joins a "p" prefix, the student id and the evaluation id. The score of 7.5 on 10
    // points scales to 15 on 20, exactly as an embedded one would.
    input.scores.insert(QStringLiteral("p_7_901"), 7.5);
    const ClassGradingTable table = ClassGrading::build(input);
    EXPECT_EQ(table.rows[1][2].text, "15");
    EXPECT_EQ(table.rows[2][2].text, "-");
}

TEST(GradingTable, ClassRecordNotInTheGradingData_PlainSumOfTheScores) {
    // The class's own record (id 77, max 20) is the column's maximum; the grading data's record is 50.
    ClassGradingInput input = inputWith(termsWith({{10, 8}, {20, 15}}, 20));
    // Record 77 does not match record 50, so there is no scaling and no clamping: 8 + 15 shows as
    // 23 even though the column's maximum is 20.
    input.classMaxPeriods = {
        MaxPeriodModel::fromJson(JsonObject{{"id", 77}, {"max", 20}, {"course_id", 11}, {"period_id", 1}})};
    const ClassGradingTable table = ClassGrading::build(input);
    EXPECT_EQ(table.rows[0][2].text, "20");
    EXPECT_EQ(table.rows[1][2].text, "23");
}

TEST(GradingTable, NoStudentsOrNoColumns_SayWhy) {
    ClassGradingInput input = inputWith(termsWith({{10, 8}}, 20));
    input.students.clear();
    EXPECT_EQ(ClassGrading::build(input).emptyText, "Aucun élève inscrit dans cette classe");
    // The students are present here and only the columns are missing, so each message is tested
    // with the other cause ruled out.
    ClassGradingInput empty = inputWith({});
    EXPECT_EQ(ClassGrading::build(empty).emptyText, "Aucune période ou examen configuré pour ce cours");
}

TEST(GradingFormats, NumbersAndFailures) {
    EXPECT_EQ(ClassGrading::formatScore(12.0), "12");
    EXPECT_EQ(ClassGrading::formatScore(12.25), "12.3");
    EXPECT_EQ(ClassGrading::formatScore(std::nullopt), "-");
    // A plain number of 0 prints as "-", unlike a score of 0, which the "zero obtained" case above
    // expects as "0".
    EXPECT_EQ(ClassGrading::formatNumber(0), "-");
    // Failing means strictly under half: 9.9 of 20 fails and 10 does not. With a maximum of 0
    // there is no half to miss, so nothing fails.
    EXPECT_TRUE(ClassGrading::isFailure(9.9, 20));
    EXPECT_FALSE(ClassGrading::isFailure(10, 20));
    EXPECT_FALSE(ClassGrading::isFailure(0, 0));
}

}  // namespace
