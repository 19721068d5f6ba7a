// What a period evaluation and an exam evaluation share: one test of a course in a class, with
// its maximum, under the maximum-points record of a period (or an exam), with its nested class
// room, school year, course and maximum-points record read as their own records.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_fields.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/evaluations/data/models/evaluation_json.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

// `MaxRecord` is MaxPeriodModel or MaxExamModel.
template <class Score, class MaxRecord>
struct EvaluationRecord {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> question;
    double max = 0.0;
    // The weight the form sends with the evaluation, as the server gives it back (none when it
    // keeps none); written back only when there is one.
    std::optional<double> weight;
    qint64 classRoomId = 0;
    std::optional<QString> classRoomRef;
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;
    qint64 courseId = 0;
    std::optional<QString> courseRef;
    qint64 maxId = 0;  // the max period (or max exam)
    std::optional<QString> maxRef;
    // The day the test is held, when the server keeps one; written back only when there is one.
    std::optional<QString> date;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<ClassRoomModel> classRoom;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<CourseModel> course;
    std::optional<MaxRecord> maxRecord;  // "max_period" or "max_exam"
    // The max record as the server sent it, written back as it came: the max record's own
    // writer does not give back what it read, and the offline store keeps these records.
    std::optional<JsonObject> maxRecordJson;
    std::optional<QList<Score>> scores;
    std::optional<qint64> scoresCount;

    QString routeId() const { return uuid ? *uuid : QString::number(id); }
    std::optional<QString> apiUuid() const {
        if (JsonParse::isUuid(uuid)) return uuid;
        return std::nullopt;
    }

    // Nested records without an equality of their own compare by what they write.
    bool operator==(const EvaluationRecord& other) const {
        const auto table = fields("max_id", "max_record");
        return RecordFields::equal<EvaluationRecord>(*this, other, table);
    }

protected:
    // Throws std::invalid_argument for a "max" that is not a number (or numeric text), a nested value that is not
    // an object, or "scores" that is not a list of objects.
    static void read(EvaluationRecord& out, const JsonObject& json, std::string_view maxIdKey,
                     std::string_view maxKey) {
        const auto table = fields(maxIdKey, maxKey);
        RecordFields::read<EvaluationRecord>(out, json, table);
    }

    JsonObject write(std::string_view maxIdKey, std::string_view maxKey) const {
        const auto table = fields(maxIdKey, maxKey);
        return RecordFields::write<EvaluationRecord>(*this, table);
    }

private:
    using R = EvaluationRecord;

    // Scores must all be objects: one that is not makes the record unreadable.
    static void readScores(R& r, const JsonObject& json, const RecordFields::Field<R>&) {
        const Json& scores = JsonParse::field(json, "scores");
        if (!scores.is_null()) r.scores = JsonRecords::strictList<Score>(scores, "scores");
    }

    static void readMaxJson(R& r, const JsonObject& json, const RecordFields::Field<R>& f) {
        if (const JsonObject* o = EvaluationJson::strictObject(json, f.key)) r.maxRecordJson = *o;
    }
    static void writeMax(const R& r, JsonObject& out, const RecordFields::Field<R>& f) {
        Json value;
        if (r.maxRecordJson)
            value = *r.maxRecordJson;
        else if (r.maxRecord)
            value = r.maxRecord->toJson();
        out[f.key] = std::move(value);
    }

    static std::array<RecordFields::Field<R>, 21> fields(std::string_view maxIdKey, std::string_view maxKey) {
        namespace F = RecordFields;
        using EvaluationJson::strictObject;
        return {{
            F::identity<&R::id, &R::uuid, &EvaluationJson::recordIds>(),
            F::text<&R::title>("title"),
            F::text<&R::question>("question"),
            F::scalar<&R::max, EvaluationJson::NumberIo, EvaluationJson::NumberIo>("max", F::None, {}),
            F::decimal<&R::weight>("weight", F::OmitWhenNull),
            F::relation<&R::classRoomId, &R::classRoomRef>("class_room_id"),
            F::relation<&R::schoolYearId, &R::schoolYearRef>("school_year_id"),
            F::relation<&R::courseId, &R::courseRef>("course_id"),
            F::relation<&R::maxId, &R::maxRef>(maxIdKey),
            F::text<&R::date>("date", F::OmitWhenNull),
            F::text<&R::createdAt>("created_at"),
            F::text<&R::updatedAt>("updated_at"),
            F::text<&R::deletedAt>("deleted_at"),
            F::record<&R::classRoom, &strictObject>("class_room"),
            F::record<&R::schoolYear, &strictObject>("school_year"),
            F::record<&R::course, &strictObject>("course"),
            F::record<&R::maxRecord, &strictObject>(maxKey, F::ReadOnly),
            F::Field<R>{maxKey, {}, F::None, &readMaxJson, &writeMax, nullptr},
            F::Field<R>{"scores", {}, F::ReadOnly, &readScores, nullptr, nullptr},
            F::list<&R::scores>("scores", F::WriteOnly),
            F::integer<&R::scoresCount>("scores_count"),
        }};
    }
};
