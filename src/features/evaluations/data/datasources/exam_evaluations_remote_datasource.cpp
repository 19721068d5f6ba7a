#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "features/evaluations/data/datasources/evaluations_remote.h"

namespace {
const EvaluationsRemote::Spec& spec() {
    static const EvaluationsRemote::Spec kSpec{&ApiEndpoints::examEvaluations,
                                               [](QString id) { return ApiEndpoints::updateExamEvaluation(id); },
                                               QStringLiteral("Erreur lors de la récupération des évaluations d'examen: "),
                                               QStringLiteral("Erreur lors de la création de l'examen"),
                                               QStringLiteral("Erreur lors de la mise à jour de l'examen"),
                                               QStringLiteral("Erreur lors de la suppression de l'examen: ")};
    return kSpec;
}
}  // namespace

QCoro::Task<QList<ExamEvaluationModel>> ExamEvaluationsRemoteDataSource::getExamEvaluations(QString classRoomId,
                                                                                         QString courseId,
                                                                                         QString schoolYearId) const {
    co_return co_await EvaluationsRemote::list<ExamEvaluationModel>(m_api, spec(), classRoomId, courseId, schoolYearId);
}

QCoro::Task<ExamEvaluationModel> ExamEvaluationsRemoteDataSource::createExamEvaluation(JsonObject fields) const {
    co_return co_await EvaluationsRemote::create<ExamEvaluationModel>(m_api, spec(), std::move(fields));
}

QCoro::Task<ExamEvaluationModel> ExamEvaluationsRemoteDataSource::updateExamEvaluation(QString reference,
                                                                                    JsonObject fields) const {
    co_return co_await EvaluationsRemote::update<ExamEvaluationModel>(m_api, spec(), reference, std::move(fields));
}

QCoro::Task<> ExamEvaluationsRemoteDataSource::deleteExamEvaluation(QString reference) const {
    co_await EvaluationsRemote::remove(m_api, spec(), reference);
}
