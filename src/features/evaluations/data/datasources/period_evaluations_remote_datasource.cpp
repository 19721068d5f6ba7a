#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "features/evaluations/data/datasources/evaluations_remote.h"

namespace {
const EvaluationsRemote::Spec& spec() {
    static const EvaluationsRemote::Spec kSpec{&ApiEndpoints::periodEvaluations,
                                               [](QString id) { return ApiEndpoints::updatePeriodEvaluation(id); },
                                               QStringLiteral("Erreur lors de la récupération des évaluations périodiques: "),
                                               QStringLiteral("Erreur lors de la création de l'évaluation"),
                                               QStringLiteral("Erreur lors de la mise à jour de l'évaluation"),
                                               QStringLiteral("Erreur lors de la suppression de l'évaluation: ")};
    return kSpec;
}
}  // namespace

QCoro::Task<QList<PeriodEvaluationModel>> PeriodEvaluationsRemoteDataSource::getPeriodEvaluations(QString classRoomId,
                                                                                         QString courseId,
                                                                                         QString schoolYearId) const {
    co_return co_await EvaluationsRemote::list<PeriodEvaluationModel>(m_api, spec(), classRoomId, courseId, schoolYearId);
}

QCoro::Task<PeriodEvaluationModel> PeriodEvaluationsRemoteDataSource::createPeriodEvaluation(JsonObject fields) const {
    co_return co_await EvaluationsRemote::create<PeriodEvaluationModel>(m_api, spec(), std::move(fields));
}

QCoro::Task<PeriodEvaluationModel> PeriodEvaluationsRemoteDataSource::updatePeriodEvaluation(QString reference,
                                                                                    JsonObject fields) const {
    co_return co_await EvaluationsRemote::update<PeriodEvaluationModel>(m_api, spec(), reference, std::move(fields));
}

QCoro::Task<> PeriodEvaluationsRemoteDataSource::deletePeriodEvaluation(QString reference) const {
    co_await EvaluationsRemote::remove(m_api, spec(), reference);
}
