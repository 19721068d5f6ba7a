// The REST calls shared by the period and exam score data sources; the twins give their paths,
// their evaluation key and their record type.
#pragma once

#include "core/network/api_client.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/uuid_helper.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace EvaluationScoresRemote {

struct Paths {
    std::function<QString()> collection;
    std::function<QString()> bulk;
    std::function<QString(QString)> item;
    QString evaluationKey;  // "period_evaluation_id" or "exam_evaluation_id"
};

using ApiEnvelope::isSuccess;
inline const Json& dataOf(const Json& body) { return ApiEnvelope::data(body); }
QString textOf(const std::exception& e);
// The bulk route is missing: the server answered 404 or 405 on it. A refusal of the sheet
// itself (a 422 "L'élève sélectionné n'existe pas", a "success": false) is not.
bool isMissingBulkRoute(const ApiException& e);
// A delete answered with "success": false is refused with the server's message; an empty body or
// one without "success" is accepted.
void throwIfRefused(const ApiResponse& response);

template <class Score>
QCoro::Task<QList<Score>> list(ApiClient api, Paths paths, std::optional<QString> classRoomId,
                               std::optional<QString> evaluationId) {
    ApiQuery query;
    if (evaluationId) query.add(paths.evaluationKey, ApiId::normalize(*evaluationId));
    if (classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*classRoomId));
    try {
        const ApiResponse response = co_await api.get(paths.collection(), query);
        if (!isSuccess(response.data)) co_return QList<Score>();
        co_return JsonRecords::strictList<Score>(dataOf(response.data), "data");
    } catch (const std::exception& e) {
        throw ApiException(QStringLiteral("Erreur lors de la récupération des notes: ") + textOf(e));
    }
}

template <class Score>
QCoro::Task<Score> create(ApiClient api, Paths paths, JsonObject row) {
    std::optional<QString> existing;
    if (const Json* uuid = row.if_contains("uuid")) existing = JsonParse::asText(*uuid);
    if (existing && existing->isEmpty()) existing.reset();
    row["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(existing));
    const Json body(ApiId::normalizePayload(row));
    const ApiResponse response = co_await api.post(paths.collection(), body);
    const Json& data = dataOf(response.data);
    if (!isSuccess(response.data) || data.is_null())
        throw ApiException(QStringLiteral("Erreur lors de la création de la note"), {}, response.statusCode);
    co_return Score::fromJson(JsonParse::asObjectMap(data));
}

template <class Score>
QCoro::Task<Score> update(ApiClient api, Paths paths, QString reference, JsonObject fields) {
    const Json body(ApiId::normalizePayload(fields));
    const ApiResponse response = co_await api.put(paths.item(ApiId::normalize(reference)), body);
    const Json& data = dataOf(response.data);
    if (!isSuccess(response.data) || data.is_null())
        throw ApiException(QStringLiteral("Erreur lors de la mise à jour de la note"), {}, response.statusCode);
    co_return Score::fromJson(JsonParse::asObjectMap(data));
}

QCoro::Task<> remove(ApiClient api, Paths paths, QString reference);

template <class Score>
QCoro::Task<QList<Score>> bulkCreate(ApiClient api, Paths paths, QList<JsonObject> rows) {
    JsonArray normalised;
    for (const JsonObject& row : rows) normalised.emplace_back(ApiId::normalizePayload(row));
    JsonObject wrapper;
    wrapper["scores"] = std::move(normalised);
    const Json body(std::move(wrapper));
    try {
        const ApiResponse response = co_await api.post(paths.bulk(), body);
        if (!isSuccess(response.data)) {
            const JsonObject* map = response.data.if_object();
            const std::optional<QString> message =
                map ? JsonParse::asText(JsonParse::field(*map, "message")) : std::nullopt;
            throw ApiException(message.value_or(QStringLiteral("Erreur lors de l'enregistrement des cotes")), {},
                               response.statusCode);
        }
        QList<Score> out;
        if (const JsonObject* data = dataOf(response.data).if_object()) {
            for (std::string_view key : {"created", "updated"}) {
                const JsonArray* list = JsonParse::field(*data, key).if_array();
                if (!list) continue;
                for (const Json& item : *list)
                    if (const JsonObject* map = item.if_object()) out.append(Score::fromJson(*map));
            }
        }
        co_return out;
    } catch (const ApiException& e) {
        if (!isMissingBulkRoute(e)) throw;
    }
    // No bulk route on this server: one request per row, in order; the first failure stops.
    QList<Score> saved;
    for (const JsonObject& row : rows) saved.append(co_await create<Score>(api, paths, row));
    co_return saved;
}

}  // namespace EvaluationScoresRemote

// The score data source of one kind of evaluation. `Self` is the period or exam data source:
// it gives its paths as `Self::paths()` and names the calls after its kind.
template <class Self, class ScoreT>
class EvaluationScoresRemoteDataSourceOf {
public:
    using Score = ScoreT;

    EvaluationScoresRemoteDataSourceOf() = default;
    explicit EvaluationScoresRemoteDataSourceOf(ApiClient api) : m_api(std::move(api)) {}

    // An empty list when the server does not confirm success; any failure becomes
    // "Erreur lors de la récupération des notes: …".
    QCoro::Task<QList<Score>> list(std::optional<QString> classRoomId, std::optional<QString> evaluationId) const {
        return EvaluationScoresRemote::list<Score>(m_api, Self::paths(), std::move(classRoomId),
                                                   std::move(evaluationId));
    }
    // Keeps the row's uuid, else makes one.
    QCoro::Task<Score> create(JsonObject row) const {
        return EvaluationScoresRemote::create<Score>(m_api, Self::paths(), std::move(row));
    }
    QCoro::Task<Score> update(QString reference, JsonObject fields) const {
        return EvaluationScoresRemote::update<Score>(m_api, Self::paths(), std::move(reference), std::move(fields));
    }
    QCoro::Task<> remove(QString reference) const {
        return EvaluationScoresRemote::remove(m_api, Self::paths(), std::move(reference));
    }
    // The created scores, then the updated ones.
    QCoro::Task<QList<Score>> bulkCreate(QList<JsonObject> rows) const {
        return EvaluationScoresRemote::bulkCreate<Score>(m_api, Self::paths(), std::move(rows));
    }

private:
    ApiClient m_api;
};
