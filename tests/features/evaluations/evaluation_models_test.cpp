/*
 * Pins how the period and exam evaluation models, and the scores inside them, read JSON and write
 * it back. A typical test turns a literal into an object with obj, builds a model through
 * fromJson, checks its fields, then looks at the keys, their order and the kinds of the values
 * toJson gives. Reading accepts a number or its text for numeric fields, and throws
 * std::invalid_argument for a value of the wrong kind. Writing gives an evaluation a fixed set of
 * keys, plus the weight when there is one. The round trip matters because the offline store reads
 * back what toJson wrote.
 */
#include "support/local_store_test.h"

#include "core/utils/json_parse.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"

namespace {
JsonObject obj(const char* text) { return LocalStoreTest::object(text); }

// Lists the keys in the order the object yields them, so a comparison checks the order of writing
// as well as the set of keys. The size goes along with the pointer, so no closing zero is needed
// after the key.
QStringList keysOf(const JsonObject& o) {
    QStringList out;
    for (const auto& e : o) out << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    return out;
}
}  // namespace

TEST(EvaluationModels, PeriodEvaluation_Defaults_TitleEmptyMaxDouble) {
    const PeriodEvaluationModel e = PeriodEvaluationModel::fromJson(obj(R"({"max":20})"));
    EXPECT_EQ(e.title, QString());
    EXPECT_EQ(e.max, 20.0);
    // Absent scores stay unset, which differs from a list that was sent empty.
    EXPECT_FALSE(e.scores);
    const JsonObject out = e.toJson();
    // One key came in and eighteen go out: fields that were not given are written too.
    EXPECT_EQ(out.size(), 18u);
    // The input 20 is a JSON integer. The model holds max as a double, so the number comes out as
    // a double.
    EXPECT_TRUE(out.at("max").is_double());
}

TEST(EvaluationModels, Evaluation_RawReferencesWrittenBack) {
    const char* uuid = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
    const ExamEvaluationModel e = ExamEvaluationModel::fromJson(obj(
        R"({"uuid":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","class_room_id":"12","course_id":7,"max_exam_id":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d",)"
        R"("scores":[{"score":14.5,"exam_evaluation_id":3}],"scores_count":"4"})"));
    // The JSON gives no "id", so the model derives one from the uuid. The same uuid must give the
    // same id as JsonParse::derivedId.
    EXPECT_EQ(e.id, JsonParse::derivedId(QString::fromLatin1(uuid)));
    EXPECT_EQ(e.classRoomId, 12);
    EXPECT_EQ(e.maxExamRef(), QString::fromLatin1(uuid));
    ASSERT_TRUE(e.scores);
    // The nested score has only "score", not "score_obtained", so this also covers the fallback
    // for a score read inside an evaluation.
    EXPECT_EQ(e.scores->first().scoreObtained, 14.5);
    EXPECT_EQ(e.scoresCount, 4);
    const JsonObject out = e.toJson();
    EXPECT_EQ(JsonParse::asText(out, "class_room_id"), QStringLiteral("12"));  // the text as it came
    // The course came as the number 7 and goes back as the text "7". Reading it with as_string
    // checks the kind as well as the value.
    EXPECT_EQ(out.at("course_id").as_string(), "7");
    // The input holds only max_exam_id, yet the key "max_exam" is written. An exam evaluation must
    // not take the key of the period one.
    EXPECT_TRUE(out.contains("max_exam") && !out.contains("max_period"));
}

TEST(EvaluationModels, Evaluation_KeyOrderAndRoundTrip) {
    const PeriodEvaluationModel e = PeriodEvaluationModel::fromJson(obj(
        R"({"id":"8","title":"Interro","max":10,"max_period_id":4,"school_year_id":5,"class_room_id":"2","course_id":3,)"
        R"("max_period":{"id":4},"class_room":{"id":2},"deleted_at":"2025-01-02",)"
        R"("scores":[{"id":1,"score_obtained":7,"period_evaluation_id":8,"student_id":3}]})"));
    const JsonObject out = e.toJson();
    // The order is the model's own, not that of the input: deleted_at came before scores but after
    // class_room, and here it precedes both. uuid, question and the two other dates were not sent
    // and still have their place.
    EXPECT_EQ(keysOf(out), (QStringList{"id", "uuid", "title", "question", "max", "class_room_id", "school_year_id",
                                        "course_id", "max_period_id", "created_at", "updated_at", "deleted_at",
                                        "class_room", "school_year", "course", "max_period", "scores",
                                        "scores_count"}));
    // The record's own id came as the text "8" and goes out as an integer, while the ids of its
    // relations below go out as text.
    EXPECT_EQ(out.at("id").as_int64(), 8);
    EXPECT_EQ(out.at("max_period_id").as_string(), "4");
    EXPECT_EQ(out.at("school_year_id").as_string(), "5");  // relations go back as they were sent
    EXPECT_TRUE(out.at("uuid").is_null());
    ASSERT_TRUE(out.at("scores").is_array());
    EXPECT_EQ(out.at("scores").as_array().size(), 1u);
    EXPECT_EQ(PeriodEvaluationModel::fromJson(out), e);
    // Compares the written JSON too, since that is what would show a value changing kind on a
    // second pass. It is compared with the first output, not with the input, whose "id" was a
    // text.
    EXPECT_EQ(PeriodEvaluationModel::fromJson(out).toJson(), out);
}

TEST(EvaluationModels, Score_ScoreFallbackAndKeyOrder) {
    const PeriodEvaluationScoreModel s = PeriodEvaluationScoreModel::fromJson(obj(
        R"({"id":5,"score_obtained":null,"score":14.5,"period_evaluation_id":"3","student_id":"00000000-0000-4000-8000-000000000001",)"
        R"("class_room_id":"7","student":{"id":1,"person":{"last_name":"A","first_name":"B"}}})"));
    // A null score_obtained counts as not given, so the value comes from "score": 14.5. With
    // neither key, as in the next check, the score is 0.0.
    EXPECT_EQ(s.scoreObtained, 14.5);
    EXPECT_EQ(PeriodEvaluationScoreModel::fromJson(obj(R"({})")).scoreObtained, 0.0);
    EXPECT_EQ(s.periodEvaluationRef(), QStringLiteral("3"));
    // There is no uuid in this record, so the route uses the numeric id as text.
    EXPECT_EQ(s.apiRouteId(), QStringLiteral("5"));
    ASSERT_TRUE(s.student);
    EXPECT_EQ(s.student->displayName(), QStringLiteral("A  B"));
    const JsonObject out = s.toJson();
    // "score" is not among the keys: the 14.5 read from it goes out as score_obtained, so reading
    // the output back no longer needs the fallback.
    EXPECT_EQ(keysOf(out), (QStringList{"id", "score_obtained", "max_score", "uuid", "period_evaluation_id",
                                        "student_id", "class_room_id", "course_id", "school_year_id", "created_at",
                                        "updated_at", "deleted_at", "student", "class_room", "course"}));
    EXPECT_EQ(out.at("class_room_id").as_int64(), 7);  // no raw text kept for the class
    // what the offline store writes, it reads back the same
    EXPECT_EQ(PeriodEvaluationScoreModel::fromJson(out), s);
}

TEST(EvaluationModels, Score_ApiRouteId_UuidPreferred) {
    const ExamEvaluationScoreModel s =
        ExamEvaluationScoreModel::fromJson(obj(R"({"id":5,"uuid":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"})"));
    EXPECT_EQ(s.apiRouteId(), QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"));
    // a uuid that fails the test is not read: the numeric id names it
    EXPECT_EQ(ExamEvaluationScoreModel::fromJson(obj(R"({"id":5,"uuid":"short"})")).apiRouteId(), QStringLiteral("5"));
}

struct BadScoreCase {
    const char* name;
    const char* json;
};
// GoogleTest calls this to show the parameter, so a failing case prints its name rather than the
// raw bytes of the struct.
inline void PrintTo(const BadScoreCase& c, std::ostream* os) { *os << c.name; }

class BadEvaluationJson : public ::testing::TestWithParam<BadScoreCase> {};

TEST_P(BadEvaluationJson, FromJson_WrongKind_TypeError) {
    EXPECT_THROW(PeriodEvaluationModel::fromJson(obj(GetParam().json)), std::invalid_argument);
}

// The bad value sits either on the evaluation itself or inside its scores, and both must throw.
// Near misses count as errors: "12a" is not read as 12, true is not read as 1, and {} is not taken
// for an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, BadEvaluationJson,
                         ::testing::Values(BadScoreCase{"MaxNotNumericText", R"({"max":"vingt"})"},
                                           BadScoreCase{"ScoreNotNumericText", R"({"scores":[{"score":"12a"}]})"},
                                           BadScoreCase{"MaxAsBoolean", R"({"max":true})"},
                                           BadScoreCase{"ScoresNotList", R"({"scores":{}})"},
                                           BadScoreCase{"ScoreNotObject", R"({"scores":[3]})"},
                                           BadScoreCase{"CourseNotObject", R"({"course":"Maths"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluationModels, Nested_ReadAsTheirRecords_RoundTripKept) {
    const auto e = PeriodEvaluationModel::fromJson(obj(R"({"id":3,"title":"Interro","max":"20.00",
        "class_room":{"id":12,"code":"6A","title":"6e A"},
        "school_year":{"id":7,"title":"2025-2026"},
        "course":{"id":61,"title":"Mathématiques","study_domain_id":9},
        "max_period":{"id":21,"max":20,"period_id":5},
        "scores":[{"id":41,"score_obtained":"14.50","max_score":"20","course":{"id":61,"title":"Mathématiques"}}]})"));

    // The maximum came as the text "20.00". The score's "14.50" and "20" below are decimal texts
    // as well.
    EXPECT_EQ(e.max, 20.0);
    ASSERT_TRUE(e.classRoom);
    EXPECT_EQ(e.classRoom->code, QStringLiteral("6A"));
    ASSERT_TRUE(e.schoolYear);
    EXPECT_EQ(e.schoolYear->title, QStringLiteral("2025-2026"));
    ASSERT_TRUE(e.course);
    EXPECT_EQ(e.course->studyDomainId, 9);
    ASSERT_TRUE(e.maxPeriod());
    EXPECT_EQ(e.maxPeriod()->max, 20);
    EXPECT_EQ(e.maxPeriod()->periodId, 5);
    ASSERT_TRUE(e.scores && e.scores->size() == 1);
    EXPECT_EQ(e.scores->at(0).scoreObtained, 14.5);
    EXPECT_EQ(e.scores->at(0).maxScore, 20.0);
    ASSERT_TRUE(e.scores->at(0).course);
    EXPECT_EQ(e.scores->at(0).course->title, QStringLiteral("Mathématiques"));

    // Written and read back (the offline store's path), the nested records keep what they hold.
    const auto again = PeriodEvaluationModel::fromJson(e.toJson());
    // Stops the test here if a nested record was lost, since the lines below dereference each of
    // them.
    ASSERT_TRUE(again.classRoom && again.schoolYear && again.course && again.maxPeriod() && again.scores);
    EXPECT_EQ(again.classRoom->code, QStringLiteral("6A"));
    EXPECT_EQ(again.schoolYear->title, QStringLiteral("2025-2026"));
    EXPECT_EQ(again.course->title, QStringLiteral("Mathématiques"));
    EXPECT_EQ(again.course->studyDomainId, 9);
    EXPECT_EQ(again.maxPeriod(), e.maxPeriod());
    EXPECT_EQ(again.toJson().at("max_period"), e.toJson().at("max_period"));  // as the server sent it
    EXPECT_EQ(again.scores->at(0).scoreObtained, 14.5);
    const auto exam = ExamEvaluationModel::fromJson(obj(R"({"id":4,"max_exam":{"id":22,"max":40,"exam_id":8}})"));
    ASSERT_TRUE(exam.maxExam());
    EXPECT_EQ(exam.maxExam()->max, 40);
}

// The weight the form sends is kept as the server gives it back (a number or a decimal text), and
// goes back, after "max", only when there is one: a record without it keeps its eighteen keys.
TEST(EvaluationModels, Evaluation_Weight_KeptWhenGivenWrittenBackOnlyThen) {
    const PeriodEvaluationModel weighted = PeriodEvaluationModel::fromJson(obj(R"({"id":8,"max":10,"weight":25})"));
    ASSERT_TRUE(weighted.weight);
    EXPECT_EQ(*weighted.weight, 25.0);
    const JsonObject out = weighted.toJson();
    // Skips id, uuid, title and question (positions 0 to 3) and takes the next three keys, which
    // shows weight directly between max and class_room_id.
    EXPECT_EQ(keysOf(out).mid(4, 3), (QStringList{"max", "weight", "class_room_id"}));
    EXPECT_EQ(PeriodEvaluationModel::fromJson(out).weight, 25.0);
    EXPECT_EQ(ExamEvaluationModel::fromJson(obj(R"({"weight":"12.5"})")).weight, 12.5);

    // An absent weight and an explicit null must behave alike: no value in the model, and no
    // "weight" key in the output, not even a null one.
    for (const char* none : {R"({"max":10})", R"({"max":10,"weight":null})"}) {
        const PeriodEvaluationModel plain = PeriodEvaluationModel::fromJson(obj(none));
        EXPECT_FALSE(plain.weight) << none;
        EXPECT_FALSE(plain.toJson().contains("weight")) << none;
        EXPECT_EQ(plain.toJson().size(), 18u) << none;
    }
}
