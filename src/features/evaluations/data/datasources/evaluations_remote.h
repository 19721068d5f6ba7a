// The REST calls shared by the period and exam evaluation data sources; the twins give their
// paths and texts.
#pragma once

#include "features/evaluations/data/datasources/evaluation_scores_remote.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>

namespace EvaluationsRemote {

struct Spec {
    std::function<QString()> collection;
    std::function<QString(QString)> item;
    QString listFailurePrefix;
    QString createFailure;
    QString updateFailure;
    QString deleteFailurePrefix;
};

template <class Evaluation>
QCoro::Task<QList<Evaluation>> list(ApiClient api, Spec spec, QString classRoomId, QString courseId,
                                    QString schoolYearId) {
    ApiQuery query;
    query.add(QStringLiteral("class_room_id"), ApiId::normalize(classRoomId));
    query.add(QStringLiteral("course_id"), ApiId::normalize(courseId));
    query.add(QStringLiteral("school_year_id"), ApiId::normalize(schoolYearId));
    try {
        const ApiResponse response = co_await api.get(spec.collection(), query);
        if (!ApiEnvelope::isSuccess(response.data)) co_return QList<Evaluation>();
        co_return JsonRecords::strictList<Evaluation>(ApiEnvelope::data(response.data), "data");
    } catch (const std::exception& e) {
        throw ApiException(spec.listFailurePrefix + EvaluationScoresRemote::textOf(e));
    }
}

template <class Evaluation>
QCoro::Task<Evaluation> create(ApiClient api, Spec spec, JsonObject fields) {
    std::optional<QString> existing;
    if (const Json* uuid = fields.if_contains("uuid")) existing = JsonParse::asText(*uuid);
    if (existing && existing->isEmpty()) existing.reset();
    fields["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(existing));
    const Json body(ApiId::normalizePayload(fields));
    const ApiResponse response = co_await api.post(spec.collection(), body);
    const Json& data = ApiEnvelope::data(response.data);
    if (!ApiEnvelope::isSuccess(response.data) || data.is_null())
        throw ApiException(spec.createFailure, {}, response.statusCode);
    co_return Evaluation::fromJson(JsonParse::asObjectMap(data));
}

template <class Evaluation>
QCoro::Task<Evaluation> update(ApiClient api, Spec spec, QString reference, JsonObject fields) {
    const Json body(ApiId::normalizePayload(fields));
    const ApiResponse response = co_await api.put(spec.item(ApiId::normalize(reference)), body);
    const Json& data = ApiEnvelope::data(response.data);
    if (!ApiEnvelope::isSuccess(response.data) || data.is_null())
        throw ApiException(spec.updateFailure, {}, response.statusCode);
    co_return Evaluation::fromJson(JsonParse::asObjectMap(data));
}

QCoro::Task<> remove(ApiClient api, Spec spec, QString reference);

}  // namespace EvaluationsRemote

// The evaluation data source of one kind. `Self` is the period or exam data source: it gives
// its paths and texts as `Self::spec()` and names the calls after its kind.
template <class Self, class EvaluationT>
class EvaluationsRemoteDataSourceOf {
public:
    using Evaluation = EvaluationT;

    explicit EvaluationsRemoteDataSourceOf(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    // An empty list when the server does not confirm success; a failure is prefixed with the
    // kind's text.
    QCoro::Task<QList<Evaluation>> list(QString classRoomId, QString courseId, QString schoolYearId) const {
        return EvaluationsRemote::list<Evaluation>(m_api, Self::spec(), std::move(classRoomId), std::move(courseId),
                                                   std::move(schoolYearId));
    }
    // Keeps a given "uuid", else makes one.
    QCoro::Task<Evaluation> create(JsonObject fields) const {
        return EvaluationsRemote::create<Evaluation>(m_api, Self::spec(), std::move(fields));
    }
    QCoro::Task<Evaluation> update(QString reference, JsonObject fields) const {
        return EvaluationsRemote::update<Evaluation>(m_api, Self::spec(), std::move(reference), std::move(fields));
    }
    // An answer that says "success": false fails with its message.
    QCoro::Task<> remove(QString reference) const {
        return EvaluationsRemote::remove(m_api, Self::spec(), std::move(reference));
    }

private:
    ApiClient m_api;
};
