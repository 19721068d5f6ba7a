#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "features/evaluations/data/datasources/max_points_remote.h"

namespace {
const MaxPointsRemote::Spec& spec() {
    static const MaxPointsRemote::Spec kSpec{
        &ApiEndpoints::maxPeriods,
        [](QString id) { return ApiEndpoints::updateMaxPeriod(id); },
        QStringLiteral("schoolYear,course,period.term"),
        QStringLiteral("period_id"),
        QStringLiteral("MaxPeriods"),
        QStringLiteral("Impossible de récupérer les notes maximales de période"),
        QStringLiteral("Impossible de créer la note maximale de période"),
        QStringLiteral("Impossible de mettre à jour la note maximale de période")};
    return kSpec;
}
}  // namespace

QCoro::Task<QList<MaxPeriodModel>> MaxPeriodsRemoteDataSource::getMaxPeriods(QString courseId, QString schoolYearId) const {
    co_return co_await MaxPointsRemote::list<MaxPeriodModel>(m_api, spec(), courseId, schoolYearId);
}

QCoro::Task<MaxPeriodModel> MaxPeriodsRemoteDataSource::createMaxPeriod(QString courseId, qint64 max, QString periodId,
                                                                        QString schoolYearId,
                                                                        std::optional<QString> degreeSchoolId,
                                                                        std::optional<QString> uuid) const {
    co_return co_await MaxPointsRemote::create<MaxPeriodModel>(m_api, spec(), courseId, max, periodId, schoolYearId,
                                                               degreeSchoolId, uuid);
}

QCoro::Task<MaxPeriodModel> MaxPeriodsRemoteDataSource::updateMaxPeriod(QString reference, std::optional<qint64> max) const {
    co_return co_await MaxPointsRemote::update<MaxPeriodModel>(m_api, spec(), reference, max);
}
