#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "features/evaluations/data/datasources/max_points_remote.h"

namespace {
const MaxPointsRemote::Spec& spec() {
    static const MaxPointsRemote::Spec kSpec{
        &ApiEndpoints::maxExams,
        [](QString id) { return ApiEndpoints::updateMaxExam(id); },
        QStringLiteral("schoolYear,course,exam.term"),
        QStringLiteral("exam_id"),
        QStringLiteral("MaxExams"),
        QStringLiteral("Impossible de récupérer les notes maximales d'examen"),
        QStringLiteral("Impossible de créer la note maximale d'examen"),
        QStringLiteral("Impossible de mettre à jour la note maximale d'examen")};
    return kSpec;
}
}  // namespace

QCoro::Task<QList<MaxExamModel>> MaxExamsRemoteDataSource::getMaxExams(QString courseId, QString schoolYearId) const {
    co_return co_await MaxPointsRemote::list<MaxExamModel>(m_api, spec(), courseId, schoolYearId);
}

QCoro::Task<MaxExamModel> MaxExamsRemoteDataSource::createMaxExam(QString courseId, QString examId, qint64 max,
                                                                  QString schoolYearId,
                                                                  std::optional<QString> degreeSchoolId,
                                                                  std::optional<QString> uuid) const {
    co_return co_await MaxPointsRemote::create<MaxExamModel>(m_api, spec(), courseId, max, examId, schoolYearId,
                                                             degreeSchoolId, uuid);
}

QCoro::Task<MaxExamModel> MaxExamsRemoteDataSource::updateMaxExam(QString reference, std::optional<qint64> max) const {
    co_return co_await MaxPointsRemote::update<MaxExamModel>(m_api, spec(), reference, max);
}
