// The REST client of the maximum points of a course per period: lists the records of a course in a
// school year, creates one and changes its maximum.
#pragma once

#include "features/academic/data/models/max_period_model.h"
#include "features/evaluations/data/datasources/max_points_remote.h"

class MaxPeriodsRemoteDataSource : public MaxPointsRemoteDataSourceOf<MaxPeriodsRemoteDataSource, MaxPeriodModel> {
public:
    using MaxPointsRemoteDataSourceOf::MaxPointsRemoteDataSourceOf;

    static const MaxPointsRemote::Spec& spec();

    QCoro::Task<QList<Record>> getMaxPeriods(QString courseId, QString schoolYearId) const {
        return list(std::move(courseId), std::move(schoolYearId));
    }
    QCoro::Task<Record> createMaxPeriod(QString courseId, qint64 max, QString periodId, QString schoolYearId,
                                        std::optional<QString> degreeSchoolId = std::nullopt,
                                        std::optional<QString> uuid = std::nullopt) const {
        return create(std::move(courseId), max, std::move(periodId), std::move(schoolYearId), std::move(degreeSchoolId),
                      std::move(uuid));
    }
    QCoro::Task<Record> updateMaxPeriod(QString reference, std::optional<qint64> max) const {
        return update(std::move(reference), max);
    }
};
