// What a period evaluation and an exam evaluation share: one test of a course in a class, with
// its maximum, under the maximum-points record of a period (or an exam). Nested class room,
// school year, course and maximum-points record are kept as the JSON objects the server sent.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "features/evaluations/data/models/evaluation_json.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

template <class Score>
struct EvaluationRecord {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> question;
    double max = 0.0;
    qint64 classRoomId = 0;
    std::optional<QString> classRoomRef;
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;
    qint64 courseId = 0;
    std::optional<QString> courseRef;
    qint64 maxId = 0;  // the max period (or max exam)
    std::optional<QString> maxRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<JsonObject> classRoom;
    std::optional<JsonObject> schoolYear;
    std::optional<JsonObject> course;
    std::optional<JsonObject> maxRecord;  // "max_period" or "max_exam"
    std::optional<QList<Score>> scores;
    std::optional<qint64> scoresCount;

    QString routeId() const { return uuid ? *uuid : QString::number(id); }
    std::optional<QString> apiUuid() const {
        if (JsonParse::isUuid(uuid)) return uuid;
        return std::nullopt;
    }

    bool operator==(const EvaluationRecord&) const = default;

protected:
    // Throws std::invalid_argument for a "max" that is not a number, a nested value that is not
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
        if (scores.is_null()) return;
        const JsonArray* list = scores.if_array();
        if (!list) throw std::invalid_argument("Expected a list for \"scores\"");
        QList<Score> parsed;
        for (const Json& item : *list) parsed.append(Score::fromJson(JsonParse::asObjectMap(item)));
        r.scores = std::move(parsed);
    }

    static std::array<RecordFields::Field<R>, 18> fields(std::string_view maxIdKey, std::string_view maxKey) {
        namespace F = RecordFields;
        using EvaluationJson::strictObject;
        return {{
            F::identity<&R::id, &R::uuid, &EvaluationJson::recordIds>(),
            F::text<&R::title>("title"),
            F::text<&R::question>("question"),
            F::scalar<&R::max, EvaluationJson::NumberIo, EvaluationJson::NumberIo>("max", F::None, {}),
            F::relation<&R::classRoomId, &R::classRoomRef>("class_room_id"),
            F::relation<&R::schoolYearId, &R::schoolYearRef>("school_year_id"),
            F::relation<&R::courseId, &R::courseRef>("course_id"),
            F::relation<&R::maxId, &R::maxRef>(maxIdKey),
            F::text<&R::createdAt>("created_at"),
            F::text<&R::updatedAt>("updated_at"),
            F::text<&R::deletedAt>("deleted_at"),
            F::record<&R::classRoom, &strictObject>("class_room"),
            F::record<&R::schoolYear, &strictObject>("school_year"),
            F::record<&R::course, &strictObject>("course"),
            F::record<&R::maxRecord, &strictObject>(maxKey),
            F::Field<R>{"scores", {}, F::ReadOnly, &readScores, nullptr, nullptr},
            F::list<&R::scores>("scores", F::WriteOnly),
            F::integer<&R::scoresCount>("scores_count"),
        }};
    }
};
