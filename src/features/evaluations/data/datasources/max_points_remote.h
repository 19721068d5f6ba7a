// The REST calls shared by the maximum-points data sources of periods and exams; the twins give
// their paths, keys and texts.
#pragma once

#include "core/network/api_client.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/api_failure_log.h"
#include "core/utils/api_id.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace MaxPointsRemote {

struct Spec {
    std::function<QString()> collection;
    std::function<QString(QString)> item;
    QString relations;  // "schoolYear,course,period.term"
    QString columnKey;  // "period_id" or "exam_id"
    QString logName;    // "MaxPeriods"
    QString listFailure;
    QString createFailure;
    QString updateFailure;
};

// Paged ({"data": {"data": [...]}}) or plain list; any other shape is an empty list.
const JsonArray* rowsOf(const Json& data);
// Only the size of the answer goes to the console: the records name courses and classes.
void logAnswer(const QString& logName, const ApiResponse& response);

template <class Record>
QCoro::Task<QList<Record>> list(ApiClient api, Spec spec, QString courseId, QString schoolYearId) {
    ApiQuery query;
    query.add(QStringLiteral("school_year_id"), ApiId::normalize(schoolYearId));
    query.add(QStringLiteral("course_id"), ApiId::normalize(courseId));
    query.add(QStringLiteral("with"), spec.relations);
    const QString url = spec.collection();
    Log::info(QStringLiteral("📡 %1 API Request: %2").arg(spec.logName, url));
    std::exception_ptr error;
    try {
        const ApiResponse response = co_await api.get(url, query);
        logAnswer(spec.logName, response);
        const Json& data = ApiEnvelope::dataOrThrow(response.data, spec.listFailure, ApiEnvelope::Need::Present,
                                                    ApiEnvelope::Refusal::FallbackOnly);
        const JsonArray* rows = rowsOf(data);
        co_return rows ? JsonRecords::strictList<Record>(*rows, "data") : QList<Record>();
    } catch (...) {
        error = std::current_exception();
    }
    ApiFailure::rethrowLogged(error);
}

// `uuid`: the caller's one uuid per logical creation (a retry is the same record), else a new one.
template <class Record>
QCoro::Task<Record> create(ApiClient api, Spec spec, QString courseId, qint64 max, QString columnId,
                           QString schoolYearId, std::optional<QString> degreeSchoolId, std::optional<QString> uuid) {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(uuid && !uuid->isEmpty() ? *uuid : UuidHelper::v4());
    body["max"] = max;
    body["school_year_id"] = JsonValue::fromQString(schoolYearId);
    body["course_id"] = JsonValue::fromQString(courseId);
    body[spec.columnKey.toStdString()] = JsonValue::fromQString(columnId);
    if (degreeSchoolId) body["degree_school_id"] = JsonValue::fromQString(*degreeSchoolId);
    const Json payload(ApiId::normalizePayload(body));
    const ApiResponse response = co_await api.post(spec.collection(), payload);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, spec.createFailure, ApiEnvelope::Need::Present,
                                                ApiEnvelope::Refusal::FallbackOnly);
    co_return Record::fromJson(JsonParse::asObjectMap(data));
}

template <class Record>
QCoro::Task<Record> update(ApiClient api, Spec spec, QString reference, std::optional<qint64> max) {
    JsonObject body;
    if (max) body["max"] = *max;
    const Json payload(ApiId::normalizePayload(body));
    const ApiResponse response = co_await api.put(spec.item(ApiId::normalize(reference)), payload);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, spec.updateFailure, ApiEnvelope::Need::Present,
                                                ApiEnvelope::Refusal::FallbackOnly);
    co_return Record::fromJson(JsonParse::asObjectMap(data));
}

}  // namespace MaxPointsRemote

// The maximum-points data source of one kind. `Self` is the period or exam data source: it
// gives its paths, keys and texts as `Self::spec()` and names the calls after its kind.
template <class Self, class RecordT>
class MaxPointsRemoteDataSourceOf {
public:
    using Record = RecordT;

    explicit MaxPointsRemoteDataSourceOf(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    // References are ids or UUIDs (trimmed); callers pass the course's API id and the year's route id.
    QCoro::Task<QList<Record>> list(QString courseId, QString schoolYearId) const {
        return MaxPointsRemote::list<Record>(m_api, Self::spec(), std::move(courseId), std::move(schoolYearId));
    }
    // `uuid`: one per logical creation, so that a retry is the same record; a new one when none.
    QCoro::Task<Record> create(QString courseId, qint64 max, QString columnId, QString schoolYearId,
                               std::optional<QString> degreeSchoolId, std::optional<QString> uuid) const {
        return MaxPointsRemote::create<Record>(m_api, Self::spec(), std::move(courseId), max, std::move(columnId),
                                               std::move(schoolYearId), std::move(degreeSchoolId), std::move(uuid));
    }
    // An absent maximum sends an empty body.
    QCoro::Task<Record> update(QString reference, std::optional<qint64> max) const {
        return MaxPointsRemote::update<Record>(m_api, Self::spec(), std::move(reference), max);
    }

private:
    ApiClient m_api;
};
