// What a period evaluation and an exam evaluation share: one test of a course in a class, with
// its maximum, under the maximum-points record of a period (or an exam). Nested class room,
// school year, course and maximum-points record are kept as the JSON objects the server sent.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "features/evaluations/data/models/evaluation_json.h"

#include <QList>
#include <QString>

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
        using namespace EvaluationJson;
        out.uuid = JsonParse::uuid(json);
        out.id = recordId(json, out.uuid);
        out.title = text(json, "title").value_or(QString());
        out.question = text(json, "question");
        out.max = strictNumber(json, "max").value_or(0.0);
        const auto relation = [&json](std::string_view key, qint64& id, std::optional<QString>& ref) {
            id = JsonParse::modelId(JsonParse::field(json, key));
            ref = text(json, key);
        };
        relation("class_room_id", out.classRoomId, out.classRoomRef);
        relation("school_year_id", out.schoolYearId, out.schoolYearRef);
        relation("course_id", out.courseId, out.courseRef);
        relation(maxIdKey, out.maxId, out.maxRef);
        out.createdAt = text(json, "created_at");
        out.updatedAt = text(json, "updated_at");
        out.deletedAt = text(json, "deleted_at");
        if (const JsonObject* o = strictObject(json, "class_room")) out.classRoom = *o;
        if (const JsonObject* o = strictObject(json, "school_year")) out.schoolYear = *o;
        if (const JsonObject* o = strictObject(json, "course")) out.course = *o;
        if (const JsonObject* o = strictObject(json, maxKey)) out.maxRecord = *o;
        const Json& scores = JsonParse::field(json, "scores");
        if (!scores.is_null()) {
            const JsonArray* list = scores.if_array();
            if (!list) throw std::invalid_argument("Expected a list for \"scores\"");
            QList<Score> parsed;
            for (const Json& item : *list) parsed.append(Score::fromJson(JsonParse::asObjectMap(item)));
            out.scores = std::move(parsed);
        }
        out.scoresCount = JsonParse::asInt(JsonParse::field(json, "scores_count"));
    }

    JsonObject write(std::string_view maxIdKey, std::string_view maxKey) const {
        using namespace EvaluationJson;
        const auto nested = [](const std::optional<JsonObject>& o) { return o ? Json(*o) : Json(nullptr); };
        JsonObject out;
        out["id"] = id;
        out["uuid"] = orNull(uuid);
        out["title"] = JsonValue::fromQString(title);
        out["question"] = orNull(question);
        out["max"] = max;
        out["class_room_id"] = refOrId(classRoomRef, classRoomId);
        out["school_year_id"] = refOrId(schoolYearRef, schoolYearId);
        out["course_id"] = refOrId(courseRef, courseId);
        out[maxIdKey] = refOrId(maxRef, maxId);
        out["created_at"] = orNull(createdAt);
        out["updated_at"] = orNull(updatedAt);
        out["deleted_at"] = orNull(deletedAt);
        out["class_room"] = nested(classRoom);
        out["school_year"] = nested(schoolYear);
        out["course"] = nested(course);
        out[maxKey] = nested(maxRecord);
        if (scores) {
            JsonArray list;
            for (const Score& s : *scores) list.emplace_back(s.toJson());
            out["scores"] = std::move(list);
        } else {
            out["scores"] = nullptr;
        }
        out["scores_count"] = scoresCount ? Json(*scoresCount) : Json(nullptr);
        return out;
    }
};
