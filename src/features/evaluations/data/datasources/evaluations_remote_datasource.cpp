/*
 * Loads the term tree of one course, class and school year. The public getEvaluations wraps the
 * private fetch, which builds the query, unpacks the answer and turns each row into a TermModel.
 * Any exception from fetch, whether from the request, the envelope or the parsing, goes through
 * one logging point on its way to the caller.
 */
#include "features/evaluations/data/datasources/evaluations_remote_datasource.h"

#include "core/network/api_failure_log.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

QCoro::Task<QList<TermModel>> EvaluationsRemoteDataSource::getEvaluations(QString classRoomId, QString courseId,
                                                                          QString schoolYearId) const {
    std::exception_ptr error;
    try {
        co_return co_await fetch(classRoomId, courseId, schoolYearId);
    } catch (...) {
        error = std::current_exception();
    }
    // Success has already left through the co_return in the try, so this line is reached only with
    // error set.
    ApiFailure::rethrowLogged(error);
}

QCoro::Task<QList<TermModel>> EvaluationsRemoteDataSource::fetch(QString classRoomId, QString courseId,
                                                                 QString schoolYearId) const {
    ApiQuery query;
    query.add(QStringLiteral("school_year_id"), ApiId::normalize(schoolYearId));
    query.add(QStringLiteral("class_room_id"), ApiId::normalize(classRoomId));
    query.add(QStringLiteral("course_id"), ApiId::normalize(courseId));
    const QString url = ApiEndpoints::evaluations();
    Log::info(QStringLiteral("📡 Evaluations API Request: ") + url);
    const ApiResponse response = co_await m_api.get(url, query);
    // The tree carries students' scores: only its size goes to the console.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de récupérer les évaluations"),
                                                ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    QList<TermModel> terms;
    // Data that is not an array gives an empty list, not an error, and the log line below then
    // reports 0 trimestre(s).
    if (const JsonArray* rows = data.if_array())
        for (const Json& row : *rows) terms.append(TermModel::fromJson(row));
    Log::info(QStringLiteral("📡 Evaluations API Response: %1 trimestre(s)").arg(terms.size()));
    co_return terms;
}
